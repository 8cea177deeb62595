/*
 * Turns the logger's configuration node into an ILoggerOutputConfig and rebuilds it each time the
 * framework configuration is replaced. The Read methods fill the category tables and settings;
 * Load then picks the settings for the build, checks the output type against the type registry and
 * keeps the result in m_current. The replacement callback runs Load again and passes the new and
 * old results on. The last function enters the core's outputs and this loader in the registry,
 * which calls it before its first lookup.
 */
#include "framework/core/LoggerConfigurator.h"

#include <nlohmann/json.hpp>

#include "framework/core/Core.h"
#include "framework/core/LoggerOutputs.h"
#include "framework/core/ReflectionUtility.h"

namespace Vantor {

namespace {
constexpr LogType kLog{"Vantor.Logging", "LoggerConfiguratorOutputLoader"};

// The match is exact and case-sensitive. On a miss `out` stays unwritten, so the result must be
// checked before it is used.
bool SeverityFromName(std::string_view name, Severity& out) {
  static constexpr std::pair<std::string_view, Severity> kNames[] = {{"None", Severity::None},
                                                                     {"Info", Severity::Info},
                                                                     {"Warning", Severity::Warning},
                                                                     {"Error", Severity::Error},
                                                                     {"All", Severity::All}};
  for (auto& [n, s] : kNames)
    if (n == name) {
      out = s;
      return true;
    }
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

// Each Fail call has to leave by exception: the code after it would otherwise go on with an
// out-of-range number or an unset severity.
Severity ReadSeverity(const NodeReader& reader, std::string_view field, Severity fallback) {
  if (!reader.Has(field)) return fallback;
  const auto& v = reader.object().at(std::string(field));
  constexpr const char* kExpected = "a severity (a number, or names such as \"Warning, Error\")";
  if (v.is_number_integer()) {
    int64_t n = v.get<int64_t>();
    // The upper limit is the largest int32_t, so the cast below cannot change the value. An
    // unsigned number beyond int64_t arrives here as negative and is refused too.
    if (n < 0 || n > 2147483647) reader.Fail(field, kExpected);
    return Severity(static_cast<int32_t>(n));
  }
  std::vector<std::string> names;
  if (v.is_string()) {
    std::string_view text = v.get_ref<const std::string&>();
    // For "Warning, Error" (14 characters) the first comma is at 7, giving "Warning" and start 8;
    // the rest trims to "Error" and start 15 ends the loop. Because of `<=`, a trailing comma
    // yields one more, empty name, which is refused below.
    for (size_t start = 0; start <= text.size();) {
      size_t comma = text.find(',', start);
      if (comma == std::string_view::npos) comma = text.size();
      names.emplace_back(Trim(text.substr(start, comma - start)));
      start = comma + 1;
    }
  } else if (v.is_array()) {
    for (auto& item : v) {
      if (!item.is_string()) reader.Fail(field, kExpected);
      // List entries are not trimmed, unlike the parts of a text.
      names.push_back(item.get<std::string>());
    }
  } else {
    reader.Fail(field, kExpected);
  }
  // An empty list skips the loop and gives None, not the fallback. Order and repeats of names make
  // no difference, as the bits are ORed.
  Severity s = Severity::None;
  for (auto& n : names) {
    Severity one;
    if (!SeverityFromName(n, one)) reader.Fail(field, kExpected);
    s = s | one;
  }
  return s;
}

void CategoryConfigRecord::Read(NodeReader& r) {
  r.Read("category", value.category);
  // The current value serves as the fallback, so an absent field keeps its default.
  value.logTypeFilter = ReadSeverity(r, "logTypeFilter", value.logTypeFilter);
  r.Read("minimumPriority", value.minimumPriority);
  r.Read("readOnlyCategory", value.readOnlyCategory);
}

void CategoryGroup::Read(NodeReader& r) {
  r.Read("groupName", groupName);
  r.Read("categories", categories);
}

void LoggerFilterSettings::Read(NodeReader& r) {
  r.Read("outputType", outputType);
  typeFilter = ReadSeverity(r, "typeFilter", typeFilter);
  r.Read("autogenerateCategories", autogenerateCategories);
  r.Read("disableBuiltInOutput", disableBuiltInOutput);
}

void LoggerConfiguratorConfigNode::Read(NodeReader& r) {
  r.Read("predefinedCategories", predefinedCategories);
  r.Read("customCategories", customCategories);
  r.Read("groupedCategories", groupedCategories);
  r.ReadObject("releaseSettings", releaseSettings);
  r.ReadObject("developmentSettings", developmentSettings);
  r.ReadObject("editorSettings", editorSettings);
}

// Chosen at compile time by NDEBUG, the macro that also disables assert. The reference points into
// this node and must not outlive it.
const LoggerFilterSettings& LoggerConfiguratorConfigNode::CurrentSettings() const {
#ifdef NDEBUG
  return releaseSettings;
#else
  return developmentSettings;
#endif
}

// Concatenates predefined, custom and grouped entries in that order, without merging: a category
// listed twice appears twice. Group names are dropped.
std::vector<CategoryConfig> LoggerConfiguratorConfigNode::AllCategories() const {
  std::vector<CategoryConfig> out;
  for (auto& c : predefinedCategories) out.push_back(c.value);
  for (auto& c : customCategories) out.push_back(c.value);
  for (auto& g : groupedCategories)
    for (auto& c : g.categories) out.push_back(c.value);
  return out;
}

LoggerConfiguratorOutputLoader::LoggerConfiguratorOutputLoader() {
  // The callback captures `this`. Being declared last, m_subscription is destroyed first, while
  // the members the callback uses still exist. Nothing is loaded here; m_current stays empty until
  // Load runs.
  m_subscription = Platform::Listen(Core::Config().onLoaded, [this] { OnConfigurationReplaced(); });
}

std::shared_ptr<ILoggerOutputConfig> LoggerConfiguratorOutputLoader::Load() {
  // Clearing both fields first means every early return below leaves no configuration and
  // autogeneration off.
  m_current.reset();
  m_autogenerate = false;
  auto& config = Core::Config();
  if (!config.HasKey(LoggerConfiguratorConfigNode::KeyName)) return nullptr;
  std::shared_ptr<const LoggerConfiguratorConfigNode> node;
  try {
    node = config.Get<LoggerConfiguratorConfigNode>();
  } catch (const ConfigError& e) {
    Log::Error(VANTOR_SITE(kLog), e.what());
    return nullptr;
  }
  const auto& settings = node->CurrentSettings();
  // Short names resolve as well, so "EngineConsoleOutput" finds
  // "Vantor.Logging.EngineConsoleOutput".
  if (!ReflectionUtility::Implements<ILoggerOutput>(settings.outputType)) {
    Log::ErrorFormat(VANTOR_SITE(kLog), "Logger output type '{0}' in '{1}' is not a logger output. Known outputs: {2}.",
                     settings.outputType, LoggerConfiguratorConfigNode::KeyName, "EngineConsoleOutput, ConsoleOutput");
    return nullptr;
  }
  // The new object holds its own copies of the categories and settings, so it does not depend on
  // the node's lifetime.
  m_current = std::make_shared<LoggerConfiguratorOutputConfig>(node->AllCategories(), settings);
  m_autogenerate = settings.autogenerateCategories;
  return m_current;
}

void LoggerConfiguratorOutputLoader::OnConfigurationReplaced() {
  // Must be saved before Load, which resets m_current. A null `made` with an `old` reports that
  // the configuration is gone; two nulls report nothing.
  auto old = m_current;
  auto made = Load();
  if (old || made) RaiseConfigChanged(made, old);
}

// --- The core's own registrations ---------------------------------------------------------

std::shared_ptr<ILoggerOutputConfigLoader> CreateConfiguratorLoader() {
  return std::make_shared<LoggerConfiguratorOutputLoader>();
}

// Runs inside the registry's call_once, so it may only register. A lookup from here would enter
// the same once_flag again and could deadlock.
void RegisterCoreReflectionTypes() {
  ReflectionUtility::Register<EngineConsoleOutput, ILoggerOutput>(EngineConsoleOutput::TypeName);
  ReflectionUtility::Register<ConsoleOutput, ILoggerOutput>(ConsoleOutput::TypeName);
  ReflectionUtility::Register<LoggerConfiguratorOutputLoader, ILoggerOutputConfigLoader>(
      "Vantor.Logging.LoggerConfiguratorOutputLoader");
}

}  // namespace Vantor
