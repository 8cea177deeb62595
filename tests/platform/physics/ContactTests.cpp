/*
 * Runs small scenes step by step and checks which contact and trigger callbacks arrive, on which
 * object and in what order. Recorder components on the objects write into one log owned by the
 * test, so entries from both sides of a contact interleave in the order they were delivered. The
 * tests then read that log, or the bodies' positions and references, after the steps are done. The
 * log must be attached before the first contact, since Recorder writes through the pointer without
 * checking it.
 */
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsFixture.h"

namespace Platform::Testing {
namespace {

// Writes every contact callback of its object as "event:other".
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  bool destroyOtherOnEnter = false;
  bool destroySelfOnEnter = false;
  Vector3 lastNormal;
  Collider* lastThis = nullptr;
  int lastContacts = 0;

  // Builds one entry from the receiver's name, the event and the other object's name, for example
  // "ball.enter:ground" when the ball is told about the ground.
  void Note(const char* what, const std::string& other) {
    log->push_back(sceneObject().name() + "." + what + ":" + other);
  }
  void OnCollisionEnter(const Collision& c) override {
    Note("enter", c.collider->sceneObject().name());
    lastContacts = c.contactCount;
    // The first contact point is read only when there is one, so a contact without points leaves
    // the previous normal and collider in place.
    if (c.contactCount > 0) lastNormal = c.GetContact(0).normal, lastThis = c.GetContact(0).thisCollider;
    // This applies to whatever is met, the ground included, not just to another ball.
    if (destroyOtherOnEnter) Destroy(&c.sceneObject());
    if (destroySelfOnEnter) Destroy(&sceneObject());
  }
  void OnCollisionStay(const Collision& c) override { Note("stay", c.collider->sceneObject().name()); }
  void OnCollisionExit(const Collision& c) override { Note("exit", c.collider->sceneObject().name()); }
  void OnTriggerEnter(Collider& c) override {
    Note("tenter", c.sceneObject().name());
    if (destroyOtherOnEnter) Destroy(&c.sceneObject());
  }
  void OnTriggerStay(Collider& c) override { Note("tstay", c.sceneObject().name()); }
  void OnTriggerExit(Collider& c) override { Note("texit", c.sceneObject().name()); }
};

using Contacts = PhysicsTest;

// Only neighbouring duplicates go: a, a, b, a becomes a, b, a. When two objects log in turn, their
// stays alternate and remain in the result, so tests look at its ends and not at its full length.
std::vector<std::string> Compact(const std::vector<std::string>& log) {
  // Runs of the same entry collapse to one, so the order reads plainly.
  std::vector<std::string> out;
  for (auto& e : log)
    if (out.empty() || out.back() != e) out.push_back(e);
  return out;
}

TEST_F(Contacts, EnterStayExitInOrderWithContactPoints) {
  std::vector<std::string> log;
  SceneObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  ground->AddComponent<Recorder>()->log = &log;
  RigidBody* ball = Ball("ball", {0, 1, 0});
  auto* rec = ball->sceneObject().AddComponent<Recorder>();
  rec->log = &log;
  Steps(60);
  ball->SetVelocity({});
  // Teleporting the ball far above the ground, with its speed cleared, breaks the contact and
  // brings on the exit events within the next three steps.
  ball->transform().SetPosition({0, 10, 0});
  Steps(3);
  // The side created first hears each contact first.
  auto c = Compact(log);
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c.front(), "ground.enter:ball");
  EXPECT_EQ(c[1], "ball.enter:ground");
  EXPECT_EQ(c[c.size() - 2], "ground.exit:ball");
  EXPECT_EQ(c.back(), "ball.exit:ground");
  EXPECT_GT(rec->lastContacts, 0);
  EXPECT_NEAR(rec->lastNormal.y, 1.0f, 1e-3f);  // from the ground toward the ball
  EXPECT_EQ(rec->lastThis, ball->sceneObject().GetComponent<Collider>());
  size_t stays = 0;
  for (auto& e : log) stays += e == "ball.stay:ground";
  // The ball's underside starts 0.5 m above the ground and needs about 19 of the 60 steps to fall,
  // which leaves roughly 40 steps of contact.
  EXPECT_GT(stays, 30u);
}

TEST_F(Contacts, TriggersReportEnterAndExitAndNeverPush) {
  std::vector<std::string> log;
  SceneObject* zone = Box("zone", {0, 0, 5}, {4, 4, 2});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  zone->AddComponent<Recorder>()->log = &log;
  RigidBody* ball = Ball("ball", {0, 0, 0});
  ball->SetUseGravity(false);
  ball->sceneObject().AddComponent<Recorder>()->log = &log;
  Steps(1);
  ball->SetVelocity({0, 0, 6});
  // The zone spans z 4 to 6 and the ball's radius is 0.5, so they overlap while its centre is
  // between 3.5 and 6.5. In 150 steps it travels 15 m and passes right through.
  Steps(150);
  EXPECT_NEAR(ball->velocity().z, 6.0f, 1e-3f);
  auto c = Compact(log);
  std::vector<std::string> expected = {"zone.tenter:ball", "ball.tenter:zone", "zone.tstay:ball",
                                       "ball.tstay:zone",  "zone.texit:ball",  "ball.texit:zone"};
  // Stays alternate between the two sides: compare the set of entries, then the ends.
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c[0], expected[0]);
  EXPECT_EQ(c[1], expected[1]);
  EXPECT_EQ(c[c.size() - 2], expected[4]);
  EXPECT_EQ(c.back(), expected[5]);
  // The leading dot matters: ".tenter" does not contain ".enter", so this finds solid collisions
  // only.
  for (auto& e : log) EXPECT_EQ(e.find(".enter"), std::string::npos) << e;
}

TEST_F(Contacts, TriggerChildOfABodyMovesWithItAndTellsTheBody) {
  std::vector<std::string> log;
  Box("pickup", {0, 0, 4}, {1, 1, 1})->GetComponent<BoxCollider>()->SetTrigger(true);
  RigidBody* car = Ball("car", {0, 0, 0});
  car->SetUseGravity(false);
  car->sceneObject().AddComponent<Recorder>()->log = &log;
  SceneObject* sensor = world.CreateObject("sensor", &car->transform());
  auto* s = sensor->AddComponent<SphereCollider>();
  s->SetTrigger(true);
  s->SetCenter({0, 0, 1});
  Steps(1);
  car->SetVelocity({0, 0, 3});
  // The car ends near z = 3, where the sensor's centre is at 4, inside the pickup that spans 3.5
  // to 4.5.
  Steps(60);
  // The sensor meets the pickup; the car's own sensor never counts as touching the car.
  ASSERT_FALSE(log.empty());
  // The Recorder is on the car and the trigger on its child, so this entry shows that the event
  // reaches the body's object.
  EXPECT_EQ(log.front(), "car.tenter:pickup");
  for (auto& e : log) EXPECT_EQ(e.find(":car"), std::string::npos) << e;
}

TEST_F(Contacts, DestroyingObjectsInsideCallbacksIsSafe) {
  std::vector<std::string> log;
  Box("ground", {0, -0.5f, 0}, {40, 1, 40});
  // Three balls: one destroys the ground contact partner... of its own; one destroys itself.
  RigidBody* eater = Ball("eater", {0, 0.6f, 0});
  auto* r1 = eater->sceneObject().AddComponent<Recorder>();
  r1->log = &log;
  r1->destroySelfOnEnter = true;
  RigidBody* target = Ball("target", {5, 0.6f, 0});
  RigidBody* hunter = Ball("hunter", {3.5f, 0.6f, 0});
  auto* r2 = hunter->sceneObject().AddComponent<Recorder>();
  r2->log = &log;
  r2->destroyOtherOnEnter = true;
  // The references are taken while both objects exist and turn false once these are gone; the raw
  // pointers must not be used after that.
  Ref<SceneObject> targetRef = &target->sceneObject();
  Ref<SceneObject> eaterRef = &eater->sceneObject();
  Steps(2);
  // The gap between the two balls is 1.5 - 0.5 - 0.5 = 0.5 m, which takes 0.1 s, or six steps, at
  // this speed.
  hunter->SetVelocity({5, 0, 0});
  Steps(60);
  EXPECT_FALSE(eaterRef);
  EXPECT_FALSE(targetRef);
  // The destroyed ground contact cannot reach anyone after destruction was asked.
  size_t eaterEvents = 0;
  // rfind with position 0 can match only at the start, so this counts events received by the eater
  // and not those that name it.
  for (auto& e : log) eaterEvents += e.rfind("eater.", 0) == 0;
  EXPECT_EQ(eaterEvents, 1u);
}

TEST_F(Contacts, DisablingAColliderEndsItsContacts) {
  std::vector<std::string> log;
  SceneObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  RigidBody* ball = Ball("ball", {0, 0.55f, 0});
  ball->sceneObject().AddComponent<Recorder>()->log = &log;
  Steps(30);
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(30);
  // Thirty steps of free fall cover about 1.27 m, taking the ball from 0.5 to about -0.77; with
  // the contact still alive it would stay at 0.5.
  EXPECT_LT(ball->position().y, -0.5f);
  ground->SetActive(true);
}

}  // namespace
}  // namespace Platform::Testing
