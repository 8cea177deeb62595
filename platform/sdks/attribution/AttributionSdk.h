#pragma once
// Stand-in for the attribution SDK. Initialisation and start are recorded under the
// party "attribution"; once started, the conversion data answers as the settings say
// (now, after a delay, with a failure, or never) to the registered listener, and deep
// links can be opened from tests and scenarios. The start carries the device's
// advertising identifier, as the SDK would send it.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/sdks/common/StandInAnswer.h"

namespace Platform::StandIns {

class IAttributionListener {
 public:
  virtual ~IAttributionListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

struct AttributionSettings {
  Answer conversion;
  // The conversion data (a JSON object as text) delivered on success.
  std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";
  std::string deviceId = "1766570000000-4821093756210384719";
  static AttributionSettings Parse(const nlohmann::json& doc, const std::string& where,
                                   const AttributionSettings& base);
};
nlohmann::json ToJson(const AttributionSettings& settings);

class AttributionSdk {
 public:
  static constexpr const char* kParty = "attribution";

  static void Configure(AttributionSettings settings);
  static const AttributionSettings& settings();

  static void InitSDK(const std::string& devKey, const std::string& appId, IAttributionListener* listener);
  static void SetCustomerUserId(const std::string& id);
  static void StartSDK();
  static void UpdateServerUninstallToken(const std::string& token);
  static void SetAdditionalData(const std::map<std::string, std::string>& data);
  static void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                    const std::map<std::string, std::string>& parameters);
  static std::string GetAppsFlyerId();
  // The listener goes away (its owner was destroyed): nothing is delivered to it.
  static void RemoveListener(IAttributionListener* listener);

  // A deep link opens the app: the listener hears it at the next frame boundary.
  static void OpenDeepLink(const std::string& data);
  static bool started();
  static void Reset();
};

}  // namespace Platform::StandIns
