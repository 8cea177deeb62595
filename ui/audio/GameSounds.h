#pragma once
// The sound of the game: the engine loop whose pitch follows the car's speed, tyre skids,
// crashes, pedestrian hits, coins, bills, keys, the police siren and the helicopter by
// their distance, screen whooshes, the win panel's needle and payout ticks, the fever
// burst, and a music loop for the menu and one for play. Music plays on the mixer's
// "Music" group and the rest on "Sfx", so the saved volumes and the sound switch apply.
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

#include <vector>

#include "platform/math/Vector3.h"

namespace Platform {
class AudioSource;
}  // namespace Platform

namespace Nubra {

enum class GameState;
class Helicopter;
class PoliceCarFollower;

enum class SoundCue { Crash, PedestrianHit, Coin, Bill, Key, Whoosh, Needle, PayoutTick, Fever };

class GameSounds : public Platform::Component {
 public:
  GameSounds() : Component(Platform::Steps::Frame) {}

  // Designer-set: loops.
  Platform::Ref<Platform::AudioSource> m_engine, m_skid, m_siren, m_helicopter, m_menuMusic, m_playMusic;
  // One-shots.
  Platform::Ref<Platform::AudioSource> m_crash, m_pedestrianHit, m_coin, m_bill, m_key, m_whoosh, m_needle,
      m_payoutTick, m_fever;
  float m_minEnginePitch = 0.7f, m_maxEnginePitch = 1.9f;
  float m_crashSpeed = 6.0f;      // relative speed (m/s) of a contact that sounds as a crash
  float m_sirenDistance = 70.0f;  // metres at which a chasing police car falls silent
  float m_helicopterDistance = 90.0f;
  float m_musicVolume = 0.45f;

  // Plays a cue through the scene's sounds, when the scene has them.
  static void PlayCue(SoundCue cue);
  // The payout tick of a count-up: called at every step, heard at most every 70 ms of
  // real time so a fast count stays a pleasant patter.
  static void PlayCountTick();
  // The engine's pitch for a speed share (0 at rest, 1 at top speed).
  static float EnginePitch(float speedShare, float minPitch, float maxPitch);
  // Loudness of a source at a distance, fading to 0 at `silentAt`.
  static float DistanceVolume(float distance, float silentAt);

  void Play(SoundCue cue);
  float enginePitch() const;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  Platform::AudioSource* Source(SoundCue cue) const;
  void OnStateEnter(GameState state);
  void SetLoop(Platform::AudioSource* source, float volume);
  void FadeMusic(bool play);

  double m_lastTick = -10;
  float m_enginePitch = 1.0f, m_lastCrash = -10, m_distanceTimer = 0, m_sirenTarget = 0, m_heliTarget = 0;
  Platform::Vector3 m_lastVelocity;
  // Reused between look-ups, so a steady frame allocates nothing.
  std::vector<PoliceCarFollower*> m_police;
  std::vector<Helicopter*> m_helicopters;
  bool m_hasVelocity = false;
  Platform::Tween m_menuFade, m_playFade;
  Platform::ScopedSubscription m_state, m_hit, m_coinSub, m_keySub, m_panel, m_popup;
};

}  // namespace Nubra
