/*
 * Turns game events and the car's state into starts, volumes and pitches of audio sources. OnStart
 * subscribes the handlers that play one-shots and sets the music for the current state; OnDestroy
 * ends those subscriptions and the music fades. OnFrame reads the car, works out the loop volumes
 * and hands them to SetLoop, which starts or stops the sources. Two static entry points find the
 * component in the current world, so callers need no reference to it.
 */
#include "ui/audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gameplay/car/SphereCarController.h"
#include "gameplay/crowd/People.h"
#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "gameplay/pickups/Collectible.h"
#include "gameplay/police/Helicopter.h"
#include "gameplay/police/PoliceCarFollower.h"
#include "platform/audio/AudioSource.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "ui/framework/AUIPanel.h"
#include "ui/framework/AUIPopup.h"

namespace Nubra {

using namespace Platform;

namespace {
// Null while there is no manager, level or player, so callers have to test the result.
SphereCarController* PlayerCar() {
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->level() : nullptr;
  return level ? level->player.get() : nullptr;
}
// Eases a value toward a target at `rate` per second.
float Approach(float value, float target, float rate, float dt) {
  // The min and max stop at the target, so a long frame can't overshoot: from 0.3 to 0.35 with a
  // step of 0.07 gives 0.35.
  float step = rate * dt;
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}
}  // namespace

float GameSounds::EnginePitch(float share, float minPitch, float maxPitch) {
  share = std::clamp(share, 0.0f, 1.0f);
  // Quicker at first, like gears winding up.
  return minPitch + (maxPitch - minPitch) * std::sqrt(share);
}

float GameSounds::DistanceVolume(float distance, float silentAt) {
  // A range of zero or less means silence and also avoids the division by zero below.
  if (silentAt <= 0) return 0;
  float k = std::clamp(1.0f - distance / silentAt, 0.0f, 1.0f);
  // Squaring makes the loudness drop quickly near the source: at half the range it is 0.25, not
  // 0.5.
  return k * k;
}

void GameSounds::PlayCue(SoundCue cue) {
  World* w = World::CurrentOrNull();
  if (GameSounds* s = w ? w->FindObjectOfType<GameSounds>() : nullptr) s->Play(cue);
}

void GameSounds::PlayCountTick() {
  World* w = World::CurrentOrNull();
  GameSounds* s = w ? w->FindObjectOfType<GameSounds>() : nullptr;
  if (!s) return;
  const double now = w->clock().realtimeSinceStartup;
  // A tick that comes too soon is dropped, not queued, and leaves m_lastTick alone, so steady
  // calls can't keep pushing the next audible tick away.
  if (now - s->m_lastTick < 0.07) return;
  s->m_lastTick = now;
  s->Play(SoundCue::PayoutTick);
}

AudioSource* GameSounds::Source(SoundCue cue) const {
  switch (cue) {
    case SoundCue::Crash: return m_crash.get();
    case SoundCue::PedestrianHit: return m_pedestrianHit.get();
    case SoundCue::Coin: return m_coin.get();
    case SoundCue::Bill: return m_bill.get();
    case SoundCue::Key: return m_key.get();
    case SoundCue::Whoosh: return m_whoosh.get();
    case SoundCue::Needle: return m_needle.get();
    case SoundCue::PayoutTick: return m_payoutTick.get();
    case SoundCue::Fever: return m_fever.get();
  }
  return nullptr;
}

void GameSounds::Play(SoundCue cue) {
  // A cue whose source isn't set is silently skipped.
  if (AudioSource* s = Source(cue)) s->Play();
}

float GameSounds::enginePitch() const { return m_enginePitch; }

void GameSounds::OnStart() {
  // The handlers capture this, so OnDestroy has to reset each subscription before the component
  // goes away.
  m_state = Listen(GameManager::OnStateEnter, [this](GameState s) { OnStateEnter(s); });
  m_hit = Listen(People::onRagdoll, [this](bool byPlayer, Vector3) {
    if (byPlayer) Play(SoundCue::PedestrianHit);
  });
  m_coinSub = Listen(CollectibleSoftCurrency::onSoftCurrencyCollected(), [this] { Play(SoundCue::Coin); });
  m_keySub = Listen(CollectibleKey::onKeyCollected(), [this] { Play(SoundCue::Key); });
  m_panel = Listen(AUIPanel::onPanelShown, [this](AUIPanel*) { Play(SoundCue::Whoosh); });
  m_popup = Listen(AUIPopup::onPopupOpened, [this](AUIPopup*) { Play(SoundCue::Whoosh); });
  GameManager* gm = GameManager::Instance();
  // Applies the present state by hand, since a state entered before the subscription would not be
  // reported. Without a manager the menu music is chosen.
  OnStateEnter(gm ? gm->gameState() : GameState::InMenu);
}

void GameSounds::OnDestroy() {
  m_state.Reset();
  m_hit.Reset();
  m_coinSub.Reset();
  m_keySub.Reset();
  m_panel.Reset();
  m_popup.Reset();
  m_menuFade.Kill();
  m_playFade.Kill();
}

void GameSounds::OnStateEnter(GameState state) {
  // Play and finisher share one track; every other state gets the menu music.
  FadeMusic(state == GameState::InGame || state == GameState::InFinisher);
}

void GameSounds::FadeMusic(bool play) {
  auto fade = [this](const Ref<AudioSource>& ref, Tween& tween, float to) {
    AudioSource* s = ref.get();
    if (!s) return;
    // The previous fade has to end first, or two tweens would write the same volume. The new one
    // starts from the current volume, so a reversed fade doesn't jump.
    tween.Kill();
    // A stopped track is started at volume 0, so it doesn't burst in at its last volume.
    if (to > 0 && !s->loopRunning()) {
      s->SetVolume(0);
      s->Play();
    }
    // The callbacks run after this function has returned, so they hold their own handle and test
    // it before use.
    Ref<AudioSource> weak = ref;
    tween = Tweens::To<float>([weak] { return weak ? weak->volume() : 0.0f; },
                              [weak](float v) {
                                if (weak) weak->SetVolume(v);
                              },
                              to, 0.8f)
                .SetEase(Ease::Linear)
                .SetUnscaledTime(true)
                .SetLink(*s)
                .OnComplete([weak, to] {
                  // Stops the track only once it has faded to nothing.
                  if (weak && to <= 0) weak->Stop();
                });
  };
  fade(m_playMusic, m_playFade, play ? m_musicVolume : 0.0f);
  fade(m_menuMusic, m_menuFade, play ? 0.0f : m_musicVolume);
}

void GameSounds::SetLoop(AudioSource* source, float volume) {
  if (!source) return;
  if (volume > 0.01f) {
    if (!source->loopRunning()) {
      // The volume is set before Play, so the loop doesn't begin at the level of its last run.
      source->SetVolume(volume);
      source->Play();
    } else {
      source->SetVolume(volume);
    }
  } else if (source->loopRunning()) {
    source->Stop();
  }
}

void GameSounds::OnFrame() {
  const float dt = Time::deltaTime();
  const bool playing = GameServices::Get().state() == GameState::InGame;
  SphereCarController* car = playing ? PlayerCar() : nullptr;
  float share = 0;
  bool skidding = false;
  if (car) {
    // The absolute value makes reversing rev the engine as well; a top speed of 0 counts as
    // standing still.
    share = car->maxSpeed > 0 ? std::abs(car->currentSpeed) / car->maxSpeed : 0.0f;
    for (auto& t : car->m_wheelTrails)
      if (TrailRenderer* trail = t.get(); trail && trail->emitting()) skidding = true;
    // A sudden change of the car's velocity is a hit on something solid.
    if (RigidBody* rb = car->carRB()) {
      // Across the ground only: a landing after a bump is not a crash.
      Vector3 v = rb->velocity();
      v.y = 0;
      const float jolt = (v - m_lastVelocity).magnitude();
      const float now = float(Time::time());
      // The first frame with a car only records the velocity, as there is nothing to compare it
      // with. The 0.3-second pause keeps one collision from sounding several times.
      if (m_hasVelocity && jolt > m_crashSpeed && now - m_lastCrash > 0.3f) {
        m_lastCrash = now;
        // With a threshold of 6, a jolt of 9 gives 0.5; just over 6 is raised to 0.4, and 18 or
        // more is full volume.
        if (m_crash) m_crash->SetVolume(std::clamp(jolt / (m_crashSpeed * 3), 0.4f, 1.0f));
        Play(SoundCue::Crash);
      }
      m_lastVelocity = v;
      m_hasVelocity = true;
    }
  } else {
    // Forgets the old velocity, so the next run's first frame isn't compared with the last one and
    // heard as a crash.
    m_hasVelocity = false;
  }
  m_enginePitch = Approach(m_enginePitch, EnginePitch(share, m_minEnginePitch, m_maxEnginePitch), 2.5f, dt);
  if (AudioSource* engine = m_engine.get()) {
    // Idles at 0.25 and rises to 0.45 at top speed; without a car the loop stops.
    SetLoop(engine, car ? 0.25f + 0.2f * std::clamp(share, 0.0f, 1.0f) : 0.0f);
    engine->SetPitch(m_enginePitch);
  }
  if (AudioSource* skid = m_skid.get())
    SetLoop(skid, Approach(skid->loopRunning() ? skid->volume() : 0.0f, skidding ? 0.35f : 0.0f, 4.0f, dt));

  // The chase: the nearest police car and the helicopter, looked up twice a second.
  m_distanceTimer -= dt;
  if (m_distanceTimer <= 0) {
    m_distanceTimer = 0.5f;
    m_sirenTarget = m_heliTarget = 0;
    if (car) {
      const Vector3 at = car->position();
      m_police.clear();
      world().FindObjectsOfType(m_police);
      // Stays this large when no police car qualifies, which DistanceVolume turns into 0.
      float nearest = 1e9f;
      for (PoliceCarFollower* p : m_police)
        if (p->isActiveAndEnabled() && !p->isInVoid())
          nearest = std::min(nearest, (p->transform().position() - at).magnitude());
      m_sirenTarget = 0.35f * DistanceVolume(nearest, m_sirenDistance);
      m_helicopters.clear();
      world().FindObjectsOfType(m_helicopters);
      for (Helicopter* h : m_helicopters)
        if (h->passing())
          m_heliTarget = std::max(
              m_heliTarget, 0.45f * DistanceVolume((h->transform().position() - at).magnitude(), m_helicopterDistance));
    }
  }
  if (AudioSource* siren = m_siren.get())
    SetLoop(siren, Approach(siren->loopRunning() ? siren->volume() : 0.0f, m_sirenTarget, 1.0f, dt));
  if (AudioSource* heli = m_helicopter.get())
    SetLoop(heli, Approach(heli->loopRunning() ? heli->volume() : 0.0f, m_heliTarget, 1.0f, dt));
}

}  // namespace Nubra
