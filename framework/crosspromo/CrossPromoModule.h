#pragma once
// The cross-promotion module in the program: its service and types, the stand-ins'
// settings (--ad-server, --installed-packages, --web-view, --http-ca-file), the scenario
// steps cp_show, cp_native, cp_click and cp_wait, the snapshot "crosspromo" and the
// events-file lines of queue requests, media downloads, impressions and clicks.
namespace Platform {
class Host;
}

namespace Vantor::CrossPromo {

void RegisterCrossPromoModule(Platform::Host& host);
// Lets queue requests and prewarm downloads finish (pumping the main-thread hand-off) for
// up to `seconds` of real time; true when nothing is left running.
bool WaitForCrossPromo(double seconds);

}  // namespace Vantor::CrossPromo
