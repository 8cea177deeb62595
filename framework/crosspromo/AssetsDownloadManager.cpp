/*
 * Runs the media downloads of queued ads with one request per URL. QueueAssetDownload creates,
 * joins or requeues a request, ProcessQueue moves waiting requests into free slots, and
 * OnDownloaded records the result, hands the path to the waiting ads and calls ProcessQueue again
 * for the freed slot. Finished requests stay in the table, so a later ad gets the path of a file
 * already fetched without a new download. The manager must be owned by a shared_ptr, or the weak
 * reference taken in ProcessQueue is empty and results are dropped.
 */
#include "framework/crosspromo/AssetsDownloadManager.h"

#include <algorithm>

#include "framework/assets/AssetsService.h"
#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kLog{"Vantor.CrossPromo", "AssetsDownloadManager"};

void Deliver(AdData& ad, bool isContent, const std::string& local) {
  (isContent ? ad.localContentAssetUrl : ad.localHostAssetUrl) = local;
}
}  // namespace

bool AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               std::shared_ptr<AdData> element, float priority) {
  bool queued = false;
  {
    std::lock_guard lock(m_requestLock);
    auto it = m_requests.find(remoteUrl);
    if (it != m_requests.end()) {
      AssetRequest& request = *it->second;
      if (request.state == RequestState::Done) {
        Deliver(*element, isContent, request.localUrl);
        return false;
      }
      // The same ad may ask again on a later prewarm and must not be listed twice. An ad that uses
      // one URL for both media gets two entries, one for each role.
      bool known = std::any_of(request.elements.begin(), request.elements.end(),
                               [&](auto& e) { return e.first == element && e.second == isContent; });
      if (!known) request.elements.emplace_back(element, isContent);
      if (request.state == RequestState::Waiting && m_queue.Contains(it->second)) {
        // Asking again for a waiting file moves it forward, as smaller values go first. A file
        // waiting at 2.0 and asked for at 2.0 drops to min(1.0, 1.0) = 1.0; the next such request
        // gives min(0.5, 1.0) = 0.5.
        m_queue.UpdatePriority(it->second, std::min(m_queue.GetPriority(it->second) * 0.5f, priority * 0.5f));
        return false;
      }
      // Running downloads stop here, and so do failed ones with no attempts left. Attempts are
      // counted when a download starts, so a file is started at most three times while its request
      // stays in the table.
      if (request.state != RequestState::Failed || request.attempts >= kMaximumAttempts) return false;
      request.state = RequestState::Waiting;
      m_queue.Enqueue(it->second, priority);
      queued = true;
    } else {
      auto request = std::make_shared<AssetRequest>();
      request->remoteUrl = remoteUrl;
      request->isContent = isContent;
      request->elements.emplace_back(std::move(element), isContent);
      m_requests[remoteUrl] = request;
      m_queue.Enqueue(request, priority);
      queued = true;
    }
  }
  ProcessQueue();
  // True means that this call queued a download, even if it has already ended inside ProcessQueue.
  return queued;
}

bool AssetsDownloadManager::IsQueued(const std::string& url) const {
  std::lock_guard lock(m_requestLock);
  auto it = m_requests.find(url);
  return it != m_requests.end() && it->second->state == RequestState::Waiting && m_queue.Contains(it->second);
}

void AssetsDownloadManager::StopAllDownloads() {
  std::lock_guard lock(m_requestLock);
  while (m_queue.Count() > 0) {
    auto request = m_queue.Dequeue();
    // A failed request that was queued for another attempt is erased too, and its attempt count
    // goes with it. Running requests are no longer in the queue, so they stay in the table for
    // OnDownloaded to find.
    m_requests.erase(request->remoteUrl);
  }
}

void AssetsDownloadManager::ProcessQueue() {
  for (;;) {
    std::shared_ptr<AssetRequest> next;
    {
      std::lock_guard lock(m_requestLock);
      // The slot check, the dequeue and the count share one lock scope, so two callers cannot take
      // the same slot.
      if (m_activeDownloads >= m_maximumActiveDownloads || m_queue.Count() == 0) return;
      next = m_queue.Dequeue();
      next->isBeingDownloaded = true;
      next->state = RequestState::Downloading;
      ++next->attempts;
      ++m_activeDownloads;
      ++m_startedDownloads;
      m_peakActiveDownloads = std::max(m_peakActiveDownloads, m_activeDownloads);
    }
    const std::string url = next->remoteUrl;
    onDownloadStarted.Invoke(url);
    auto service = Core::GetService<Assets::IAssetsService>();
    if (!service) {
      // Treated as an ordinary failure, which gives the slot back and leaves the attempt counted.
      // OnDownloaded calls ProcessQueue itself, so the queue may already be empty when this loop
      // goes on.
      OnDownloaded(url, false, "the asset service is not running");
      continue;
    }
    // A weak reference, so that a pending download does not keep the manager alive; a result that
    // arrives after its end is dropped. URL and result are captured by value because the callback
    // may run after this call has returned.
    std::weak_ptr<AssetsDownloadManager> weak = weak_from_this();
    // Results reach the manager on the main thread, whatever thread reports them.
    auto hand = [weak, url](bool ok, std::string pathOrError) {
      ThreadUtility::ExecuteOnMainThread([weak, url, ok, pathOrError] {
        if (auto self = weak.lock()) self->OnDownloaded(url, ok, pathOrError);
      });
    };
    service->DownloadTemporaryResource(
        url, 1, {},
        [hand](const std::shared_ptr<Assets::IAssetFileDownloadRequest>& f) {
          hand(true, f ? f->DownloadedFileLocation() : std::string());
        },
        [hand](const std::shared_ptr<Assets::IAssetFileDownloadRequest>& f) {
          hand(false, f ? f->Error() : std::string("invalid url"));
        });
  }
}

void AssetsDownloadManager::OnDownloaded(const std::string& url, bool success, const std::string& localPathOrError) {
  std::vector<std::pair<std::shared_ptr<AdData>, bool>> waiting;
  {
    std::lock_guard lock(m_requestLock);
    // Gives back the slot taken in ProcessQueue, whatever the outcome and even when no request
    // matches, so there must be exactly one call for each started download.
    --m_activeDownloads;
    auto it = m_requests.find(url);
    if (success) {
      Log::InfoFormat(VANTOR_SITE(kLog), "[CP] Received asset {0} {1}", url, localPathOrError);
      if (it == m_requests.end()) {
        Log::WarningFormat(VANTOR_SITE(kLog), "[CP] Could not find matching request for url {0}", url);
      } else {
        it->second->localUrl = localPathOrError;
        it->second->state = RequestState::Done;
        it->second->isBeingDownloaded = false;
        // The list is moved out so that the ads are served after the lock is released. A failed
        // request keeps its list, and a later successful attempt still reaches those ads.
        waiting = std::move(it->second->elements);
        it->second->elements.clear();
      }
    } else {
      Log::ErrorFormat(VANTOR_SITE(kLog), "[CP] Could not download asset {0}", url);
      if (it != m_requests.end()) {
        it->second->state = RequestState::Failed;
        it->second->isBeingDownloaded = false;
      }
    }
  }
  for (auto& [ad, isContent] : waiting) Deliver(*ad, isContent, localPathOrError);
  // Listeners run when the ads already have their path and before the freed slot is filled again.
  onDownloadFinished.Invoke(url, success, localPathOrError);
  ProcessQueue();
}

int AssetsDownloadManager::activeDownloads() const {
  std::lock_guard lock(m_requestLock);
  return m_activeDownloads;
}
int AssetsDownloadManager::peakActiveDownloads() const {
  std::lock_guard lock(m_requestLock);
  return m_peakActiveDownloads;
}
int AssetsDownloadManager::startedDownloads() const {
  std::lock_guard lock(m_requestLock);
  return m_startedDownloads;
}

std::vector<AssetsDownloadManager::AssetRequest> AssetsDownloadManager::Requests() const {
  std::lock_guard lock(m_requestLock);
  std::vector<AssetRequest> out;
  for (auto& [url, r] : m_requests) out.push_back(*r);
  return out;
}

}  // namespace Vantor::CrossPromo
