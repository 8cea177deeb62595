#include "gameplay/car/WornAccessories.h"

#include <algorithm>
#include <cmath>

#include "app/core/GameDatas.h"
#include "gameplay/car/SphereCarController.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"

namespace Nubra {

using namespace Platform;

namespace {

// A wheel's size: the diameter of its first cylinder (the tyre; a cylinder's axis is y).
float TyreDiameter(const SceneObject& wheel) {
  std::vector<MeshRenderer*> renderers;
  wheel.GetComponentsInChildren<MeshRenderer>(renderers);
  for (MeshRenderer* r : renderers)
    if (r->m_mesh == "cylinder") return std::max(r->m_size.x, r->m_size.z);
  return 0.0f;
}

}  // namespace

std::vector<SceneObject*> WornAccessories::fittedWheels() const {
  std::vector<SceneObject*> out;
  CarModel* current = m_car ? m_car->carModel() : nullptr;
  for (const Fitting& f : m_fittings)
    if (f.model.get() == current)
      for (const auto& s : f.sets)
        if (s) out.push_back(s.get());
  return out;
}

void WornAccessories::OnStart() {
  m_car = GetComponent<SphereCarController>();
  if (!m_car) {
    Console::Error("WornAccessories on '" + sceneObject().name() + "' needs a SphereCarController beside it");
    return;
  }
  m_modelSub = Listen(m_car->onModelChanged, [this](CarModel&) { Refresh(); });
  m_equipSub = Listen(GameDatas::onEquipUnlockableContent, [this](const UnlockableContent& c) {
    if (c.unlockableContentType != UnlockableContentType::CAR) Refresh();  // a car comes through its model
  });
  Refresh();
}

// The car controller is a peer on the same object and may be freed before this component:
// let go of its event while both still exist.
void WornAccessories::OnDestroy() {
  m_modelSub.Reset();
  m_equipSub.Reset();
}

void WornAccessories::OnFrame() {
  ParticleSystem* trail = m_trail.get();
  if (!trail || !m_car) return;
  const SphereCarController& car = *m_car;
  trail->SetEmissionEnabled(car.m_isInit && car.canMove && std::fabs(car.currentSpeed) > m_trailMinSpeed);
}

void WornAccessories::Refresh() {
  GameServices& s = GameServices::Get();
  if (CarModel* model = m_car ? m_car->carModel() : nullptr) FitWheels(*model, s.wornWheels());
  WearTrail(s.wornTrail());
}

void WornAccessories::FitWheels(CarModel& model, const TemplateRef& wheels) {
  std::erase_if(m_fittings, [](const Fitting& f) { return !f.model; });
  auto it =
      std::find_if(m_fittings.begin(), m_fittings.end(), [&](const Fitting& f) { return f.model.get() == &model; });
  if (it == m_fittings.end()) it = m_fittings.insert(m_fittings.end(), Fitting{&model, {}, {}, {}});
  Fitting& f = *it;
  m_wheelsId = wheels.id;
  if (f.wheels == wheels.id) return;
  for (auto& set : f.sets)
    if (set) Destroy(set.get());
  for (auto& tyre : f.ownTyres)
    if (tyre) tyre->SetActive(true);
  f.sets.clear();
  f.ownTyres.clear();
  f.wheels = wheels.id;
  if (wheels.empty()) return;
  for (auto& w : model.allWheels) {
    Wheel* wheel = w.get();
    SceneObject* hub = wheel ? wheel->wheelModel.get() : nullptr;
    if (!hub) continue;
    const float own = TyreDiameter(*hub);
    for (Transform* child : hub->transform().children())
      if (child->sceneObject().activeSelf() && !child->sceneObject().isDestroying()) {
        child->sceneObject().SetActive(false);
        f.ownTyres.push_back(&child->sceneObject());
      }
    SceneObject* set = GameServices::Get().InstantiateLocal(wheels, &hub->transform());
    if (!set) {
      Console::Error("Wheel set '" + wheels.id + "' cannot be built");
      break;
    }
    // A set stands on its tread with its face toward +z; that face goes outward, along the axle.
    const bool left = wheel->transform().localPosition().x < 0.0f;
    set->transform().SetLocalRotation(Quaternion::Euler(0.0f, left ? -90.0f : 90.0f, 0.0f));
    const float made = TyreDiameter(*set);
    if (own > 0.0f && made > 0.0f) set->transform().SetLocalScale(Vector3::one() * (own / made));
    f.sets.push_back(set);
  }
}

void WornAccessories::WearTrail(const TemplateRef& trail) {
  if (trail.id == m_trailId && (trail.empty() || m_trailObject)) return;
  if (m_trailObject) Destroy(m_trailObject.get());
  m_trailObject = nullptr;
  m_trail = nullptr;
  m_trailId = trail.id;
  if (trail.empty()) return;
  SceneObject* o = GameServices::Get().InstantiateLocal(trail, &transform());
  ParticleSystem* ps = o ? o->GetComponentInChildren<ParticleSystem>() : nullptr;
  if (!ps) {
    Console::Error("Trail '" + trail.id + "' cannot be built as a particle effect");
    if (o) Destroy(o);
    return;
  }
  o->transform().SetLocalPosition(m_trailOffset);
  // The shop shows a trail as one burst; behind the car it streams, keeping as many
  // particles alive as the effect holds, and stays when it runs dry.
  ps->Stop(true);
  ps->m_looping = true;
  ps->m_destroyWhenDone = false;
  ps->m_burstCount = 0;
  ps->m_maxParticles = std::max(1, int(std::lround(float(ps->m_maxParticles) * m_trailDensity)));
  ps->m_startSize *= m_trailSizeScale;
  ps->m_rateOverTime = float(ps->m_maxParticles) / std::max(ps->m_startLifetime, 0.1f);
  ps->SetEmissionEnabled(false);
  ps->Play();
  m_trailObject = o;
  m_trail = ps;
}

}  // namespace Nubra
