#pragma once
// The presenters shown by the native web-view component: banner, interstitial and
// rewarded. Each passes the local host page and a small JSON naming the local media file
// to a static Java call; the result of showing comes back later as the executed event.
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/presenters/IAd.h"
#include "platform/bridge/JavaBridge.h"

namespace Vantor::CrossPromo {

class Banner : public IAd, public std::enable_shared_from_this<Banner> {
 public:
  Banner(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl, DisplayedAdInfo info);

  // Throws AdDisposedError once destroyed.
  Task<Unit> Show() override;
  void Click() override;
  void Hide() override;
  void Destroy() override;
  void Impress() override;
  AdUnit PresentedUnit() const override { return AdUnit::Banner; }
  const DisplayedAdInfo& AdInfo() const override { return m_info; }
  bool IsDestroyed() const override { return m_isDestroyed; }

  void OnBannerExecuted(bool success);
  void CanBeUsed() const;
  void DestroyInternal() { m_isDestroyed = true; }
  const std::string& identifier() const { return m_identifier; }
  bool impressionTracked() const { return m_impressionTracked; }

 private:
  bool m_isDestroyed = false;
  std::string m_identifier, m_localHostAssetUrl, m_localContentAssetUrl;
  bool m_impressionTracked = false;
  DisplayedAdInfo m_info;
};

class Interstitial : public IAd, public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(std::string identifier, std::string localHostAssetUrl, std::string localContentAssetUrl,
               DisplayedAdInfo info);

  // A destroyed presenter fails the task with AdDisposedError.
  Task<Unit> Show() override;
  void Click() override;
  void Hide() override;
  void Destroy() override;
  void Impress() override;
  AdUnit PresentedUnit() const override { return AdUnit::Interstitial; }
  const DisplayedAdInfo& AdInfo() const override { return m_info; }
  bool IsDestroyed() const override { return m_isDestroyed; }

  void OnAdExecuted(bool success);
  void CanBeUsed() const;
  void MarkDestroyed() { m_isDestroyed = true; }
  const std::string& identifier() const { return m_identifier; }

 protected:
  virtual const char* ShowCallClass() const;
  virtual const char* ShowCallMethod() const { return "ShowInterstitial"; }
  virtual const char* KindName() const { return "interstitial"; }
  // What the show call passes after the identifier, the host page and the contents.
  virtual std::vector<Platform::JavaValue> ExtraShowArguments() const { return {}; }
  virtual void ForgetInController();
  bool m_isDestroyed = false;
  bool m_impressionTracked = false;
  std::string m_identifier, m_localHostAssetUrl, m_localContentAssetUrl;
  DisplayedAdInfo m_info;
};

class Rewarded : public Interstitial {
 public:
  using Interstitial::Interstitial;

  AdUnit PresentedUnit() const override { return AdUnit::Rewarded; }
  // IAd's Hide ends the ad without a reward.
  void Hide() override { HideWithResult(false); }
  void HideWithResult(bool grantReward);
  bool GrantReward() const { return m_grantReward; }

  // After Hidden, with whether the reward was earned.
  Platform::Event<bool> HiddenWithResult;

 protected:
  const char* ShowCallClass() const override;
  const char* ShowCallMethod() const override { return "ShowRewarded"; }
  const char* KindName() const override { return "rewarded"; }
  // The listener that hears the native rewarded events.
  std::vector<Platform::JavaValue> ExtraShowArguments() const override;
  void ForgetInController() override;

 private:
  bool m_grantReward = false;
};

// {"$asset_path_0$": path}, the content description the web view reads.
std::string DisplayContentFor(const std::string& localContentAssetUrl);
// "true" / "false" in any letter case with blanks around; anything else is false.
bool ParseBooleanText(const std::string& text);
// A random version-4 GUID in its 36-character lowercase form.
std::string NewAdIdentifier();

}  // namespace Vantor::CrossPromo
