// The saw ring: which saw each weapon level switches on or grows, and blade breaking by life.
#include "ChaseFixture.h"
#include "app/core/GameDatas.h"
#include "gameplay/damage/Sawblades.h"
#include "gameplay/flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Nubra::Testing {
namespace {

// Builds saw rings by hand from plain objects, without a car, so that level, saw count and maximum
// can be chosen freely.
class Saws : public ChaseTest {
 protected:
  // A ring of `count` saws (each with a hub and a blade, child 1), made at weapon `level`.
  Sawblades* Ring(int count, float level, float max) {
    services.weapon = level;
    services.weaponMax = max;
    SceneObject* o = world.CreateObject("Saws");
    // The ring stays inactive while its list is filled; switching it on afterwards lets the
    // component start with every saw and the weapon level in place.
    o->SetActive(false);
    auto* s = o->AddComponent<Sawblades>();
    for (int i = 0; i < count; ++i) {
      SceneObject* saw = world.CreateObject("Saw" + std::to_string(i), &o->transform());
      // The hub has to be created before the blade, since the order of creation makes the blade
      // child 1.
      world.CreateObject("Hub", &saw->transform());
      world.CreateObject("Blade", &saw->transform())->SetTag("Sawblade");
      s->m_weaponList.push_back(saw);
    }
    o->SetActive(true);
    Steps(1);
    return s;
  }
  static float BladeScale(Sawblades* s, int i) { return Sawblades::BladeOf(*s->m_weaponList[i])->localScale().x; }
  static bool Active(Sawblades* s, int i) { return s->m_weaponList[i]->activeSelf(); }
};

// Each level above 1 first switches on a saw, up to four at level 5. Later levels grow the saws in
// turn from 60 toward 220, in as many steps as upgradeStep gives. Here that is (12 - 4) / 4 = 2
// steps of 80. Level 12 has seven growths to share, two for each of the first three saws and one
// for the last: 220, 220, 220, 140.
TEST_F(Saws, WeaponLevelsSwitchSawsOnThenGrowThemInRotation) {
  struct Case {
    float level;
    int active;
    float scales[4];
  } cases[] = {
      {1, 0, {0, 0, 0, 0}},      {3, 2, {60, 60, 0, 0}},        {5, 4, {60, 60, 60, 60}},
      {6, 4, {140, 60, 60, 60}}, {12, 4, {220, 220, 220, 140}},
  };
  for (const Case& c : cases) {
    Sawblades* s = Ring(4, c.level, 12);
    EXPECT_EQ(s->upgradeStep(), 2);
    EXPECT_EQ(s->activeSawCount(), c.active) << "level " << c.level;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Active(s, i), i < c.active) << "level " << c.level << " saw " << i;
      if (i < c.active) {
        EXPECT_NEAR(BladeScale(s, i), c.scales[i], 1e-3f) << "level " << c.level << " saw " << i;
      }
    }
    Destroy(&s->sceneObject());
    Steps(1);
  }
}

TEST_F(Saws, APurchaseGrowsOnceAndARevivePutsEverySawBack) {
  Sawblades* s = Ring(4, 5, 12);
  // The level changes after the ring was built, so only the event below can make the saw grow.
  services.weapon = 6;
  GameDatas::onUpgradeApplied.Invoke(UpgradeType::Weapon);
  Seconds(1.2f);  // the punch settles
  EXPECT_NEAR(BladeScale(s, 0), 140, 1e-3f);
  // Life 1 of 10 is below every breaking point, which shows that low life alone breaks nothing: a
  // blade must have been hit first.
  s->CheckSawStatus(1, 10, false);  // no blade hit: nothing breaks
  EXPECT_EQ(s->destroyedSawCount(), 0);
  GameManager::onRevive.Invoke();
  EXPECT_EQ(s->activeSawCount(), 4);
  // Revive keeps the bought size of 140 and does not fall back to the starting 60.
  EXPECT_NEAR(BladeScale(s, 0), 140, 1e-3f);
}

TEST_F(Saws, TooFewUpgradeStepsOrNoSawsShowNothing) {
  Sawblades* few = Ring(4, 12, 11);  // (11 - 4) / 4 = 1 step
  EXPECT_EQ(few->upgradeStep(), 1);
  // One step per saw is too few, so the ring stays dark even at level 12.
  EXPECT_EQ(few->activeSawCount(), 0);
  Sawblades* none = Ring(0, 12, 12);
  EXPECT_EQ(none->upgradeStep(), 0);
  EXPECT_EQ(none->activeSawCount(), 0);
  // With an empty list the check must return without reaching for a saw.
  none->CheckSawStatus(1, 10, false);
}

TEST_F(Saws, SawsBreakOneByOneAsPoliceSawHitsTakeTheLifeDown) {
  Sawblades* s = Ring(4, 5, 12);
  auto hitBlade = [&](int saw, float life) {
    // A police car touched this blade, and the player's life fell to `life`.
    SceneObject* blade = &Sawblades::BladeOf(*s->m_weaponList[saw])->sceneObject();
    // The hit comes first because the check breaks the blade that was remembered here.
    s->OnSawBladeHit(*blade);
    s->CheckSawStatus(life, 10, false);
  };
  // With four saws and a maximum of 10, a breaking point lies every 2.5 of life: 7.6 is still
  // above 7.5, while 7.4 is below it and costs the first saw. The next points are 5 and 2.5.
  hitBlade(0, 7.6f);
  EXPECT_EQ(s->destroyedSawCount(), 0);
  hitBlade(0, 7.4f);
  EXPECT_EQ(s->destroyedSawCount(), 1);
  hitBlade(1, 5.2f);
  EXPECT_EQ(s->destroyedSawCount(), 1);
  hitBlade(1, 4.9f);
  EXPECT_EQ(s->destroyedSawCount(), 2);
  // A car hit (not a saw) forgets the blade.
  s->OnSawBladeHit(Sawblades::BladeOf(*s->m_weaponList[2])->sceneObject());
  // Life 2 is already under the third point, yet the flag marks the damage as coming from a car,
  // so the remembered blade is dropped and stays whole.
  s->CheckSawStatus(2.0f, 10, true);
  EXPECT_EQ(s->destroyedSawCount(), 2);
  hitBlade(2, 2.4f);
  EXPECT_EQ(s->destroyedSawCount(), 3);
  // A broken saw counts at once but is switched off later, so the active flags are read only after
  // this wait.
  Seconds(1.2f);
  EXPECT_FALSE(Active(s, 0));
  EXPECT_FALSE(Active(s, 1));
  EXPECT_FALSE(Active(s, 2));
  EXPECT_TRUE(Active(s, 3));
}

TEST_F(Saws, ThePlayersCarModelCarriesARingWhoseBladesReachFartherAsTheWeaponGrows) {
  Ground();
  services.weaponMax = 30;
  struct Case {
    float level;
    int active;
    float scale;         // of every active blade
    bool reachesFarOut;  // a point 0.8 m beyond a blade's base edge is inside it
  } cases[] = {{1, 0, 0, false}, {3, 2, 60, false}, {5, 4, 60, false}, {29, 4, 220, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    services.weapon = c.level;
    SphereCarController* car = Car({0, 0.3f, 0});
    // A kinematic body neither falls nor gets pushed, so the blade positions measured below hold
    // still.
    car->carRB()->SetKinematic(true);
    Steps(2);
    // The search includes inactive objects, so the ring is found whatever is switched on.
    auto* ring = car->sceneObject().GetComponentInChildren<Sawblades>(true);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->m_weaponList.size(), 4u);
    EXPECT_EQ(ring->upgradeStep(), 6);  // (30 - 4) / 4
    EXPECT_EQ(ring->activeSawCount(), c.active);
    for (int i = 0; i < 4; ++i) {
      SceneObject* saw = ring->m_weaponList[i].get();
      Transform* blade = Sawblades::BladeOf(*saw);
      ASSERT_NE(blade, nullptr);
      EXPECT_TRUE(blade->sceneObject().CompareTag("Sawblade"));
      EXPECT_NE(blade->sceneObject().GetComponent<Collider>(), nullptr);
      EXPECT_EQ(saw->activeSelf(), i < c.active);
      if (i < c.active) {
        EXPECT_NEAR(blade->localScale().x, c.scale, 1e-3f);
      }
    }
    // The blades stand out of the car's corners: what they reach is what they cut.
    Transform* front = Sawblades::BladeOf(*ring->m_weaponList[1]);
    const Vector3 centre = front->position();
    // The height is dropped to get a level direction from the car's centre out through the blade.
    const Vector3 out = Vector3{centre.x - car->position().x, 0, centre.z - car->position().z}.normalized();
    Collider* found[4] = {};
    // The probe sits 1.16 m from the blade's centre. If the 0.36 m base edge grows in proportion
    // to the scale, 220 against 60 brings it to about 1.32 m, past the probe, while at 60 it falls
    // short.
    const int n = Physics::OverlapSphereNonAlloc(centre + out * (0.36f + 0.8f), 0.05f, found, 4);
    bool blade = false;
    // The probe can touch other colliders as well, so the tag decides whether a blade was reached.
    for (int k = 0; k < n; ++k) blade = blade || found[k]->CompareTag("Sawblade");
    EXPECT_EQ(blade, c.reachesFarOut);
    if (c.active > 1) {
      EXPECT_GT(Vector3::Distance(centre, car->position()), 1.5f);
    }
    Destroy(&car->sceneObject());
    Steps(1);
  }
}

}  // namespace
}  // namespace Nubra::Testing
