// The game's executable: every module adds itself to the host, lowest layer first.
#include "app/core/AppModule.h"
#include "framework/assets/AssetsModule.h"
#include "framework/consent/ConsentModule.h"
#include "framework/core/FrameworkModule.h"
#include "gameplay/camera/CameraModule.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/visual/VisualModule.h"
#include "platform/audio/AudioMixer.h"
#include "platform/clock/UtcClock.h"
#include "platform/demo/DemoModule.h"
#include "platform/effects/EffectsModule.h"
#include "platform/host/Host.h"
#include "platform/input/InputModule.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/network/Reachability.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/remoteconfig/RemoteConfigStandIn.h"
#include "platform/render/RenderModule.h"
#include "platform/window/WindowDriver.h"
#include "sdk/facade/SdkModule.h"

int main(int argc, char** argv) {
  Platform::Host host;
  Platform::RegisterDemoModule(host);
  Platform::RegisterPhysicsModule(host);
  Platform::RegisterInputModule(host);
  Platform::RegisterNavigationModule(host);
  Platform::RegisterEffectsModule(host);
  Platform::RegisterRenderModule(host);
  Platform::RegisterWindowModule(host);
  Platform::RegisterAudioModule(host);
  Platform::RegisterNetworkModule(host);
  Platform::RegisterRemoteConfigModule(host);
  Platform::RegisterUtcClockModule(host);
  Vantor::RegisterFrameworkModule(host);
  Vantor::Privacy::RegisterConsentModule(host);
  Vantor::Assets::RegisterAssetsModule(host);
  Mireo::VidavIzudid::RegisterSdkModule(host);
  Nubra::RegisterAppModule(host);
  Nubra::RegisterCameraModule(host);
  Nubra::RegisterGameplayModule(host);
  Nubra::RegisterVisualModule(host);
  host.SetStartScene("Boot");
  return host.Run(argc, argv);
}
