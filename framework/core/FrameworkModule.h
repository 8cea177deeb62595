#pragma once
// The framework's foundation in the program: the configuration file (--framework-config),
// the per-frame hand-off to the main thread and native message delivery, and the service
// host's automatic start at boot.
#include <string>

namespace Platform {
class Host;
}

namespace Vantor {

void RegisterFrameworkModule(Platform::Host& host);

// Loads the framework configuration: `file` when given (which must exist), else
// data/framework/config.json when present, else an empty one. Throws ConfigError.
void LoadFrameworkConfiguration(const std::string& file);

}  // namespace Vantor
