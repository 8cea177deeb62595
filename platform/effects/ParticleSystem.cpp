/*
 * Simulate() drives the effect: it ages, moves and recolours live particles, removes the dead,
 * emits new ones, advances the cycle time and finally may destroy the object. Play() and Stop()
 * switch emission through m_playing, while Emit() adds particles in any state, up to
 * m_maxParticles.
 */
#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Platform {

ParticleSystem::ParticleSystem() : Component(Steps::Late) {}

void ParticleSystem::OnCreate() {
  m_particles.reserve(size_t(std::max(m_maxParticles, 0)));
  // Mixing in the address gives systems that exist side by side different random sequences;
  // patterns can therefore differ between runs.
  m_seed ^= uint32_t(reinterpret_cast<uintptr_t>(this) >> 4);
  if (m_playOnAwake) Play();
}

void ParticleSystem::OnDisable() { m_playing = false; }

void ParticleSystem::Play() {
  // Calling Play() on a playing system neither restarts the cycle nor repeats the burst.
  if (!m_playing) {
    m_time = 0.0f;
    m_emitDebt = 0.0f;
  }
  bool wasPlaying = m_playing;
  m_playing = true;
  if (!wasPlaying && m_emissionEnabled && m_burstCount > 0) Emit(m_burstCount);
}

void ParticleSystem::Stop(bool clear) {
  m_playing = false;
  if (clear) m_particles.clear();
}

float ParticleSystem::NextRandom() {
  // xorshift: effects never draw from the game's random source.
  m_seed ^= m_seed << 13;
  m_seed ^= m_seed >> 17;
  m_seed ^= m_seed << 5;
  // 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return float(m_seed & 0xFFFFFF) / float(0x1000000);
}

void ParticleSystem::Emit(int count) {
  Transform& t = transform();
  Vector3 origin = t.position();
  // Particles over the cap are dropped: with 195 of 200 alive, a burst of 20 adds 5.
  for (int i = 0; i < count && int(m_particles.size()) < m_maxParticles; ++i) {
    // A random direction on the unit sphere, leaning along the object's up axis.
    float z = NextRandom() * 2.0f - 1.0f;
    float a = NextRandom() * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 dir{r * std::cos(a), z, r * std::sin(a)};
    dir = (dir + t.up()).normalized();
    // A direction exactly opposite to up cancels out and leaves nothing to normalise, so up itself
    // is used.
    if (dir == Vector3::zero()) dir = t.up();
    Particle p;
    p.position = origin + dir * (m_shapeRadius * NextRandom());
    p.velocity = dir * m_startSpeed;
    p.color = m_startColor;
    p.size = m_startSize;
    // The minimum keeps age / lifetime defined in Simulate().
    p.lifetime = std::max(m_startLifetime, 1e-3f);
    m_particles.push_back(p);
  }
}

Color ParticleSystem::ColorAt(float age01) const {
  if (m_colorOverLifetime.empty()) return m_startColor;
  Color key;
  if (m_colorOverLifetime.size() == 1) {
    key = m_colorOverLifetime[0];
  } else {
    float x = std::clamp(age01, 0.0f, 1.0f) * float(m_colorOverLifetime.size() - 1);
    // Three keys at age 0.75 give x = 1.5, so i = 1 and f = 0.5, halfway between the last two. At
    // age 1 the limit holds i at 1 with f = 1, which keeps i + 1 in range.
    size_t i = std::min(size_t(x), m_colorOverLifetime.size() - 2);
    float f = x - float(i);
    const Color& a = m_colorOverLifetime[i];
    const Color& b = m_colorOverLifetime[i + 1];
    key = Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
  }
  return Color(m_startColor.r * key.r, m_startColor.g * key.g, m_startColor.b * key.b, m_startColor.a * key.a);
}

void ParticleSystem::OnLateFrame() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vector3 g = Vector3{0, -9.81f, 0} * m_gravityModifier;
  for (Particle& p : m_particles) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.color = ColorAt(p.age / p.lifetime);
  }
  // Removing before emitting frees places under the cap, and new particles are not moved until the
  // next step.
  std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

  if (m_playing) {
    if (isEmitting()) {
      // The fraction is carried over: 10 per second at 0.016 s adds 0.16 a step, so the seventh
      // step reaches 1.12, emits one and keeps 0.12.
      m_emitDebt += m_rateOverTime * dt;
      int n = int(m_emitDebt);
      m_emitDebt -= float(n);
      if (n > 0) Emit(n);
    }
    m_time += dt;
    if (m_time >= m_duration) {
      if (m_looping && m_duration > 0) {
        // The overshoot is kept, so 1.05 s of a 1 s cycle continues at 0.05. A step spanning
        // several cycles still gives one burst.
        m_time = std::fmod(m_time, m_duration);
        if (m_emissionEnabled && m_burstCount > 0) Emit(m_burstCount);
      } else if (m_particles.empty()) {
        m_playing = false;
      }
    }
  }
  if (!m_playing && m_particles.empty() && m_destroyWhenDone && !sceneObject().isDestroying()) Destroy(&sceneObject());
}

}  // namespace Platform
