/*
 * Turns the device locale's language code into an English name through the Cultures table.
 */
#include "app/utility/DeviceLanguage.h"

#include "app/utility/Culture.h"
#include "platform/locale/DeviceLocale.h"

namespace Nubra {

std::string DeviceLanguageName() {
  auto locale = Platform::DeviceLocale::Current();
  return locale ? Cultures::LanguageName(locale->language) : "Unknown";
}

}  // namespace Nubra
