#pragma once
// The engine log: plain lines with a severity. Lines go to stderr, to any attached sink
// (the events file) and to a bounded in-memory history that tests read.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogSeverity { Info, Warning, Error };

struct LogLine {
  LogSeverity severity;
  std::string text;
};

class Console {
 public:
  static void Info(std::string_view text) { Write(LogSeverity::Info, text); }
  static void Warning(std::string_view text) { Write(LogSeverity::Warning, text); }
  static void Error(std::string_view text) { Write(LogSeverity::Error, text); }
  static void Write(LogSeverity severity, std::string_view text);

  // Copies of the kept lines, oldest first.
  static std::vector<LogLine> History();
  static bool Contains(std::string_view fragment);
  static void ClearHistory();

  static void SetEchoToStderr(bool echo);
  static void SetMinimumEchoSeverity(LogSeverity severity);
  // Receives every line, from any thread; one sink (the runner's events file).
  static void SetSink(std::function<void(LogSeverity, std::string_view)> sink);

  static const char* SeverityName(LogSeverity severity);

 private:
  static constexpr size_t kHistoryLimit = 20000;
};

}  // namespace Platform
