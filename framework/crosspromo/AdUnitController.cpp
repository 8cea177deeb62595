/*
 * Builds and serves the placement queues of one ad unit. SetWaterfallsData replaces all queues,
 * starts their prewarm and marks the unit available at the end; before that,
 * IsAdAvailableForPlacement answers false. Lookups go through QueueOf, so an unknown placement has
 * no ad when asked about and is left alone when advanced.
 */
#include "framework/crosspromo/AdUnitController.h"

#include <stdexcept>

#include "framework/core/Log.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kLog{"Vantor.CrossPromo", "AdUnitControllerBase"};
}

std::shared_ptr<AdQueue> AdUnitControllerBase::QueueOf(const std::string& placement) const {
  auto it = m_placementQueues.find(placement);
  return it == m_placementQueues.end() ? nullptr : it->second;
}

bool AdUnitControllerBase::IsAdAvailableForPlacement(const std::string& placement) {
  if (!IsAvailable()) return false;
  auto queue = QueueOf(placement);
  // This runs the real selection, so asking can move the queue's index and change its list of ads
  // not ready. It demands a content URL but no host URL.
  return queue && queue->IsNextAdAvailable(false, true);
}

void AdUnitControllerBase::AdvanceQueue(const std::string& placement) {
  if (placement.empty()) throw std::invalid_argument("placement");
  if (auto queue = QueueOf(placement)) queue->Advance();
}

void AdUnitControllerBase::SetWaterfallsData(const std::vector<WaterfallEntry>& entries) {
  const std::string unit = ToString(SupportedAdUnit());
  // The format is filled twice: first the unit, then (from the escaped braces) the count.
  Log::Info(VANTOR_SITE(kLog), FormatComposite(FormatComposite("[CP] Received waterfalls for {0}. Entries: {{0}}",
                                                               std::vector<std::string>{unit}),
                                               std::vector<std::string>{std::to_string(entries.size())}));
  // New data start every rotation over, since index and remembered ads live in the queues. Whoever
  // still holds a queue from QueueOf keeps the old one alive.
  m_placementQueues.clear();
  for (const WaterfallEntry& e : entries) {
    // The map creates a null pointer for a placement not seen before. Later entries for the same
    // placement join its queue in the order given.
    auto& queue = m_placementQueues[e.targetPlacement];
    if (!queue) queue = std::make_shared<AdQueue>(e.targetPlacement, m_host);
    auto ad = std::make_shared<AdData>();
    ad->internalIdentifier = e.internalId;
    ad->name = e.displayName;
    ad->remoteHostAssetUrl = e.hostAssetUrl;
    if (auto video = e.contentAssetsUrl.find("video"); video != e.contentAssetsUrl.end())
      ad->remoteContentAssetUrl = video->second;
    ad->impressionUrl = e.impressionUrl;
    ad->clickUrl = e.clickUrl;
    ad->creationId = e.creationId;
    ad->mediaType = e.mediaType;
    queue->Append(std::move(ad));
  }
  Log::InfoFormat(VANTOR_SITE(kLog), "[CP] Finished setting waterfalls data for {0}", unit);
  const int advance = m_host.AdsDownloadedInAdvance(SupportedAdUnit());
  // The prewarm comes after all entries are in, because StartDownloadingAssets caps its count at
  // the queue's present length.
  for (auto& [placement, queue] : m_placementQueues) queue->StartDownloadingAssets(advance);
  m_isAvailable = true;
}

}  // namespace Vantor::CrossPromo
