/*
 * Fills a host with the whole program by handing the same host reference to one registration
 * function after another. The order runs from the Platform modules through Vantor and the Mireo
 * SDK module to the game's own. The game's main and the soak run both call this on a newly built
 * host, then set the start scene and call Run.
 */
#include "tools/modules/AllModules.h"

#include "app/core/AppModule.h"
#include "framework/assets/AssetsModule.h"
#include "framework/consent/ConsentModule.h"
#include "framework/core/FrameworkModule.h"
#include "framework/crosspromo/CrossPromoModule.h"
#include "gameplay/camera/CameraModule.h"
#include "gameplay/crowd/CrowdModule.h"
#include "gameplay/damage/DamageModule.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/pickups/PickupsModule.h"
#include "gameplay/police/PoliceModule.h"
#include "gameplay/visual/VisualModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioMixer.h"
#include "platform/clock/UtcClock.h"
#include "platform/demo/DemoModule.h"
#include "platform/effects/EffectsModule.h"
#include "platform/host/Host.h"
#include "platform/http/HttpArrivalsModule.h"
#include "platform/input/InputModule.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/network/Reachability.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/remoteconfig/RemoteConfigStandIn.h"
#include "platform/render/RenderModule.h"
#include "platform/sdks/settings/SdkStandIns.h"
#include "platform/ui/UIModule.h"
#include "platform/window/WindowDriver.h"
#include "sdk/module/SdkModule.h"
#include "ui/audio/GameSoundsModule.h"
#include "ui/autopilot/AutopilotModule.h"
#include "ui/hud/HudModule.h"
#include "ui/meta/MetaScreensModule.h"
#include "ui/module/UIModule.h"

namespace Nubra {

// The host stays the caller's and must outlive the call. Nothing is returned, so a caller gets no
// result to check before Run.
void RegisterAllModules(Platform::Host& host) {
  Platform::RegisterDemoModule(host);
  Platform::RegisterPhysicsModule(host);
  Platform::RegisterInputModule(host);
  Platform::RegisterNavigationModule(host);
  Platform::RegisterAnimationModule(host);
  Platform::RegisterEffectsModule(host);
  Platform::RegisterRenderModule(host);
  Platform::RegisterWindowModule(host);
  Platform::RegisterAudioModule(host);
  Platform::RegisterUIModule(host);
  Platform::RegisterNetworkModule(host);
  Platform::RegisterRemoteConfigModule(host);
  Platform::StandIns::RegisterSdkStandInsModule(host);
  Platform::RegisterUtcClockModule(host);
  Platform::RegisterHttpArrivalsModule(host);
  Vantor::RegisterFrameworkModule(host);
  Vantor::Privacy::RegisterConsentModule(host);
  Vantor::Assets::RegisterAssetsModule(host);
  Vantor::CrossPromo::RegisterCrossPromoModule(host);
  Mireo::VidavIzudid::RegisterSdkModule(host);
  // From here the calls are unqualified. Because the argument is a Platform::Host, lookup searches
  // Platform as well as Nubra, so a function with the same name and signature in both would make
  // the call ambiguous.
  RegisterAppModule(host);
  RegisterCameraModule(host);
  RegisterGameplayModule(host);
  RegisterDamageModule(host);
  RegisterCrowdModule(host);
  RegisterPoliceModule(host);
  RegisterPickupsModule(host);
  RegisterVisualModule(host);
  RegisterScreensModule(host);
  RegisterHudModule(host);
  RegisterGameSoundsModule(host);
  // Registered whichever driver plays: the soak run's scripted mode gets it too, and only the
  // later choice between --autopilot and --script differs.
  RegisterAutopilotModule(host);
  RegisterMetaScreensModule(host);
}

}  // namespace Nubra
