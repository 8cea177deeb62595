#pragma once
// A recorded run: everything that made it differ from any other run of the same build —
// the command line that shapes it (with the settings files it names), the player's data
// it started from, the time of every frame, each input and scripted step with the frame
// it arrived at, and what outside parties answered when (sections their modules add).
// `--record FILE` writes one; `--script FILE --headless` replays it frame for frame.
//
// The file is a JSON object {"recording": 1, "options", "files", "save", "frames",
// "steps", ...sections}; a plain scenario is a JSON array, so one option reads both.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/host/Options.h"

namespace Platform {

class Recording {
 public:
  Recording();
  ~Recording();
  Recording(Recording&&) noexcept;
  Recording& operator=(Recording&&) noexcept;

  // --- while recording
  // Keeps the options that shape a run; those naming where it reads or writes its own files
  // (save folder, events, screenshot, the recording) or how long it lasts are left out. An
  // option whose value is a readable file travels with its content.
  void CaptureCommandLine(const std::vector<OptionRegistry::Given>& given);
  // Adds or replaces an option (a module pinning what would differ on replay: the clock,
  // the locale, the screen size).
  void SetOption(const std::string& name, const std::string& value);
  bool HasOption(const std::string& name) const;
  // The player's data the run starts from: every file of the save folder (caches included).
  void CaptureSaveFolder(const std::filesystem::path& folder);
  void AddFrame(float delta);
  // A step (input or scripted) that ran at the start of `frame`.
  void AddStep(const nlohmann::json& step, int64_t frame);
  // A module's own record (for example when HTTP answers arrived).
  void SetSection(const std::string& name, const nlohmann::json& value);
  // Written atomically; false (with the reason logged) when the file cannot be written.
  bool Write(const std::filesystem::path& file) const;

  // --- when replaying
  static bool IsRecording(const nlohmann::json& doc);
  // Throws std::invalid_argument naming `origin` and the part that is wrong.
  static Recording Parse(const nlohmann::json& doc, const std::string& origin);
  // The recorded options as a command line; files that travelled with them are written
  // into `folder` and named by their new path.
  std::vector<std::string> ReplayArguments(const std::filesystem::path& folder) const;
  // Makes `folder` hold exactly the recorded player's data (whatever it held is removed).
  void RestoreSaveFolder(const std::filesystem::path& folder) const;
  const std::vector<float>& frames() const;
  // The steps in the order they ran, each with its "frame".
  const nlohmann::json& steps() const;
  // A module's section, or null.
  const nlohmann::json* Section(const std::string& name) const;

 private:
  struct Data;
  std::unique_ptr<Data> m;
};

}  // namespace Platform
