/*
 * Records each served ad in three places: a running count by kind and source, a short list of
 * recent entries, and the events file.
 */
#include "sdk/ads/AdLedger.h"

#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/runtime/ProcessServices.h"
#include "platform/runtime/World.h"

namespace Mireo::VidavIzudid {

const char* ToString(AdSource source) {
  switch (source) {
    case AdSource::Mediation: return "mediation";
    case AdSource::CrossPromotion: return "crosspromo";
    case AdSource::None: return "none";
  }
  // Reached only by a value outside the enum.
  return "none";
}

AdLedger& AdLedger::Get() { return Platform::ProcessServices::Get<AdLedger>(); }

void AdLedger::Served(const std::string& kind, AdSource source, const std::string& placement,
                      const std::string& detail) {
  Platform::World* world = Platform::World::CurrentOrNull();
  // Without a current world the entry is still recorded, with time 0.
  ServedAd ad{kind, source, placement, detail, world ? world->clock().realtimeSinceStartup : 0.0};
  // A new kind or source starts from zero; trimming the recent list leaves these totals alone.
  ++m_counts[kind][ToString(source)];
  m_recent.push_back(ad);
  while (m_recent.size() > kRecent) m_recent.pop_front();
  nlohmann::json fields = {{"kind", kind}, {"source", ToString(source)}, {"placement", placement}};
  if (!detail.empty()) fields["detail"] = detail;
  Platform::EventsFile::Write("ad_served", fields);
}

}  // namespace Mireo::VidavIzudid
