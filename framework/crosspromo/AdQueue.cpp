/*
 * Offers the ads of one placement in rotation and asks for their media ahead of time.
 * GetNextReadyQueueElement picks an ad but does not step past it; Advance does that after an
 * impression and prewarms another ad. Ads passed over because their media were missing are kept as
 * indexes into the queue, which later picks try first. One recursive lock guards the queue, the
 * current index, that list and the ready flag.
 */
#include "framework/crosspromo/AdQueue.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/crosspromo/AssetsDownloadManager.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kLog{"Vantor.CrossPromo", "AdQueue"};
constexpr float kPrewarmPriority = 2.0f;
}  // namespace

AdQueue::AdQueue(std::string placementId, IAdQueueHost& host) : m_placementId(std::move(placementId)), m_host(host) {}

void AdQueue::Append(std::shared_ptr<AdData> ad) {
  std::lock_guard lock(m_queueLock);
  m_queue.push_back(std::move(ad));
}

std::vector<std::shared_ptr<AdData>> AdQueue::Ads() const {
  std::lock_guard lock(m_queueLock);
  return m_queue;
}

size_t AdQueue::size() const {
  std::lock_guard lock(m_queueLock);
  return m_queue.size();
}

int AdQueue::currentAdIndex() const {
  std::lock_guard lock(m_queueLock);
  return m_currentAdIndex;
}

std::vector<int> AdQueue::notReadyElements() const {
  std::lock_guard lock(m_queueLock);
  return m_notReadyElements;
}

bool AdQueue::isAnyAdReady() const {
  std::lock_guard lock(m_queueLock);
  return m_isAnyAdReady;
}

bool AdQueue::CanShow(const AdData& ad) {
  return m_host.CanShowAd({.bundleId = ad.internalIdentifier, .numericId = ad.internalIdentifier, .name = ad.name});
}

void AdQueue::StartDownloadingAssets(int count) {
  Log::InfoFormat(VANTOR_SITE(kLog), "[CP] Starting assets prewarm for placement {0}", m_placementId);
  // Each round gets one ad further while the earlier files are still on their way. With count 2
  // and five ads without media, the first round queues ad 0; the second gets false for ad 0 and
  // queues ad 1. A count of 0 or less runs no round.
  int n = std::min<int>(count, static_cast<int>(size()));
  for (int i = 0; i < n; ++i) QueueNextAdForDownload();
}

void AdQueue::QueueNextAdForDownload() {
  std::lock_guard lock(m_queueLock);
  AssetsDownloadManager& downloads = m_host.DownloadManager();
  // A copy: the download manager may answer from the cache inside the call.
  std::vector<std::shared_ptr<AdData>> ads = m_queue;
  // The walk starts at the front of the queue, not at the current ad.
  for (const std::shared_ptr<AdData>& ad : ads) {
    if (ad->HostAssetReady() && ad->ContentAssetReady()) continue;
    if (!CanShow(*ad)) continue;
    // Media already on their way (or given up on) do not hold the prewarm at this ad:
    // only a download started by this call ends it.
    bool queued = false;
    // The manager joins the ad to a file already waiting or running.
    if (!ad->ContentAssetReady())
      queued |= downloads.QueueAssetDownload(ad->remoteContentAssetUrl, true, ad, kPrewarmPriority);
    // Both media are asked for before the result is tested, so one call can queue two downloads
    // for the same ad.
    if (!ad->HostAssetReady())
      queued |= downloads.QueueAssetDownload(ad->remoteHostAssetUrl, false, ad, kPrewarmPriority);
    if (queued) return;
  }
}

void AdQueue::Advance() {
  {
    std::lock_guard lock(m_queueLock);
    // The index is not wrapped here, so it can reach the queue's size or more;
    // GetNextReadyQueueElement sets it back to 0 before using it.
    ++m_currentAdIndex;
  }
  QueueNextAdForDownload();
}

// The caller must hold m_queueLock and pass an index inside the queue. The two require flags rule
// out ads without a URL for that media; the readiness test looks at both media whatever the flags
// say. An ad is remembered just when missing media are the reason, not when a URL is missing or
// the filter refuses it.
bool AdQueue::IsReady(size_t index, bool requireHost, bool requireContent, bool remember) {
  const AdData& ad = *m_queue[index];
  if (requireHost && ad.remoteHostAssetUrl.empty()) return false;
  if (requireContent && ad.remoteContentAssetUrl.empty()) return false;
  if (!CanShow(ad)) return false;
  if (ad.HostAssetReady() && ad.ContentAssetReady()) return true;
  int i = static_cast<int>(index);
  if (remember && std::find(m_notReadyElements.begin(), m_notReadyElements.end(), i) == m_notReadyElements.end())
    m_notReadyElements.push_back(i);
  return false;
}

std::shared_ptr<AdData> AdQueue::GetNextReadyQueueElement(bool requireHost, bool requireContent) {
  std::lock_guard lock(m_queueLock);
  if (m_queue.empty()) return nullptr;
  // Until one ad has been ready, this scan runs without remembering anything, so ads do not count
  // as passed over while there is nothing to offer. Once set, the flag stays set and the scan is
  // skipped.
  if (!m_isAnyAdReady) {
    bool any = false;
    for (size_t i = 0; i < m_queue.size() && !any; ++i) any = IsReady(i, requireHost, requireContent, false);
    if (!any) return nullptr;
    m_isAnyAdReady = true;
  }
  if (m_currentAdIndex >= static_cast<int>(m_queue.size())) m_currentAdIndex = 0;

  for (auto it = m_notReadyElements.begin(); it != m_notReadyElements.end(); ++it) {
    int index = *it;
    if (index < 0 || index >= static_cast<int>(m_queue.size())) continue;
    if (IsReady(static_cast<size_t>(index), requireHost, requireContent, false)) {
      // Erasing invalidates the iterator, so the method must return at once. The current index is
      // left alone, and the rotation goes on from where it stood.
      m_notReadyElements.erase(it);
      return m_queue[static_cast<size_t>(index)];
    }
  }

  auto remembered = [this](int i) {
    return std::find(m_notReadyElements.begin(), m_notReadyElements.end(), i) != m_notReadyElements.end();
  };
  // At most one full round. With three ads, index 1, ad 1 not ready and ad 2 ready, ad 1 is
  // remembered, the index moves to 2 and ad 2 is returned. Remembered ads are skipped because the
  // loop above has just tried them. If nothing is found, the index is back where it began.
  for (size_t steps = 0; steps < m_queue.size(); ++steps) {
    int i = m_currentAdIndex;
    if (!remembered(i) && IsReady(static_cast<size_t>(i), requireHost, requireContent, true)) return m_queue[i];
    m_currentAdIndex = (m_currentAdIndex + 1) % static_cast<int>(m_queue.size());
  }
  return nullptr;
}

}  // namespace Vantor::CrossPromo
