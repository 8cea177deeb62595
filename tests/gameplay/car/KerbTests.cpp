#include <cmath>
#include <string>

#include "tests/gameplay/car/GameplayFixture.h"

namespace Nubra::Testing {
namespace {

// Cars meeting the city's kerb head-on: each car's model, from rest or at a crawl, must get
// up onto the pavement. A body whose box reaches below the kerb's top stops dead at its face.
class KerbTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Layers::Define(3, "Car");  // the computer cars' bodies
    for (const char* id : {"police/police_model_patrol", "police/police_model_interceptor", "police/police_model_suv",
                           "police/police_model_swat", "city/traffic_model_blue", "skins/car_monster"})
      lib.Add(id, Strip(Load(id)), id);
    lib.Validate();
  }

  // The top of the city's pavements, read from a chunk of the city.
  static float KerbHeight() {
    float top = 0;
    FindPavementTop(Load("city/straight"), top);
    EXPECT_GT(top, 0.0f) << "no pavement in the city's straight chunk";
    return top;
  }
  static bool FindPavementTop(const nlohmann::json& o, float& top) {
    if (o.value("name", std::string()).rfind("Pavement", 0) == 0)
      for (const auto& c : o["components"])
        if (c["type"] == "BoxCollider") {
          top = o["position"][1].get<float>() + c["m_size"][1].get<float>() / 2;
          return true;
        }
    for (const auto& child : o.value("children", nlohmann::json::array()))
      if (FindPavementTop(child, top)) return true;
    return false;
  }

  // A pavement on the ground from z = face on, its top at the kerb's height.
  void Pavement(float face, float height) {
    SceneObject* p = world.CreateObject("Pavement");
    p->SetLayer(1);
    p->transform().SetPosition({0, (height - 0.2f) / 2, face + 45});
    p->AddComponent<BoxCollider>()->m_size = {200, height + 0.2f, 90};
  }
};

TEST_F(KerbTest, EveryCarMeetingTheKerbHeadOnGetsUpOntoThePavement) {
  struct Case {
    const char* model;
    bool autoForward;  // forward drive (player, traffic) or free direction (police)
    float push;        // share of the model's push, as early in the ramp after a revive
    float yaw = 0;     // degrees away from square on to the kerb
    float gap = 0.1f;  // from the nose to the kerb's face
  };
  const Case cases[] = {
      {"gameplay/car_model_default", true, 1},          {"gameplay/car_model_default", true, 0.1f},
      {"gameplay/car_model_default", true, 0.1f, 30},   {"gameplay/car_model_default", true, 0.1f, 60},
      {"gameplay/car_model_default", false, 0.1f},      {"skins/car_monster", true, 0.1f},
      {"city/traffic_model_blue", true, 0.1f},          {"police/police_model_patrol", false, 0.1f},
      {"police/police_model_interceptor", false, 1},    {"police/police_model_suv", false, 0.1f},
      {"police/police_model_swat", false, 0.1f},        {"police/police_model_swat", false, 1},
      {"gameplay/car_model_default", true, 1, 0, 3.0f},  // meets it at speed
  };
  const float kerb = KerbHeight();
  ASSERT_NEAR(kerb, 0.15f, 0.05f);
  Ground();
  const float face = 10;
  std::vector<SphereCarController*> cars;
  float x = -70;
  for (const Case& c : cases) {
    SphereCarController* car = Car({x, 0.3f, 0}, false);
    x += 10;
    car->UpdateCarModel(TemplateRef{c.model});
    car->m_autoForward = c.autoForward;
    cars.push_back(car);
  }
  Steps(60);  // settle on the springs, not driving yet
  for (size_t i = 0; i < cars.size(); ++i) {
    // The nose the case's gap short of where the kerb's face will be, turned by its yaw.
    const BoxCollider* body = cars[i]->m_carBody->GetComponent<BoxCollider>();
    const float yaw = cases[i].yaw * 3.14159265f / 180;
    const float nose = body->m_size.z / 2 * std::cos(yaw) + body->m_size.x / 2 * std::sin(yaw);
    cars[i]->carRB()->SetPosition(cars[i]->position() + Vector3{0, 0, face - cases[i].gap - nose});
    cars[i]->carRB()->SetRotation(Quaternion::Euler(0, cases[i].yaw, 0));
  }
  Pavement(face, kerb);
  Steps(1);
  for (size_t i = 0; i < cars.size(); ++i) {
    cars[i]->Init();
    cars[i]->m_moveSpeed *= cases[i].push;
    cars[i]->SetMoveInput({0, 1});
  }
  Steps(240);  // a crawl of 2 m/s has passed the kerb by 3 m; full pushes stay on the pavement
  for (size_t i = 0; i < cars.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.model) + (c.autoForward ? " forward drive" : " free direction") + " push " +
                 std::to_string(c.push) + " yaw " + std::to_string(c.yaw) + " gap " + std::to_string(c.gap));
    EXPECT_GT(cars[i]->position().z, face + 3) << "the whole car past the kerb";
    EXPECT_GT(cars[i]->position().y, kerb) << "riding on the pavement";
    EXPECT_TRUE(cars[i]->IsGrounded());
  }
}

}  // namespace
}  // namespace Nubra::Testing
