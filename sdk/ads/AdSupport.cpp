/*
 * Turns configuration text into numbers, rejecting malformed text instead of guessing, and guards
 * access to an ads provider that may be destroyed first.
 */
#include "sdk/ads/AdSupport.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "framework/core/Core.h"
#include "framework/crosspromo/CrossPromoService.h"

namespace Mireo::VidavIzudid {

namespace {
std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string t = text.substr(b, e - b);
  // std::from_chars takes a minus but no plus, so a plus is removed here. "+-5" keeps its plus and
  // is therefore rejected.
  if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.erase(0, 1);
  return t;
}
}  // namespace

std::optional<int32_t> ParseInterval(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  int32_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used: "12s" gives none, as does a number too large for 32 bits.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseSeconds(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also reads "inf" and "nan", hence the finite check.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void ProviderRef::Set(IAdsProvider* provider) {
  m_provider = provider;
  auto* trackable = dynamic_cast<Platform::Trackable*>(provider);
  // A provider that is not Trackable has no token, so get() keeps returning it until Set is called
  // again.
  m_life = trackable ? trackable->lifeToken() : nullptr;
}

IAdsProvider* ProviderRef::get() const {
  if (m_life && !m_life->alive) return nullptr;
  return m_provider;
}

std::shared_ptr<Vantor::CrossPromo::CrossPromoService> CrossPromo() {
  return Vantor::Core::GetService<Vantor::CrossPromo::CrossPromoService>();
}

}  // namespace Mireo::VidavIzudid
