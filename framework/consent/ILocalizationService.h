#pragma once
// The framework's localisation service, a separate module this program does not contain.
// Views that can show localised texts look it up and fall back to their own texts.
#include <string>

namespace Vantor::Localization {

class ILocalizationService {
 public:
  virtual ~ILocalizationService() = default;
  virtual std::string GetString(const std::string& key) const = 0;
};

}  // namespace Vantor::Localization
