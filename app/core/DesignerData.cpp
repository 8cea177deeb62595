/*
 * Turns the designer's JSON into configuration and catalogue records, and refuses bad data with an
 * error that names the file and the field. ReadDoc supplies the document, a Reader wraps its root,
 * and Record and List open a further Reader for each nested object and pass it to the read
 * function of that record type. A member that is absent leaves the record's value as it was, while
 * a member that no read function asked for is an error. Rules that span several entries are
 * checked once the lists are read, and the configuration is compared with the catalogue last, in a
 * separate call.
 */
#include "app/core/DesignerData.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/io/AtomicFile.h"
#include "platform/templates/FieldCodec.h"

namespace Nubra {

using nlohmann::json;

namespace {

using ExistsFn = TemplateExists;

// What FieldCodec asks when a field refers to something else. Object and component references
// resolve to null here; only template ids get a real answer.
struct Resolver final : Platform::RefResolver {
  explicit Resolver(const ExistsFn* e) : exists(e) {}
  const ExistsFn* exists;
  Platform::SceneObject* ResolveObject(const std::string&) override { return nullptr; }
  Platform::Component* ResolveComponent(const std::string&, bool (*)(const Platform::Component*)) override {
    return nullptr;
  }
  // With no check, or an empty function, each id is accepted. ParseGameConfig passes null, so no
  // template id is refused there.
  bool TemplateExists(const std::string& id) override { return !exists || !*exists || (*exists)(id); }
};

// Shared by reference by the Readers of one document, so it has to outlive them; the parse
// functions declare it first.
struct Context {
  std::string file;
  Resolver resolver;
};

// Always throws, so the code after a failed check may rely on the condition it tested.
[[noreturn]] void Fail(const Context& c, const std::string& path, const std::string& what) {
  throw DesignerDataError("data file '" + c.file + "': field '" + path + "': " + what);
}

using EnumNames = std::initializer_list<std::pair<const char*, int>>;

// One JSON object read into one record; remembers which members it used.
class Reader {
 public:
  // Holds references to the context and the JSON, not copies, so both must stay alive as long as
  // the reader. An empty path means the root of the document.
  Reader(Context& c, const json& j, std::string path) : m_c(c), m_j(j), m_path(std::move(path)) {
    if (!j.is_object())
      Fail(c, m_path.empty() ? "(root)" : m_path, "expected an object, got " + std::string(j.type_name()));
  }
  // Unknown members are looked for on destruction, when the reading code has asked for all it
  // knows, so the end of a Reader's scope decides when the check happens. It can throw, which
  // needs noexcept(false). While another error is already unwinding it returns at once, because a
  // second exception would terminate the program.
  ~Reader() noexcept(false) {
    if (std::uncaught_exceptions()) return;
    for (auto& [key, value] : m_j.items())
      if (!m_used.contains(key)) Fail(m_c, Path(key), "unknown field (misspelt?)");
  }

  // At the root "ads" stays "ads"; inside that record "useBanner" becomes "ads.useBanner".
  std::string Path(const std::string& name) const { return m_path.empty() ? name : m_path + "." + name; }

  template <class T>
  Reader& operator()(const char* name, T& out) {
    // An absent member leaves the output untouched, which is how defaults survive. Returning the
    // reader lets the calls be chained.
    if (const json* v = Take(name)) {
      try {
        Platform::FieldCodec<T>::Decode(*v, out, m_c.resolver);
      } catch (const Platform::FieldError& e) {
        // Turns the codec's error into one that also carries the file and the full path.
        Fail(m_c, Path(name), e.what());
      }
    }
    return *this;
  }
  // Enumerations by member name or value.
  template <class E>
  Reader& Enum(const char* name, E& out, EnumNames names) {
    if (const json* v = Take(name)) {
      std::string allowed;
      for (auto& [n, value] : names) {
        allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        // Names must match exactly, case included, and numbers must be integers: for an upgrade
        // type "Armour" and 1 give the same result, while "armour" and 1.0 are refused.
        if ((v->is_string() && v->get<std::string>() == n) || (v->is_number_integer() && v->get<int64_t>() == value)) {
          out = static_cast<E>(value);
          return *this;
        }
      }
      Fail(m_c, Path(name), "expected one of " + allowed + ", got " + v->dump());
    }
    return *this;
  }
  template <class T, class F>
  Reader& Record(const char* name, T& out, F read) {
    if (const json* v = Take(name)) {
      // This Reader ends with the block, so an unknown member of the nested record is reported
      // before the parent reads its next field.
      Reader sub(m_c, *v, Path(name));
      read(sub, out);
    }
    return *this;
  }
  template <class T, class F>
  Reader& List(const char* name, std::vector<T>& out, F read) {
    if (const json* v = Take(name)) {
      if (!v->is_array()) Fail(m_c, Path(name), "expected an array, got " + std::string(v->type_name()));
      // A list in the file replaces the previous content as a whole; nothing is merged, and an
      // empty array gives an empty list.
      out.clear();
      for (size_t i = 0; i < v->size(); ++i) {
        // Each entry starts from a fresh value, so members it leaves out never carry over from the
        // entry before.
        T item{};
        // The index becomes part of the path, so an error in the third theme is reported under
        // "themes[2]".
        Reader sub(m_c, (*v)[i], Path(name) + "[" + std::to_string(i) + "]");
        read(sub, item);
        out.push_back(std::move(item));
      }
    }
    return *this;
  }
  // Does not mark the member as used: a field that is only tested here would still be reported as
  // unknown.
  bool Has(const char* name) const { return m_j.contains(name); }
  [[noreturn]] void Error(const std::string& field, const std::string& what) const { Fail(m_c, Path(field), what); }

 private:
  const json* Take(const char* name) {
    // Noted even when the member is absent, which does no harm, because the destructor goes
    // through the members present in the JSON.
    m_used.insert(name);
    auto it = m_j.find(name);
    return it == m_j.end() ? nullptr : &*it;
  }
  Context& m_c;
  const json& m_j;
  std::string m_path;
  std::set<std::string> m_used;
};

// The numbers in these tables are cast straight to the enumerations, so they must stay equal to
// the enumerators' values.
constexpr EnumNames kUpgradeTypes = {{"Weapon", 0}, {"Armour", 1}, {"MoneyEarning", 2}};
constexpr EnumNames kContentTypes = {{"CAR", 0}, {"TYPE2", 1}, {"TYPE3", 2}};
// The values jump from 3 to 6, so 4 and 5 are refused.
constexpr EnumNames kClaimTypes = {{"Shop", 0}, {"RV", 1}, {"Tournament", 2}, {"Mission", 3}, {"WinPanel", 6}};
constexpr EnumNames kInstantiationTypes = {{"ON_CHARACTER", 0}, {"FREE_ITEM", 1}, {"FX", 2}};

void ReadApplication(Reader& r, ApplicationConfig& a) {
  r("version", a.version)("targetFrameRate", a.targetFrameRate)("enableShop", a.enableShop)(
      "enableSettings", a.enableSettings)("enableAds", a.enableAds)("enableFakeRV", a.enableFakeRV)(
      "enableUpgraders", a.enableUpgraders)("enableWinPanelUnlockItemGauge", a.enableWinPanelUnlockItemGauge)(
      "enableBonusCardPanel", a.enableBonusCardPanel)("enableDailyGift", a.enableDailyGift)(
      "enablePostProcessing", a.enablePostProcessing)("enableChangeCamButton", a.enableChangeCamButton)(
      "vibrationOnUpdateTick", a.vibrationOnUpdateTick)("vibrationOnUpdateResetTimer", a.vibrationOnUpdateResetTimer);
  // Tested after the read, so the default is covered too when the field is absent. LoadSequence
  // derives its fixed step from the frame rate, which needs a value above 0.
  if (a.targetFrameRate <= 0)
    r.Error("targetFrameRate", "expected a frame rate above 0, got " + std::to_string(a.targetFrameRate));
}

// Delay and interval are taken without a range check. Zero in both is meaningful:
// CanWatchInterstitial then applies no spacing at all.
void ReadAds(Reader& r, AdsSettings& a) {
  r("delayBetweenInterstitials", a.delayBetweenInterstitials)("intervalBetweenInterstitials",
                                                              a.intervalBetweenInterstitials)(
      "gamesBeforeFirstInterstitial", a.gamesBeforeFirstInterstitial)("useBanner", a.useBanner)(
      "useInterstitial", a.useInterstitial)("rewardedResetsInterTimers", a.rewardedResetsInterTimers)(
      "useTimeAndInterval", a.useTimeAndInterval)("reviewMode", a.reviewMode);
}

void ReadRatebox(Reader& r, RateBoxSettings& a) {
  r("useRatebox", a.useRatebox)("delayFirstShow", a.delayFirstShow)("delayAfterLaunch", a.delayAfterLaunch)(
      "minEventCount", a.minEventCount)("intervalBetweenShow", a.intervalBetweenShow);
}

void ReadGame(Reader& r, GameSettings& g) {
  r("minSpeedForRatio", g.minSpeedForRatio)("maxSpeedForRatio", g.maxSpeedForRatio)(
      "smoothAccelDuration", g.smoothAccelDuration)("spawnOffsetOnRevive", g.spawnOffsetOnRevive)(
      "damageTakenOnCarHighVel", g.damageTakenOnCarHighVel)("damageTakenOnCarLowVel", g.damageTakenOnCarLowVel)(
      "damageTakenOnSaw", g.damageTakenOnSaw)("carDamage", g.carDamage)("sawbladesDamage", g.sawbladesDamage)(
      "pedestrianAmount", g.pedestrianAmount)("pedestrianStartAmount", g.pedestrianStartAmount)(
      "pedestrianFullCapacityTime", g.pedestrianFullCapacityTime)("carDetectionDistance", g.carDetectionDistance)(
      "spawnAheadDistance", g.spawnAheadDistance)("spawnRadius", g.spawnRadius)("respawnRadius", g.respawnRadius)(
      "probaRunPercent", g.probaRunPercent)("minRunSpeed", g.minRunSpeed)("maxRunSpeed", g.maxRunSpeed)(
      "npcCarAmount", g.npcCarAmount)("npcCarMaxDistance", g.npcCarMaxDistance)(
      "copsAgentInitialMinSpeed", g.copsAgentInitialMinSpeed)("copsAgentInitialMaxSpeed", g.copsAgentInitialMaxSpeed)(
      "initialCopsAmount", g.initialCopsAmount)("maxCopsAmount", g.maxCopsAmount)(
      "copsMaxSpawnDistance", g.copsMaxSpawnDistance)("countDownBeforeRespawn", g.countDownBeforeRespawn)(
      "defaultThreatLevel", g.defaultThreatLevel)("nbOfKillToUpgradeThreat", g.nbOfKillToUpgradeThreat)(
      "nbOfKillToUpgradeThreatFirst", g.nbOfKillToUpgradeThreatFirst)("camOffsetFromTarget", g.camOffsetFromTarget)(
      "camLerpDamp", g.camLerpDamp)("camRotateSpeed", g.camRotateSpeed)("camOffsetFromTargetDebug",
                                                                        g.camOffsetFromTargetDebug);
  r.Enum("peopleMode", g.peopleMode, {{"Normal", 0}, {"Zombie", 1}});
}

// The two firstChest indexes are only decoded here. Whether they name a real content depends on
// the catalogue, so CheckConfigAgainstCatalogue decides that later.
void ReadUi(Reader& r, UISettings& u) {
  r("softGainWithFreeRV", u.softGainWithFreeRV)("interstitialBeforeWinPanel", u.interstitialBeforeWinPanel)(
      "fadeTransitionDuration", u.fadeTransitionDuration)("fadeScaleRatio", u.fadeScaleRatio)(
      "defaultCounterGainTimer", u.defaultCounterGainTimer)("defaultCounterLooseTimer", u.defaultCounterLooseTimer)(
      "noThankBtnApparitionDelay", u.noThankBtnApparitionDelay)("alwaysShowUpgradePrice", u.alwaysShowUpgradePrice)(
      "gaugeMultiplierRVLoopDuration", u.gaugeMultiplierRVLoopDuration)("bonusCardAppearOnlyAfterSimpleCollect",
                                                                        u.bonusCardAppearOnlyAfterSimpleCollect)(
      "bonusCardItemDropRate", u.bonusCardItemDropRate)("bonusCardGemBestGemDropRate", u.bonusCardGemBestGemDropRate)(
      "bonusCardGemSmallRewardAvailableArray", u.bonusCardGemSmallRewardAvailableArray)(
      "bonusCardGemBigRewardAvailableArray", u.bonusCardGemBigRewardAvailableArray)(
      "firstChestItemTypeIndex", u.firstChestItemTypeIndex)("firstChestItemIndex", u.firstChestItemIndex)(
      "chestSmallCoinsGainArray", u.chestSmallCoinsGainArray);
}

// The type read here is not free to choose: ReadMeta compares it with the entry's position.
void ReadUpgrader(Reader& r, UpgraderConfig& u) {
  r.Enum("upgradeType", u.upgradeType, kUpgradeTypes);
  r("displayPrefix", u.displayPrefix)("prefixSize", u.prefixSize)("displaySuffix", u.displaySuffix)(
      "suffixSize", u.suffixSize)("useEngineeringNotation", u.useEngineeringNotation)("baseValue", u.baseValue)(
      "valueIncrease", u.valueIncrease)("maxValue", u.maxValue)("basePrice", u.basePrice)("upgradePriceIncrease",
                                                                                          u.upgradePriceIncrease);
}

void ReadMeta(Reader& r, ProgressionSettings& m) {
  r("onBoardingGameLevelToSkipCount", m.onBoardingGameLevelToSkipCount)(
      "levelCountToUnlockBonus", m.levelCountToUnlockBonus)("dailySoftCurrencyGiftValue", m.dailySoftCurrencyGiftValue)(
      "softGainPerCollectible", m.softGainPerCollectible);
  // The array may be left out, which keeps the entries prepared by ParseGameConfig. Once present
  // it must be complete, because List clears those entries first.
  if (r.Has("upgraderConfigArray")) {
    r.List("upgraderConfigArray", m.upgraderConfigArray, ReadUpgrader);
    if (m.upgraderConfigArray.size() != kUpgradeTypeCount)
      r.Error("upgraderConfigArray", "expected one entry per upgrade type (Weapon, Armour, MoneyEarning), got " +
                                         std::to_string(m.upgraderConfigArray.size()));
    // Position and type must agree, so a type can serve as an index into the array. Weapon,
    // Armour, MoneyEarning passes; a list that starts with Armour fails at entry 0.
    for (int i = 0; i < kUpgradeTypeCount; ++i)
      if (static_cast<int>(m.upgraderConfigArray[static_cast<size_t>(i)].upgradeType) != i)
        r.Error("upgraderConfigArray[" + std::to_string(i) + "].upgradeType",
                "expected the entries in upgrade type order (entry " + std::to_string(i) + " is type " +
                    std::to_string(i) + ")");
  }
}

// The content's own type is not a member here, so writing one in the file is refused as unknown.
// ParseGameAssets copies it from the enclosing entry.
void ReadContent(Reader& r, UnlockableContent& c) {
  r.Enum("claimType", c.claimType, kClaimTypes);
  r("icon", c.icon)("contentToLoad", c.contentToLoad);
}

void ReadInfo(Reader& r, UnlockableContentInfo& i) {
  r.Enum("unlockableContentType", i.unlockableContentType, kContentTypes);
  r.Enum("unlockableContentInstantiationType", i.unlockableContentInstantiationType, kInstantiationTypes);
  r("firstBuyPrice", i.firstBuyPrice)("classicBuyPrice", i.classicBuyPrice)("tabIcon", i.tabIcon);
  r.List("unlockableContentArray", i.unlockableContentArray, ReadContent);
  // Guarantees that index 0 exists for each content type listed in the catalogue.
  if (i.unlockableContentArray.empty())
    r.Error("unlockableContentArray", "expected at least one content (content 0 is owned from the start)");
}

void ReadTheme(Reader& r, ThemeProfile& t) { r("skybox", t.skybox)("enableFog", t.enableFog)("fogColor", t.fogColor); }

// Unlike the upgraders, these entries are held to no order or number.
void ReadParticles(Reader& r, UpgradeParticles& p) {
  r("particles", p.particles);
  r.Enum("upgradeType", p.upgradeType, kUpgradeTypes);
}

void ReadKey(Reader& r, ContentKey& k) {
  // Both members are required. Without this test a key that lacks its type would quietly mean CAR,
  // since t starts at 0.
  if (!r.Has("type") || !r.Has("index")) r.Error("type", "expected {\"type\": content type, \"index\": n}");
  UnlockableContentType t{};
  r.Enum("type", t, kContentTypes);
  k.type = static_cast<int>(t);
  // Only decoded here; the bounds need the finished catalogue and are checked in ParseGameAssets.
  r("index", k.index);
}

json ReadDoc(const std::filesystem::path& file) {
  auto text = Platform::ReadWholeFile(file);
  // A file that cannot be read counts as an empty object, so everything keeps its defaults and no
  // error is raised.
  if (!text) return json::object();
  // The last argument makes the parser return a discarded value instead of throwing, so the error
  // below can name the file. Valid JSON that is not an object gets through here and is refused by
  // the root Reader.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded())
    throw DesignerDataError("data file '" + file.string() + "': is not valid JSON (expected one object)");
  return doc;
}

}  // namespace

GameConfigData ParseGameConfig(const json& doc, const std::string& file) {
  Context c{file, Resolver(nullptr)};
  GameConfigData d;
  // One entry per upgrade type, in type order, so a configuration without the array still meets
  // the rule that ReadMeta enforces.
  for (int i = 0; i < kUpgradeTypeCount; ++i) {
    UpgraderConfig u;
    u.upgradeType = static_cast<UpgradeType>(i);
    d.meta.upgraderConfigArray.push_back(u);
  }
  // Destroyed as the function returns, so an unknown top-level field still throws and the caller
  // receives no configuration.
  Reader r(c, doc, "");
  // The reader for "theme" takes no members, so that object is accepted only when it is empty.
  r.Record("application", d.application, ReadApplication)
      .Record("ads", d.ads, ReadAds)
      .Record("ratebox", d.ratebox, ReadRatebox)
      .Record("game", d.game, ReadGame)
      .Record("ui", d.ui, ReadUi)
      .Record("meta", d.meta, ReadMeta)
      .Record("theme", d.theme, [](Reader&, ThemeSettings&) {});
  return d;
}

GameAssets ParseGameAssets(const json& doc, const std::string& file, const TemplateExists& exists) {
  Context c{file, Resolver(&exists)};
  GameAssets a;
  {
    // The enclosing block ends this Reader, and with it the check for unknown top-level fields,
    // before the types are copied below.
    Reader r(c, doc, "");
    r("audioMixer", a.audioMixer)("gameLevels", a.gameLevels)("defaultChunk", a.defaultChunk)(
        "rescueArea", a.rescueArea)("blocus", a.blocus)("sparks", a.sparks)("m_normalPeople", a.m_normalPeople)(
        "m_zombiePeople", a.m_zombiePeople)("moneyBill", a.moneyBill)("NpcCarController", a.NpcCarController)(
        "NormalCarSkins", a.NormalCarSkins)("ZombieCarSkins", a.ZombieCarSkins)("basicPoliceCar", a.basicPoliceCar)(
        "ZombieCopsSkins", a.ZombieCopsSkins)("HumanCopsSkins", a.HumanCopsSkins);
    r.List("themes", a.themes, ReadTheme)
        .List("unlockableContentInfoArray", a.unlockableContentInfoArray, ReadInfo)
        .List("WinPanelUnlockableContentArray", a.winPanelContents, ReadKey)
        .List("upgradeParticles", a.upgradeParticles, ReadParticles);
    // Makes the position of an entry equal to its type, which the key check below relies on. The
    // list may stop early: CAR alone is valid, TYPE2 alone is not.
    for (size_t t = 0; t < a.unlockableContentInfoArray.size(); ++t)
      if (static_cast<size_t>(a.unlockableContentInfoArray[t].unlockableContentType) != t)
        r.Error("unlockableContentInfoArray[" + std::to_string(t) + "].unlockableContentType",
                "expected the entries in content type order (entry " + std::to_string(t) + " describes type " +
                    std::to_string(t) + ")");
    for (size_t i = 0; i < a.winPanelContents.size(); ++i) {
      auto& k = a.winPanelContents[i];
      // The type is proved to be in range before it is used as an index. If CAR is the sole entry
      // and has 3 contents, type 0 index 2 passes, while type 0 index 3 and type 1 index 0 are
      // refused.
      bool ok = k.type >= 0 && static_cast<size_t>(k.type) < a.unlockableContentInfoArray.size() && k.index >= 0 &&
                static_cast<size_t>(k.index) <
                    a.unlockableContentInfoArray[static_cast<size_t>(k.type)].unlockableContentArray.size();
      if (!ok)
        r.Error("WinPanelUnlockableContentArray[" + std::to_string(i) + "]",
                "expected a content of the catalogue, got type " + std::to_string(k.type) + " index " +
                    std::to_string(k.index));
    }
  }
  // Types are copied into the contents at boot; keep them right from the start too.
  for (auto& info : a.unlockableContentInfoArray)
    for (auto& content : info.unlockableContentArray) content.unlockableContentType = info.unlockableContentType;
  return a;
}

// Needs both files parsed, since the index comes from one and its bounds from the other. The file
// name passed in should be the configuration's, as the error names its fields.
void CheckConfigAgainstCatalogue(const GameConfigData& config, const GameAssets& assets, const std::string& file) {
  int t = config.ui.firstChestItemTypeIndex, i = config.ui.firstChestItemIndex;
  // A type of -1 means that no content is named; the item index is then ignored, whatever its
  // value.
  if (t == -1) return;
  bool ok =
      t >= 0 && static_cast<size_t>(t) < assets.unlockableContentInfoArray.size() && i >= 0 &&
      static_cast<size_t>(i) < assets.unlockableContentInfoArray[static_cast<size_t>(t)].unlockableContentArray.size();
  if (!ok)
    throw DesignerDataError("data file '" + file +
                            "': field 'ui.firstChestItemTypeIndex'/'ui.firstChestItemIndex': expected -1 or a content "
                            "of the catalogue, got type " +
                            std::to_string(t) + " index " + std::to_string(i));
}

GameConfigData LoadGameConfig(const std::filesystem::path& file) {
  return ParseGameConfig(ReadDoc(file), file.string());
}

// The check is used only during this call: the resolver keeps a pointer to it, but lives no longer
// than the parse.
GameAssets LoadGameAssets(const std::filesystem::path& file, const TemplateExists& exists) {
  return ParseGameAssets(ReadDoc(file), file.string(), exists);
}

}  // namespace Nubra
