#pragma once
// Which source served each ad of this run: the mediation network, cross-promotion, or
// nothing (a request that ended in failure). Each entry also goes to the events file as
// "ad_served"; the ads overlay and the "sdk" snapshot read the recent ones and the counts.
#include <deque>
#include <map>
#include <string>

namespace Mireo::VidavIzudid {

enum class AdSource { Mediation, CrossPromotion, None };
const char* ToString(AdSource source);

struct ServedAd {
  std::string kind;  // "interstitial", "rewarded", "banner"
  AdSource source = AdSource::None;
  std::string placement;
  std::string detail;  // the promoted game of a cross-promotion ad, or why nothing was shown
  double time = 0;     // real seconds since start-up
};

class AdLedger {
 public:
  static constexpr size_t kRecent = 8;
  // The process's ledger (a process service).
  static AdLedger& Get();

  void Served(const std::string& kind, AdSource source, const std::string& placement, const std::string& detail = {});
  const std::deque<ServedAd>& recent() const { return m_recent; }
  // By kind and source name: {"interstitial": {"mediation": 3, ...}, ...}.
  const std::map<std::string, std::map<std::string, int>>& counts() const { return m_counts; }

 private:
  std::deque<ServedAd> m_recent;
  std::map<std::string, std::map<std::string, int>> m_counts;
};

}  // namespace Mireo::VidavIzudid
