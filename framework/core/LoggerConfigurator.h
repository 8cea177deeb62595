#pragma once
// The logger's configuration from the framework configuration (node
// "core_loggerConfigurator"): category tables and, per build kind, the output, the
// severity filter and whether categories are derived from the calling site.
//
//   "core_loggerConfigurator": {
//     "predefinedCategories": [{"category": "Vantor", "logTypeFilter": "Warning, Error"}],
//     "customCategories": [{"category": "Vantor.CrossPromo", "logTypeFilter": "All", "minimumPriority": 1}],
//     "groupedCategories": [{"groupName": "Ads", "categories": [...]}],
//     "developmentSettings": {"outputType": "EngineConsoleOutput", "typeFilter": "All"},
//     "releaseSettings": {"outputType": "EngineConsoleOutput", "typeFilter": "Warning, Error"}
//   }
#include "framework/core/Config.h"
#include "framework/core/Log.h"

namespace Vantor {

// A severity mask from configuration: a number, a text of member names ("Info, Error")
// or a list of names. Throws ConfigError through the reader for anything else.
Severity ReadSeverity(const NodeReader& reader, std::string_view field, Severity fallback);

struct CategoryConfigRecord {
  CategoryConfig value;
  void Read(NodeReader& r);
};

struct CategoryGroup {
  std::string groupName;
  std::vector<CategoryConfigRecord> categories;
  void Read(NodeReader& r);
};

struct LoggerFilterSettings {
  std::string outputType = "EngineConsoleOutput";
  Severity typeFilter = kAllSeverityBits;
  bool autogenerateCategories = true;
  bool disableBuiltInOutput = true;  // the configured output replaces the built-in one
  void Read(NodeReader& r);
};

class LoggerConfiguratorConfigNode : public ConfigNode {
 public:
  static constexpr const char* KeyName = "core_loggerConfigurator";
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;

  std::vector<CategoryConfigRecord> predefinedCategories;
  std::vector<CategoryConfigRecord> customCategories;
  std::vector<CategoryGroup> groupedCategories;
  LoggerFilterSettings releaseSettings;
  LoggerFilterSettings developmentSettings;
  LoggerFilterSettings editorSettings;

  // The settings of the running build: development for debug builds, else release.
  const LoggerFilterSettings& CurrentSettings() const;
  std::vector<CategoryConfig> AllCategories() const;
};

class LoggerConfiguratorOutputConfig : public ILoggerOutputConfig {
 public:
  LoggerConfiguratorOutputConfig(std::vector<CategoryConfig> categories, LoggerFilterSettings settings)
      : m_categories(std::move(categories)), m_settings(std::move(settings)) {}
  const std::vector<CategoryConfig>* Categories() const override { return &m_categories; }
  Severity TypeFilter() const override { return m_settings.typeFilter; }
  std::string OutputProviderType() const override { return m_settings.outputType; }
  bool DisableBuiltInOutput() const override { return m_settings.disableBuiltInOutput; }
  std::string FullTypeName() const override { return "Vantor.Logging.LoggerConfiguratorOutputConfig"; }

 private:
  std::vector<CategoryConfig> m_categories;
  LoggerFilterSettings m_settings;
};

// Gives the node's configuration (none without the node) and reports a new one whenever
// the framework configuration is replaced.
class LoggerConfiguratorOutputLoader : public ILoggerOutputConfigLoader {
 public:
  LoggerConfiguratorOutputLoader();
  bool AutogenerateCategories() const override { return m_autogenerate; }
  std::shared_ptr<ILoggerOutputConfig> Load() override;

 private:
  void OnConfigurationReplaced();
  std::shared_ptr<ILoggerOutputConfig> m_current;
  bool m_autogenerate = false;
  Platform::ScopedSubscription m_subscription;
};

}  // namespace Vantor
