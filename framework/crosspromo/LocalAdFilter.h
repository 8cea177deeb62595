#pragma once
// Hides ads for games that are already installed on the device.
#include "framework/crosspromo/CrossPromoTypes.h"

namespace Vantor::CrossPromo {

class LocalAdFilter : public IAdFilter {
 public:
  void Initialize() override {}
  void Deinitialize() override {}
  // False when the package manager has a launch intent for args.bundleId; true otherwise,
  // also when the query fails.
  bool CanShowAd(const AdFilterArgs& args) override;
};

// Lets every ad through (editor runs).
class EditorAdFilter : public IAdFilter {
 public:
  void Initialize() override {}
  void Deinitialize() override {}
  bool CanShowAd(const AdFilterArgs&) override { return true; }
};

}  // namespace Vantor::CrossPromo
