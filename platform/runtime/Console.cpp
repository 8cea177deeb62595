/*
 * Keeps one process-wide log state behind a mutex and passes each written line to history, stderr
 * and the sink in turn. The echo switch and minimum severity limit stderr only; history and sink
 * get every line. Readers receive copies, so they hold no lock afterwards.
 */
#include "platform/runtime/Console.h"

#include <cstdio>

namespace Platform {

namespace {
struct ConsoleState {
  std::mutex mutex;
  std::deque<LogLine> history;
  bool echo = true;
  LogSeverity minimumEcho = LogSeverity::Info;
  std::function<void(LogSeverity, std::string_view)> sink;
};
ConsoleState& State() {
  static ConsoleState state;
  return state;
}
}  // namespace

const char* Console::SeverityName(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::Info: return "info";
    case LogSeverity::Warning: return "warning";
    case LogSeverity::Error: return "error";
  }
  return "info";
}

void Console::Write(LogSeverity severity, std::string_view text) {
  auto& s = State();
  std::function<void(LogSeverity, std::string_view)> sink;
  {
    std::lock_guard lock(s.mutex);
    s.history.push_back({severity, std::string(text)});
    if (s.history.size() > kHistoryLimit) s.history.pop_front();
    // A whole line per write, so lines from several threads never interleave.
    if (s.echo && severity >= s.minimumEcho) {
      std::string line;
      // The longest frame, "[warning] " plus the newline, takes 11 characters, so 12 spare avoids
      // regrowth.
      line.reserve(text.size() + 12);
      line.append("[").append(SeverityName(severity)).append("] ").append(text).append("\n");
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Copied under the lock but called after it is released: the mutex is not recursive, so a sink
    // that logs would otherwise deadlock. A sink being replaced may still receive a line already
    // under way.
    sink = s.sink;
  }
  if (sink) sink(severity, text);
}

std::vector<LogLine> Console::History() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return {s.history.begin(), s.history.end()};
}

// Searches only the kept lines; dropped or cleared ones are not found.
bool Console::Contains(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& l : s.history)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Console::ClearHistory() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.history.clear();
}

void Console::SetEchoToStderr(bool echo) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

void Console::SetMinimumEchoSeverity(LogSeverity severity) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.minimumEcho = severity;
}

void Console::SetSink(std::function<void(LogSeverity, std::string_view)> sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace Platform
