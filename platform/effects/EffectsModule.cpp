/*
 * Binds names used in designer data to the members of three effect components, and clears running
 * camera shakes at boot. Type registration needs only a registry, so it can be done without a
 * Host.
 */
#include "platform/effects/EffectsModule.h"

#include "platform/effects/CameraShake.h"
#include "platform/effects/FadeImage.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/host/Host.h"
#include "platform/templates/TypeRegistry.h"

namespace Platform {

void RegisterEffectsTypes(TypeRegistry& types) {
  // The strings are the keys that data uses, so they must stay the same when a member is renamed.
  // Field() entries reach the member directly, while the Property() entry goes through its getter
  // and setter.
  types.Register<ParticleSystem>("ParticleSystem")
      .Field("m_duration", &ParticleSystem::m_duration)
      .Field("m_looping", &ParticleSystem::m_looping)
      .Field("m_playOnAwake", &ParticleSystem::m_playOnAwake)
      .Field("m_startLifetime", &ParticleSystem::m_startLifetime)
      .Field("m_startSpeed", &ParticleSystem::m_startSpeed)
      .Field("m_startSize", &ParticleSystem::m_startSize)
      .Field("m_startColor", &ParticleSystem::m_startColor)
      .Field("m_colorOverLifetime", &ParticleSystem::m_colorOverLifetime)
      .Field("m_rateOverTime", &ParticleSystem::m_rateOverTime)
      .Field("m_burstCount", &ParticleSystem::m_burstCount)
      .Field("m_maxParticles", &ParticleSystem::m_maxParticles)
      .Field("m_gravityModifier", &ParticleSystem::m_gravityModifier)
      .Field("m_shapeRadius", &ParticleSystem::m_shapeRadius)
      .Property("m_emissionEnabled", &ParticleSystem::emissionEnabled, &ParticleSystem::SetEmissionEnabled)
      .Field("m_destroyWhenDone", &ParticleSystem::m_destroyWhenDone);
  // Only settings are bound; the laid points are runtime state and stay out of the data.
  types.Register<TrailRenderer>("TrailRenderer")
      .Field("m_time", &TrailRenderer::m_time)
      .Field("m_startWidth", &TrailRenderer::m_startWidth)
      .Field("m_endWidth", &TrailRenderer::m_endWidth)
      .Field("m_startColor", &TrailRenderer::m_startColor)
      .Field("m_endColor", &TrailRenderer::m_endColor)
      .Field("m_minVertexDistance", &TrailRenderer::m_minVertexDistance)
      .Property("m_emitting", &TrailRenderer::emitting, &TrailRenderer::SetEmitting);
  // SetColor() stores the colour as given, alpha included; the limit to 0..1 belongs to
  // SetAlpha().
  types.Register<FadeImage>("FadeImage").Property("m_color", &FadeImage::color, &FadeImage::SetColor);
}

void RegisterEffectsModule(Host& host) {
  RegisterEffectsTypes(host.types());
  // The shake list is static and outlives a run. A request left with start time 500 would, in a
  // run whose time begins at 0, have a negative age and not expire until time had passed 500.
  host.onBoot.Subscribe([] { CameraShake::Reset(); });
}

}  // namespace Platform
