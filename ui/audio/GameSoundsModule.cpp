/*
 * Describes GameSounds to the type registry and adds a "sounds" snapshot to the host.
 * RegisterGameSoundsModule is the entry that does both; the snapshot callback runs later and reads
 * the component through its public members.
 */
#include "ui/audio/GameSoundsModule.h"

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/host/Host.h"
#include "platform/runtime/World.h"
#include "platform/templates/TypeRegistry.h"
#include "ui/audio/GameSounds.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

// Pairs each name with a member pointer. The names are plain strings, so the compiler won't notice
// when a renamed field and its string no longer match.
void RegisterGameSoundsTypes(TypeRegistry& t) {
  t.Register<GameSounds>("GameSounds")
      .Field("m_engine", &GameSounds::m_engine)
      .Field("m_skid", &GameSounds::m_skid)
      .Field("m_siren", &GameSounds::m_siren)
      .Field("m_helicopter", &GameSounds::m_helicopter)
      .Field("m_menuMusic", &GameSounds::m_menuMusic)
      .Field("m_playMusic", &GameSounds::m_playMusic)
      .Field("m_crash", &GameSounds::m_crash)
      .Field("m_pedestrianHit", &GameSounds::m_pedestrianHit)
      .Field("m_coin", &GameSounds::m_coin)
      .Field("m_bill", &GameSounds::m_bill)
      .Field("m_key", &GameSounds::m_key)
      .Field("m_whoosh", &GameSounds::m_whoosh)
      .Field("m_needle", &GameSounds::m_needle)
      .Field("m_payoutTick", &GameSounds::m_payoutTick)
      .Field("m_fever", &GameSounds::m_fever)
      .Field("m_minEnginePitch", &GameSounds::m_minEnginePitch)
      .Field("m_maxEnginePitch", &GameSounds::m_maxEnginePitch)
      .Field("m_crashSpeed", &GameSounds::m_crashSpeed)
      .Field("m_sirenDistance", &GameSounds::m_sirenDistance)
      .Field("m_helicopterDistance", &GameSounds::m_helicopterDistance)
      .Field("m_musicVolume", &GameSounds::m_musicVolume);
}

void RegisterGameSoundsModule(Host& host) {
  RegisterGameSoundsTypes(host.types());
  // Holds the host by reference, so the host must outlive the callback. The component is looked up
  // on each call, and a world without one yields an empty object.
  host.AddSnapshot("sounds", [&host] {
    json j = json::object();
    GameSounds* s = host.world().FindObjectOfType<GameSounds>();
    if (!s) return j;
    j["enginePitch"] = s->enginePitch();
    json loops = json::object();
    // Covers the six loops but not the one-shots. Unset or stopped sources are left out. The scene
    // object's name is the key, so sources on equally named objects would overwrite each other.
    for (auto* src : {s->m_engine.get(), s->m_skid.get(), s->m_siren.get(), s->m_helicopter.get(), s->m_menuMusic.get(),
                      s->m_playMusic.get()})
      if (src && src->loopRunning())
        loops[src->sceneObject().name()] = {
            {"volume", src->volume()}, {"pitch", src->pitch()}, {"group", src->m_group}};
    j["loops"] = loops;
    return j;
  });
}

}  // namespace Nubra
