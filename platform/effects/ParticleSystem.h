#pragma once
// Particle effects as simulation state: emission over time and in a start burst, lifetime,
// start speed, size and colour, colour over lifetime, gravity. A renderer reads the live
// particles; nothing here draws.
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Component.h"

namespace Platform {

struct Particle {
  Vector3 position;  // world space
  Vector3 velocity;
  Color color;
  float size = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem : public Component {
 public:
  ParticleSystem();

  // Designer fields.
  float m_duration = 1.0f;  // seconds of emission per cycle
  bool m_looping = false;
  bool m_playOnAwake = true;
  float m_startLifetime = 1.0f;
  float m_startSpeed = 5.0f;
  float m_startSize = 0.2f;
  Color m_startColor = Color::white();
  std::vector<Color> m_colorOverLifetime;  // evenly spaced keys multiplying the start colour
  float m_rateOverTime = 10.0f;            // particles per second while emitting
  int m_burstCount = 0;                    // particles at the start of each cycle
  int m_maxParticles = 200;
  float m_gravityModifier = 0.0f;
  float m_shapeRadius = 0.0f;      // emission from a sphere of this radius
  bool m_emissionEnabled = true;   // the emission module
  bool m_destroyWhenDone = false;  // remove the object once stopped and empty

  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void PlayIfNotPlaying() {
    if (!isPlaying()) Play();
  }
  void Clear() { m_particles.clear(); }
  bool isPlaying() const { return m_playing; }
  bool isEmitting() const { return m_playing && m_emissionEnabled && (m_looping || m_time < m_duration); }
  bool emissionEnabled() const { return m_emissionEnabled; }
  void SetEmissionEnabled(bool enabled) { m_emissionEnabled = enabled; }
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  int particleCount() const { return int(m_particles.size()); }
  const std::vector<Particle>& particles() const { return m_particles; }
  // Colour of a particle at `age01` (0 = born, 1 = dying).
  Color ColorAt(float age01) const;

  void OnCreate() override;
  void OnLateFrame() override;
  void OnDisable() override;
  // Advances by `dt` seconds (the frame step calls it with the frame time).
  void Simulate(float dt);

 private:
  float NextRandom();
  std::vector<Particle> m_particles;
  bool m_playing = false;
  float m_time = 0.0f;
  float m_emitDebt = 0.0f;
  uint32_t m_seed = 0x9E3779B9u;
};

}  // namespace Platform
