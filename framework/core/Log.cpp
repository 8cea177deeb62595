/*
 * Filters each message against a list of output configurations and hands its text to the outputs
 * that accept it. Log calls read one snapshot of that list, while adding or removing a
 * configuration builds a changed copy under a mutex and stores it in one step. Category tables are
 * sorted once, when a configuration is added, so that the first match during filtering is the most
 * specific one. Loaders supply configurations at start-up and swap them later through a change
 * handler. The static front creates the logger on demand and runs the loaders after publishing it.
 */
#include "framework/core/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "framework/core/EnumText.h"
#include "framework/core/LoggerOutputs.h"
#include "framework/core/ReflectionUtility.h"

namespace Vantor {

namespace {
constexpr LogType kLoggerLog{"Vantor.Logging", "Logger"};

// Since 7 is itself a member, the three severities together print as "All" rather than as a list.
// kAllSeverityBits has further bits without names and prints as its number.
constexpr EnumMember kSeverityMembers[] = {{0, "None"}, {1, "Info"}, {2, "Warning"}, {4, "Error"}, {7, "All"}};

// The registered full name an output type name stands for; unknown names stay as given.
std::string ResolvedOutputType(const std::string& name) {
  return ReflectionUtility::GetTypeIncludingFormerNames(name).value_or(name);
}

// Counts dotted segments: "" gives 0, "Vantor" gives 1 and "Vantor.CrossPromo" gives 2.
// ProcessConfig sorts by this number.
size_t Depth(const std::string& category) {
  if (category.empty()) return 0;
  return static_cast<size_t>(std::count(category.begin(), category.end(), '.')) + 1;
}
}  // namespace

std::string ToString(Severity severity) { return FlagsToString(static_cast<uint32_t>(severity), kSeverityMembers); }

// Stream formatting keeps six significant digits by default and drops trailing zeros: 0.5 gives
// "0.5", where std::to_string would give "0.500000".
std::string ToLogText(double d) {
  std::ostringstream s;
  s << d;
  return s.str();
}

std::vector<std::string> DeriveCategories(const LogSite& site) {
  DerivedCategories d = DerivedCategories::From(site);
  std::vector<std::string> out;
  for (size_t length : d.prefixLengths) out.push_back(d.path.substr(0, length));
  return out;
}

// Records where each dotted prefix ends instead of copying it. "Vantor.CrossPromo", "AdQueue" and
// "Advance" give one path with the lengths 6, 17, 25 and 33. A site without a type yields no
// categories, and one without a namespace ignores its method.
DerivedCategories DerivedCategories::From(const LogSite& site) {
  DerivedCategories d;
  if (site.typeName.empty()) return d;
  if (site.nameSpace.empty()) {
    d.path = site.typeName;
    d.prefixLengths.push_back(d.path.size());
    return d;
  }
  // The extra 2 is for the dots that join the three parts.
  d.path.reserve(site.nameSpace.size() + site.typeName.size() + site.method.size() + 2);
  d.path.append(site.nameSpace).append(".").append(site.typeName);
  if (!site.method.empty()) d.path.append(".").append(site.method);
  for (size_t i = d.path.find('.'); i != std::string::npos; i = d.path.find('.', i + 1)) d.prefixLengths.push_back(i);
  // The search above records only ends that are followed by a dot, so the full path is added here.
  d.prefixLengths.push_back(d.path.size());
  return d;
}

// Only whole segments match: for the path "Vantor.CrossPromo.AdQueue", "Vantor.Cross" is a textual
// prefix, but its length 12 is not in the list.
bool DerivedCategories::Contains(std::string_view category) const {
  for (size_t length : prefixLengths)
    if (length == category.size() && std::string_view(path).substr(0, length) == category) return true;
  return false;
}

Severity CategoryConfig::EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
  Severity s = Severity::None;
  if (logInfo) s = s | Severity::Info;
  if (logWarning) s = s | Severity::Warning;
  if (logError) s = s | Severity::Error;
  return s;
}

Severity CategoryConfig::EvaluateSeverityFilter(std::span<const bool, 3> flags) {
  return EvaluateSeverityFilter(flags[0], flags[1], flags[2]);
}

std::string ILoggerOutputConfig::FullTypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler returns a malloc'd buffer that the caller owns, hence free; on failure the
  // pointer is null, which free accepts.
  std::free(demangled);
  // Dotted like every other name the framework prints.
  std::string dotted;
  dotted.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted.push_back('.');
      ++i;
    } else {
      dotted.push_back(name[i]);
    }
  }
  name = std::move(dotted);
  return name;
}

std::string DefaultOutputConfig::OutputProviderType() const { return EngineConsoleOutput::TypeName; }

// Scans once from left to right and never rescans inserted arguments, so braces inside an argument
// stay as they are. With "12" and "30", "{0:X} of {1}" gives "12 of 30", and "{{0}}" gives "{0}".
// Text such as "{name}" or an unclosed brace is copied unchanged.
std::string FormatComposite(std::string_view format, std::span<const std::string> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{') {
      if (i + 1 < format.size() && format[i + 1] == '{') {
        out.push_back('{');
        ++i;
        continue;
      }
      size_t close = format.find('}', i);
      if (close != std::string_view::npos) {
        std::string_view inner = format.substr(i + 1, close - i - 1);
        std::string_view digits = inner.substr(0, inner.find_first_of(",:"));
        bool numeric =
            !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; });
        if (numeric) {
          size_t index = std::stoul(std::string(digits));
          // An index beyond the arguments inserts nothing, yet the placeholder is still consumed.
          if (index < args.size()) out += args[index];
          i = close;
          continue;
        }
      }
    } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out.push_back('}');
      ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string MessageArgs::GetMessage() const { return FormatComposite(format, parameters); }

// --- Logger --------------------------------------------------------------------------

Logger::Logger() {
  auto builtIn = std::make_shared<OutputConfiguration>();
  builtIn->config = std::make_shared<DefaultOutputConfig>();
  builtIn->output = ReflectionUtility::CreateInstance<ILoggerOutput>(EngineConsoleOutput::TypeName);
  // Direct construction is the fallback when the registry yields no instance, so the built-in
  // configuration has an output either way.
  if (!builtIn->output) builtIn->output = std::make_shared<EngineConsoleOutput>();
  m_builtIn = builtIn;
  auto state = std::make_shared<State>();
  state->active.push_back(m_builtIn);
  state->defaultConfiguration = m_builtIn;
  m_state.store(state);
}

Logger::~Logger() = default;

void Logger::LoadOutputsConfigs() { LoadOutputsConfigs(LoggerOutputInitializer::CreateRegisteredLoaders()); }

void Logger::LoadOutputsConfigs(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders) {
  m_initializer = std::make_unique<LoggerOutputInitializer>(*this, std::move(loaders));
  m_initializer->LoadOutputsConfigs();
}

// Builds the immutable entry for a configuration, or returns null if that same object is already
// active. Callers hold m_writeMutex; the warnings logged here still get through because logging
// reads the current snapshot without taking that mutex.
std::shared_ptr<const OutputConfiguration> Logger::ProcessConfig(const std::shared_ptr<ILoggerOutputConfig>& config,
                                                                 const State& state) {
  for (auto& c : state.active)
    if (c->config == config) {
      Log("You are trying to load already loaded config.", DefaultPriority, Severity::Warning, VANTOR_SITE(kLoggerLog));
      return nullptr;
    }
  auto made = std::make_shared<OutputConfiguration>();
  made->config = config;
  // One output object per output class, shared by every configuration naming it, also
  // when one names it by its short or a former name and another by its full name.
  const std::string type = config->OutputProviderType();
  const std::string resolved = ResolvedOutputType(type);
  std::vector<std::shared_ptr<const OutputConfiguration>> candidates = state.active;
  // The built-in entry may have been removed from the active list, but its output object must
  // still be found and shared.
  candidates.push_back(m_builtIn);
  for (auto& c : candidates)
    if (c->output && ResolvedOutputType(c->config->OutputProviderType()) == resolved) {
      made->output = c->output;
      break;
    }
  if (!made->output) {
    made->output = ReflectionUtility::CreateInstance<ILoggerOutput>(type);
    // The entry is kept even without an output. Dispatch skips it, while its filters and its
    // DisableBuiltInOutput setting still count.
    if (!made->output)
      Log("Output type '" + type + "' of output config '" + config->FullTypeName() +
              "' is not a registered logger output. Its messages are dropped.",
          DefaultPriority, Severity::Error, VANTOR_SITE(kLoggerLog));
  }
  if (const auto* categories = config->Categories()) {
    made->sortedCategories = *categories;
    // Deepest first lets CanDisplay stop at the first match. The sort is stable, so entries with
    // the same name keep their configured order and the first one listed wins.
    std::stable_sort(
        made->sortedCategories.begin(), made->sortedCategories.end(),
        [](const CategoryConfig& a, const CategoryConfig& b) { return Depth(a.category) > Depth(b.category); });
    std::map<std::string, int> counts;
    std::vector<std::string> duplicated;
    // Comparing with exactly 2 reports a name once, even if it is listed three or more times.
    for (auto& c : made->sortedCategories)
      if (++counts[c.category] == 2) duplicated.push_back(c.category);
    if (!duplicated.empty()) {
      std::string text = "Output config '" + config->FullTypeName() + "' contains duplicate categories:\n";
      for (auto& name : duplicated) text += name + "\n";
      text +=
          "First found category will be used and duplicates will be removed. Remove duplicates from config to get "
          "rid of this warning.";
      Log(text, DefaultPriority, Severity::Warning, VANTOR_SITE(kLoggerLog));
      std::map<std::string, bool> seen;
      // exchange returns false at the first sight of a name, which keeps that entry, and true for
      // later ones, which are erased.
      std::erase_if(made->sortedCategories,
                    [&](const CategoryConfig& c) { return std::exchange(seen[c.category], true); });
    }
  }
  return made;
}

// Picks the configuration that answers CanDisplayLog when the caller names none: the first active
// one that replaces the built-in output, otherwise the built-in one.
std::shared_ptr<const OutputConfiguration> Logger::DefaultFor(
    const std::vector<std::shared_ptr<const OutputConfiguration>>& active,
    const std::shared_ptr<const OutputConfiguration>& builtIn) {
  for (auto& c : active)
    if (c->config->DisableBuiltInOutput()) return c;
  return builtIn;
}

// Copies the current state, changes the copy and publishes it, so a message being dispatched
// finishes on the old list. The mutex keeps two writers from starting at the same state and losing
// one change. A null or already active configuration leaves the state untouched.
void Logger::AddConfig(std::shared_ptr<ILoggerOutputConfig> config) {
  if (!config) return;
  std::lock_guard lock(m_writeMutex);
  auto current = m_state.load();
  auto processed = ProcessConfig(config, *current);
  if (!processed) return;
  auto next = std::make_shared<State>(*current);
  if (config->DisableBuiltInOutput()) std::erase(next->active, m_builtIn);
  next->active.push_back(processed);
  next->defaultConfiguration = DefaultFor(next->active, m_builtIn);
  m_state.store(next);
}

void Logger::RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config) {
  if (!config) return;
  std::lock_guard lock(m_writeMutex);
  auto current = m_state.load();
  auto it = std::find_if(current->active.begin(), current->active.end(), [&](auto& c) { return c->config == config; });
  if (it == current->active.end()) return;
  auto next = std::make_shared<State>(*current);
  // The iterator points into the old list; the copy has the same order, so its offset is used
  // instead.
  next->active.erase(next->active.begin() + (it - current->active.begin()));
  // The built-in output returns only when the last configuration that disabled it is gone. With
  // two of them active, removing one leaves it off.
  if (config->DisableBuiltInOutput() &&
      std::none_of(next->active.begin(), next->active.end(), [](auto& c) { return c->config->DisableBuiltInOutput(); }))
    next->active.push_back(m_builtIn);
  next->defaultConfiguration = DefaultFor(next->active, m_builtIn);
  m_state.store(next);
}

std::vector<std::shared_ptr<const OutputConfiguration>> Logger::ActiveConfigurations() const {
  return m_state.load()->active;
}

std::shared_ptr<const OutputConfiguration> Logger::DefaultOutputConfiguration() const {
  return m_state.load()->defaultConfiguration;
}

// Applies the severity filter first, then the first matching category entry; a message no entry
// matches is shown. Priority counts only within a matching entry. If "Vantor" admits errors only
// and "Vantor.CrossPromo" admits everything from priority 2, an Info message from AdQueue in
// Vantor.CrossPromo passes at priority 3 and is hidden at 1, because the deeper entry decides
// alone.
bool Logger::CanDisplay(const OutputConfiguration* configuration, uint32_t priority, Severity severity,
                        const LogSite& site, std::optional<DerivedCategories>& categories) const {
  if (!configuration) return true;
  if (!Intersects(severity, configuration->config->TypeFilter())) return false;
  if (configuration->sortedCategories.empty()) return true;
  if (!categories) {
    if (!AutogenerateCategories()) return true;
    // Derived once per message and shared by every output that asks.
    categories = DerivedCategories::From(site);
  }
  if (categories->empty()) return true;
  for (auto& entry : configuration->sortedCategories)
    if (categories->Contains(entry.category))
      return Intersects(severity, entry.logTypeFilter) && priority >= entry.minimumPriority;
  return true;
}

bool Logger::CanDisplayLog(Severity severity, uint32_t priority, const LogSite& site) const {
  auto state = m_state.load();
  std::optional<DerivedCategories> categories;
  return CanDisplay(state->defaultConfiguration.get(), priority, severity, site, categories);
}

// The configuration is found by address among the active ones. One that is not active leaves match
// null, and CanDisplay answers true for null.
bool Logger::CanDisplayLog(const ILoggerOutputConfig& config, Severity severity, uint32_t priority,
                           const LogSite& site) const {
  auto state = m_state.load();
  const OutputConfiguration* match = nullptr;
  for (auto& c : state->active)
    if (c->config.get() == &config) match = c.get();
  std::optional<DerivedCategories> categories;
  return CanDisplay(match, priority, severity, site, categories);
}

// Calls text() once for each accepting output, so a message builder runs twice when two outputs
// show the message and not at all when none does. No lock is taken here, so an output can be
// entered from several threads at once.
template <class Text>
void Logger::Dispatch(uint32_t priority, Severity severity, const LogSite& site, LogContext context, Text&& text) {
  auto state = m_state.load();  // one snapshot for the whole message
  std::optional<DerivedCategories> categories;
  for (auto& c : state->active) {
    if (!c->output || !CanDisplay(c.get(), priority, severity, site, categories)) continue;
    c->output->Log(text(), priority, severity, context);
  }
}

void Logger::Log(std::string_view message, uint32_t priority, Severity severity, const LogSite& site,
                 LogContext context) {
  Dispatch(priority, severity, site, context, [&] { return std::string(message); });
}

void Logger::Log(const MessageBuilder& builder, uint32_t priority, Severity severity, const LogSite& site,
                 LogContext context) {
  // Calling an empty std::function throws, so a missing builder logs an empty message instead.
  Dispatch(priority, severity, site, context, [&] { return builder ? builder() : std::string(); });
}

void Logger::LogFormat(const MessageArgs& args, uint32_t priority, Severity severity, const LogSite& site,
                       LogContext context) {
  Dispatch(priority, severity, site, context, [&] { return args.GetMessage(); });
}

// --- Loader discovery ----------------------------------------------------------------

namespace {
struct LoaderRegistry {
  std::mutex mutex;
  std::vector<std::pair<std::string, LoggerOutputInitializer::LoaderFactory>> loaders;
};
}  // namespace

// The framework's own loader (LoggerConfigurator.cpp).
std::shared_ptr<ILoggerOutputConfigLoader> CreateConfiguratorLoader();

// The registry is created on first use and never freed, so it works during static initialisation
// and destruction alike. The framework's own loader is always the first entry.
static LoaderRegistry& Loaders() {
  static LoaderRegistry* r = [] {
    auto* reg = new LoaderRegistry;
    reg->loaders.emplace_back("Vantor.Logging.LoggerConfiguratorOutputLoader", &CreateConfiguratorLoader);
    return reg;
  }();
  return *r;
}

// A name already registered has its factory replaced in place and keeps its position. Loaders
// created earlier are not affected.
void LoggerOutputInitializer::RegisterLoader(std::string name, LoaderFactory factory) {
  auto& r = Loaders();
  std::lock_guard lock(r.mutex);
  for (auto& [n, f] : r.loaders)
    if (n == name) {
      f = std::move(factory);
      return;
    }
  r.loaders.emplace_back(std::move(name), std::move(factory));
}

std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> LoggerOutputInitializer::CreateRegisteredLoaders() {
  // Factories are copied under the lock and run after it is released, so a factory may itself call
  // RegisterLoader without deadlocking.
  std::vector<LoaderFactory> factories;
  {
    auto& r = Loaders();
    std::lock_guard lock(r.mutex);
    for (auto& [n, f] : r.loaders) factories.push_back(f);
  }
  std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> out;
  for (auto& f : factories)
    if (auto loader = f()) out.push_back(std::move(loader));
  return out;
}

LoggerOutputInitializer::LoggerOutputInitializer(Logger& logger,
                                                 std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders)
    : m_logger(logger), m_loaders(std::move(loaders)) {}

void LoggerOutputInitializer::LoadOutputsConfigs() {
  if (m_loaders.empty()) {
    // Configurations can still be added by code, and their category tables need derived categories
    // to have any effect.
    m_logger.SetAutogenerateCategories(true);
    return;
  }
  bool autogenerate = false;
  for (auto& loader : m_loaders) {
    // Set before Load so that a change raised during loading is not lost.
    loader->SetConfigChangedHandler([this](auto newConfig, auto oldConfig) { OnConfigChanged(newConfig, oldConfig); });
    if (auto config = loader->Load()) {
      m_logger.AddConfig(config);
      // Only a loader that delivered a configuration is asked here, and one yes is enough.
      autogenerate = autogenerate || loader->AutogenerateCategories();
    }
  }
  m_logger.SetAutogenerateCategories(autogenerate);
}

// Removal comes first so that a loader may pass the same object as old and new; adding it while
// still active would be refused as already loaded. The two steps publish separate snapshots, so a
// message logged between them sees neither configuration. Either pointer may be null, for a plain
// addition or removal.
void LoggerOutputInitializer::OnConfigChanged(std::shared_ptr<ILoggerOutputConfig> newConfig,
                                              std::shared_ptr<ILoggerOutputConfig> oldConfig) {
  if (oldConfig) m_logger.RemoveConfig(oldConfig);
  if (newConfig) m_logger.AddConfig(newConfig);
  bool autogenerate = false;
  for (auto& loader : m_loaders) autogenerate = autogenerate || loader->AutogenerateCategories();
  m_logger.SetAutogenerateCategories(autogenerate);
}

// --- Static front ----------------------------------------------------------------------

namespace {
std::atomic<Logger*> s_logger{nullptr};
std::atomic<bool> s_constructing{false};
std::mutex s_createMutex;
}  // namespace

Logger& Log::logger() {
  // The usual path takes no lock: acquire pairs with the release store below, so a thread that
  // sees the pointer also sees the finished object.
  if (Logger* l = s_logger.load(std::memory_order_acquire)) return *l;
  std::unique_lock lock(s_createMutex);
  // Another thread may have created the logger while this one waited for the mutex.
  if (Logger* l = s_logger.load(std::memory_order_acquire)) return *l;
  s_constructing = true;
  // Lives for the process; published before the loaders run so that a message logged
  // while they load reaches the built-in output instead of building a second logger.
  auto* made = new Logger();
  s_logger.store(made, std::memory_order_release);
  // Threads waiting here can go on with the built-in output instead of waiting for the loaders to
  // finish.
  lock.unlock();
  made->LoadOutputsConfigs();
  s_constructing = false;
  return *made;
}

// This already returns true while the loaders run; IsConstructing tells that phase apart.
bool Log::IsCreated() { return s_logger.load() != nullptr; }
bool Log::IsConstructing() { return s_constructing.load(); }

}  // namespace Vantor
