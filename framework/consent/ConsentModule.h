#pragma once
// The consent module in the program: its types for the configuration, its services, the
// platform stand-ins' settings (--locale, --package-name, --adid, --privacy-dialog) and
// the scenario steps that drive them. Consent changes go to the events file.
namespace Platform {
class Host;
}

namespace Vantor::Privacy {

// The module's types and services, without the program's options (tests use this).
void RegisterConsentTypes();
void RegisterConsentModule(Platform::Host& host);

}  // namespace Vantor::Privacy
