/*
 * Writes the queue and event payloads as JSON and reads the server's queue answer into plain
 * structs. ParseQueueResponse drives the reading: it checks size and syntax, then walks the
 * document through small helpers that throw Refused on the first member they do not accept. That
 * exception is caught inside ParseQueueResponse and becomes its error text, so one bad ad refuses
 * the whole answer. Nothing is shared between calls.
 */
#include "framework/crosspromo/lumo/LumoWire.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Vantor::CrossPromo::Lumo {

using nlohmann::json;

namespace {
// A type of its own, so that the catch in ParseQueueResponse takes only these refusals; other
// exceptions, such as a failed allocation, still reach the caller.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keeps the member in the output as an explicit null when there is no value, so the set of names
// sent stays the same.
json OrNull(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Checks names only, so an unknown member is refused even when its value is null. The caller must
// have made sure that the value is an object.
void OnlyMembers(const json& object, const std::string& where, std::initializer_list<const char*> allowed) {
  for (auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) throw Refused("unknown member '" + key + "' in " + where);
  }
}

// Treats an explicit null like an absent member. The pointer refers into the parsed document and
// is valid only as long as that document.
const json* Member(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string Text(const json& object, const char* name, const std::string& where) {
  const json* v = Member(object, name);
  if (!v) return {};
  if (!v->is_string()) throw Refused("'" + std::string(name) + "' in " + where + " must be a string");
  return v->get<std::string>();
}

const json* Object(const json& object, const char* name, const std::string& where) {
  const json* v = Member(object, name);
  if (v && !v->is_object()) throw Refused("'" + std::string(name) + "' in " + where + " must be an object");
  return v;
}

enum class Kind { Banner, EmbeddedSquare, FullScreen };

// An absent or null list gives nullopt, while "[]" gives an empty vector, so callers can tell the
// two apart. Exactly kMaxQueueElements (64) ads pass; 65 refuse the answer.
std::optional<std::vector<QueueResponseElement>> ReadList(const json& units, const char* name, Kind kind) {
  const json* list = Member(units, name);
  if (!list) return std::nullopt;
  const std::string where = std::string("ad_units.") + name;
  if (!list->is_array()) throw Refused("'" + where + "' must be a list");
  if (list->size() > kMaxQueueElements)
    throw Refused("'" + where + "' holds " + std::to_string(list->size()) + " ads, more than " +
                  std::to_string(kMaxQueueElements));
  std::vector<QueueResponseElement> out;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    // The path names the offending spot in error texts, for example "ad_units.banner[2]", counted
    // from zero.
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!e.is_object()) throw Refused(at + " must be an object");
    OnlyMembers(e, at, {"app_id", "app_name", "click_url", "impression_url", "app_type", "assets"});
    QueueResponseElement el;
    el.appId = Text(e, "app_id", at);
    el.appName = Text(e, "app_name", at);
    el.clickUrl = Text(e, "click_url", at);
    el.impressionUrl = Text(e, "impression_url", at);
    el.mediaType = Text(e, "app_type", at);
    // An ad without assets is still kept, with its asset URLs left empty.
    if (const json* assets = Object(e, "assets", at)) {
      const std::string aw = at + ".assets";
      // The unit decides which asset names are legal: "html" is read for an interstitial but
      // refuses the answer inside a banner.
      switch (kind) {
        case Kind::Banner:
          OnlyMembers(*assets, aw, {"standard", "ipad"});
          el.standardBannerUrl = Text(*assets, "standard", aw);
          el.ipadBannerUrl = Text(*assets, "ipad", aw);
          break;
        case Kind::EmbeddedSquare:
          OnlyMembers(*assets, aw, {"video"});
          el.videoUrl = Text(*assets, "video", aw);
          break;
        case Kind::FullScreen:
          OnlyMembers(*assets, aw, {"html", "video"});
          el.htmlUrl = Text(*assets, "html", aw);
          el.videoUrl = Text(*assets, "video", aw);
          break;
      }
    }
    out.push_back(std::move(el));
  }
  return out;
}
}  // namespace

std::string MaskIdentifier(const std::string& identifier) {
  if (identifier.size() <= 4) return std::string(identifier.size(), '*');
  std::string masked = identifier;
  // Dashes stay, so the grouping remains readable: "ab-cdefg" becomes "**-*defg". Adding 4 to i
  // avoids an unsigned subtraction.
  for (size_t i = 0; i + 4 < masked.size(); ++i)
    if (masked[i] != '-') masked[i] = '*';
  return masked;
}

std::string QueuePayload::ToJson() const {
  return json{{"idfa", idfa},
              {"idfv", OrNull(idfv)},
              {"app_id", appId},
              {"device_region", regionCode},
              {"device_language", deviceLanguage},
              {"ad_units", adUnits}}
      .dump();
}

std::string QueuePayload::ToLogJson() const {
  // Masks a copy, so the payload that is sent keeps the real identifier.
  QueuePayload masked = *this;
  masked.idfa = MaskIdentifier(idfa);
  return masked.ToJson();
}

std::string EventPayload::ToJson() const {
  // The names differ from those of the queue payload, and "placement_name" carries the ad unit
  // type.
  return json{{"tracking_idfa", idfa},
              {"tracking_idfv", OrNull(idfv)},
              {"app_id", appId},
              {"event_type", eventType},
              {"placement_name", adUnitType},
              {"promoted_app_name", promotedAppName},
              {"promoted_app_id", promotedAppId},
              {"promoted_app_type", promotedAppType},
              {"url", clickTrackingUrl},
              {"asset", assetUrl}}
      .dump();
}

ParsedQueueResponse ParseQueueResponse(std::string_view body) {
  ParsedQueueResponse out;
  if (body.size() > kMaxResponseBytes) {
    out.error =
        "the answer is " + std::to_string(body.size()) + " bytes long, more than " + std::to_string(kMaxResponseBytes);
    return out;
  }
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return out;  // no body decodes as null
  // With exceptions switched off, a syntax error comes back as a discarded value, which is tested
  // next.
  json doc = json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded()) {
    out.error = "the answer is not JSON";
    return out;
  }
  if (doc.is_null()) return out;
  try {
    if (!doc.is_object()) throw Refused("the answer must be a JSON object");
    OnlyMembers(doc, "the answer", {"app", "ad_units"});
    // Filled locally and moved out only after every list was read, so a refusal never leaves a
    // partial response behind.
    QueueResponse r;
    r.appId = Text(doc, "app", "the answer");
    if (const json* units = Object(doc, "ad_units", "the answer")) {
      OnlyMembers(*units, "ad_units", {"banner", "interstitial", "rewarded", "video"});
      r.banners = ReadList(*units, "banner", Kind::Banner);
      r.embeddedSquares = ReadList(*units, "video", Kind::EmbeddedSquare);
      r.interstitials = ReadList(*units, "interstitial", Kind::FullScreen);
      r.rewarded = ReadList(*units, "rewarded", Kind::FullScreen);
    }
    out.response = std::move(r);
  } catch (const Refused& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace Vantor::CrossPromo::Lumo
