/*
 * Forwards a component's requests to its owner and world, which do the actual activation and
 * routine work.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace Platform {

Component::~Component() = default;

Transform& Component::transform() const { return m_owner->transform(); }

World& Component::world() const { return m_owner->world(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // The flag is already stored, so without an owner or in an inactive hierarchy the change stays a
  // recorded wish and no activation call is made.
  if (!m_owner || !m_owner->activeInHierarchy()) return;
  if (enabled)
    world().ActivateComponent(*this);
  else
    world().DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const { return m_live; }

RoutineHandle Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(handle); }

void Component::StopAllRoutines() { world().StopAllRoutines(*this); }

}  // namespace Platform
