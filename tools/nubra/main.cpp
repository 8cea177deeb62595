// The game's executable: every module adds itself to the host, lowest layer first.
#include "platform/demo/DemoModule.h"
#include "platform/host/Host.h"

int main(int argc, char** argv) {
  Platform::Host host;
  Platform::RegisterDemoModule(host);
  host.SetStartScene("Demo");
  return host.Run(argc, argv);
}
