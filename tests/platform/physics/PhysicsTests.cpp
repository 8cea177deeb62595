/*
 * Drives a small physics world step by step and compares velocities, positions and query hits with
 * values worked out by hand. The force tests place bodies, take a step, apply a push and take
 * another, so that a single step's effect can be read back. The query tests cast rays or overlap
 * spheres against colliders at known places, where a query may itself build new colliders or, in
 * its as-built form, leave them for the next step. Changes to transforms, layers, scale and
 * enabled state are mostly followed by a step before the result is checked, because the simulation
 * takes them up there.
 */
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace Platform::Testing {
namespace {

using Forces = PhysicsTest;

struct ModeCase {
  ForceMode mode;
  float expectedDvForMass4;  // a push of 8 along x on a body of mass 4, over one step
};

// Force and Acceleration act over the step's duration, so their result carries kDt; Impulse and
// VelocityChange act in full at once. Force and Impulse are also divided by mass. At 60 steps a
// second the push of 8 on mass 4 gives about 0.033, 0.133, 2 and 8 in the order of the table.
TEST_F(Forces, EachModeScalesWithMassAndStepAsDefined) {
  const ModeCase cases[] = {
      {ForceMode::Force, 8.0f / 4.0f * kDt},
      {ForceMode::Acceleration, 8.0f * kDt},
      {ForceMode::Impulse, 8.0f / 4.0f},
      {ForceMode::VelocityChange, 8.0f},
  };
  for (const ModeCase& c : cases) {
    RigidBody* light = Ball("light", {0, 0, 0}, 1.0f);
    RigidBody* heavy = Ball("heavy", {10, 0, 0}, 4.0f);
    light->SetUseGravity(false);
    heavy->SetUseGravity(false);
    // Gravity is already off when this step runs, so the velocity read after the next one comes
    // from the push alone.
    Steps(1);
    light->AddForce({8, 0, 0}, c.mode);
    heavy->AddForce({8, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(heavy->velocity().x, c.expectedDvForMass4, 1e-4f) << int(c.mode);
    // The light body has a quarter of the heavy one's mass, so a mode that divides by mass moves
    // it four times as fast, and one that ignores mass moves both alike.
    bool massIndependent = c.mode == ForceMode::Acceleration || c.mode == ForceMode::VelocityChange;
    float ratio = light->velocity().x / heavy->velocity().x;
    EXPECT_NEAR(ratio, massIndependent ? 1.0f : 4.0f, 1e-3f) << int(c.mode);
    // The next case puts its balls at the same two places. Left standing, the old pair would
    // overlap the new one and contacts would spoil the velocities.
    Destroy(&light->sceneObject());
    Destroy(&heavy->sceneObject());
    Steps(1);
  }
}

TEST_F(Forces, AccelerationTorqueIgnoresMassButForceAtPositionDoesNot) {
  RigidBody* light = Ball("light", {0, 0, 0}, 1.0f);
  RigidBody* heavy = Ball("heavy", {10, 0, 0}, 5.0f);
  light->SetUseGravity(false);
  heavy->SetUseGravity(false);
  Steps(1);
  // A torque given as an acceleration skips the inertia: 2 rad/s² over one step adds 2 * kDt of
  // spin to both bodies, whatever they weigh. Neither body is turned, so local y is also world y.
  light->AddRelativeTorque({0, 2, 0}, ForceMode::Acceleration);
  heavy->AddRelativeTorque({0, 2, 0}, ForceMode::Acceleration);
  Steps(1);
  EXPECT_NEAR(light->angularVelocity().y, 2 * kDt, 1e-5f);
  EXPECT_NEAR(heavy->angularVelocity().y, 2 * kDt, 1e-5f);

  // Clears the spin left by the torque, so the ratios below measure the off-centre push alone.
  light->SetAngularVelocity({});
  heavy->SetAngularVelocity({});
  // The arm (1, 0, 0) crossed with the force (0, 0, 10) gives a torque of (0, -10, 0), hence the
  // negative spin about y expected below.
  light->AddForceAtPosition({0, 0, 10}, light->position() + Vector3{1, 0, 0});
  heavy->AddForceAtPosition({0, 0, 10}, heavy->position() + Vector3{1, 0, 0});
  Steps(1);
  // Off-centre push: spin about y, five times weaker on the body five times heavier.
  EXPECT_LT(light->angularVelocity().y, -1e-3f);
  // Both balls have the same radius, so a sphere's moment of inertia grows in step with its mass.
  // The factor of 5 therefore holds for the spin as well as for the linear velocity.
  EXPECT_NEAR(light->angularVelocity().y / heavy->angularVelocity().y, 5.0f, 1e-2f);
  EXPECT_NEAR(light->velocity().z / heavy->velocity().z, 5.0f, 1e-2f);
}

TEST_F(Forces, RelativeForceFollowsTheBodyAndLocalVelocityReadsIt) {
  RigidBody* rb = Ball("car", {0, 0, 0});
  rb->SetUseGravity(false);
  rb->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Steps(1);
  rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);  // local forward is world +x after a 90° yaw
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
  // Reading the velocity in the body's frame undoes the yaw: world (3, 0, 0) comes back as local
  // (0, 0, 3), the vector that was pushed in.
  EXPECT_NEAR(rb->localVelocity().z, 3.0f, 1e-4f);
}

// The push fades linearly from full strength at the blast's centre to nothing at its radius,
// measured to the body's centre. With strength 10 and radius 10, a ball 1 m away gets 10 * (1 -
// 1/10) = 9 and one 5 m away gets 5.
TEST_F(Forces, ExplosionPushesAwayFadesWithDistanceAndIsDefinedOnTheCentre) {
  RigidBody* near = Ball("near", {1, 0, 0});
  RigidBody* far = Ball("far", {0, 0, 5});
  RigidBody* centred = Ball("centred", {20, 0, 0});
  RigidBody* outside = Ball("outside", {0, 0, -30});
  for (RigidBody* b : {near, far, centred, outside}) b->SetUseGravity(false);
  Steps(1);
  for (RigidBody* b : {near, far, outside}) b->AddExplosionForce(10, {0, 0, 0}, 10, 0, ForceMode::VelocityChange);
  // With the blast exactly on the body's centre there is no direction away from it. The push must
  // then go straight up at full strength, since normalising a zero offset could give NaN.
  centred->AddExplosionForce(10, {20, 0, 0}, 10, 0, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(near->velocity().x, 9.0f, 1e-3f);
  EXPECT_NEAR(far->velocity().z, 5.0f, 1e-3f);
  EXPECT_NEAR(centred->velocity().y, 10.0f, 1e-3f);
  EXPECT_FALSE(std::isnan(centred->velocity().x));
  // At 30 m it lies beyond the radius of 10 and must get no push at all, so the comparison is
  // exact.
  EXPECT_EQ(outside->velocity(), Vector3::zero());
}

TEST_F(Forces, DragScalesVelocityOncePerStep) {
  RigidBody* rb = Ball("b", {0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetDrag(3.0f);
  rb->SetAngularDrag(2.0f);
  Steps(1);
  // The velocities are set after the first step, so exactly five steps of drag act on them.
  rb->SetVelocity({10, 0, 0});
  rb->SetAngularVelocity({0, 4, 0});
  Steps(5);
  // Each step divides the velocity by 1 + drag * kDt. Drag 3 at 60 steps a second divides by 1.05,
  // leaving 10 / 1.05^5, about 7.835. Multiplying by 1 - drag * kDt instead would leave about
  // 7.738, which the tolerance rejects.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 3.0f * kDt), 5.0f), 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, 4.0f * std::pow(1.0f / (1.0f + 2.0f * kDt), 5.0f), 1e-4f);
}

TEST_F(Forces, GravityFlagKinematicFlagAndFrozenAxes) {
  RigidBody* falling = Ball("falling", {0, 10, 0});
  RigidBody* floating = Ball("floating", {5, 10, 0});
  floating->SetUseGravity(false);
  RigidBody* kinematic = Ball("kinematic", {10, 10, 0});
  kinematic->SetKinematic(true);
  RigidBody* locked = Ball("locked", {15, 10, 0});
  locked->SetConstraints(FreezePositionY | FreezeRotation);
  // Half a second of free fall is a little over 1.2 m, enough to bring the falling ball below 9
  // while the others must keep their height.
  Steps(30);
  EXPECT_LT(falling->position().y, 9.0f);
  EXPECT_FLOAT_EQ(floating->position().y, 10.0f);
  EXPECT_FLOAT_EQ(kinematic->position().y, 10.0f);
  EXPECT_NEAR(locked->position().y, 10.0f, 1e-4f);
  // A kinematic body reaches the target of MovePosition in the very next step, however far away it
  // is; here it rises 2 m at once.
  kinematic->MovePosition({10, 12, 0});
  Steps(1);
  EXPECT_FLOAT_EQ(kinematic->position().y, 12.0f);
}

TEST_F(Forces, BodyComesToRestOnStaticGroundAndTransformTeleports) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  RigidBody* rb = Ball("ball", {0, 3, 0});
  Steps(120);
  // The ground's top is at y = 0 (centre -0.5, height 1), so a ball of radius 0.5 rests with its
  // centre at 0.5.
  EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
  rb->transform().SetPosition({3, 5, 0});  // game code moves the object: the body follows
  Steps(1);
  EXPECT_NEAR(rb->position().x, 3.0f, 1e-4f);
  // One step of gravity takes off only millimetres. A body still at its old resting place would be
  // at 0.5.
  EXPECT_GT(rb->position().y, 4.5f);

  // A body made before its colliders (a car whose model comes later) lands on the ground
  // once it has them, instead of falling through it for good.
  SceneObject* car = world.CreateObject("car");
  car->transform().SetPosition({-5, 0.6f, 0});
  auto* body = car->AddComponent<RigidBody>();
  // With gravity off the car keeps its height of 0.6 during the steps it spends without a
  // collider. Gravity returns only once the box is there, leaving it 0.1 m to drop before its half
  // height of 0.5 meets the ground.
  body->SetUseGravity(false);
  Steps(2);
  SceneObject* model = world.CreateObject("model", &car->transform());
  model->transform().SetLocalPosition(Vector3::zero());
  model->AddComponent<BoxCollider>()->m_size = {1, 1, 1};
  body->SetUseGravity(true);
  Steps(120);
  EXPECT_NEAR(body->position().y, 0.5f, 0.05f);
}

// At 200 m/s a ball covers about 3.3 m per step, while the wall is 0.2 m thick and the ball 0.4 m
// across. Looking only at the poses between steps can thus miss the wall, whereas the continuous
// mode has to catch it along the way. The wall spans x from -20 to 20 and stands across both
// paths.
TEST_F(Forces, ContinuousModeStopsAFastBodyThatDiscreteModeLetsThrough) {
  Box("wall", {0, 0, 10}, {40, 10, 0.2f});
  RigidBody* discrete = Ball("discrete", {-5, 0, 0}, 1.0f, 0.2f);
  RigidBody* continuous = Ball("continuous", {5, 0, 0}, 1.0f, 0.2f);
  continuous->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  for (RigidBody* rb : {discrete, continuous}) rb->SetUseGravity(false);
  Steps(1);
  for (RigidBody* rb : {discrete, continuous}) rb->SetVelocity({0, 0, 200});
  Steps(10);
  EXPECT_GT(discrete->position().z, 10.0f);
  EXPECT_LT(continuous->position().z, 10.0f);
}

using Queries = PhysicsTest;

// Along the ray the trigger's front face is at z = 1, the near box's at 4 and the far box's at 9.
// Each query below changes the mask, the length or the trigger rule, and so which face comes
// first.
TEST_F(Queries, RaycastReportsTheNearestHitOnMaskedLayers) {
  Box("near", {0, 0, 5}, {2, 2, 2}, 8);
  Box("far", {0, 0, 10}, {2, 2, 2}, 0);
  SceneObject* trigger = Box("trigger", {0, 0, 2}, {2, 2, 2}, 0);
  trigger->GetComponent<BoxCollider>()->SetTrigger(true);
  trigger->GetComponent<BoxCollider>()->ShapeChanged();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->sceneObject().name(), "near");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // A mask holds one bit per layer. Bit 0 alone leaves out the near box on layer 8, so the ray
  // goes on to the far one.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask(1u << 0)));
  EXPECT_EQ(hit.collider->sceneObject().name(), "far");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.5f));  // too short; trigger ignored
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::Everything(), QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->sceneObject().name(), "trigger");

  std::vector<RaycastHit> all;
  // The hits come back nearest first, and the trigger is left out by default here as well.
  ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all), 2);
  EXPECT_EQ(all[0].collider->sceneObject().name(), "near");
  EXPECT_EQ(all[1].collider->sceneObject().name(), "far");
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all, 100, LayerMask(1u << 8)), 1);
}

TEST_F(Queries, AnAsBuiltRaycastLeavesNewCollidersForTheStepAndNeverMeetsRemovedOnes) {
  Box("built", {0, 0, 5}, {2, 2, 2});
  std::vector<RaycastHit> all;
  ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all), 1);  // builds "built"
  // This box stands in front of "built", so it would be the first hit if the as-built query had
  // taken it in.
  SceneObject* late = Box("late", {0, 0, 2}, {2, 2, 2});
  EXPECT_EQ(Physics::RaycastAllAsBuilt({0, 0, 0}, {0, 0, 1}, all, 100, LayerMask::Everything()), 1)
      << "made after the last build: not built by the query";
  EXPECT_EQ(all[0].collider->sceneObject().name(), "built");
  Steps(1);
  EXPECT_EQ(Physics::RaycastAllAsBuilt({0, 0, 0}, {0, 0, 1}, all, 100, LayerMask::Everything()), 2);
  // A collider taken away, alone or from a body, is out of the world at once.
  late->GetComponent<BoxCollider>()->SetEnabled(false);
  // The car's box brings the expected count back to two. Had the disabled "late" still been in the
  // world, the query below would find three.
  SceneObject* car = world.CreateObject("car");
  car->transform().SetPosition({0, 0, 8});
  car->AddComponent<RigidBody>()->SetUseGravity(false);
  car->AddComponent<BoxCollider>()->m_size = {1, 1, 1};
  Steps(1);
  ASSERT_EQ(Physics::RaycastAllAsBuilt({0, 0, 0}, {0, 0, 1}, all, 100, LayerMask::Everything()), 2);
  Destroy(car->GetComponent<BoxCollider>());
  Steps(1);
  ASSERT_FALSE(car->GetComponent<BoxCollider>());
  EXPECT_EQ(Physics::RaycastAllAsBuilt({0, 0, 0}, {0, 0, 1}, all, 100, LayerMask::Everything()), 1);
  EXPECT_EQ(all[0].collider->sceneObject().name(), "built");
}

TEST_F(Queries, RaycastNamesTheChildColliderOfACompoundBody) {
  SceneObject* car = world.CreateObject("car");
  auto* rb = car->AddComponent<RigidBody>();
  rb->SetUseGravity(false);
  car->AddComponent<BoxCollider>()->m_size = {1, 1, 1};
  SceneObject* nose = world.CreateObject("nose", &car->transform());
  nose->transform().SetLocalPosition({0, 0, 3});
  // The child sits on a layer of its own, so a mask can tell it apart from the car's box although
  // both belong to one body.
  nose->SetLayer(9);
  nose->AddComponent<SphereCollider>()->m_radius = 0.5f;

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  EXPECT_EQ(&hit.collider->sceneObject(), nose);
  EXPECT_EQ(hit.rigidBody(), rb);
  // The ray starts at z = 10 and meets the ball's front at 3 + 0.5 = 3.5, hence 6.5.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  // The child's own layer decides the mask, not the body's.
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 100, LayerMask(1u << 0)));
  EXPECT_EQ(&hit.collider->sceneObject(), car);

  // Moving the child inside the body moves its shape.
  nose->transform().SetLocalPosition({0, 0, 5});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);

  // Scaling the child (a blade growing) grows its shape from the next step, and scaling
  // the whole body grows every part of it.
  nose->transform().SetLocalScale(Vector3::one() * 4);
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  // The radius grows from 0.5 to 2 around the centre at z = 5, so the surface comes forward to z =
  // 7, 3 m from the ray's start.
  EXPECT_NEAR(hit.distance, 3.0f, 1e-2f);
  car->transform().SetLocalScale(Vector3::one() * 0.5f);
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  // Halving the parent halves both the child's offset and its radius: centre at 2.5 and radius 1
  // put the surface at z = 3.5.
  EXPECT_NEAR(hit.distance, 10.0f - 2.5f - 1.0f, 1e-2f);
  // A static collider follows its scale too.
  SceneObject* wall = Box("wall", {20, 0, 0}, {1, 1, 1});
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({18, 5, 0}, {0, -1, 0}, 10.0f));
  wall->transform().SetLocalScale({6, 1, 1});
  Steps(1);
  // Six times as wide, the wall spans x from 17 to 23, so the ray at 16 still misses while the one
  // at 18 now hits.
  EXPECT_FALSE(Physics::Raycast({16, 5, 0}, {0, -1, 0}, 10.0f));
  EXPECT_TRUE(Physics::Raycast({18, 5, 0}, {0, -1, 0}, 10.0f));

  // Switched off and on (a pooled object), it is hit as before; a shape changed while it
  // was off is made anew when it comes back.
  wall->SetActive(false);
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({18, 5, 0}, {0, -1, 0}, 10.0f));
  wall->SetActive(true);
  Steps(1);
  EXPECT_TRUE(Physics::Raycast({18, 5, 0}, {0, -1, 0}, 10.0f));
  wall->SetActive(false);
  auto* box = wall->GetComponent<BoxCollider>();
  // At scale 6 the new width is 1.2, so the wall spans x from 19.4 to 20.6. The ray at 18 must
  // miss again, and the one at 20.5 hits only if both the new size and the kept scale are used.
  box->m_size = {0.2f, 1, 1};
  box->ShapeChanged();
  wall->SetActive(true);
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({18, 5, 0}, {0, -1, 0}, 10.0f));
  EXPECT_TRUE(Physics::Raycast({20.5f, 5, 0}, {0, -1, 0}, 10.0f));
}

// A collider counts when its nearest point lies within the sphere, not its centre: "c" is centred
// 1.2 m away but its face is at 0.7. "a" and "b" come within 0.5.
TEST_F(Queries, OverlapSphereFillsTheCallersBufferWithMaskedColliders) {
  Box("a", {1, 0, 0}, {1, 1, 1}, 0);
  Box("b", {-1, 0, 0}, {1, 1, 1}, 8);
  Box("c", {0, 0, 1.2f}, {1, 1, 1}, 0);
  Box("far", {10, 0, 0}, {1, 1, 1}, 0);
  Collider* buffer[8] = {};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buffer, 8), 3);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buffer, 8, LayerMask(1u << 8)), 1);
  EXPECT_EQ(buffer[0]->sceneObject().name(), "b");
  // Three colliders match, but the result is the number written to the buffer, so it never exceeds
  // the given capacity.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buffer, 2), 2);  // capacity respected
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.1f, buffer, 8), 0);
}

// Boxes and spheres are met exactly: a turned, scaled box with its centre off its object,
// and a ball, each from several sides, at a slant and grazing past.
TEST_F(Queries, RaysMeetTurnedBoxesAndBallsWhereTheirSurfacesAre) {
  SceneObject* box = Box("box", {10, 0, 0}, {2, 1, 4});
  box->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  box->transform().SetLocalScale({1, 2, 1});
  // The centre is in the box's local space and is scaled with it: 0.5 * 2 lifts the box by 1. The
  // size (2, 1, 4) becomes (2, 2, 4), and the quarter turn swaps its x and z extents.
  box->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
  box->GetComponent<BoxCollider>()->ShapeChanged();
  world.CreateObject("ball")->transform().SetPosition({-10, 0, 0});
  world.Find("ball")->AddComponent<SphereCollider>()->m_radius = 1.5f;
  struct Case {
    const char* what;
    // The direction need not have unit length; distances are measured along its normalised form.
    // The slanted ray goes 4 m along z and drifts 1 m along x, so it meets the face after 4 *
    // sqrt(1.0625), about 4.12 m.
    Vector3 from, dir;
    bool hits;
    float distance;
    Vector3 normal;
  };
  // Turned a quarter round, stretched and raised, the box spans x 8..12, y 0..2, z -1..1.
  const Case cases[] = {
      {"box from the west", {0, 1, 0}, {1, 0, 0}, true, 8, {-1, 0, 0}},
      {"box from above", {10, 9, 0.5f}, {0, -1, 0}, true, 7, {0, 1, 0}},
      {"box from the south at a slant",
       {10, 1, -5},
       Vector3(0, 0, 1) + Vector3(0.25f, 0, 0),
       true,
       4 * std::sqrt(1 + 0.0625f),
       {0, 0, -1}},
      {"past the box's top edge", {0, 2.05f, 0}, {1, 0, 0}, false, 0, {}},
      {"past the box's side, parallel to it", {0, 1, 1.05f}, {1, 0, 0}, false, 0, {}},
      {"ball from the east", {0, 0, 0}, {-1, 0, 0}, true, 8.5f, {1, 0, 0}},
      {"ball from below, off its centre", {-10, -9, 0.9f}, {0, 1, 0}, true, 9 - 1.2f, {0, -0.8f, 0.6f}},
      {"past the ball", {-10, -9, 1.6f}, {0, 1, 0}, false, 0, {}},
      {"ball heading away", {-10, 3, 0}, {0, 1, 0}, false, 0, {}},
  };
  // For the ball hit off its centre, the ray passes 0.9 from the middle of a ball of radius 1.5.
  // It meets the surface sqrt(1.5² - 0.9²) = 1.2 below the centre, 7.8 from its start, where the
  // normal is (0, -1.2, 0.9) / 1.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.from, c.dir, hit, 20.0f), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR((hit.point - (c.from + c.dir.normalized() * c.distance)).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((hit.normal - c.normal).magnitude(), 0, 1e-4f);
  }
  // Short rays (a wheel's) are found through the boxes of the broadphase's leaves, also once
  // the still shapes have moved to its set of fixed ones after a few steps.
  for (int steps : {0, 4}) {
    Steps(steps);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (!c.hits) continue;
      // The ray starts 1 m short of the known hit point, so a length of 1.5 must reach the surface
      // and 0.9 must not.
      const Vector3 d = c.dir.normalized(), start = c.from + d * (c.distance - 1);
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(start, d, hit, 1.5f));
      EXPECT_NEAR(hit.distance, 1, 1e-4f);
      EXPECT_FALSE(Physics::Raycast(start, d, 0.9f));
    }
  }
}

// A copy of a collider's shape (for a Bullet scene beside ours) is made as the collider's
// own: from its fields at its object's scale, mirrored axes counting as their size.
TEST_F(Queries, AShapeCopyTakesTheFieldsAtTheObjectsScale) {
  SceneObject* o = Box("box", {0, 0, 0}, {2, 4, 6});
  o->transform().SetLocalScale({1, -2, 1});
  auto box = o->GetComponent<BoxCollider>()->ShapeCopy();
  ASSERT_EQ(box->getShapeType(), BOX_SHAPE_PROXYTYPE);
  // Bullet keeps a box's half extents with the collision margin taken off, so the margin has to be
  // added back to compare with the size. Half of (2, 4, 6) at scale (1, 2, 1) is (1, 4, 3).
  const btVector3 half = static_cast<btBoxShape*>(box.get())->getHalfExtentsWithMargin();
  EXPECT_NEAR((half - btVector3(1, 4, 3)).length(), 0, 1e-5f);
  auto* ball = o->AddComponent<SphereCollider>();
  ball->m_radius = 0.5f;
  auto sphere = ball->ShapeCopy();
  ASSERT_EQ(sphere->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
  // A sphere cannot stretch along one axis, so it takes the largest scale by size: 0.5 * 2 = 1.
  EXPECT_FLOAT_EQ(static_cast<btSphereShape*>(sphere.get())->getRadius(), 1.0f);
  // A mesh collider without vertices or triangles has no shape to copy and gives null, which
  // callers must expect.
  EXPECT_EQ(o->AddComponent<MeshCollider>()->ShapeCopy(), nullptr);
}

TEST_F(Queries, MeshAndCapsuleShapesAreHit) {
  SceneObject* ramp = world.CreateObject("ramp");
  auto* mesh = ramp->AddComponent<MeshCollider>();
  mesh->m_vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Both triangles are wound so that their right-hand normal points up, towards the ray that comes
  // from above.
  mesh->m_triangles = {0, 2, 1, 0, 3, 2};
  SceneObject* pole = world.CreateObject("pole");
  pole->transform().SetPosition({0, 0, 20});
  auto* cap = pole->AddComponent<CapsuleCollider>();
  cap->m_radius = 0.5f;
  // The height includes the round ends. If it measured only the straight part, the top would be at
  // 2.5 instead of 2.
  cap->m_height = 4.0f;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);  // top of the cap: half the height
}

// Both balls are on layer 8 and differ only in the layer of the ground below them, so the solid
// one shows that the ignored pair alone lets the ghost through. The pair is set as (8, 9) and read
// as (9, 8), because the order of the layers must not matter.
TEST_F(Queries, LayerMatrixLetsABodyFallThroughIgnoredLayers) {
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 9);
  Box("other ground", {30, -0.5f, 0}, {20, 1, 20}, 0);
  RigidBody* ghost = Ball("ghost", {0, 2, 0});
  ghost->sceneObject().SetLayer(8);
  RigidBody* solid = Ball("solid", {30, 2, 0});
  solid->sceneObject().SetLayer(8);
  Steps(90);
  EXPECT_LT(ghost->position().y, -1.0f);
  EXPECT_NEAR(solid->position().y, 0.5f, 0.05f);
}

// The queries name no world and go to the current one, so this empty world has to be made current
// first. They must report nothing even though no object was created and no step was taken.
TEST(PhysicsWithoutWorldContent, QueriesFindNothing) {
  World w;
  w.MakeCurrent();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
  Collider* buf[1];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5, buf, 1), 0);
}

}  // namespace
}  // namespace Platform::Testing
