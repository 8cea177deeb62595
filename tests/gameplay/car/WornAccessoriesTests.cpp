#include "app/core/GameDatas.h"
#include "gameplay/car/WornAccessories.h"
#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

class WornAccessoriesTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    for (const char* id : {"skins/wheels_spikes", "skins/wheels_saw", "skins/trail_fire", "skins/car_monster"})
      lib.Add(id, Strip(Load(id)), id);
    lib.Validate();
  }
  static void Equip(UnlockableContentType type) {
    UnlockableContent c;
    c.unlockableContentType = type;
    GameDatas::onEquipUnlockableContent.Invoke(c);
  }
  // The wheel sets under the wheels of the model the car shows, and the tyres that show.
  static std::vector<std::string> SetNames(WornAccessories& worn) {
    std::vector<std::string> out;
    for (SceneObject* s : worn.fittedWheels()) out.push_back(s->name() + (s->activeInHierarchy() ? "" : " (hidden)"));
    return out;
  }
  static int ShownTyres(SphereCarController& car) {
    int n = 0;
    for (auto& w : car.m_allWheels)
      for (Transform* t : w->wheelModel->transform().children()) n += t->sceneObject().activeInHierarchy() ? 1 : 0;
    return n;
  }
};

TEST_F(WornAccessoriesTest, TheWornWheelsAndTrailFollowEveryChangeOfItemAndOfCar) {
  Ground();
  services.wornWheelSet = TemplateRef{"skins/wheels_spikes"};
  services.wornTrailEffect = TemplateRef{"skins/trail_fire"};
  SphereCarController* car = Car();
  Steps(1);
  auto* worn = car->GetComponent<WornAccessories>();
  ASSERT_NE(worn, nullptr);
  const std::vector<std::string> spikes(4, "Wheels wheels_spikes");
  EXPECT_EQ(SetNames(*worn), spikes);
  EXPECT_EQ(ShownTyres(*car), 4) << "one set per wheel, the model's own tyres hidden";
  ASSERT_NE(worn->trail(), nullptr);
  EXPECT_EQ(worn->trail()->sceneObject().transform().parent(), &car->transform());

  // The trail streams only while the car drives.
  Steps(30);
  EXPECT_EQ(worn->trail()->particleCount(), 0);
  car->Init();
  car->SetMoveInput({0, 1});
  Steps(90);
  EXPECT_GT(worn->trail()->particleCount(), 20);
  EXPECT_TRUE(worn->trail()->sceneObject().activeInHierarchy()) << "a stream never destroys itself";

  // Another wheel set and no trail, worn during play.
  services.wornWheelSet = TemplateRef{"skins/wheels_saw"};
  services.wornTrailEffect = TemplateRef{};
  Equip(UnlockableContentType::TYPE2);
  Equip(UnlockableContentType::TYPE3);
  Steps(1);
  EXPECT_EQ(SetNames(*worn), std::vector<std::string>(4, "Wheels wheels_saw"));
  EXPECT_EQ(ShownTyres(*car), 4);
  EXPECT_EQ(worn->trail(), nullptr);

  // A new car wears the same wheels; the first car's model, shown again, still has them.
  services.wornCarModel = TemplateRef{"skins/car_monster"};
  Equip(UnlockableContentType::CAR);
  Steps(1);
  EXPECT_EQ(SetNames(*worn), std::vector<std::string>(4, "Wheels wheels_saw"));
  services.wornCarModel = TemplateRef{};
  Equip(UnlockableContentType::CAR);
  Steps(1);
  EXPECT_EQ(SetNames(*worn), std::vector<std::string>(4, "Wheels wheels_saw"));
  EXPECT_EQ(ShownTyres(*car), 4);

  // Wearing no wheel set gives the model its own tyres back.
  services.wornWheelSet = TemplateRef{};
  Equip(UnlockableContentType::TYPE2);
  Steps(1);
  EXPECT_TRUE(SetNames(*worn).empty());
  EXPECT_EQ(ShownTyres(*car), 4);
  for (auto& w : car->m_allWheels) EXPECT_EQ(w->wheelModel->transform().children().size(), 1u) << "sets destroyed";
}

}  // namespace
}  // namespace Nubra::Testing
