// The game's executable: every module adds itself to the host, lowest layer first.
#include "platform/host/Host.h"
#include "tools/modules/AllModules.h"

int main(int argc, char** argv) {
  Platform::Host host;
  Nubra::RegisterAllModules(host);
  host.SetStartScene("InitScene");
  return host.Run(argc, argv);
}
