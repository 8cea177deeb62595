#pragma once
// The one list of modules: the game, the runner tests and the benchmarks all boot the
// host with every module, so none of them runs a program the player never gets.
namespace Platform {
class Host;
}

namespace Nubra {

// Adds every module to `host`, lowest layer first.
void RegisterAllModules(Platform::Host& host);

}  // namespace Nubra
