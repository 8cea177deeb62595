#include "gameplay/module/GameplayModule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "gameplay/car/CarModel.h"
#include "gameplay/car/HandlePlayerInput.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/car/Wheel.h"
#include "gameplay/car/WornAccessories.h"
#include "gameplay/chunks/ChunkManager.h"
#include "gameplay/chunks/ChunkTileCache.h"
#include "gameplay/chunks/ThemeManager.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/fx/FXManager.h"
#include "gameplay/fx/FadeEffects.h"
#include "gameplay/input/SlideArea.h"
#include "gameplay/roads/AgentFollower.h"
#include "gameplay/roads/CarManager.h"
#include "gameplay/roads/WaypointManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/RigidBody.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using namespace Platform;

void RegisterGameplayTypes(TypeRegistry& types) {
  types.Register<Wheel>("Wheel")
      .Field("m_groundLayer", &Wheel::m_groundLayer)
      .Field("wheelModel", &Wheel::wheelModel)
      .Field("bottomPoint", &Wheel::bottomPoint)
      .Field("topPoint", &Wheel::topPoint)
      .Field("wheelCollider", &Wheel::wheelCollider)
      .Field("stiffness", &Wheel::stiffness)
      .Field("gravity", &Wheel::gravity);
  types.Register<WornAccessories>("WornAccessories")
      .Field("m_trailOffset", &WornAccessories::m_trailOffset)
      .Field("m_trailMinSpeed", &WornAccessories::m_trailMinSpeed)
      .Field("m_trailDensity", &WornAccessories::m_trailDensity)
      .Field("m_trailSizeScale", &WornAccessories::m_trailSizeScale);
  types.Register<CarModel>("CarModel")
      .Field("carBody", &CarModel::carBody)
      .Field("directiveWheels", &CarModel::directiveWheels)
      .Field("allWheels", &CarModel::allWheels)
      .Field("wheelTrails", &CarModel::wheelTrails)
      .Field("carShape", &CarModel::carShape)
      .Field("turnMaxInclinaison", &CarModel::turnMaxInclinaison)
      .Field("mass", &CarModel::mass)
      .Field("maxCompression", &CarModel::maxCompression)
      .Field("stiffness", &CarModel::stiffness)
      .Field("m_maxSpeed", &CarModel::m_maxSpeed)
      .Field("turnForce", &CarModel::turnForce)
      .Field("damage", &CarModel::damage)
      .Field("damageParticles", &CarModel::damageParticles)
      .Field("explosionParticles", &CarModel::explosionParticles)
      .Field("firedParticles", &CarModel::firedParticles);
  types.Register<SphereCarController>("SphereCarController")
      .Field("m_groundLayer", &SphereCarController::m_groundLayer)
      .Field("m_carRB", &SphereCarController::m_carRB)
      .Field("m_speedMultiplier", &SphereCarController::m_speedMultiplier)
      .Field("m_autoForward", &SphereCarController::m_autoForward)
      .Field("m_carModelParent", &SphereCarController::m_carModelParent)
      .Field("m_defaultCarModel", &SphereCarController::m_defaultCarModel)
      .Field("m_airDrag", &SphereCarController::m_airDrag)
      .Field("m_groundDrag", &SphereCarController::m_groundDrag)
      .AfterFields([](SphereCarController& car) {
        // maxSpeed divides the push by the ground drag; drag never goes below zero.
        if (!(car.m_groundDrag > 0.0f))
          throw FieldError("m_groundDrag must be above 0 (the top speed divides by it), got " +
                           std::to_string(car.m_groundDrag));
        if (car.m_airDrag < 0.0f) throw FieldError("m_airDrag must be 0 or more, got " + std::to_string(car.m_airDrag));
      });
  types.Register<HandlePlayerInput>("HandlePlayerInput");
  types.Register<SlideArea>("SlideArea")
      .Field("m_rect", &SlideArea::m_rect)
      .Field("m_canvasScale", &SlideArea::m_canvasScale)
      .Field("m_orthographicSize", &SlideArea::m_orthographicSize)
      .Field("horizontalOnly", &SlideArea::horizontalOnly);
  types.Register<InputManager>("InputManager")
      .Field("m_slideArea", &InputManager::m_slideArea)
      .Field("m_sensitivity", &InputManager::m_sensitivity);
  types.Register<ScreenShakeHelper>("ScreenShakeHelper")
      .Field("m_amplitudes", &ScreenShakeHelper::m_amplitudes)
      .Field("m_frequencies", &ScreenShakeHelper::m_frequencies)
      .Field("m_durations", &ScreenShakeHelper::m_durations);
  types.Register<FXManager>("FXManager")
      .Field("m_confettiPSPrefab", &FXManager::m_confettiPSPrefab)
      .Field("m_fadeImg", &FXManager::m_fadeImg)
      .Field("m_fadeColors", &FXManager::m_fadeColors)
      .Field("m_screenShakeHelper", &FXManager::m_screenShakeHelper);
  types.Register<BaseFadeEffect>("BaseFadeEffect").Field("m_blockModal", &BaseFadeEffect::m_blockModal);
  types.Register<ImageFadeEffect>("ImageFadeEffect")
      .Inherit<BaseFadeEffect>("BaseFadeEffect")
      .Field("m_image", &ImageFadeEffect::m_image);
  types.Register<FadeManager>("FadeManager").Field("m_fadeEffect", &FadeManager::m_fadeEffect);
  RegisterLevelTypes(types);
}

namespace {

// Turns a missing manager into an error the script can report, where a plain dereference would
// crash.
FXManager& Fx() {
  if (!FXManager::Instance()) throw std::invalid_argument("no effects manager in the scene");
  return *FXManager::Instance();
}

// Reads a required integer with both bounds included. For a range of 0 to 9, 9 passes, while 10,
// 2.0, a string or an absent field throws. The presence test must come first, because reading an
// absent key from a const JSON object is undefined. Callers rely on the range before casting the
// result to an enum.
int IntField(const nlohmann::json& s, const char* name, int lo, int hi) {
  if (!s.contains(name) || !s[name].is_number_integer() || s[name].get<int>() < lo || s[name].get<int>() > hi)
    throw std::invalid_argument(std::string("'") + name + "' must be an integer from " + std::to_string(lo) + " to " +
                                std::to_string(hi));
  return s[name].get<int>();
}

// Returns null both when no object has the tag and when the tagged object lacks the controller, so
// each caller must test the result.
SphereCarController* PlayerCar(Host& host) {
  SceneObject* o = host.world().FindWithTag("Player");
  return o ? o->GetComponent<SphereCarController>() : nullptr;
}

}  // namespace

void RegisterGameplayModule(Host& host) {
  RegisterGameplayTypes(host.types());
  auto& a = host.scenario();
  RegisterLevelSteps(host);
  // The effects the game flow and the panels ask for, reachable from a script until they do.
  a.Register("haptic", "one haptic {\"type\": 0 selection .. 8 soft impact, 9 none}",
             [](const nlohmann::json& s) { Fx().LaunchVibration(HapticTypes(IntField(s, "type", 0, 9))); });
  a.Register("shake", "shake the screen {\"preset\": N}",
             [](const nlohmann::json& s) { Fx().ShakeScreen(IntField(s, "preset", 0, 1000)); });
  a.Register("upgrade_particles", "upgrade burst on the player's car {\"type\": 0 weapon | 1 armour | 2 money}",
             [&host](const nlohmann::json& s) {
               int type = IntField(s, "type", 0, 2);
               SphereCarController* car = PlayerCar(host);
               Fx().SpawnUpgradeParticles(type, car ? car->position() : Vector3{});
             });
  a.Register("confetti", "confetti in front of the main camera",
             [](const nlohmann::json&) { Fx().SpawnConffetiOnCameraPos(); });
  a.Register("fade_in", "fade in after {\"delay\": seconds} (0 by default)", [](const nlohmann::json& s) {
    if (s.contains("delay") && (!s["delay"].is_number() || s["delay"].get<double>() < 0))
      throw std::invalid_argument("'delay' must be a number of seconds, 0 or more");
    FXManager& fx = Fx();
    FXManager::onFadeInFinishedAction = [] { EventsFile::Write("fade_in_finished"); };
    fx.FadeIn(s.value("delay", 0.0f));
  });
  a.Register("fade_out", "fade out", [](const nlohmann::json&) {
    FXManager& fx = Fx();
    FXManager::onFadeOutFinishedAction = [] { EventsFile::Write("fade_out_finished"); };
    fx.FadeOut();
  });
  a.Register("black_screen", "show the black screen", [](const nlohmann::json&) { Fx().ShowBlackScreen(); });
  a.Register(
      "pickup", "lay a pickup {\"kind\": money|suitcase|gold|diamond|key|cash} {\"ahead\"}=8 m in front of the car",
      [&host](const nlohmann::json& s) {
        std::string kind = s.value("kind", std::string("money"));
        std::string id = "gameplay/pickups/" + kind;
        if (!host.templates().Has(id))
          throw std::invalid_argument("'kind' must be money, suitcase, gold, diamond, key or cash, got '" + kind + "'");
        if (s.contains("ahead") && !s["ahead"].is_number())
          throw std::invalid_argument("'ahead' must be a number of metres");
        SphereCarController* car = PlayerCar(host);
        if (!car) throw std::invalid_argument("no player car in the scene");
        Vector3 at = car->position() + car->forward() * s.value("ahead", 8.0f);
        at.y = 0.0f;
        host.templates().Instantiate(id, nullptr, at, Quaternion::identity());
      });
  host.onEverySecond.Subscribe([&host] {
    if (!EventsFile::IsOpen()) return;  // nothing to build when no one records it
    if (SphereCarController* car = PlayerCar(host)) {
      Vector3 p = car->position();
      EventsFile::Write("car", {{"x", p.x},
                                {"y", p.y},
                                {"z", p.z},
                                {"speed", car->currentSpeed},
                                {"grounded", car->IsGrounded()},
                                {"canMove", car->canMove}});
    }
  });
  host.AddSnapshot("drive", [&host] {
    nlohmann::json j = nlohmann::json::object();
    if (SphereCarController* car = PlayerCar(host)) {
      Vector3 p = car->position();
      j["car"] = {p.x, p.y, p.z};
      j["moveSpeed"] = car->m_moveSpeed;
      if (auto* worn = car->GetComponent<WornAccessories>()) {
        j["wheels"] = worn->wheelsId();
        j["fittedWheels"] = worn->fittedWheels().size();
        j["trail"] = worn->trailId();
        j["trailParticles"] = worn->trail() ? worn->trail()->particleCount() : 0;
      }
    }
    return j;
  });
}

}  // namespace Nubra
