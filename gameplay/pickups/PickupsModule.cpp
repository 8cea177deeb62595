/*
 * Connects the pickups to the host: their designer types, a count of those still lying in the
 * world, and a step that changes the saved keys. The snapshot searches the live world each time it
 * is asked, so it keeps no count of its own. The step works on the saved data instead and neither
 * creates nor removes pickups in the streets.
 */
#include "gameplay/pickups/PickupsModule.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "gameplay/flow/GameManager.h"
#include "gameplay/pickups/ChunkPickups.h"
#include "gameplay/pickups/Collectible.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/host/Host.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/World.h"
#include "platform/templates/TypeRegistry.h"

namespace Nubra {

using namespace Platform;
using nlohmann::json;

void RegisterPickupsTypes(TypeRegistry& types) {
  types.RegisterBase<Collectible>("Collectible")
      .Field("m_renderer", &Collectible::m_renderer)
      .Field("m_loopPS", &Collectible::m_loopPS)
      .Field("m_collisionPS", &Collectible::m_collisionPS)
      .Field("m_spinner", &Collectible::m_spinner)
      .Field("m_spinSpeed", &Collectible::m_spinSpeed);
  // The base is registered first, and both derived types name it to take over its fields.
  types.Register<CollectibleKey>("CollectibleKey").Inherit<Collectible>("Collectible");
  types.Register<CollectibleSoftCurrency>("CollectibleSoftCurrency").Inherit<Collectible>("Collectible");
  types.Register<ChunkPickups>("ChunkPickups")
      .Field("m_spots", &ChunkPickups::m_spots)
      .Field("m_keyTemplate", &ChunkPickups::m_keyTemplate)
      .Field("m_cashTemplate", &ChunkPickups::m_cashTemplate)
      .Field("m_keyChance", &ChunkPickups::m_keyChance)
      .Field("m_cashChance", &ChunkPickups::m_cashChance);
}

// Registers the types itself, so a caller of this function need not do so.
void RegisterPickupsModule(Host& host) {
  RegisterPickupsTypes(host.types());
  // What lies in the streets now, not yet taken.
  host.AddSnapshot("pickups", [&host] {
    std::vector<Collectible*> all;
    host.world().FindObjectsOfType(all);
    int keys = 0, cash = 0;
    for (Collectible* c : all) {
      if (c->collected()) continue;
      // Each test adds 0 or 1, so a pickup of another kind is counted in neither total.
      keys += dynamic_cast<CollectibleKey*>(c) != nullptr;
      cash += dynamic_cast<CollectibleSoftCurrency*>(c) != nullptr;
    }
    return json{{"keys", keys}, {"cash", cash}};
  });
  host.scenario().Register(
      "add_keys", "add {\"n\": N} keys to the saved keys (negative takes keys away; never below 0 nor above 3)",
      [](const json& s) {
        if (!s.contains("n") || !s["n"].is_number_integer())
          throw std::invalid_argument("add_keys needs a whole number 'n'");
        GameDatas& d = ApplicationManager::datas();
        // The sum is made in 64 bits so a large n does not wrap at 32, then held to the slots: 2
        // saved keys plus 5 gives 3, and 2 minus 4 gives 0. The clamped result fits the narrower
        // type.
        int64_t keys = std::clamp<int64_t>(int64_t(d.keyCount()) + s["n"].get<int64_t>(), 0, GameManager::kKeySlots);
        d.SetKeyCount(int32_t(keys));
        ApplicationManager::SaveGameDatas();
        EventsFile::Write("keys", {{"keyCount", keys}, {"source", "add_keys"}});
      });
}

}  // namespace Nubra
