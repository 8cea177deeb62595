// The settings popup (vibration, the player's name, the privacy link) and the rating popup
// as the rating prompt's look.
#include <algorithm>

#include "gameplay/fx/FXManager.h"
#include "platform/haptics/Haptics.h"
#include "tests/ui/meta/MetaFixture.h"
#include "ui/settings/PlayerName.h"

namespace Nubra::Test {
namespace {

// Checks how a typed player name is cleaned, then drives the settings and rating popups as a
// player would, through clicks, keyboard input and the back key. The name cases need no scene,
// while the popup tests call Start first and only then use the fixture's popups. A change made on
// screen is followed to where it ends up: the saved data, the haptics switch or the list of calls
// the rating prompt received. Those places are reached through static calls, so a test that counts
// something resets it first.
TEST(PlayerNameTest, AnEntryBecomesAPlainUpperCaseNameWithinTheLimit) {
  struct Case {
    std::string entry;
    int limit;
    std::string saved;
  } cases[] = {
      {"bob", 16, "BOB"},
      {"<size=300>big</size>", 40, "<SIZE=300>BIG</SIZE>"},  // markup is text like any other
      {"a\tb\nc\x01\x7f"
       "d",
       16, "ABCD"},  // control characters dropped
      {"  ann  ", 16, "ANN"},
      {"", 16, ""},
      {"   ", 16, ""},
      {"istanbul", 16, "ISTANBUL"},  // invariant: never a dotted capital I
      {"éèàçñøß", 16, "ÉÈÀÇÑØß"},
      {"жёлтый", 16, "ЖЁЛТЫЙ"},
      {"αβγ ως", 16, "ΑΒΓ ΩΣ"},
      // Cut by characters, never inside one: twenty two-byte letters give sixteen.
      {std::string(40, 'x'), 0, std::string(16, 'X')},
      {[] {
         // Twenty of these letters take forty bytes. A limit counted in bytes would keep eight of
         // them, not sixteen.
         std::string s;
         for (int i = 0; i < 20; ++i) s += "é";
         return s;
       }(),
       16,
       [] {
         std::string s;
         for (int i = 0; i < 16; ++i) s += "É";
         return s;
       }()},
      {"abc\xe2\x82", 16, "ABC"},  // a broken sequence at the end
      {"ab\xff\xfe"
       "cd",
       16, "ABCD"},  // invalid bytes
      {"abcdefgh ij", 8, "ABCDEFGH"},
      {"abcdefg ij", 8, "ABCDEFG"},  // a cut leaves no trailing space
  };
  for (const Case& c : cases) {
    // A limit of 0 falls back to sixteen, which is why forty x give sixteen X. In the last row the
    // cut at 8 ends on the space after "ABCDEFG", and that space must go too.
    std::string saved = PlayerName::FromEntry(c.entry, c.limit);
    EXPECT_EQ(saved, c.saved) << c.entry;
    // Cleaning a finished name again must change nothing. The limit of 100 is longer than any
    // result here, so a difference can only come from a stray byte or control character left in
    // the name.
    EXPECT_EQ(PlayerName::Clean(saved, 100), saved) << "valid UTF-8 without control characters";
  }
  EXPECT_EQ(PlayerName::CharacterCount("ÉÉ"), 2);
}

class SettingsTest : public MetaTest {};

TEST_F(SettingsTest, TheNameFieldShowsCapitalsAsTypedAndAnEmptyEntryKeepsTheName) {
  Start(DefaultCatalogue());
  ui->OpenPopup<SettingsPopup>();
  StepSeconds(0.6);
  InputField* field = settings->m_inputNameField.get();
  EXPECT_EQ(field->text(), "PLAYER");
  EXPECT_FALSE(field->m_textComponent->m_richText) << "the name is shown as typed, never as markup";
  std::vector<std::string> names;
  // The subscription is held in a local so that it lasts for the whole test and catches a second,
  // unwanted notification as well.
  auto sub = Listen(SettingsPopup::onPlayerNameChanged, [&](const std::string& n) { names.push_back(n); });
  ASSERT_TRUE(Click("Settings_NameBtn"));
  EXPECT_EQ(TouchKeyboard::focused(), field);
  // A click empties the field for typing but leaves the saved name alone, so an edit confirmed
  // without typing can still put the old name back.
  EXPECT_EQ(field->text(), "");
  TouchKeyboard::Type("bob");
  EXPECT_EQ(field->text(), "BOB") << "typing shows capitals only";
  TouchKeyboard::Done();
  EXPECT_EQ(datas().playerName(), "BOB");
  EXPECT_EQ(field->text(), "BOB");
  EXPECT_EQ(names, std::vector<std::string>{"BOB"}) << "one change, the edit flow does not run again";
  // Confirming an empty entry keeps the old name.
  ASSERT_TRUE(Click("Settings_NameBtn"));
  TouchKeyboard::Done();
  EXPECT_EQ(datas().playerName(), "BOB");
  EXPECT_EQ(field->text(), "BOB");
  // The field's limit (16 when the designer sets none) counts characters.
  EXPECT_EQ(settings->nameLimit(), 16);
  ASSERT_TRUE(Click("Settings_NameBtn"));
  std::string long_;
  for (int i = 0; i < 20; ++i) long_ += "ö";
  TouchKeyboard::Type(long_);
  TouchKeyboard::Done();
  EXPECT_EQ(PlayerName::CharacterCount(datas().playerName()), 16);
  // Two bytes are compared because Ö takes two in UTF-8; this also shows that capitals are made
  // beyond plain ASCII.
  EXPECT_EQ(datas().playerName().substr(0, 2), "Ö");
  // The limit is changed between two edits and holds for the next one: "<size=300>" is cut to its
  // first five characters, "<SIZE".
  field->m_characterLimit = 5;
  ASSERT_TRUE(Click("Settings_NameBtn"));
  TouchKeyboard::Type("<size=300>");
  TouchKeyboard::Done();
  EXPECT_EQ(datas().playerName(), "<SIZE");
}

TEST_F(SettingsTest, TheVibrationSwitchIsTheSavedSettingTheHapticsRead) {
  Start(DefaultCatalogue());
  ui->OpenPopup<SettingsPopup>();
  StepSeconds(0.6);
  SceneObject* fxObject = world->CreateObject("FX");
  auto* fx = fxObject->AddComponent<FXManager>();
  // Counting starts before the switch is pressed, so a buzz from the press itself would also break
  // the zero expected below.
  Haptics::ResetCounts();
  EXPECT_EQ(settings->m_vibrationText->text(), "VIBRATIONS: ON");
  ASSERT_TRUE(Click("Settings_VibrationBtn"));
  EXPECT_EQ(settings->m_vibrationText->text(), "VIBRATIONS: OFF");
  EXPECT_EQ(settings->m_vibrationImg->sprite(), "switch_off");
  EXPECT_FALSE(datas().isVibrationActive());
  EXPECT_FALSE(ApplicationManager::hapticsEnabled);
  fx->LaunchVibration(HapticTypes::LightImpact);
  int clicks = Haptics::total();
  EXPECT_EQ(clicks, 0) << "no buzz with vibration off";
  ASSERT_TRUE(Click("Settings_VibrationBtn"));
  EXPECT_EQ(settings->m_vibrationText->text(), "VIBRATIONS: ON");
  EXPECT_TRUE(ApplicationManager::hapticsEnabled);
  fx->LaunchVibration(HapticTypes::LightImpact);
  EXPECT_GT(Haptics::total(), clicks);
  ApplicationManager::datas().SaveDatas();
  EXPECT_EQ(Preferences::GetInt(PreferenceKeys::vibrationActive), 1);
}

class RatingTest : public MetaTest {};

TEST_F(RatingTest, ThePromptShowsThePopupAndItsButtonsAnswerThePackage) {
  GameConfigData cfg = Config();
  cfg.ratebox.useRatebox = true;
  Start(DefaultCatalogue(), cfg);
  // The main scene installed the adapter and configured the package.
  EXPECT_EQ(RatePrompt::alertAdapter(), rating);
  auto calls = RatePrompt::Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Initialize"), calls.end());
  // The mapping as written.
  RateBoxSettings r;
  // The names on the two sides do not match one to one: 120 here arrives as the custom event
  // count, and minEventCount 3 as the postpone cooldown. The launch delay is divided by sixty, so
  // 30 becomes 0.5 hours.
  r.delayFirstShow = 120;
  r.minEventCount = 3;
  r.delayAfterLaunch = 30;
  RatePromptSettings s = RatingPopup::SettingsFrom(r);
  EXPECT_EQ(s.minCustomEventCount, 120);
  EXPECT_FLOAT_EQ(s.postponeCooldownHours, 3);
  EXPECT_FLOAT_EQ(s.delayAfterInstallHours, 2);
  EXPECT_FLOAT_EQ(s.delayAfterLaunchHours, 0.5f);

  ApplicationManager::ShowRatebox();
  StepSeconds(0.6);
  EXPECT_EQ(ui->activePopup(), rating);
  EXPECT_TRUE(rating->likeShown());
  // Back on the first question: "no", never asked again.
  BackKey();
  StepSeconds(0.6);
  EXPECT_FALSE(rating->sceneObject().activeSelf());
  EXPECT_EQ(RatePrompt::Calls().back(), "Never");
  EXPECT_FALSE(RatePrompt::ShowPrompt());

  // After "Never" the prompt refuses to show, so the second round starts from a reset state with
  // the popup set as the adapter again by hand.
  RatePrompt::Reset();
  RatePrompt::SetAlertAdapter(rating);
  ApplicationManager::ShowRatebox();
  StepSeconds(0.6);
  ASSERT_TRUE(Click("Rating_YesLikeBtn"));
  EXPECT_TRUE(rating->rateShown());
  EXPECT_TRUE(rating->starsAnimating());
  EXPECT_EQ(rating->starCount(), 5u);
  // Back on the second question: later.
  BackKey();
  StepSeconds(0.6);
  EXPECT_EQ(RatePrompt::Calls().back(), "Later");
  EXPECT_FALSE(rating->starsAnimating());

  // "Later" does not shut the prompt: the very next request shows it again, this time to be
  // answered with a rating.
  ApplicationManager::ShowRatebox();
  StepSeconds(0.6);
  ASSERT_TRUE(Click("Rating_YesLikeBtn"));
  ASSERT_TRUE(Click("Rating_YesRateBtn"));
  EXPECT_EQ(datas().rateboxShown(), 1);
  EXPECT_EQ(RatePrompt::Calls().back(), "Rate");
  EXPECT_EQ(UrlOpener::Opened(), std::vector<std::string>{rating->m_storeUrl});
  // Switched off in the configuration: the prompt is never asked for.
  RatePrompt::Reset();
  // The switch is changed while the game runs, so it has to be read at each request and not only
  // when the scene starts.
  ApplicationManager::config().ratebox.useRatebox = false;
  ApplicationManager::ShowRatebox();
  EXPECT_TRUE(RatePrompt::Calls().empty());
}

}  // namespace
}  // namespace Nubra::Test
