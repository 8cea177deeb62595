/*
 * Exercises the privacy dialog's view directly and through the service. Show opens the native
 * dialog and returns a pending task; closing the dialog sends a message that is delivered after a
 * frame and completes the task with every shown type granted. The pending dialog is shared by all
 * view instances, so tests take care that no startup request opens one before their own.
 */
#include <gtest/gtest.h>

#include "ConsentFixture.h"
#include "framework/consent/ApplicationMetadataService.h"
#include "framework/consent/ILocalizationService.h"
#include "framework/consent/PrivacyPolicyView.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/privacy/PrivacyDialog.h"
#include "platform/runtime/Console.h"

namespace ConsentTests {
namespace {

using Platform::PrivacyDialog;
constexpr ConsentType PP = ConsentType::PrivacyPolicy, AN = ConsentType::Analytics, O16 = ConsentType::Over16YearsOld;

// Returns the key with a prefix, so the expected title shows both that the service was used and
// which key was asked for. It derives from CoreService so that the host can register it.
class FakeLocalization : public CoreService, public Vantor::Localization::ILocalizationService {
 public:
  std::string GetString(const std::string& key) const override { return "L:" + key; }
};

class PrivacyPolicyViewTest : public ConsentFixture {};

TEST_F(PrivacyPolicyViewTest, ClosingGrantsEveryShownType) {
  Start();
  PrivacyPolicyView view;
  // Called before a frame has run: the automatic request is still waiting for the identifier, so
  // this view gets the dialog. Analytics goes in as Denied on purpose, to show that closing grants
  // a type whatever its earlier status was.
  auto task = view.Show({{AN, ConsentStatus::Denied}, {O16, ConsentStatus::Unknown}});
  EXPECT_FALSE(task.IsCompleted());
  ASSERT_NE(world->Find(PrivacyPolicyView::ProxyObjectName), nullptr);
  PrivacyDialog::Close();
  Frames(1);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(*task.Result().ConsentsStates,
            (std::vector<ConsentState>{{AN, ConsentStatus::Granted}, {O16, ConsentStatus::Granted}}));
  EXPECT_FALSE(PrivacyPolicyView::IsDialogPending());
  // A late second close of the same dialog changes nothing.
  Platform::JavaBridge::SendMessage(PrivacyPolicyView::ProxyObjectName, "NativePopupClosed", "");
  // The message waits until a frame has run, so these frames are what deliver it after the task
  // has already completed.
  Frames(2);
}

TEST_F(PrivacyPolicyViewTest, OnlyOneDialogPerProcess) {
  json config = StandardConfig();
  // Both entries are switched off, so the one dialog counted below belongs to the first request
  // and not to startup.
  config["consent"]["consentTypeViewConfigurations"][0]["askForConsentAutomatically"] = false;
  config["consent"]["consentTypeViewConfigurations"][1]["askForConsentAutomatically"] = false;
  Start(config);
  Frames(1);
  // Two requests, each with its own view instance.
  auto first = service()->AskForConsentAsync(PP);
  // A second request is refused at once; it does not queue behind the open dialog.
  auto second = service()->AskForConsentAsync(AN);
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_EQ(second.Result().Error, "Can't show multiple consent screens at once");
  // A view made outside the service is refused as well, so the limit does not depend on going
  // through the service.
  PrivacyPolicyView other;
  EXPECT_EQ(other.Show({{PP, ConsentStatus::Unknown}}).Result().Error, "Can't show multiple consent screens at once");
  EXPECT_EQ(PrivacyDialog::shown().size(), 1u);
  EXPECT_FALSE(first.IsCompleted());
  PrivacyDialog::Close();
  Frames(1);
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_FALSE(first.Result().Error.has_value());
  // Once closed, the next request opens a dialog again.
  auto third = service()->AskForConsentAsync(AN);
  EXPECT_EQ(PrivacyDialog::shown().size(), 2u);
  PrivacyDialog::Close();
  Frames(1);
  EXPECT_TRUE(third.IsCompleted());
}

// The localised title needs both the setting and the installed service. If the setting is on but
// the service is absent, the node's text is used and an error is logged; an installed service that
// is not asked for is ignored.
TEST_F(PrivacyPolicyViewTest, TextsComeFromTheNodeOrTheLocalisationService) {
  struct Case {
    const char* name;
    bool useLocalization;
    bool serviceInstalled;
    const char* title;
    bool errorLogged;
  } cases[] = {
      {"node texts", false, false, "Custom title", false},
      {"asked for, not installed", true, false, "Custom title", true},
      {"installed, used", true, true, "L:pp_popup_title", false},
      {"installed, not used", false, true, "Custom title", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    json config = StandardConfig();
    // With no views configured, startup opens no dialog that could take the place of the one under
    // test.
    config["consent"]["consentTypeViewConfigurations"] = json::array();
    config["core.default_pp_screen"] = {{"useLocalizationModule", c.useLocalization},
                                        {"popupTitleText", "Custom title"},
                                        {"pauseGameWhenDisplayingPopup", false}};
    Restart(config);
    if (c.serviceInstalled) {
      Core::RegisterService<FakeLocalization, Vantor::Localization::ILocalizationService>("Tests.Localization");
      // The host was already started by Restart, so it is stopped and started again to bring up
      // the service just registered.
      Core::Deinitialize();
      Core::Initialize();
    }
    // Startup lines are removed, so the error is looked for only in what Show logs. The pending
    // dialog is reset as well, since one left over from an earlier case would make Show fail.
    Platform::Console::ClearHistory();
    PrivacyPolicyView::ResetPendingDialog();
    PrivacyPolicyView view;
    auto task = view.Show({{PP, ConsentStatus::Unknown}});
    auto shown = PrivacyDialog::shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, c.title);
    EXPECT_FALSE(PrivacyDialog::pauseGameWhenDisplayed());
    EXPECT_EQ(Logged("There is no Localization module in the project. Check your Privacy Policy View Config Node."),
              c.errorLogged);
    PrivacyDialog::Close();
    Frames(1);
    EXPECT_TRUE(task.IsCompleted());
  }
}

TEST_F(PrivacyPolicyViewTest, DialogClosesAfterTheConfiguredFrames) {
  // The dialog closes by itself here; the test never calls Close. It is still pending after 4
  // frames and must be done by the 7th, which leaves some room after the 5th for the message to be
  // delivered.
  Platform::PrivacyDialog::Configure(Platform::PrivacyDialogSettings::Parse("frames:5"));
  PrivacyPolicyView view;
  Start();
  auto task = view.Show({{PP, ConsentStatus::Unknown}});
  Frames(4);
  EXPECT_FALSE(task.IsCompleted());
  Frames(3);
  EXPECT_TRUE(task.IsCompleted());
}

}  // namespace
}  // namespace ConsentTests
