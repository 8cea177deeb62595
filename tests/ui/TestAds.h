#pragma once
// Advertisements for the screens' tests, behind the SDK facade: ready or not, and each
// show only noted; a video answers only when the test tells it to.
#include <string>
#include <vector>

#include "sdk/facade/QZSDK.h"
#include "sdk/facade/SdkParts.h"

namespace Nubra::Test {

struct TestAds : Mireo::VidavIzudid::IInterstitialMechanism, Mireo::VidavIzudid::IRewardedMechanism {
  bool ready = true;
  std::vector<std::string> shown;
  bool IsInterstitialReady(const std::string&) override { return ready; }
  void ShowInterstitial(const std::string& p) override { shown.push_back("I " + p); }
  bool IsRewardedReady(const std::string&) override { return ready; }
  void ShowRewarded(const std::string& p) override { shown.push_back("RV " + p); }
  static void Reward() { Mireo::VidavIzudid::QZSDK::VideoSuccessEvent.Invoke(); }
  static void Fail() { Mireo::VidavIzudid::QZSDK::VideoFailEvent.Invoke(); }

  // Into the booted facade; Uninstall before these go, as the facade outlives them.
  void Install() {
    Mireo::VidavIzudid::QZSDK::Instance()->interstitialMechanism = this;
    Mireo::VidavIzudid::QZSDK::Instance()->rewardedMechanism = this;
  }
  static void Uninstall() {
    if (Mireo::VidavIzudid::QZSDK* sdk = Mireo::VidavIzudid::QZSDK::Instance()) {
      sdk->interstitialMechanism = nullptr;
      sdk->rewardedMechanism = nullptr;
    }
  }
};

}  // namespace Nubra::Test
