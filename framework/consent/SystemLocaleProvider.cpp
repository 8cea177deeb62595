/*
 * Keeps one culture and one region for the whole process behind a mutex, and hands out copies, so
 * no caller holds a reference into the shared state. Until Initialize or a setter runs, readers
 * get the invariant culture and the region "US". Initialize goes through the public setters and
 * must not hold the mutex itself, because std::mutex cannot be locked twice by one thread.
 */
#include "framework/consent/SystemLocaleProvider.h"

#include <mutex>

#include "platform/locale/DeviceLocale.h"

namespace Vantor {

namespace {
struct State {
  std::mutex mutex;
  CultureInfo culture = CultureInfo::Invariant();
  RegionInfo region = SystemLocaleProvider::ProcessCurrentRegion();
};
State& S() {
  static State s;
  return s;
}
}  // namespace

CultureInfo SystemLocaleProvider::GetCultureInfo() {
  std::lock_guard lock(S().mutex);
  return S().culture;
}
void SystemLocaleProvider::SetCultureInfo(CultureInfo culture) {
  std::lock_guard lock(S().mutex);
  S().culture = std::move(culture);
}
RegionInfo SystemLocaleProvider::GetRegionInfo() {
  std::lock_guard lock(S().mutex);
  return S().region;
}
void SystemLocaleProvider::SetRegionInfo(RegionInfo region) {
  std::lock_guard lock(S().mutex);
  S().region = std::move(region);
}

void SystemLocaleProvider::Initialize() {
  auto locale = Platform::DeviceLocale::Current();
  if (!locale) {
    SetCultureInfo(ProcessCurrentCulture());
    SetRegionInfo(ProcessCurrentRegion());
    return;
  }
  const bool validRegion = Platform::DeviceLocale::IsRegionCode(locale->country);
  SetRegionInfo(validRegion ? RegionInfo{locale->country} : ProcessCurrentRegion());
  const bool validLanguage = Platform::DeviceLocale::IsLanguageCode(locale->language);
  // "de" with "AT" gives {"de-AT", "de"}; "de" with an unusable country gives {"de", "de"} and the
  // process's region.
  if (validLanguage && validRegion)
    SetCultureInfo({locale->language + "-" + locale->country, locale->language});
  else if (validLanguage)
    SetCultureInfo({locale->language, locale->language});
  else
    SetCultureInfo(ProcessCurrentCulture());
}

}  // namespace Vantor
