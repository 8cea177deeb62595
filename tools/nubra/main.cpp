// The game's executable: every module adds itself to the host, lowest layer first.
#include "gameplay/camera/CameraModule.h"
#include "platform/demo/DemoModule.h"
#include "platform/host/Host.h"
#include "platform/render/RenderModule.h"
#include "platform/window/WindowDriver.h"

int main(int argc, char** argv) {
  Platform::Host host;
  Platform::RegisterDemoModule(host);
  Platform::RegisterRenderModule(host);
  Platform::RegisterWindowModule(host);
  Nubra::RegisterCameraModule(host);
  host.SetStartScene("Demo");
  return host.Run(argc, argv);
}
