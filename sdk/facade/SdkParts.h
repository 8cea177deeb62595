#pragma once
// The inner parts of the SDK as the facade sees them. The facade answers safely while a
// part is missing (not yet created, or the SDK destroyed); the start sequence and the
// ad layer plug their objects in through QZSDK's instance fields.
#include <any>
#include <map>
#include <string>

namespace Mireo::VidavIzudid {

class IInterstitialMechanism {
 public:
  virtual ~IInterstitialMechanism() = default;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
};

class IRewardedMechanism {
 public:
  virtual ~IRewardedMechanism() = default;
  virtual bool IsRewardedReady(const std::string& placement) = 0;
  virtual void ShowRewarded(const std::string& placement) = 0;
};

class IBannerMechanism {
 public:
  virtual ~IBannerMechanism() = default;
  virtual void ShowBanner() = 0;
  // A user request: the banner stays hidden after the next full-screen ad.
  virtual void HideBanner() = 0;
  // A full-screen ad is about to cover the screen: hide until it ends.
  virtual void OnFullScreenAdWillShow() = 0;
};

// The mediation adapter, as far as the facade reads it.
class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual bool IsRewardedShowed() const = 0;
  virtual void StartCachingInterstitial() = 0;
};

// Analytics back end (events with typed parameters, user properties, notifications).
class IAnalyticsBridge {
 public:
  virtual ~IAnalyticsBridge() = default;
  virtual void LogEvent(const std::string& name, const std::map<std::string, std::any>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void RegisterForNotifications() {}
};

// Crash reporting (custom keys, messages, user id, exceptions, collection switch).
class ICrashReportingService {
 public:
  virtual ~ICrashReportingService() = default;
  virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
  virtual void LogMessage(const std::string& message) = 0;
  virtual void SetUserId(const std::string& identifier) = 0;
  virtual void LogException(const std::string& description) = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
};

// Records failed rewarded ads per placement.
class IAdTracker {
 public:
  virtual ~IAdTracker() = default;
  virtual void TrackNoRewardedVideo(const std::string& placement) = 0;
};

}  // namespace Mireo::VidavIzudid
