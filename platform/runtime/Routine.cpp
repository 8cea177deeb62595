#include "platform/runtime/Routine.h"

#include <exception>
#include <string>

#include "platform/runtime/Console.h"

namespace Platform {

void RoutinePromise::unhandled_exception() {
  // Game logic does not throw; a routine that does ends here and the frame goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Console::Error(std::string("A timed sequence threw and was stopped: ") + e.what());
  } catch (...) {
    Console::Error("A timed sequence threw and was stopped");
  }
}

RoutinePromise::WaitAwaiter RoutinePromise::await_transform(const WaitInstruction& instruction) {
  wait = instruction;
  return {};
}

}  // namespace Platform
