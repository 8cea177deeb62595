#pragma once
// The rotating queue of ads of one placement ("waterfall"). Ads are offered in turn;
// an ad skipped because its media were not ready is remembered and offered first once
// they are. The media of the next few ads are prewarmed through the download manager.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/crosspromo/CrossPromoTypes.h"

namespace Vantor::CrossPromo {

class AssetsDownloadManager;

// What a queue needs from its service.
class IAdQueueHost {
 public:
  virtual ~IAdQueueHost() = default;
  virtual bool CanShowAd(const AdFilterArgs& args) = 0;
  virtual AssetsDownloadManager& DownloadManager() = 0;
};

class AdQueue {
 public:
  AdQueue(std::string placementId, IAdQueueHost& host);

  const std::string& placementId() const { return m_placementId; }
  void Append(std::shared_ptr<AdData> ad);
  std::vector<std::shared_ptr<AdData>> Ads() const;
  size_t size() const;
  int currentAdIndex() const;
  std::vector<int> notReadyElements() const;
  bool isAnyAdReady() const;

  // Starts the media of the next min(count, length) ads.
  void StartDownloadingAssets(int count);
  // Starts the media of at most one more ad: the first one, in queue order, that the
  // filter allows and whose media are neither ready nor already on their way.
  void QueueNextAdForDownload();
  // After an impression: the next ad becomes current, and one more is prewarmed.
  void Advance();

  // The ad to show next, or none (see the rotation rules in the implementation).
  std::shared_ptr<AdData> GetNextReadyQueueElement(bool requireHost, bool requireContent);
  bool IsNextAdAvailable(bool requireHost, bool requireContent) {
    return GetNextReadyQueueElement(requireHost, requireContent) != nullptr;
  }

 private:
  bool CanShow(const AdData& ad);
  bool IsReady(size_t index, bool requireHost, bool requireContent, bool remember);

  std::string m_placementId;
  IAdQueueHost& m_host;
  // Recursive: the filter and the download manager may call back into the queue.
  mutable std::recursive_mutex m_queueLock;
  std::vector<std::shared_ptr<AdData>> m_queue;
  int m_currentAdIndex = 0;
  std::vector<int> m_notReadyElements;
  bool m_isAnyAdReady = false;
};

}  // namespace Vantor::CrossPromo
