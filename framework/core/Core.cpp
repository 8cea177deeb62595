/*
 * Runs the service host over one ordered list of registrations. Initialize walks the list
 * forwards, creating missing instances and starting them; a service becomes live, and so visible
 * to Find, only after it has started. Deinitialize walks backwards, so a service stops before the
 * ones registered ahead of it, which it may still be using. The list and the state flags are
 * static and have no lock, so calls must stay on one thread.
 */
#include "framework/core/Core.h"

#include <algorithm>
#include <exception>

#include "framework/core/Log.h"
#include "framework/core/ReflectionUtility.h"

namespace Vantor {

namespace {
constexpr LogType kLog{"Vantor", "Core"};

bool NamedIn(const std::vector<std::string>& names, const std::string& fullName) {
  const std::string shortName = ReflectionUtility::ShortName(fullName);
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n == fullName || n == shortName; });
}
}  // namespace

void ServicesConfig::Read(NodeReader& r) {
  r.Read("assetsServiceType", assetsServiceType);
  r.Read("advertsServiceType", advertsServiceType);
  r.Read("audioServiceType", audioServiceType);
  r.Read("dataServiceType", dataServiceType);
  r.Read("localizationServiceType", localizationServiceType);
  r.Read("loggerConfiguratorServiceType", loggerConfiguratorServiceType);
  r.Read("pluginsServiceType", pluginsServiceType);
  r.Read("stateServiceType", stateServiceType);
  r.Read("storeServiceType", storeServiceType);
  r.Read("dateTimeServiceType", dateTimeServiceType);
}

void ServicesFacadeConfigNode::Read(NodeReader& r) {
  r.Read("initializeCoreAutomatically", initializeCoreAutomatically);
  r.Read("remoteConfigHandlerTypeName", remoteConfigHandlerTypeName);
  r.Read("waitForRemoteConfig", waitForRemoteConfig);
  r.ReadObject("servicesConfig", servicesConfig);
  r.Read("ignoredInitializationFailureTypes", ignoredInitializationFailureTypes);
}

Config& Core::Config() {
  static Vantor::Config config;
  return config;
}

// Built on first use, so registering works even while other static objects are still being
// constructed.
std::vector<Core::Registration>& Core::Registrations() {
  static std::vector<Registration> registrations;
  return registrations;
}

void Core::AddRegistration(Registration r) {
  auto& all = Registrations();
  for (auto& existing : all)
    if (existing.fullName == r.fullName) {
      // The replacement keeps the old entry's place in the start order, but begins without an
      // instance and not live.
      existing = std::move(r);
      return;
    }
  all.push_back(std::move(r));
}

void Core::UnregisterService(const std::string& fullName) {
  std::erase_if(Registrations(), [&](const Registration& r) { return r.fullName == fullName; });
}

std::shared_ptr<void> Core::Find(std::type_index type) {
  for (auto& r : Registrations()) {
    // Skipping entries that are not live hides a service during its own start and stop. When two
    // live services offer the same type, the one registered first is returned.
    if (!r.live || !r.instance.base || !r.instance.base->IsInitialized()) continue;
    if (auto it = r.instance.views.find(type); it != r.instance.views.end()) return it->second;
  }
  return nullptr;
}

void Core::Initialize(std::function<void(bool)> done) {
  if (s_isInitialized || s_isInitializing) {
    // A repeated call reports the current state at once: true when the host is up, false when
    // called from within a start that is still running.
    if (done) done(s_isInitialized);
    return;
  }
  WillInitialize.Invoke();
  s_isInitializing = true;

  std::vector<std::string> ignored;
  try {
    // If the node cannot be read, the list stays empty and no failure is excused by name.
    ignored = Config().Get<ServicesFacadeConfigNode>()->ignoredInitializationFailureTypes;
  } catch (const std::exception& e) {
    Log::Error(VANTOR_SITE(kLog), e.what());
  }

  bool failed = false;
  // By index: a service's Initialize may register further services.
  for (size_t i = 0; i < Registrations().size() && !failed; ++i) {
    Registration* r = &Registrations()[i];
    if (!r->instance.base) {
      try {
        r->instance = r->create();
      } catch (const std::exception& e) {
        Log::ErrorFormat(VANTOR_SITE(kLog), "Service '{0}' could not be created: {1}", r->fullName, e.what());
      }
      r = &Registrations()[i];
    }
    std::string error;
    if (!r->instance.base) {
      error = "it could not be created";
    } else {
      // This copy keeps the service alive even if its Initialize changes the registrations.
      auto service = r->instance.base;
      try {
        if (!service->IsInitialized()) service->Initialize();
        if (!service->IsInitialized()) error = "it did not finish its initialization";
      } catch (const std::exception& e) {
        error = e.what();
      } catch (...) {
        error = "unknown exception";
      }
    }
    // Initialize may have added registrations and moved the vector's storage, so the pointer is
    // taken again before use.
    r = &Registrations()[i];
    if (error.empty()) {
      r->live = true;
      continue;
    }
    // The instance is kept, so a later Initialize tries the same object again rather than creating
    // another.
    r->live = false;
    Log::ErrorFormat(VANTOR_SITE(kLog), "Service '{0}' failed to initialize: {1}", r->fullName, error);
    // Other failures are only logged: the service stays unreachable and the loop goes on to the
    // next one.
    if (r->configuration.FailCoreInitializationOnServiceInitializationFail && !NamedIn(ignored, r->fullName))
      failed = true;
  }

  if (failed) {
    // What did start is stopped again: the host is either whole or not there.
    for (size_t i = Registrations().size(); i-- > 0;) {
      auto& r = Registrations()[i];
      if (!r.live) continue;
      r.live = false;
      try {
        r.instance.base->Deinitialize();
      } catch (const std::exception& e) {
        Log::Error(VANTOR_SITE(kLog), e.what());
      }
    }
    // Cleared before the event and the callback, so either of them may call Initialize again.
    s_isInitializing = false;
    InitializationFailed.Invoke();
    if (done) done(false);
    return;
  }
  s_isInitializing = false;
  s_isInitialized = true;
  InitializationSucceeded.Invoke();
  if (done) done(true);
}

void Core::Deinitialize(std::function<void()> done) {
  if (!s_isInitialized || s_isDeinitializing) {
    if (done) done();
    return;
  }
  WillDeinitialize.Invoke();
  s_isDeinitializing = true;
  for (size_t i = Registrations().size(); i-- > 0;) {
    auto& r = Registrations()[i];
    if (!r.live) continue;
    // Cleared before the service stops, so nobody can fetch it halfway through. Instances are
    // kept, and a later Initialize starts the same objects again.
    r.live = false;
    auto service = r.instance.base;
    try {
      service->Deinitialize();
    } catch (const std::exception& e) {
      // One service's exception is logged and the rest are still stopped.
      Log::Error(VANTOR_SITE(kLog), e.what());
    }
  }
  s_isInitialized = false;
  s_isDeinitializing = false;
  Deinitialized.Invoke();
  if (done) done();
}

void Core::ShutDown(bool clearServiceInstances, std::function<void()> done) {
  // Stays set after this call returns; only Reset clears it.
  s_isShuttingDown = true;
  Deinitialize();
  // Instances are dropped only after every live service has stopped, and the next Initialize then
  // creates new ones.
  if (clearServiceInstances)
    for (auto& r : Registrations()) r.instance = {};
  if (done) done();
}

void Core::TryInitializeAutomatically() {
  if (s_triedAutomatically) return;
  // Set before the attempt, so a failed start is not repeated automatically. If the host node
  // cannot be read, the default of true applies and the host still starts.
  s_triedAutomatically = true;
  bool automatic = true;
  try {
    automatic = Config().Get<ServicesFacadeConfigNode>()->initializeCoreAutomatically;
  } catch (const std::exception& e) {
    Log::Error(VANTOR_SITE(kLog), e.what());
  }
  if (automatic) Initialize();
}

void Core::Reset() {
  ShutDown(true);
  Registrations().clear();
  // The flags are cleared after ShutDown, which sets one of them itself.
  s_isInitialized = s_isInitializing = s_isDeinitializing = s_isShuttingDown = false;
  s_triedAutomatically = false;
  Config().Clear();
}

}  // namespace Vantor
