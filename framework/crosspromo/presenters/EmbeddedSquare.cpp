/*
 * Plays ad clips one after another on a single video player and reports impressions, clicks and
 * the end of the ad. The three-argument Show stores the target, host and handler, then
 * ShowOnMainThread sets up the player and starts the clip. Next swaps in another ad's data and
 * goes through ShowOnMainThread again, while OnClipEnded and Click choose between Next and Hide.
 * Hide is final: it sets m_isDestroyed, after which that Show, Next and Hide itself throw
 * AdDisposedError.
 */
#include "framework/crosspromo/presenters/EmbeddedSquare.h"

#include <stdexcept>

#include "framework/core/Core.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "platform/video/VideoPlayer.h"

namespace Vantor::CrossPromo {

namespace {
constexpr LogType kLog{"Vantor.CrossPromo", "EmbeddedSquare"};
}

EmbeddedSquare::EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info)
    : m_assetUrl(std::move(assetUrl)), m_isVideo(isVideo), m_info(std::move(info)) {}

EmbeddedSquare::~EmbeddedSquare() {
  if (auto* player = m_videoPlayer.get()) player->loopPointReached.Unsubscribe(m_endSubscription);
}

Platform::VideoPlayer* EmbeddedSquare::videoPlayer() const { return m_videoPlayer.get(); }

void EmbeddedSquare::CanBeUsed() const {
  if (m_isDestroyed) throw AdDisposedError();
}

Task<Unit> EmbeddedSquare::Show() {
  throw std::logic_error(
      "EmbeddedSquare cannot be shown without a target: use Show(targetTexture, host, "
      "hideElementDisplayingAdHandler).");
}

void EmbeddedSquare::Show(Platform::VideoTexture* targetTexture, Platform::SceneObject* host,
                          HideHandler hideElementDisplayingAdHandler) {
  CanBeUsed();
  // The checks come before any member is stored, so a rejected call leaves the presenter as it
  // was.
  if (!hideElementDisplayingAdHandler) throw std::invalid_argument("hideElementDisplayingAdHandler");
  if (!host) throw std::invalid_argument("host");
  if (!targetTexture) throw std::invalid_argument("targetTexture");
  m_targetTexture = targetTexture;
  m_host = host;
  m_hideElementDisplayingAd = std::move(hideElementDisplayingAdHandler);
  if (ThreadUtility::IsMainThread()) {
    ShowOnMainThread();
    return;
  }
  // The queued call holds only a weak pointer: it does not keep the ad alive, and it does nothing
  // if the ad is gone or hidden by then.
  std::weak_ptr<EmbeddedSquare> weak = weak_from_this();
  ThreadUtility::ExecuteOnMainThread([weak] {
    if (auto self = weak.lock(); self && !self->m_isDestroyed) self->ShowOnMainThread();
  });
}

void EmbeddedSquare::ShowOnMainThread() {
  Platform::SceneObject* host = m_host.get();
  if (!host) return;
  Platform::VideoPlayer* player = m_videoPlayer.get();
  if (!player) {
    player = host->AddComponent<Platform::VideoPlayer>();
    m_videoPlayer = player;
  }
  player->SetTargetTexture(m_targetTexture);
  player->SetAudioEnabled(false);
  // Zero means not subscribed. OnClipEnded puts it back to zero, so the show that follows
  // subscribes again.
  if (m_endSubscription == 0) {
    std::weak_ptr<EmbeddedSquare> weak = weak_from_this();
    m_endSubscription = player->loopPointReached.Subscribe([weak](Platform::VideoPlayer&) {
      if (auto self = weak.lock()) self->OnClipEnded();
    });
  }
  // With both flags at their default of true this gives false, so the clip ends and Next takes
  // over.
  player->SetLooping(!AutoDisplayNextCreation && LoopCreationInManualMode);
  player->SetUrl(m_assetUrl);
  player->Play();
  Shown.Invoke();
  Log::Info(VANTOR_SITE(kLog), "[CP] Show embedded square with promoted app id " + m_info.promotedAppId + ".");
  if (auto service = Core::GetService<CrossPromoService>()) service->ExecuteImpression(AdUnit::EmbeddedSquare, m_info);
}

// In manual mode with looping on, neither branch runs and the player simply repeats the clip.
void EmbeddedSquare::OnClipEnded() {
  if (auto* player = m_videoPlayer.get()) player->loopPointReached.Unsubscribe(m_endSubscription);
  m_endSubscription = 0;
  if (AutoDisplayNextCreation)
    Next();
  else if (!LoopCreationInManualMode)
    Hide();
}

void EmbeddedSquare::Impress() {
  if (AutoExecuteImpression) return;
  if (auto service = Core::GetService<CrossPromoService>()) service->ExecuteImpression(AdUnit::EmbeddedSquare, m_info);
}

void EmbeddedSquare::Next() {
  CanBeUsed();
  // Only the new presenter's data is taken over; the player, host, texture and event listeners
  // stay with this object. No service, no ad or an ad of another type all leave this null and end
  // in Hide.
  std::shared_ptr<EmbeddedSquare> next;
  if (auto service = Core::GetService<CrossPromoService>())
    next =
        std::dynamic_pointer_cast<EmbeddedSquare>(service->GetAd(AdUnit::EmbeddedSquare, m_info.placementIdentifier));
  if (!next) {
    Hide();
    return;
  }
  m_assetUrl = next->m_assetUrl;
  m_isVideo = next->m_isVideo;
  m_info = next->m_info;
  ShowOnMainThread();
}

void EmbeddedSquare::Click() {
  if (m_currentClickTask) return;
  try {
    CanBeUsed();
    auto service = Core::GetService<CrossPromoService>();
    if (service) {
      Task<Unit> click = service->ExecuteClickAsync(AdUnit::EmbeddedSquare, m_info);
      // Only an unfinished task is kept, because m_currentClickTask blocks further clicks until
      // the completion callback clears it.
      if (!click.IsCompleted()) {
        m_currentClickTask = click;
        std::weak_ptr<EmbeddedSquare> weak = weak_from_this();
        click.OnCompleted([weak](const Task<Unit>&) {
          if (auto self = weak.lock()) self->m_currentClickTask.reset();
        });
      }
    }
    Clicked.Invoke();
    auto node = Core::Config().GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::KeyName);
    EmbeddedSquareBehaviourOnClick behaviour =
        node ? node->embeddedSquareConfiguration.behaviourOnClick : EmbeddedSquareBehaviourOnClick::ShowNextVideo;
    if (behaviour == EmbeddedSquareBehaviourOnClick::DoNothing) return;
    if (behaviour == EmbeddedSquareBehaviourOnClick::Hide)
      Hide();
    else
      Next();
  } catch (const std::exception& e) {
    // AdDisposedError from CanBeUsed lands here too, so clicking a hidden ad logs instead of
    // throwing.
    Log::ErrorFormat(VANTOR_SITE(kLog), "[CP] Exception during click.\n{0}", e.what());
  }
}

void EmbeddedSquare::Hide() {
  CanBeUsed();
  // Set first, so a handler that calls Hide or Next gets AdDisposedError instead of running the
  // teardown twice.
  m_isDestroyed = true;
  if (auto* player = m_videoPlayer.get()) {
    player->loopPointReached.Unsubscribe(m_endSubscription);
    player->Stop();
    if (auto* world = Platform::World::CurrentOrNull()) world->Destroy(player);
  }
  m_endSubscription = 0;
  m_videoPlayer.reset();
  auto handler = std::move(m_hideElementDisplayingAd);
  m_hideElementDisplayingAd = nullptr;
  if (handler) handler(*this);
  m_host.reset();
  m_targetTexture = nullptr;
  Hidden.Invoke();
  Hidden.Clear();
}

}  // namespace Vantor::CrossPromo
