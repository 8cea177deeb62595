/*
 * Takes a pickup from its idle turn to its destruction. A player collider in the trigger during
 * play sets m_collected, then two things run side by side: a 0.3 s shrink and a routine that
 * raises the subclass's event after 0.15 s of real time. Keys also list themselves in the world's
 * LyingKeys while enabled, which feeds the count ChunkPickups reads before it lays another.
 */
#include "gameplay/pickups/Collectible.h"

#include <nlohmann/json.hpp>

#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/pickups/LyingKeys.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/EventsFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

bool Collectible::IsPlayer(const Collider& other) {
  if (other.sceneObject().CompareTag("Player")) return true;
  // The tag may sit on the body's object instead, so an untagged collider attached to the car's
  // body counts too.
  RigidBody* body = other.attachedRigidBody();
  return body && body->sceneObject().CompareTag("Player");
}

void Collectible::OnEnable() {
  SceneObject* spinner = m_spinner.get();
  // An active spin is left alone, so enabling again never stacks a second endless turn. Zero speed
  // must stop here, as it divides below; 120 degrees a second gives 3 s a turn.
  if (!spinner || m_spinSpeed == 0 || m_collected || m_spin.IsActive()) return;
  // One turn at a time, added to the last: endless without a frame step.
  m_spin = Tweens::RotateLocal(spinner->transform(), Vector3(0, 360, 0), 360.0f / std::abs(m_spinSpeed),
                               RotateMode::FastBeyond360)
               .SetRelative(true)
               .SetEase(Ease::Linear)
               .SetLoops(-1, LoopType::Incremental);
}

void Collectible::OnDestroy() {
  m_spin.Kill();
  // The shrink's callback captures this, so the tween must not outlive the pickup.
  m_shrink.Kill();
}

void Collectible::OnTriggerEnter(Collider& other) {
  if (m_collected || !IsPlayer(other) || GameServices::Get().state() != GameState::InGame) return;
  if (ParticleSystem* loop = m_loopPS.get()) loop->Stop();
  if (ParticleSystem* burst = m_collisionPS.get()) {
    SceneObject& holder = burst->sceneObject();
    // Moved up to the pickup's parent, so that destroying the pickup does not take the burst with
    // it.
    holder.transform().SetParent(transform().parent(), true);
    holder.SetActive(true);
    burst->m_looping = false;
    burst->m_destroyWhenDone = true;  // gone once its particles have died (within 3 s)
    burst->Play();
  }
  // Set before the event is due, because OnTriggerStay calls in again while the car is still
  // inside.
  m_collected = true;
  EventsFile::Write(
      "collectible",
      {{"object", sceneObject().name()}, {"x", transform().position().x}, {"z", transform().position().z}});
  OnTriggerEnterAction();
  StartRoutine(DelayInvokeCollectedAction(0.15f));
}

void Collectible::OnTriggerEnterAction() {
  Haptics::Play(HapticPattern::LightImpact);
  m_spin.Kill();
  m_shrink = Tweens::Scale(transform(), 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([this] {
    if (MeshRenderer* r = m_renderer.get()) r->SetEnabled(false);
    m_shrunk = true;
  });
}

// The pickup goes once it has shrunk and told its event, whichever ends last, so a fast
// game clock never destroys it before its event is raised.
Routine Collectible::DelayInvokeCollectedAction(float seconds) {
  co_await Wait::RealSeconds(seconds);
  InvokeCollectedAction();
  // A shrink that was killed never sets m_shrunk; the second test keeps the routine from waiting
  // forever.
  co_await Wait::Until([this] { return m_shrunk || !m_shrink.IsActive(); });
  Destroy(&sceneObject());
}

void CollectibleKey::OnEnable() {
  Collectible::OnEnable();
  world().Subsystem<LyingKeys>().Add(*this);
}
void CollectibleKey::OnDisable() {
  // LyingKeys holds bare pointers, so a key has to leave the list before it is gone.
  if (LyingKeys* keys = world().FindSubsystem<LyingKeys>()) keys->Remove(*this);
}
void CollectibleKey::InvokeCollectedAction() { onKeyCollected().Invoke(); }
void CollectibleSoftCurrency::InvokeCollectedAction() { onSoftCurrencyCollected().Invoke(); }

}  // namespace Nubra
