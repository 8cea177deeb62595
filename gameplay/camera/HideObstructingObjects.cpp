#include "gameplay/camera/HideObstructingObjects.h"

#include <algorithm>

#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

namespace {

// Takes the drawn renderers of `object` and its children out of the drawing, noting them in
// `out`. They stay enabled: a building's static geometry keeps its place in the merged
// batches, so hiding it and showing it again costs a few indices, not a new merge.
void SwitchOff(SceneObject& object, std::vector<Ref<MeshRenderer>>& out) {
  std::vector<MeshRenderer*> renderers;
  object.GetComponentsInChildren<MeshRenderer>(renderers);
  for (MeshRenderer* r : renderers)
    if (r->enabled() && !r->forceRenderingOff()) {
      r->SetForceRenderingOff(true);
      out.push_back(r);
    }
}

}  // namespace

SceneObject* HideObstructingObjects::PlayCamera() {
  if (m_playCamera) return m_playCamera.get();
  VirtualCamera* v = CameraBrain::HighestPriority();
  return v ? &v->sceneObject() : nullptr;
}

bool HideObstructingObjects::CastRays(std::vector<Collider*>* all) {
  SceneObject* cam = PlayCamera();
  if (!cam) return false;
  Vector3 camPos = cam->transform().position();
  bool any = false;
  auto cast = [&](Vector3 from, Vector3 to, float length) {
    Vector3 dir = to - from;
    if (dir.sqrMagnitude() < 1e-10f || length <= 0.0f) return false;
    // The world as built: a camera's look must not choose when new colliders join the
    // simulation (that reorders it, and the same run would drive differently).
    Physics::RaycastAllAsBuilt(from, dir.normalized(), m_hits, length, layerMask);
    bool hit = false;
    for (const RaycastHit& h : m_hits) {
      // Only what stands still hides the car: a car (its own body, one beside it) never does.
      if (!h.collider || h.rigidBody()) continue;
      hit = true;
      if (!all) break;
      if (std::find(all->begin(), all->end(), h.collider) == all->end()) all->push_back(h.collider);
    }
    return hit;
  };
  Vector3 self = transform().position();
  any = cast(self, camPos, Vector3::Distance(self, camPos));
  for (SceneObject* origin : {m_rayOriginLeft.get(), m_rayOriginRight.get()}) {
    if (!origin || (any && !all)) continue;
    Vector3 o = origin->transform().position();
    // Aimed beside the camera by the origin's own offset, so the side rays stay parallel.
    Vector3 aim = camPos + origin->transform().localPosition();
    any = cast(o, aim, Vector3::Distance(camPos, o)) || any;
  }
  return any;
}

bool HideObstructingObjects::IsHidden() { return CastRays(nullptr); }

std::vector<MeshRenderer*> HideObstructingObjects::hiddenRenderers() const {
  std::vector<MeshRenderer*> out;
  for (const Obstruction& o : m_obstructions)
    for (const auto& r : o.renderers)
      if (r) out.push_back(r.get());
  return out;
}

void HideObstructingObjects::Obstruct(Collider& collider) {
  Obstruction o{&collider, {}, 0.0f};
  SceneObject& object = collider.sceneObject();
  SwitchOff(object, o.renderers);
  // What stands on a box's roof (a roof slab, a plant) goes with it: a sibling whose
  // position lies over the box's footprint, at its top or higher.
  auto* box = dynamic_cast<BoxCollider*>(&collider);
  Transform* parent = object.transform().parent();
  if (box && parent) {
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
      Vector3 w = object.transform().TransformPoint(BoxCorner(box->center(), box->m_size, i));
      mn = Vector3::Min(mn, w);
      mx = Vector3::Max(mx, w);
    }
    for (Transform* sibling : parent->children()) {
      if (&sibling->sceneObject() == &object || !sibling->sceneObject().activeInHierarchy()) continue;
      Vector3 p = sibling->position();
      if (p.x >= mn.x && p.x <= mx.x && p.z >= mn.z && p.z <= mx.z && p.y >= mx.y - 0.5f)
        SwitchOff(sibling->sceneObject(), o.renderers);
    }
  }
  m_obstructions.push_back(std::move(o));
}

void HideObstructingObjects::ShowAgain(Obstruction& o) {
  for (auto& r : o.renderers)
    if (r) r->SetForceRenderingOff(false);
  o.renderers.clear();
}

void HideObstructingObjects::UpdateObstructions(const std::vector<Collider*>& blockers, float dt) {
  for (Collider* c : blockers)
    if (std::none_of(m_obstructions.begin(), m_obstructions.end(),
                     [c](const Obstruction& o) { return o.collider.get() == c; }))
      Obstruct(*c);
  for (Obstruction& o : m_obstructions) {
    Collider* c = o.collider.get();
    bool blocking = c && std::find(blockers.begin(), blockers.end(), c) != blockers.end();
    o.clearFor = blocking ? 0.0f : o.clearFor + dt;
    if (!c || o.clearFor >= kShowAgainDelay) ShowAgain(o);
  }
  std::erase_if(m_obstructions, [](const Obstruction& o) { return o.renderers.empty() && o.clearFor > 0.0f; });
}

void HideObstructingObjects::OnFrame() {
  m_blockers.clear();
  int now = CastRays(&m_blockers) ? 1 : 0;
  UpdateObstructions(m_blockers, Time::deltaTime());
  if (now == m_hidden || !m_hider) return;
  m_hidden = now;
  if (m_tween.IsActive()) m_tween.Kill();
  m_tween = Tweens::Scale(m_hider->transform(), now ? kHiddenScale : 0.0f, kScaleTime);
}

void HideObstructingObjects::OnDisable() {
  if (m_tween.IsActive()) m_tween.Kill();
  m_hidden = -1;
  for (Obstruction& o : m_obstructions) ShowAgain(o);
  m_obstructions.clear();
}

}  // namespace Nubra
