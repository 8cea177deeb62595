#pragma once
// Helpers for tests that run the program host in-process the way the binary does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/host/Host.h"

namespace Testing {

// A folder of its own for one test process (tests run in parallel), removed afterwards.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& purpose)
      : m_path(std::filesystem::temp_directory_path() / ("nubra-" + purpose + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// Host::Run with `args` as the command line after the program name.
inline int RunHost(Platform::Host& host, const std::vector<std::string>& args) {
  std::vector<const char*> argv{"nubra"};
  for (auto& a : args) argv.push_back(a.c_str());
  return host.Run(static_cast<int>(argv.size()), argv.data());
}

// A headless run kept inside `dir`: designer data from dir/data, player data in dir/save,
// events in dir/events.jsonl.
inline std::vector<std::string> HeadlessArgs(const std::filesystem::path& dir) {
  return {"--headless",
          "--data",
          (dir / "data").string(),
          "--save-dir",
          (dir / "save").string(),
          "--events",
          (dir / "events.jsonl").string()};
}

// RunHost of a headless run kept inside `dir` (HeadlessArgs before `args`), with what the
// run prints swallowed.
inline int RunHeadless(Platform::Host& host, const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = HeadlessArgs(dir);
  all.insert(all.end(), args.begin(), args.end());
  testing::internal::CaptureStdout();
  int code = RunHost(host, all);
  testing::internal::GetCapturedStdout();
  return code;
}

// Every line of an events file, parsed.
inline std::vector<nlohmann::json> ReadEventLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) events.push_back(nlohmann::json::parse(line));
  return events;
}

// The events of one type, in order.
inline std::vector<nlohmann::json> OfType(const std::vector<nlohmann::json>& events, const std::string& type) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e.value("type", "") == type) out.push_back(e);
  return out;
}

}  // namespace Testing
