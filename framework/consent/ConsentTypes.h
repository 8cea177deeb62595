#pragma once
// The kinds of consent, their statuses and the interfaces of the consent service and of
// the views that ask the user.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Config.h"
#include "framework/core/Task.h"
#include "platform/runtime/Event.h"

namespace Vantor::Privacy {

// Flags. A parameter called a type takes one flag; a mask may combine them.
enum class ConsentType : uint32_t {
  None = 0,
  PrivacyPolicy = 1,
  Analytics = 2,
  Profiling = 4,
  AdvertisingIdentifier = 8,
  Over16YearsOld = 16,
  All = 31
};
constexpr ConsentType operator|(ConsentType a, ConsentType b) { return ConsentType(uint32_t(a) | uint32_t(b)); }
constexpr ConsentType operator&(ConsentType a, ConsentType b) { return ConsentType(uint32_t(a) & uint32_t(b)); }
constexpr ConsentType operator~(ConsentType a) { return ConsentType(~uint32_t(a)); }
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) { return a = a | b; }
constexpr bool Contains(ConsentType mask, ConsentType type) { return (mask & type) == type; }
constexpr bool Intersects(ConsentType a, ConsentType b) { return (a & b) != ConsentType::None; }
// The five single flags in ascending order.
inline constexpr ConsentType kSingleConsentTypes[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                      ConsentType::Profiling, ConsentType::AdvertisingIdentifier,
                                                      ConsentType::Over16YearsOld};
bool IsSingleConsentType(ConsentType type);

enum class ConsentStatus : int32_t { Unknown = 0, Granted = 1, Denied = 2 };

// "PrivacyPolicy", "Analytics, Profiling", "All", "None"; undefined bits as a number.
std::string ToString(ConsentType type);
std::string ToString(ConsentStatus status);
// A status read from storage: anything but 0, 1 or 2 is Unknown.
ConsentStatus StatusFromStored(int64_t value);
// Names as printed, a number, or "PrivacyPolicy | Analytics" forms; none when unusable.
std::optional<ConsentType> ParseConsentType(const nlohmann::json& value);
std::optional<ConsentStatus> ParseConsentStatus(const nlohmann::json& value);

struct ConsentState {
  ConsentType consentType = ConsentType::None;
  ConsentStatus consentStatus = ConsentStatus::Unknown;
  bool operator==(const ConsentState&) const = default;
};

struct ConsentViewResult {
  std::optional<std::string> Error;                         // absent on success
  std::optional<std::vector<ConsentState>> ConsentsStates;  // absent on error

  explicit ConsentViewResult(std::vector<ConsentState> states) : ConsentsStates(std::move(states)) {}
  explicit ConsentViewResult(std::string error) : Error(std::move(error)) {}
  bool ok() const { return !Error.has_value(); }
};

class IConsentService {
 public:
  virtual ~IConsentService() = default;
  Platform::Event<ConsentType, ConsentStatus> ConsentStatusChanged;
  virtual ConsentStatus GetConsentStatus(ConsentType type) = 0;
  virtual void SetConsentStatus(ConsentType mask, ConsentStatus status) = 0;
  virtual Task<ConsentViewResult> AskForConsentAsync(ConsentType mask) = 0;
  virtual Task<ConsentViewResult> OpenConsentManagementAsync() = 0;
};

class IConsentView {
 public:
  virtual ~IConsentView() = default;
  virtual ConsentType SupportedConsentTypes() const = 0;
  virtual Task<ConsentViewResult> Show(std::vector<ConsentState> states) = 0;
};

// The consent type mask of a configuration field: a number, "Analytics, Profiling", or a
// list of names. Fails through the reader for anything else.
ConsentType ReadConsentType(const NodeReader& reader, std::string_view field, ConsentType fallback);

}  // namespace Vantor::Privacy
