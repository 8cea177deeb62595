#pragma once
// The controllers of the four ad units: the presenters they hand out and the routing of
// the native component's events to them. Native events reach the controllers on the main
// thread: receiver messages and the rewarded listener are delivered at frame boundaries.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/crosspromo/AdUnitController.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/Component.h"

namespace Vantor {
struct LogSite;
}

namespace Vantor::CrossPromo {

class Banner;
class Interstitial;
class Rewarded;
class EmbeddedSquare;
class BannerController;
class InterstitialController;

struct BannerSize {
  int width = 0, height = 0;
};

// Receives the banner messages sent to "core_CrossPromo_banners".
class BannerCommunication : public Platform::Component, public Platform::NativeMessageReceiver {
 public:
  static constexpr const char* ObjectName = "core_CrossPromo_banners";
  void OnNativeMessage(const std::string& method, const std::string& argument) override;
  BannerController* controller = nullptr;
};

// Receives the interstitial messages sent to "core_CrossPromo_Interstitials".
class InterstitialCommunication : public Platform::Component, public Platform::NativeMessageReceiver {
 public:
  static constexpr const char* ObjectName = "core_CrossPromo_Interstitials";
  void OnNativeMessage(const std::string& method, const std::string& argument) override;
  InterstitialController* controller = nullptr;
};

// The Java interface proxy handed to "ShowRewarded".
struct RewardedAndroidListner {
  static Platform::JavaObject Create();
  static void OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data);
};

// What the banner, interstitial and rewarded controllers share: the web-view presenters
// they hand out, by identifier, until the native side or their owner is done with them.
template <class Presenter>
class WebViewAdController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;
  std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
  bool initialized() const { return m_initialized; }

 protected:
  std::shared_ptr<Presenter> Find(const std::string& id) const;
  // As Find; none is logged with the warning at the caller's site.
  std::shared_ptr<Presenter> FindOrWarn(const std::string& id, const LogSite& site, std::string_view warning) const;

  bool m_initialized = false;
  std::map<std::string, std::shared_ptr<Presenter>> m_presenters;
};

class BannerController : public WebViewAdController<Banner> {
 public:
  using WebViewAdController::WebViewAdController;
  AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
  void Initialize() override;
  void Deinitialize() override;

  // 320 x 50 on this platform.
  static BannerSize GetSupportedBannerSize();
  // Entry points of the native component's events.
  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data);
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
  // The initialised banner controller of the running service, or none.
  static BannerController* Live();

  void OnExecuted(const std::string& id, bool success);
  void OnClicked(const std::string& id);
  void OnOverridden(const std::string& id);
  void OnUnloaded(const std::string& id);
  void OnHidden(const std::string& id);
  const std::map<std::string, std::shared_ptr<Banner>>& banners() const { return m_presenters; }

 private:
  // Its object dies with the world, which may go before this controller is deinitialised.
  Platform::Ref<BannerCommunication> m_bannerCommunication;
};

class InterstitialController : public WebViewAdController<Interstitial> {
 public:
  using WebViewAdController::WebViewAdController;
  AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }
  void Initialize() override;
  void Deinitialize() override;

  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data);
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
  static InterstitialController* Live();

  void OnExecuted(const std::string& id, bool success);
  void OnClicked(const std::string& id);
  void OnHidden(const std::string& id);
  // Drops a presenter destroyed by its owner.
  void Forget(const std::string& id) { m_presenters.erase(id); }
  const std::map<std::string, std::shared_ptr<Interstitial>>& activeAds() const { return m_presenters; }

 private:
  // Its object dies with the world, which may go before this controller is deinitialised.
  Platform::Ref<InterstitialCommunication> m_platformProxy;
};

class RewardedController : public WebViewAdController<Rewarded> {
 public:
  using WebViewAdController::WebViewAdController;
  AdUnit SupportedAdUnit() const override { return AdUnit::Rewarded; }
  void Initialize() override { m_initialized = true; }
  void Deinitialize() override { m_initialized = false; }

  static void OnAndroidAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data);
  static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);
  static RewardedController* Live();

  void OnExecuted(const std::string& id, bool success);
  void OnClicked(const std::string& id);
  void OnHidden(const std::string& id, bool grantReward);
  void Forget(const std::string& id) { m_presenters.erase(id); }
  const std::map<std::string, std::shared_ptr<Rewarded>>& activeAds() const { return m_presenters; }
};

class EmbeddedSquareController : public AdUnitControllerBase {
 public:
  using AdUnitControllerBase::AdUnitControllerBase;
  AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }
  std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
};

}  // namespace Vantor::CrossPromo
