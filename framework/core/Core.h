#pragma once
// The framework's service host. Modules register their service classes (with the
// interfaces they are found by) in their registration function; Core::Initialize creates
// and initialises them in registration order, so a module registered later may use the
// services of earlier ones from its Initialize. Everything here runs on the main thread.
//
//   Core::RegisterService<ConsentService, IConsentService>("Vantor.Privacy.ConsentService");
//   if (auto consent = Core::GetService<IConsentService>()) ...
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/core/Config.h"
#include "platform/runtime/Event.h"

namespace Vantor {

class ICoreServiceBase {
 public:
  virtual ~ICoreServiceBase() = default;
  virtual bool IsInitialized() const = 0;
  // A service fails its initialisation by throwing or by leaving IsInitialized() false.
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
};

class CoreService : public ICoreServiceBase {
 public:
  bool IsInitialized() const override { return m_isInitialized; }
  void Initialize() override { m_isInitialized = true; }
  void Deinitialize() override { m_isInitialized = false; }

 protected:
  bool m_isInitialized = false;
};

// ServiceInitializationConfigurationAttribute of a service class.
struct ServiceInitializationConfiguration {
  bool FailCoreInitializationOnServiceInitializationFail = false;
};

// The class names chosen for the standard service slots.
struct ServicesConfig {
  std::string assetsServiceType, advertsServiceType, audioServiceType, dataServiceType, localizationServiceType,
      loggerConfiguratorServiceType, pluginsServiceType, stateServiceType, storeServiceType, dateTimeServiceType;
  void Read(NodeReader& r);
};

// The host's own node, key "core_servicesFacade".
class ServicesFacadeConfigNode : public ConfigNode {
 public:
  static constexpr const char* KeyName = "core_servicesFacade";
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;

  bool initializeCoreAutomatically = true;
  std::string remoteConfigHandlerTypeName;
  bool waitForRemoteConfig = false;
  ServicesConfig servicesConfig;
  // Service class names (full or short) whose failure never fails the host.
  std::vector<std::string> ignoredInitializationFailureTypes;
};

class Core {
 public:
  static bool IsInitialized() { return s_isInitialized; }
  static bool IsInitializing() { return s_isInitializing; }
  static bool IsDeinitializing() { return s_isDeinitializing; }
  static bool IsShuttingDown() { return s_isShuttingDown; }

  static Vantor::Config& Config();

  static inline Platform::Event<> WillInitialize;
  static inline Platform::Event<> InitializationSucceeded;
  static inline Platform::Event<> InitializationFailed;
  static inline Platform::Event<> WillDeinitialize;
  static inline Platform::Event<> Deinitialized;

  using ServiceFactory = std::function<std::shared_ptr<ICoreServiceBase>()>;

  // Installs a service class, found by its own class and by each of Interfaces. A second
  // registration under the same name replaces the first.
  template <class Impl, class... Interfaces>
  static void RegisterService(std::string fullName, ServiceInitializationConfiguration configuration = {},
                              std::function<std::shared_ptr<Impl>()> factory = {}) {
    static_assert(std::is_base_of_v<ICoreServiceBase, Impl>);
    static_assert((std::is_base_of_v<Interfaces, Impl> && ...));
    Registration r;
    r.fullName = std::move(fullName);
    r.configuration = configuration;
    r.create = [factory = std::move(factory)]() -> Instance {
      std::shared_ptr<Impl> impl = factory ? factory() : std::make_shared<Impl>();
      Instance made;
      if (!impl) return made;
      made.base = impl;
      made.views[std::type_index(typeid(Impl))] = impl;
      (made.views.emplace(std::type_index(typeid(Interfaces)),
                          std::static_pointer_cast<void>(std::static_pointer_cast<Interfaces>(impl))),
       ...);
      return made;
    };
    AddRegistration(std::move(r));
  }
  static void UnregisterService(const std::string& fullName);

  // The initialised service registered for T, or none.
  template <class T>
  static std::shared_ptr<T> GetService() {
    return std::static_pointer_cast<T>(Find(std::type_index(typeid(T))));
  }

  // Creates (where needed) and initialises every registered service; `done(success)`.
  static void Initialize(std::function<void(bool)> done = {});
  static void Deinitialize(std::function<void()> done = {});
  static void ShutDown(bool clearServiceInstances, std::function<void()> done = {});
  // Runs once per process: initialises when the host node's initializeCoreAutomatically is set.
  static void TryInitializeAutomatically();

  // Back to a fresh process: services deinitialised and dropped, registrations, flags and
  // configuration cleared, event subscribers kept (tests).
  static void Reset();

 private:
  struct Instance {
    std::shared_ptr<ICoreServiceBase> base;
    std::unordered_map<std::type_index, std::shared_ptr<void>> views;
  };
  struct Registration {
    std::string fullName;
    ServiceInitializationConfiguration configuration;
    std::function<Instance()> create;
    Instance instance;
    bool live = false;  // initialised and reachable through GetService
  };
  static void AddRegistration(Registration r);
  static std::shared_ptr<void> Find(std::type_index type);
  static std::vector<Registration>& Registrations();

  static inline bool s_isInitialized = false;
  static inline bool s_isInitializing = false;
  static inline bool s_isDeinitializing = false;
  static inline bool s_isShuttingDown = false;
  static inline bool s_triedAutomatically = false;
};

}  // namespace Vantor
