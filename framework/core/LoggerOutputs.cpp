/*
 * Writes log messages to the engine console or to standard output. Both classes accept exactly
 * Info, Warning or Error and silently drop other values, combined masks included. Priority plays
 * no part in what they write.
 */
#include "framework/core/LoggerOutputs.h"

#include <cstdio>

#include "platform/runtime/Console.h"
#include "platform/runtime/SceneObject.h"

namespace Vantor {

void EngineConsoleOutput::Log(const std::string& message, uint32_t priority, Severity severity, LogContext context) {
  if (!context) {
    Log(message, priority, severity);
    return;
  }
  // The object must be alive during the call. "Load failed" for an object named Hud becomes "Load
  // failed (object 'Hud')".
  const std::string text = message + " (object '" + context->name() + "')";
  switch (severity) {
    case Severity::Error: Platform::Console::Error(text); break;
    case Severity::Warning: Platform::Console::Warning(text); break;
    case Severity::Info: Platform::Console::Info(text); break;
    default: break;
  }
}

void EngineConsoleOutput::Log(const std::string& message, uint32_t, Severity severity) {
  switch (severity) {
    case Severity::Error: Platform::Console::Error(message); break;
    case Severity::Warning: Platform::Console::Warning(message); break;
    case Severity::Info: Platform::Console::Info(message); break;
    default: break;
  }
}

// The context is ignored, so the object's name does not appear in this output.
void ConsoleOutput::Log(const std::string& message, uint32_t priority, Severity severity, LogContext) {
  Log(message, priority, severity);
}

void ConsoleOutput::Log(const std::string& message, uint32_t, Severity severity) {
  if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
  // One write per line, so lines of several threads never interleave.
  std::string line = message;
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushing at once keeps the line from being lost in the buffer if the process crashes
  // afterwards.
  std::fflush(stdout);
}

}  // namespace Vantor
