/*
 * Turns the saved record into JSON text by hand and merges such text back into a record. ToJson
 * emits the members through Writer in a fixed order, while ApplyJson looks them up by name, so
 * their order does not matter when reading. Top-level members that are absent or of the wrong type
 * keep the value the record already had. Both directions repair broken UTF-8, and the one float is
 * written in its shortest exact form and read back from its own digits.
 */
#include "app/savefile/SavedDatas.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace Nubra {

using nlohmann::json;

// --- Writing -----------------------------------------------------------------------------

std::string FormatFloat(float value) {
  // JSON has no infinity or NaN, so these become 0. Otherwise to_chars gives the shortest text
  // that reads back to the same float: 0.1f as 0.1, and 1.0f as 1, which has no point and so
  // returns through ApplyJson's integer branch.
  if (!std::isfinite(value)) return "0";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string ToValidUtf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // Continuation bytes needed and the allowed range of the first one (no overlong forms,
    // no surrogates, nothing above U+10FFFF).
    size_t need = 0;
    // The default range of a continuation byte. need stays 0 for bytes that cannot start a
    // character here, 80 to C1 and F5 to FF, and each of those is replaced alone.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c == 0xE0) {
      need = 2, lo = 0xA0;
    } else if (c == 0xED) {
      need = 2, hi = 0x9F;
    } else if (c >= 0xE1 && c <= 0xEF) {
      need = 2;
    } else if (c == 0xF0) {
      need = 3, lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      need = 3;
    } else if (c == 0xF4) {
      need = 3, hi = 0x8F;
    }
    // k ends as the number of bytes that fit together, lead byte included. The byte that broke the
    // run is not counted, so it is examined again as a start: E2 82 41 stops at k = 2 and gives
    // one U+FFFD, then the letter A.
    size_t k = 1;
    if (need > 0)
      for (; k <= need && i + k < text.size(); ++k) {
        auto b = static_cast<unsigned char>(text[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
      }
    if (need > 0 && k > need) {
      out.append(text.substr(i, need + 1));
      i += need + 1;
    } else {
      out.append(kReplacement);
      i += k;
    }
  }
  return out;
}

namespace {
// Plain ASCII returns without a copy. At the first high byte the whole text is repaired and
// compared, which works because ToValidUtf8 copies valid text unchanged.
bool IsValidUtf8(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return ToValidUtf8(text) == text;
  return true;
}
}  // namespace

void AppendJsonString(std::string& out, std::string_view raw) {
  static const char* hex = "0123456789abcdef";
  // A stray byte would make the whole file unreadable on the next start.
  std::string repaired;
  std::string_view text = raw;
  // text becomes a view of repaired, which therefore has to live until the loop ends.
  if (!IsValidUtf8(raw)) text = repaired = ToValidUtf8(raw);
  out.push_back('"');
  for (char ch : text) {
    // Where char is signed, bytes from 80 up are negative and would pass the < 0x20 test below.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

namespace {
// Builds one flat object. Key opens it with a brace the first time and puts a comma after that, so
// each value must directly follow its Key call; the closing brace is left to ToJson.
class Writer {
 public:
  void Key(const char* name) {
    out.push_back(m_first ? '{' : ',');
    m_first = false;
    AppendJsonString(out, name);
    out.push_back(':');
  }
  template <class T>
  void Int(const char* name, T v) {
    Key(name);
    out += std::to_string(v);
  }
  void Bool(const char* name, bool v) {
    Key(name);
    out += v ? "true" : "false";
  }
  // Writes no key, so it serves nested lists as well. A null pointer gives [], so an absent list
  // reads back as an empty one.
  void IntArray(const std::vector<int32_t>* v) {
    out.push_back('[');
    if (v)
      for (size_t i = 0; i < v->size(); ++i) {
        if (i) out.push_back(',');
        out += std::to_string((*v)[i]);
      }
    out.push_back(']');
  }
  std::string out;

 private:
  bool m_first = true;
};
}  // namespace

std::string ToJson(const SavedDatas& d) {
  Writer w;
  w.out.reserve(512);
  w.Int("lastApplicationLaunchTime", d.lastApplicationLaunchTime);
  w.Int("consecutiveDaysLaunches", d.consecutiveDaysLaunches);
  w.Int("lastApplicationQuitTime", d.lastApplicationQuitTime);
  w.Int("firstApplicationLaunchTime", d.firstApplicationLaunchTime);
  w.Int("sessionCount", d.sessionCount);
  w.Int("lifeTimeCollect", d.lifeTimeCollect);
  w.Int("rateboxShown", d.rateboxShown);
  w.Bool("fakeRVRetryUsed", d.fakeRVRetryUsed);
  w.Bool("fakeRVclaimMultiplierUsed", d.fakeRVclaimMultiplierUsed);
  w.Key("playerName");
  AppendJsonString(w.out, d.playerName);
  w.Int("softCurrency", d.softCurrency);
  w.Int("hardCurrency", d.hardCurrency);
  w.Int("keyCount", d.keyCount);
  w.Key("levelGiftProgression");
  w.out += FormatFloat(d.levelGiftProgression);
  w.Bool("haveGotFirstChestSkin", d.haveGotFirstChestSkin);
  w.Int("lastDailyGiftDate", d.lastDailyGiftDate);
  w.Int("levelProgression", d.levelProgression);
  w.Int("postGameLevelDoneCount", d.postGameLevelDoneCount);
  w.Int("totalLevelDoneCount", d.totalLevelDoneCount);
  w.Int("totalGameDoneCount", d.totalGameDoneCount);
  w.Int("currentLevelAttemps", d.currentLevelAttemps);
  w.Bool("haveCompleteTutorial", d.haveCompleteTutorial);
  w.Key("unlockableContentDataList");
  w.out.push_back('[');
  if (d.unlockableContentDataList)
    for (size_t i = 0; i < d.unlockableContentDataList->size(); ++i) {
      const auto& e = (*d.unlockableContentDataList)[i];
      if (i) w.out.push_back(',');
      // These braces are written by hand: Writer's first-member flag belongs to the outer object,
      // so Key would put a comma here.
      w.out += "{\"currentUnlockableContentID\":" + std::to_string(e.currentUnlockableContentID) +
               ",\"unlockedContentList\":";
      w.IntArray(e.unlockedContentList ? &*e.unlockedContentList : nullptr);
      w.out.push_back('}');
    }
  w.out.push_back(']');
  w.Key("upgradeLevelsList");
  w.IntArray(d.upgradeLevelsList ? &*d.upgradeLevelsList : nullptr);
  w.out.push_back('}');
  return std::move(w.out);
}

// --- Reading -----------------------------------------------------------------------------

namespace {
// Finds the exact text of one top-level number, so a float reads back from its own digits
// rather than through a double (which could round twice).
struct NumberTextFinder : nlohmann::json_sax<json> {
  explicit NumberTextFinder(std::string member) : wanted(std::move(member)) {}
  std::string wanted;
  std::optional<std::string> text;
  int depth = 0;
  bool atWanted = false;

  // Any value uses up the mark set by key, so a later number cannot be taken for the wanted one.
  bool Value() {
    atWanted = false;
    return true;
  }
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t& s) override {
    // s is the number's text as it stood in the input. Depth 1 is the outer object, so a member of
    // the same name in a nested object is ignored; if the name repeats, the last float wins.
    if (atWanted && depth == 1) text = s;
    return Value();
  }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    atWanted = false;
    ++depth;
    return true;
  }
  bool key(string_t& k) override {
    atWanted = depth == 1 && k == wanted;
    return true;
  }
  bool end_object() override {
    --depth;
    return true;
  }
  bool start_array(std::size_t) override {
    atWanted = false;
    ++depth;
    return true;
  }
  bool end_array() override {
    --depth;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Stores j in out only when T can hold it exactly; otherwise returns false and leaves out alone.
// 3.0 is accepted as 3, 3.5 is refused.
template <class T>
bool ReadInt(const json& j, T& out) {
  // Must come first: is_number_integer is true for unsigned values too, and one above the int64
  // range would turn negative in that branch.
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (v < 0) return false;
      if (static_cast<uint64_t>(v) > std::numeric_limits<T>::max()) return false;
    } else {
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return false;
    // The upper bound is max + 1 with >=, because uint64's max rounds up to 2^64 as a double and a
    // plain > max test would let 2^64 through to an undefined cast. For int32 the bound is
    // 2147483648.
    if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d >= static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
      return false;
    out = static_cast<T>(d);
    return true;
  }
  return false;
}

template <class T>
void Int(const json& o, const char* name, T& out) {
  auto it = o.find(name);
  if (it != o.end()) ReadInt(*it, out);
}
void Bool(const json& o, const char* name, bool& out) {
  auto it = o.find(name);
  if (it != o.end() && it->is_boolean()) out = it->get<bool>();
}
// Null makes a list absent; anything but an array keeps the old value.
void IntList(const json& j, std::optional<std::vector<int32_t>>& out) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_array()) return;
  std::vector<int32_t> v;
  v.reserve(j.size());
  for (auto& item : j) {
    int32_t x;
    // Unreadable items are dropped and the rest close up: [1, "x", 3] gives 1, 3.
    if (ReadInt(item, x)) v.push_back(x);
  }
  out = std::move(v);
}
}  // namespace

bool ApplyJson(std::string_view raw, SavedDatas& d) {
  // Text that is not valid UTF-8 (a name cut inside a character) reads with the bad bytes
  // replaced rather than losing the whole record.
  std::string repaired;
  std::string_view text = raw;
  if (!IsValidUtf8(raw)) text = repaired = ToValidUtf8(raw);
  // The false argument turns exceptions off, so a syntax error gives a discarded value. d is
  // untouched until the check below has passed, so on false the caller still holds its old record.
  json o = json::parse(text, nullptr, false);
  if (o.is_discarded() || !o.is_object()) return false;

  Int(o, "lastApplicationLaunchTime", d.lastApplicationLaunchTime);
  Int(o, "consecutiveDaysLaunches", d.consecutiveDaysLaunches);
  Int(o, "lastApplicationQuitTime", d.lastApplicationQuitTime);
  Int(o, "firstApplicationLaunchTime", d.firstApplicationLaunchTime);
  Int(o, "sessionCount", d.sessionCount);
  Int(o, "lifeTimeCollect", d.lifeTimeCollect);
  Int(o, "rateboxShown", d.rateboxShown);
  Bool(o, "fakeRVRetryUsed", d.fakeRVRetryUsed);
  Bool(o, "fakeRVclaimMultiplierUsed", d.fakeRVclaimMultiplierUsed);
  if (auto it = o.find("playerName"); it != o.end() && it->is_string()) d.playerName = it->get<std::string>();
  Int(o, "softCurrency", d.softCurrency);
  Int(o, "hardCurrency", d.hardCurrency);
  Int(o, "keyCount", d.keyCount);
  if (auto it = o.find("levelGiftProgression"); it != o.end() && it->is_number()) {
    if (it->is_number_float()) {
      NumberTextFinder finder("levelGiftProgression");
      // A second pass over the same repaired text, since the parsed value keeps only a double.
      json::sax_parse(text, &finder);
      float f = 0;
      if (finder.text) {
        auto r = std::from_chars(finder.text->data(), finder.text->data() + finder.text->size(), f);
        // When the number is out of a float's range, from_chars leaves f at 0, so 1e60 is stored
        // as 0.
        if (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) d.levelGiftProgression = f;
      }
    } else if (it->is_number_unsigned()) {
      d.levelGiftProgression = static_cast<float>(it->get<uint64_t>());
    } else {
      d.levelGiftProgression = static_cast<float>(it->get<int64_t>());
    }
  }
  Bool(o, "haveGotFirstChestSkin", d.haveGotFirstChestSkin);
  Int(o, "lastDailyGiftDate", d.lastDailyGiftDate);
  Int(o, "levelProgression", d.levelProgression);
  Int(o, "postGameLevelDoneCount", d.postGameLevelDoneCount);
  Int(o, "totalLevelDoneCount", d.totalLevelDoneCount);
  Int(o, "totalGameDoneCount", d.totalGameDoneCount);
  Int(o, "currentLevelAttemps", d.currentLevelAttemps);
  Bool(o, "haveCompleteTutorial", d.haveCompleteTutorial);
  if (auto it = o.find("unlockableContentDataList"); it != o.end()) {
    if (it->is_null()) {
      d.unlockableContentDataList.reset();
    } else if (it->is_array()) {
      // Built aside and then moved in whole, so members missing from an entry take their defaults,
      // not the old list's values.
      std::vector<UnlockableContentData> list;
      for (auto& item : *it) {
        UnlockableContentData e;
        if (item.is_object()) {
          Int(item, "currentUnlockableContentID", e.currentUnlockableContentID);
          if (auto l = item.find("unlockedContentList"); l != item.end()) IntList(*l, e.unlockedContentList);
        }
        // Added even when the item is not an object, so the entries after it keep their index.
        list.push_back(std::move(e));
      }
      d.unlockableContentDataList = std::move(list);
    }
  }
  if (auto it = o.find("upgradeLevelsList"); it != o.end()) IntList(*it, d.upgradeLevelsList);
  return true;
}

}  // namespace Nubra
