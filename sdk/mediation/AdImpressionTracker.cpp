/*
 * Adds up ad revenue, keeps the total in the preferences as text, and logs an event for each floor
 * the total has passed. Load has to run before the first increase, or the stored total would be
 * overwritten by a sum that started at zero. Numbers are written and read without regard to the
 * locale.
 */
#include "sdk/mediation/AdImpressionTracker.h"

#include <charconv>
#include <cmath>

#include "platform/prefs/Preferences.h"
#include "sdk/analytics/FirebaseBinding.h"

namespace Mireo::VidavIzudid {

namespace {
std::string InvariantText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Invariant-culture number text, with surrounding blanks and a leading '+' allowed.
bool ParseNumber(std::string text, double& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  // std::from_chars does not accept a leading '+', so it is skipped by hand.
  if (start < text.size() && text[start] == '+') ++start;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  if (first == last) return false;
  double v = 0;
  auto r = std::from_chars(first, last, v);
  // The whole text must be used up, so "1.5x" fails; the finite check rejects "inf" and "nan",
  // which from_chars accepts.
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
  out = v;
  return true;
}
}  // namespace

// Missing or unreadable text leaves the total at 0.
void AdImpressionTracker::Load() {
  m_lifetimeRevenue = 0;
  if (!Platform::Preferences::HasKey(kLifetimeRevenueKey)) return;
  double v = 0;
  if (ParseNumber(Platform::Preferences::GetString(kLifetimeRevenueKey), v)) m_lifetimeRevenue = v;
}

std::string AdImpressionTracker::FloorEventName(double floor) {
  std::string text = InvariantText(floor);
  for (char& c : text)
    if (c == '.') c = '_';
  return "ad_revenue_over_" + text;
}

// The floor index is not stored, so a new object walks the floors again: with 0.35 loaded, the
// first call passes 0.1, 0.2 and 0.3 and stops at 0.4. LogEventOnce is what keeps those events
// from repeating.
void AdImpressionTracker::IncreaseLifetimeRevenue(const double* revenue) {
  if (revenue) m_lifetimeRevenue += *revenue;
  // The conversion reporter would receive the new total here; it is disabled on this platform.
  while (m_actualFloor < static_cast<int>(m_revenueFloors.size()) &&
         m_lifetimeRevenue > m_revenueFloors[static_cast<size_t>(m_actualFloor)]) {
    double floor = m_revenueFloors[static_cast<size_t>(m_actualFloor)];
    ++m_actualFloor;
    FirebaseBinding::LogEventOnce(FloorEventName(floor));
  }
  Platform::Preferences::SetString(kLifetimeRevenueKey, InvariantText(m_lifetimeRevenue));
}

}  // namespace Mireo::VidavIzudid
