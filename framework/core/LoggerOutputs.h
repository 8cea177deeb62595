#pragma once
// The two outputs of the framework. Configurations name them by registered type name.
#include "framework/core/Log.h"

namespace Vantor {

// The engine console (Platform::Console): each severity to its channel. A context object
// is named after the text.
class EngineConsoleOutput : public ILoggerOutput {
 public:
  static constexpr const char* TypeName = "Vantor.Logging.EngineConsoleOutput";
  void Log(const std::string& message, uint32_t priority, Severity severity, LogContext context) override;
  void Log(const std::string& message, uint32_t priority, Severity severity) override;
};

// The process's standard output, one whole line per message.
class ConsoleOutput : public ILoggerOutput {
 public:
  static constexpr const char* TypeName = "Vantor.Logging.ConsoleOutput";
  void Log(const std::string& message, uint32_t priority, Severity severity, LogContext context) override;
  void Log(const std::string& message, uint32_t priority, Severity severity) override;
};

}  // namespace Vantor
