#pragma once
namespace Platform {
class Host;
}

namespace Nubra {
// Component types of the application core, its designer data (data/app/config.json and
// catalogue.json, checked at boot), --build-version, the currency scenario steps and the
// "app" snapshot.
void RegisterAppModule(Platform::Host& host);
}  // namespace Nubra
