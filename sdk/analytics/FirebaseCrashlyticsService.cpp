/*
 * Forwards crash-reporting calls to static methods of one Java class, and keeps an initialised
 * flag that turns a repeated start or stop into a logged warning. Each operation takes the same
 * path: its arguments are packed as Java values and handed to Call, which supplies the class name.
 * Starting up also tags the reports with the SDK and module versions. The forwarding operations do
 * not consult the flag, so they reach the bridge before initialisation as well.
 */
#include "sdk/analytics/FirebaseCrashlyticsService.h"

#include "framework/core/Log.h"
#include "platform/bridge/JavaBridge.h"
#include "sdk/analytics/QZCoreModules.h"

namespace VQSDK::FirebaseCrashlytics::Android {

namespace {
constexpr Vantor::LogType kLog{"VQSDK.FirebaseCrashlytics.Android", "AndroidFirebaseCrashlyticsService"};
constexpr const char* kTypeName = "AndroidFirebaseCrashlyticsService";

void Call(const char* method, std::vector<Platform::JavaValue> args = {}) {
  Platform::JavaBridge::CallStatic(AndroidFirebaseCrashlyticsService::FirebaseCrashlyticsJavaClass, method,
                                   std::move(args));
}
}  // namespace

void AndroidFirebaseCrashlyticsService::Initialize() {
  Vantor::Log::Info(VANTOR_SITE(kLog), std::string(kTypeName) + "::Initialize");
  if (m_isInitialized) {
    Vantor::Log::Warning(VANTOR_SITE(kLog), std::string("Cannot initialize service of type '") + kTypeName +
                                                "'. It's already initialized.");
    return;
  }
  // Handlers of WillInitialize still see the flag false and handlers of InitializationSucceeded
  // see it true. The version keys go out after both events.
  WillInitialize.Invoke();
  m_isInitialized = true;
  InitializationSucceeded.Invoke();
  // Version is a const char*. Without the std::string wrapper the bool overload would win, because
  // pointer to bool is a built-in conversion and outranks the user-defined one, and the key would
  // hold true.
  SetCustomKey("QZSDK Version", std::string(Mireo::VidavIzudid::QZSDKVersion::Version));
  for (auto& [module, version] : Mireo::VidavIzudid::QZCoreModules::Modules()) SetCustomKey(module, version);
}

void AndroidFirebaseCrashlyticsService::Deinitialize() {
  Vantor::Log::Info(VANTOR_SITE(kLog), std::string(kTypeName) + "::Deinitialize");
  if (!m_isInitialized) {
    Vantor::Log::Warning(VANTOR_SITE(kLog), std::string("Cannot deinitialize service of type '") + kTypeName +
                                                "'. It is not initialized.");
    return;
  }
  // Mirrors Initialize: the flag drops between the two events, and afterwards the service can be
  // initialised again.
  WillDeinitialize.Invoke();
  m_isInitialized = false;
  Deinitialized.Invoke();
}

void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, const std::string& value) {
  Call("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, int value) {
  Call("setCustomKey", {key, static_cast<int64_t>(value)});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, float value) {
  // Widening is exact, so 0.1f arrives as about 0.100000001, not as 0.1.
  Call("setCustomKey", {key, static_cast<double>(value)});
}
void AndroidFirebaseCrashlyticsService::SetCustomKey(const std::string& key, bool value) {
  Call("setCustomKey", {key, value});
}
void AndroidFirebaseCrashlyticsService::LogMessage(const std::string& message) { Call("logMessage", {message}); }
void AndroidFirebaseCrashlyticsService::SetUserId(const std::string& identifier) { Call("setUserId", {identifier}); }
void AndroidFirebaseCrashlyticsService::LogException(const std::string& description) {
  Call("logException", {description});
}
void AndroidFirebaseCrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
  Call("setCrashlyticsCollectionEnabled", {enabled});
}
void AndroidFirebaseCrashlyticsService::CrashlyticsCrash() { Call("crashTest"); }

}  // namespace VQSDK::FirebaseCrashlytics::Android
