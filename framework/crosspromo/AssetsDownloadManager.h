#pragma once
// Downloads the media of queued ads through the remote asset service's temporary cache:
// at most MaximumActiveDownloads at once, the smallest priority value first, a file that
// several ads share downloaded once for all of them. A failed download is retried when a
// later prewarm asks for it again, at most kMaximumAttempts times per start.
//
// Everything here runs on the main thread (the asset service hands its results there);
// the request table is still guarded by its own lock, never held across a call into the
// asset service, which may answer from its cache inside the call.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/SimplePriorityQueue.h"
#include "platform/runtime/Event.h"

namespace Vantor::CrossPromo {

class AssetsDownloadManager : public std::enable_shared_from_this<AssetsDownloadManager> {
 public:
  static constexpr int kMaximumAttempts = 3;

  enum class RequestState { Waiting, Downloading, Done, Failed };
  struct AssetRequest {
    std::string remoteUrl, localUrl;
    bool isContent = false;
    bool isBeingDownloaded = false;
    RequestState state = RequestState::Waiting;
    int attempts = 0;
    // The ads waiting for this file, each with whether it is their content (else host).
    std::vector<std::pair<std::shared_ptr<AdData>, bool>> elements;
  };

  // Adds `element` to the file's request (creating and queueing it when new, queueing it
  // again when an earlier attempt failed and attempts remain). True when this call put a
  // download in the queue; false when the file was already on its way, done or given up.
  bool QueueAssetDownload(const std::string& remoteUrl, bool isContent, std::shared_ptr<AdData> element,
                          float priority);
  // A request for the URL waits in the queue (not yet started).
  bool IsQueued(const std::string& url) const;
  // Empties the queue; running downloads finish. Requests that never started are
  // forgotten, so a later prewarm asks for them again.
  void StopAllDownloads();

  int MaximumActiveDownloads() const { return m_maximumActiveDownloads; }
  void SetMaximumActiveDownloads(int maximum) { m_maximumActiveDownloads = maximum < 1 ? 1 : maximum; }

  // Inspection (snapshot, events, measurements).
  int activeDownloads() const;
  int peakActiveDownloads() const;
  int startedDownloads() const;
  std::vector<AssetRequest> Requests() const;
  // (url, started) when a transfer starts; (url, ok, local path or error) when it ends.
  Platform::Event<const std::string&> onDownloadStarted;
  Platform::Event<const std::string&, bool, const std::string&> onDownloadFinished;

 private:
  void ProcessQueue();
  void OnDownloaded(const std::string& url, bool success, const std::string& localPathOrError);

  mutable std::recursive_mutex m_requestLock;
  std::map<std::string, std::shared_ptr<AssetRequest>> m_requests;
  PriorityQueue::SimplePriorityQueue<std::shared_ptr<AssetRequest>> m_queue;
  int m_activeDownloads = 0;
  int m_peakActiveDownloads = 0;
  int m_startedDownloads = 0;
  int m_maximumActiveDownloads = 3;
};

}  // namespace Vantor::CrossPromo
