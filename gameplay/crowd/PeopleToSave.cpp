/*
 * Turns a person's bubble to the camera each frame and, on the first touch by the player's car,
 * plays a one-second rescue that ends in a payment. The trigger only starts the tweens; the
 * completion callback pays, so the money comes once the person has shrunk into the car.
 */
#include "gameplay/crowd/PeopleToSave.h"

#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

namespace {
// A collider may sit on a child of the car, so the tag is read from the attached body's object,
// and from the collider's own only when there is no body.
SceneObject& Owner(Collider& c) {
  RigidBody* rb = c.attachedRigidBody();
  return rb ? rb->sceneObject() : c.sceneObject();
}
}  // namespace

void PeopleToSave::OnFrame() {
  SceneObject* bubble = m_dialogueBubble.get();
  if (!bubble) return;
  SceneObject* cam = nullptr;
  if (GameManager* gm = GameManager::Instance())
    if (VirtualCamera* v = gm->currentVirtualCamera()) cam = &v->sceneObject();
  if (!cam) cam = GameServices::Get().mainCamera();
  if (cam) bubble->transform().LookAt(cam->transform().position());
}

void PeopleToSave::OnTriggerEnter(Collider& other) {
  // One rescue per person, however often the car comes back through the trigger.
  if (m_saved || !Owner(other).CompareTag("Player")) return;
  SceneObject* person = m_peopleToSave.get();
  if (!person) return;
  m_saved = true;
  // A handle, because the car may be gone when the tween ends; the payment is then placed at the
  // touch point.
  Ref<Collider> car = &other;
  const Vector3 at = other.transform().position();
  const int amount = int(m_moneyGiven);
  Tweens::Move(person->transform(), at, 1.0f);
  Tweens::Scale(person->transform(), 0.0f, 1.0f).OnComplete([car, at, amount] {
    Collider* c = car.get();
    GameServices::Get().GainCurrency(amount, c ? c->transform().position() : at, MoneyEarningType::CarDestroyed);
  });
  if (SceneObject* m = m_indication.get()) Tweens::Scale(m->transform(), 0.0f, 0.5f);
  if (SceneObject* b = m_dialogueBubble.get()) Tweens::Scale(b->transform(), 0.0f, 0.5f);
  if (!m_heartParticles.empty())
    GameServices::Get().Instantiate(m_heartParticles, nullptr, at + Vector3{0, 2, 0}, Quaternion::identity());
}

}  // namespace Nubra
