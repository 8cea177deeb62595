#pragma once
// The device's system language as the English name of the language ("French"; "Unknown"
// when the device does not say), from the platform's device locale.
#include <string>

namespace Nubra {

std::string DeviceLanguageName();

}  // namespace Nubra
