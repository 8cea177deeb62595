/*
 * Runs designer JSON, both the shipped files and small inline documents, through the loaders and
 * checks either the resulting values or the text of the error. A configuration and a catalogue are
 * each parsed alone first. CheckConfigAgainstCatalogue then needs both, because a configuration
 * can point at catalogue contents that only the catalogue can confirm.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/DesignerData.h"

namespace Nubra {
namespace {

using nlohmann::json;

// Turns a refusal into text that can be searched. Only DesignerDataError is caught, so another
// exception, such as a syntax error from the JSON library, escapes and fails the test. If nothing
// is thrown the fallback value is returned, which the last check in this file takes as acceptance.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DesignerDataError& e) {
    return e.what();
  }
  return "";
}

TEST(DesignerData, TheShippedConfigurationAndCatalogueLoad) {
  std::string dataDir = std::string(NUBRA_SOURCE_DIR) + "/data/app/";
  GameConfigData config = LoadGameConfig(dataDir + "config.json");
  // The last argument is where other tests pass a lookup of known template ids. None is given
  // here.
  GameAssets assets = LoadGameAssets(dataDir + "catalogue.json", {});
  EXPECT_NO_THROW(CheckConfigAgainstCatalogue(config, assets, "config.json"));
  EXPECT_EQ(config.meta.upgraderConfigArray.size(), 3u);
  EXPECT_FALSE(assets.unlockableContentInfoArray.empty());
  // Code may index the catalogue by content type, since each content carries the index of the
  // entry it sits in.
  for (size_t t = 0; t < assets.unlockableContentInfoArray.size(); ++t)
    for (auto& c : assets.unlockableContentInfoArray[t].unlockableContentArray)
      EXPECT_EQ(static_cast<size_t>(c.unlockableContentType), t);
}

TEST(DesignerData, FieldsNotGivenKeepTheNewRecordDefaults) {
  // Defaults apply field by field and not by section: ads gives useBanner only, and its other
  // fields still get their defaults.
  GameConfigData c =
      ParseGameConfig(json::parse(R"({"ads": {"useBanner": true}, "game": {"peopleMode": "Zombie"}})"), "config.json");
  EXPECT_TRUE(c.ads.useBanner);
  EXPECT_EQ(c.ads.gamesBeforeFirstInterstitial, 2);
  EXPECT_EQ(c.application.targetFrameRate, 60);
  EXPECT_EQ(c.application.version, "1.0");
  EXPECT_EQ(c.game.peopleMode, PeopleMode::Zombie);
  EXPECT_EQ(c.game.spawnOffsetOnRevive, Platform::Vector3(0, 2, 0));
  EXPECT_EQ(c.ui.softGainWithFreeRV, 250u);
  EXPECT_EQ(c.ui.firstChestItemTypeIndex, -1);
  EXPECT_EQ(c.meta.dailySoftCurrencyGiftValue, 500u);
  // The document has no meta section, yet there are three upgrader entries, each with its own
  // defaults.
  ASSERT_EQ(c.meta.upgraderConfigArray.size(), 3u);
  EXPECT_EQ(c.meta.upgraderConfigArray[2].upgradeType, UpgradeType::MoneyEarning);
  EXPECT_EQ(c.meta.upgraderConfigArray[2].basePrice, 50.0f);
  EXPECT_EQ(c.meta.upgraderConfigArray[2].prefixSize, -1.0f);
}

TEST(DesignerData, UnusableDataNamesTheFileTheFieldAndWhatWasExpected) {
  // A case passes if the error contains the fragment in `mentions`, so some name only the field
  // and leave the wording after it open. Misspelt keys are refused and not ignored. Upgrader
  // entries must come one per type and in type order: a single entry is too few, and upgradeType 1
  // in place 0 is refused.
  struct Case {
    const char* doc;
    const char* mentions;
  } configCases[] = {
      {R"({"ads": {"useBanner": "yes"}})", "field 'ads.useBanner': expected true or false"},
      {R"({"ads": {"useBaner": true}})", "field 'ads.useBaner': unknown field"},
      {R"({"application": {"targetFrameRate": 0}})",
       "field 'application.targetFrameRate': expected a frame rate above 0"},
      {R"({"game": {"peopleMode": "Robots"}})", "field 'game.peopleMode': expected one of Normal, Zombie"},
      {R"({"game": {"spawnOffsetOnRevive": [0, 2]}})", "field 'game.spawnOffsetOnRevive': expected [x, y, z]"},
      {R"({"ui": {"softGainWithFreeRV": -1}})", "field 'ui.softGainWithFreeRV'"},
      {R"({"meta": {"upgraderConfigArray": [{}]}})", "field 'meta.upgraderConfigArray': expected one entry per"},
      {R"({"meta": {"upgraderConfigArray": [{"upgradeType": 1}, {}, {"upgradeType": 2}]}})",
       "field 'meta.upgraderConfigArray[0].upgradeType'"},
      {R"({"meta": {"upgraderConfigArray": [{"baseValue": "x"}, {}, {}]}})",
       "field 'meta.upgraderConfigArray[0].baseValue': expected a number"},
      {R"([1, 2])", "expected an object"},
  };
  for (auto& c : configCases) {
    std::string e = ErrorOf([&] { ParseGameConfig(json::parse(c.doc), "data/app/config.json"); });
    EXPECT_NE(e.find("data file 'data/app/config.json'"), std::string::npos) << e;
    EXPECT_NE(e.find(c.mentions), std::string::npos) << e;
  }

  // Knows a single template, so cars/boat is refused below while the cars/taxi document further
  // down loads.
  auto exists = [](const std::string& id) { return id == "cars/taxi"; };
  // Position matters here as well: TYPE2 cannot be the first entry. A claim type must be given by
  // name, so the number 4 is refused. The win panel entry asks for index 1 of a type with one
  // content, where only 0 exists.
  Case catalogueCases[] = {
      {R"({"unlockableContentInfoArray": [{"unlockableContentType": "TYPE2", "unlockableContentArray": [{}]}]})",
       "field 'unlockableContentInfoArray[0].unlockableContentType': expected the entries in content type order"},
      {R"({"unlockableContentInfoArray": [{"unlockableContentArray": []}]})",
       "field 'unlockableContentInfoArray[0].unlockableContentArray': expected at least one content"},
      {R"({"unlockableContentInfoArray": [{"unlockableContentArray": [{"contentToLoad": "cars/boat"}]}]})",
       "field 'unlockableContentInfoArray[0].unlockableContentArray[0].contentToLoad': no template has the id "
       "'cars/boat'"},
      {R"({"unlockableContentInfoArray": [{"unlockableContentArray": [{"claimType": 4}]}]})",
       "expected one of Shop, RV, Tournament, Mission, WinPanel"},
      {R"({"unlockableContentInfoArray": [{"unlockableContentArray": [{}]}],
          "WinPanelUnlockableContentArray": [{"type": "CAR", "index": 1}]})",
       "field 'WinPanelUnlockableContentArray[0]': expected a content of the catalogue"},
      {R"({"themes": [{"fogColor": "red"}]})", "field 'themes[0].fogColor'"},
  };
  for (auto& c : catalogueCases) {
    std::string e = ErrorOf([&] { ParseGameAssets(json::parse(c.doc), "data/app/catalogue.json", exists); });
    EXPECT_NE(e.find("data file 'data/app/catalogue.json'"), std::string::npos) << e;
    EXPECT_NE(e.find(c.mentions), std::string::npos) << e;
  }

  GameAssets a = ParseGameAssets(
      json::parse(R"({"unlockableContentInfoArray": [{"unlockableContentArray": [{"contentToLoad": "cars/taxi"}]}]})"),
      "catalogue.json", exists);
  GameConfigData c;
  // Type 0 exists but holds one content, so item 1 is out of range and item 0 is accepted. The
  // error is reported under the type index field even though the item index is what is out of
  // range.
  c.ui.firstChestItemTypeIndex = 0;
  c.ui.firstChestItemIndex = 1;
  std::string e = ErrorOf([&] { CheckConfigAgainstCatalogue(c, a, "config.json"); });
  EXPECT_NE(e.find("'ui.firstChestItemTypeIndex'"), std::string::npos) << e;
  c.ui.firstChestItemIndex = 0;
  EXPECT_EQ(ErrorOf([&] { CheckConfigAgainstCatalogue(c, a, "config.json"); }), "");
}

}  // namespace
}  // namespace Nubra
