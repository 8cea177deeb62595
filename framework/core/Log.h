#pragma once
// The framework's filtered logger. Every module logs through the static front `Log`;
// the one `Logger` behind it sends each message to its outputs, and each output's
// configuration filters by severity and by category (a dotted path such as
// "Vantor.CrossPromo.AdQueue.Advance"). The most specific listed category that matches a
// message decides. Categories come from the calling site, which C++ cannot discover by
// itself: callers name it with a LogSite (VANTOR_SITE fills in the method).
//
//   static constexpr Vantor::LogType kLog{"Vantor.CrossPromo", "AdQueue"};
//   Log::Warning(VANTOR_SITE(kLog), "queue is empty");
//   Log::InfoFormat(VANTOR_SITE(kLog), "{0} ads in '{1}'", count, placement);
//
// Log calls are safe from any thread: the output list is an immutable snapshot that
// configuration changes replace atomically.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform {
class SceneObject;
}

namespace Vantor {

enum class Severity : int32_t { None = 0, Info = 1, Warning = 2, Error = 4, All = 7 };
constexpr Severity operator|(Severity a, Severity b) { return Severity(int32_t(a) | int32_t(b)); }
constexpr Severity operator&(Severity a, Severity b) { return Severity(int32_t(a) & int32_t(b)); }
constexpr bool Intersects(Severity a, Severity b) { return (int32_t(a) & int32_t(b)) != 0; }
// Every bit set: the filter that lets everything through.
constexpr Severity kAllSeverityBits = Severity(2147483647);
// "Info", "Warning, Error", "All", "None"; undefined bits print as the number.
std::string ToString(Severity severity);

// The engine object a console line is linked to, or none.
using LogContext = const Platform::SceneObject*;

// Where a message was logged from: the namespace (dotted), the type and the method.
struct LogSite {
  std::string_view nameSpace;
  std::string_view typeName;
  std::string_view method;
  bool empty() const { return typeName.empty(); }
};
// A type's half of a site, kept as a constant in the logging class.
struct LogType {
  std::string_view nameSpace;
  std::string_view typeName;
  constexpr LogSite At(std::string_view method) const { return {nameSpace, typeName, method}; }
};
#define VANTOR_SITE(logType) (logType).At(__func__)

// The categories derived from a site: every dotted prefix of namespace.type.method,
// shortest first; a type without namespace gives the type name alone.
std::vector<std::string> DeriveCategories(const LogSite& site);

// The same categories kept as one path and the lengths of its prefixes, so matching a
// message against a category table allocates once.
struct DerivedCategories {
  std::string path;
  std::vector<size_t> prefixLengths;  // shortest first
  bool empty() const { return prefixLengths.empty(); }
  bool Contains(std::string_view category) const;
  static DerivedCategories From(const LogSite& site);
};

struct CategoryConfig {
  std::string category;
  Severity logTypeFilter = kAllSeverityBits;
  uint32_t minimumPriority = 0;
  bool readOnlyCategory = false;  // for editing tools; no effect on filtering

  static Severity EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError);
  static Severity EvaluateSeverityFilter(std::span<const bool, 3> flags);
};

class ILoggerOutput {
 public:
  virtual ~ILoggerOutput() = default;
  virtual void Log(const std::string& message, uint32_t priority, Severity severity, LogContext context) = 0;
  virtual void Log(const std::string& message, uint32_t priority, Severity severity) = 0;
};

class ILoggerOutputConfig {
 public:
  virtual ~ILoggerOutputConfig() = default;
  // Absent: no category filtering.
  virtual const std::vector<CategoryConfig>* Categories() const = 0;
  virtual Severity TypeFilter() const = 0;
  // Registered type name of the output class (see ReflectionUtility), e.g. "EngineConsoleOutput".
  virtual std::string OutputProviderType() const = 0;
  virtual bool DisableBuiltInOutput() const = 0;
  // Full class name shown in warnings; the dynamic type's name by default.
  virtual std::string FullTypeName() const;
};

class DefaultOutputConfig : public ILoggerOutputConfig {
 public:
  const std::vector<CategoryConfig>* Categories() const override { return nullptr; }
  Severity TypeFilter() const override { return kAllSeverityBits; }
  std::string OutputProviderType() const override;
  bool DisableBuiltInOutput() const override { return false; }
};

// A fixed configuration, for code that sets its outputs up itself (and tests).
class StaticOutputConfig : public ILoggerOutputConfig {
 public:
  std::optional<std::vector<CategoryConfig>> categories;
  Severity typeFilter = kAllSeverityBits;
  std::string outputProviderType;
  bool disableBuiltInOutput = false;

  const std::vector<CategoryConfig>* Categories() const override { return categories ? &*categories : nullptr; }
  Severity TypeFilter() const override { return typeFilter; }
  std::string OutputProviderType() const override { return outputProviderType; }
  bool DisableBuiltInOutput() const override { return disableBuiltInOutput; }
};

struct OutputConfiguration {
  std::shared_ptr<ILoggerOutputConfig> config;
  std::shared_ptr<ILoggerOutput> output;
  std::vector<CategoryConfig> sortedCategories;  // deepest first, no duplicate names
};

// Format text with arguments; formatted only for outputs that show the message.
struct MessageArgs {
  std::string format;
  std::vector<std::string> parameters;
  std::string GetMessage() const;
};
// Composite formatting: "{0}", "{1}" ... replaced by the arguments ("{0:X}" ignores the
// part after the colon), "{{" and "}}" are literal braces.
std::string FormatComposite(std::string_view format, std::span<const std::string> args);

// Text of a format argument.
inline std::string ToLogText(std::string_view s) { return std::string(s); }
inline std::string ToLogText(const std::string& s) { return s; }
inline std::string ToLogText(const char* s) { return s ? s : ""; }
inline std::string ToLogText(bool b) { return b ? "True" : "False"; }
std::string ToLogText(double d);
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string ToLogText(T v) { return std::to_string(v); }
inline std::string ToLogText(float f) { return ToLogText(static_cast<double>(f)); }
template <class T>
requires requires(const T& t) { ToString(t); }
std::string ToLogText(const T& v) { return ToString(v); }

class ILoggerOutputConfigLoader {
 public:
  virtual ~ILoggerOutputConfigLoader() = default;
  using ChangedHandler = std::function<void(std::shared_ptr<ILoggerOutputConfig> newConfig,
                                            std::shared_ptr<ILoggerOutputConfig> oldConfig)>;
  // Raised when the loader's configuration changed (LoggerOutputConfigChangedFrom).
  void SetConfigChangedHandler(ChangedHandler handler) { m_changed = std::move(handler); }
  virtual bool AutogenerateCategories() const = 0;
  virtual std::shared_ptr<ILoggerOutputConfig> Load() = 0;

 protected:
  void RaiseConfigChanged(std::shared_ptr<ILoggerOutputConfig> newConfig,
                          std::shared_ptr<ILoggerOutputConfig> oldConfig) {
    if (m_changed) m_changed(std::move(newConfig), std::move(oldConfig));
  }

 private:
  ChangedHandler m_changed;
};

class Logger;

// Finds the configuration loaders (an explicit registry: C++ has no type discovery) and
// feeds their configurations to the logger.
class LoggerOutputInitializer {
 public:
  using LoaderFactory = std::function<std::shared_ptr<ILoggerOutputConfigLoader>()>;
  // The program's loaders, in registration order. The framework registers its
  // configuration-node loader itself.
  static void RegisterLoader(std::string name, LoaderFactory factory);
  static std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> CreateRegisteredLoaders();

  LoggerOutputInitializer(Logger& logger, std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders);
  void LoadOutputsConfigs();
  const std::vector<std::shared_ptr<ILoggerOutputConfigLoader>>& loaders() const { return m_loaders; }

 private:
  void OnConfigChanged(std::shared_ptr<ILoggerOutputConfig> newConfig, std::shared_ptr<ILoggerOutputConfig> oldConfig);
  Logger& m_logger;
  std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> m_loaders;
};

class Logger {
 public:
  static constexpr uint32_t DefaultPriority = 0;
  using MessageBuilder = std::function<std::string()>;

  // Only the built-in output; LoadOutputsConfigs() adds the loaders' configurations.
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Runs the loaders (the registered ones unless given).
  void LoadOutputsConfigs();
  void LoadOutputsConfigs(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders);

  void Log(std::string_view message, uint32_t priority, Severity severity, const LogSite& site = {},
           LogContext context = nullptr);
  void Log(const MessageBuilder& builder, uint32_t priority, Severity severity, const LogSite& site = {},
           LogContext context = nullptr);
  void LogFormat(const MessageArgs& args, uint32_t priority, Severity severity, const LogSite& site = {},
                 LogContext context = nullptr);

  bool CanDisplayLog(Severity severity, uint32_t priority = DefaultPriority, const LogSite& site = {}) const;
  bool CanDisplayLog(const ILoggerOutputConfig& config, Severity severity, uint32_t priority = DefaultPriority,
                     const LogSite& site = {}) const;

  void AddConfig(std::shared_ptr<ILoggerOutputConfig> config);
  void RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config);

  bool AutogenerateCategories() const { return m_autogenerate.load(); }
  void SetAutogenerateCategories(bool on) { m_autogenerate.store(on); }

  // Read-only views for tools and tests.
  std::vector<std::shared_ptr<const OutputConfiguration>> ActiveConfigurations() const;
  std::shared_ptr<const OutputConfiguration> DefaultOutputConfiguration() const;
  std::shared_ptr<const OutputConfiguration> BuiltInOutputConfiguration() const { return m_builtIn; }

 private:
  struct State {
    std::vector<std::shared_ptr<const OutputConfiguration>> active;
    std::shared_ptr<const OutputConfiguration> defaultConfiguration;
  };
  std::shared_ptr<const OutputConfiguration> ProcessConfig(const std::shared_ptr<ILoggerOutputConfig>& config,
                                                           const State& state);
  static std::shared_ptr<const OutputConfiguration> DefaultFor(
      const std::vector<std::shared_ptr<const OutputConfiguration>>& active,
      const std::shared_ptr<const OutputConfiguration>& builtIn);
  bool CanDisplay(const OutputConfiguration* configuration, uint32_t priority, Severity severity, const LogSite& site,
                  std::optional<DerivedCategories>& categories) const;
  template <class Text>
  void Dispatch(uint32_t priority, Severity severity, const LogSite& site, LogContext context, Text&& text);

  std::shared_ptr<const OutputConfiguration> m_builtIn;
  std::atomic<std::shared_ptr<const State>> m_state;
  std::mutex m_writeMutex;  // serialises configuration changes; log calls never take it
  std::atomic<bool> m_autogenerate{true};
  std::unique_ptr<LoggerOutputInitializer> m_initializer;
};

// The static front. The logger is created on first use; it is published before its
// configuration loads, so a message logged while loading goes to the built-in output.
class Log {
 public:
  using MessageBuilder = Logger::MessageBuilder;

  static Logger& logger();
  static bool IsCreated();
  static bool IsConstructing();

  template <class C>
  static constexpr bool ContextPointer = std::is_pointer_v<C>&& std::is_convertible_v<C, LogContext>;

  static void Info(const LogSite& site, std::string_view message, uint32_t priority = 0, LogContext context = nullptr) {
    logger().Log(message, priority, Severity::Info, site, context);
  }
  static void Warning(const LogSite& site, std::string_view message, uint32_t priority = 0,
                      LogContext context = nullptr) {
    logger().Log(message, priority, Severity::Warning, site, context);
  }
  static void Error(const LogSite& site, std::string_view message, uint32_t priority = 0,
                    LogContext context = nullptr) {
    logger().Log(message, priority, Severity::Error, site, context);
  }
  static void Info(const LogSite& site, const MessageBuilder& build, uint32_t priority = 0,
                   LogContext context = nullptr) {
    logger().Log(build, priority, Severity::Info, site, context);
  }
  static void Warning(const LogSite& site, const MessageBuilder& build, uint32_t priority = 0,
                      LogContext context = nullptr) {
    logger().Log(build, priority, Severity::Warning, site, context);
  }
  static void Error(const LogSite& site, const MessageBuilder& build, uint32_t priority = 0,
                    LogContext context = nullptr) {
    logger().Log(build, priority, Severity::Error, site, context);
  }
  // Without a site the message carries no categories: only severity filters apply.
  static void Info(std::string_view message, uint32_t priority = 0) { Info(LogSite{}, message, priority); }
  static void Warning(std::string_view message, uint32_t priority = 0) { Warning(LogSite{}, message, priority); }
  static void Error(std::string_view message, uint32_t priority = 0) { Error(LogSite{}, message, priority); }

  template <class... A>
  static void InfoFormat(const LogSite& site, std::string_view format, const A&... args) {
    Format(site, 0, Severity::Info, nullptr, format, args...);
  }
  template <class... A>
  static void InfoFormat(const LogSite& site, uint32_t priority, std::string_view format, const A&... args) {
    Format(site, priority, Severity::Info, nullptr, format, args...);
  }
  template <class... A>
  static void WarningFormat(const LogSite& site, std::string_view format, const A&... args) {
    Format(site, 0, Severity::Warning, nullptr, format, args...);
  }
  template <class... A>
  static void WarningFormat(const LogSite& site, uint32_t priority, std::string_view format, const A&... args) {
    Format(site, priority, Severity::Warning, nullptr, format, args...);
  }
  template <class... A>
  static void ErrorFormat(const LogSite& site, std::string_view format, const A&... args) {
    Format(site, 0, Severity::Error, nullptr, format, args...);
  }
  template <class... A>
  static void ErrorFormat(const LogSite& site, uint32_t priority, std::string_view format, const A&... args) {
    Format(site, priority, Severity::Error, nullptr, format, args...);
  }

  // The same with the engine object the console links the message to.
  template <class C, class... A>
  requires ContextPointer<C>
  static void InfoFormat(const LogSite& site, C context, std::string_view format, const A&... args) {
    Format(site, 0, Severity::Info, context, format, args...);
  }
  template <class C, class... A>
  requires ContextPointer<C>
  static void InfoFormat(const LogSite& site, uint32_t priority, C context, std::string_view format, const A&... args) {
    Format(site, priority, Severity::Info, context, format, args...);
  }
  template <class C, class... A>
  requires ContextPointer<C>
  static void WarningFormat(const LogSite& site, C context, std::string_view format, const A&... args) {
    Format(site, 0, Severity::Warning, context, format, args...);
  }
  template <class C, class... A>
  requires ContextPointer<C>
  static void WarningFormat(const LogSite& site, uint32_t priority, C context, std::string_view format,
                            const A&... args) {
    Format(site, priority, Severity::Warning, context, format, args...);
  }
  template <class C, class... A>
  requires ContextPointer<C>
  static void ErrorFormat(const LogSite& site, C context, std::string_view format, const A&... args) {
    Format(site, 0, Severity::Error, context, format, args...);
  }
  template <class C, class... A>
  requires ContextPointer<C>
  static void ErrorFormat(const LogSite& site, uint32_t priority, C context, std::string_view format,
                          const A&... args) {
    Format(site, priority, Severity::Error, context, format, args...);
  }

  static bool CanDisplayLog(Severity severity, uint32_t priority = 0) {
    return logger().CanDisplayLog(severity, priority);
  }
  static bool CanDisplayLog(const ILoggerOutputConfig& config, Severity severity, uint32_t priority = 0) {
    return logger().CanDisplayLog(config, severity, priority);
  }
  static void AddConfig(std::shared_ptr<ILoggerOutputConfig> config) { logger().AddConfig(std::move(config)); }
  static void RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config) { logger().RemoveConfig(config); }
  static bool AutogenerateCategories() { return logger().AutogenerateCategories(); }
  static void SetAutogenerateCategories(bool on) { logger().SetAutogenerateCategories(on); }

 private:
  template <class... A>
  static void Format(const LogSite& site, uint32_t priority, Severity severity, LogContext context,
                     std::string_view format, const A&... args) {
    // Arguments become text only when some output shows the message.
    logger().Log(
        [&]() -> std::string {
          const std::string texts[] = {std::string(), ToLogText(args)...};
          return FormatComposite(format, std::span<const std::string>(texts + 1, sizeof...(A)));
        },
        priority, severity, site, context);
  }
};

}  // namespace Vantor
