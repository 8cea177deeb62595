#pragma once
namespace Platform {
class Host;
}

namespace Mireo::VidavIzudid {
// The SDK's snapshot ("sdk") and scenario steps ("send_event").
void RegisterSdkModule(Platform::Host& host);
}  // namespace Mireo::VidavIzudid
