#pragma once
// Command-line options of the nubra binary. The host owns the common ones; modules add
// their own (for example --sdk-settings) before the command line is parsed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct RunOptions {
  bool headless = false;
  std::filesystem::path dataDir;
  std::filesystem::path saveDir;
  uint32_t seed = 1;
  float fixedDt = 1.0f / 60.0f;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::filesystem::path script;
  std::filesystem::path events;
  std::filesystem::path screenshot;
  std::string scene;  // start directly in this scene (development)
  bool help = false;
  bool realtime = false;  // headless, but frames take wall-clock time
  bool saveDirGiven = false;
  std::filesystem::path record;  // write what this run did as a replayable recording
};

class OptionRegistry {
 public:
  using Handler = std::function<void(const std::string& value)>;
  // An option with a value: "--name VALUE" or "--name=VALUE".
  void Add(std::string name, std::string valueName, std::string help, Handler handler);
  // A flag without a value.
  void AddFlag(std::string name, std::string help, std::function<void()> handler);

  // An option as given on a command line: a flag has no value.
  struct Given {
    std::string name;
    std::optional<std::string> value;
  };
  // Throws std::invalid_argument naming the bad option or value.
  void Parse(int argc, const char* const* argv) const;
  std::vector<Given> Split(int argc, const char* const* argv) const;
  void Apply(const std::vector<Given>& given) const;
  std::string Usage() const;

 private:
  struct Option {
    std::string name, valueName, help;
    Handler handler;
    bool flag;
  };
  const Option* Find(const std::string& name) const;
  std::vector<Option> m_options;
};

}  // namespace Platform
