#pragma once
// The impression and click targets of the service itself: tracking URLs and store links.
#include <string>

#include "framework/crosspromo/CrossPromoTypes.h"

namespace Vantor::CrossPromo {

// Opens the click URL's redirect target (or the click URL), in the store application when
// it is a store web page.
class RedirectAndOpenStoreClickTarget : public IClickTarget {
 public:
  static constexpr const char* TypeName = "Vantor.CrossPromo.RedirectAndOpenStoreClickTarget";
  int Priority() const override { return 80; }
  void Initialize() override {}
  void Deinitialize() override {}
  Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo info) override;
  // "market://details?<query>" for a URL whose host is a store web page, else the URL.
  static std::string StoreUrlFor(const std::string& url);
};

// Opens the click URL as it is.
class DefaultClickTarget : public IClickTarget {
 public:
  static constexpr const char* TypeName = "Vantor.CrossPromo.DefaultClickTarget";
  int Priority() const override { return -1000; }
  void Initialize() override {}
  void Deinitialize() override {}
  Task<bool> ExecuteClick(AdUnit adUnit, DisplayedAdInfo info) override;
};

// Calls the ad's own impression URL, up to three attempts.
class DefaultImpressionTarget : public IImpressionTarget {
 public:
  static constexpr const char* TypeName = "Vantor.CrossPromo.DefaultImpressionTarget";
  static constexpr int kAttempts = 3;
  int Priority() const override { return 0; }
  void Initialize() override {}
  void Deinitialize() override {}
  Task<bool> ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info) override;
};

}  // namespace Vantor::CrossPromo
