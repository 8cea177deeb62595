#include <gtest/gtest.h>

#include "platform/adid/AdvertisingId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/privacy/PrivacyDialog.h"
#include "platform/runtime/World.h"

namespace {

using namespace Platform;

class Receiver : public Component, public NativeMessageReceiver {
 public:
  int closed = 0;
  void OnNativeMessage(const std::string& method, const std::string&) override {
    closed += method == "NativePopupClosed";
  }
};

// The receiver object must carry the name the dialog sends to, otherwise the closing message finds
// nobody. Both configurations are static, so TearDown puts the defaults back for later tests.
class NativeStandInsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JavaBridge::Reset();
    PrivacyDialog::Install();
    PrivacyDialog::Reset();
    world.MakeCurrent();
    receiver = world.CreateObject(PrivacyDialog::ReceiverObjectName)->AddComponent<Receiver>();
  }
  void TearDown() override {
    JavaBridge::Reset();
    PrivacyDialog::Configure({});
    AdvertisingId::Configure({});
  }
  // Opens the dialog as a caller would, configuring it first. The texts are positional: the sixth
  // is read back as tosUrl and the last as cancelMessage.
  void Show() {
    JavaBridge::CallStatic(PrivacyDialog::ClassName, "ConfigureTosAndPrivacyPolicyPopup", {true});
    std::vector<JavaValue> texts;
    for (const char* t : {"title", "body", "tos", "pp", "ok", "tos-url", "pp-url", "cancel"})
      texts.emplace_back(std::string(t));
    JavaBridge::CallStatic(PrivacyDialog::ClassName, "ShowTosAndPrivacyPolicyPopup", texts);
  }
  void Frames(int n) {
    // One delivery pass stands for one frame.
    for (int i = 0; i < n; ++i) JavaBridge::DeliverPending(world);
  }
  World world;
  Receiver* receiver = nullptr;
};

TEST_F(NativeStandInsTest, PrivacyDialogRecordsItsCallsAndClosesAsSet) {
  struct Case {
    const char* setting;
    int framesUntilClosed;  // -1: stays open
  } cases[] = {{"frames:1", 2}, {"frames:4", 5}, {"step", -1}, {"never", -1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Cleared for each case, so that shown() holds just this case's dialog.
    PrivacyDialog::Reset();
    receiver->closed = 0;
    PrivacyDialog::Configure(PrivacyDialogSettings::Parse(c.setting));
    Show();
    EXPECT_TRUE(PrivacyDialog::IsOpen());
    EXPECT_TRUE(PrivacyDialog::pauseGameWhenDisplayed());
    auto shown = PrivacyDialog::shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tosUrl, "tos-url");
    EXPECT_EQ(shown[0].cancelMessage, "cancel");
    if (c.framesUntilClosed > 0) {
      Frames(c.framesUntilClosed - 1);
      EXPECT_EQ(receiver->closed, 0);
      Frames(1);
      EXPECT_EQ(receiver->closed, 1);
    } else {
      Frames(20);
      EXPECT_EQ(receiver->closed, 0);
      EXPECT_TRUE(PrivacyDialog::IsOpen());
      // The scenario step closes it whatever the setting.
      EXPECT_TRUE(PrivacyDialog::Close());
      // A second Close returns false because nothing is open, and the count of 1 below confirms
      // that the message was sent once.
      EXPECT_FALSE(PrivacyDialog::Close());
      Frames(1);
      EXPECT_EQ(receiver->closed, 1);
    }
    EXPECT_FALSE(PrivacyDialog::IsOpen());
  }
  // Zero frames is rejected as well as an unknown word.
  EXPECT_THROW(PrivacyDialogSettings::Parse("frames:0"), std::invalid_argument);
  EXPECT_THROW(PrivacyDialogSettings::Parse("sometimes"), std::invalid_argument);
}

TEST_F(NativeStandInsTest, AdvertisingIdentifierAnswersLaterOrRefusesAtOnce) {
  struct Case {
    const char* setting;
    bool accepted;
    int frames;
    bool tracking;
  } cases[] = {{"tracking", true, 1, true}, {"limited:3", true, 3, false}, {"refuse", false, 0, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.setting);
    AdvertisingId::Configure(AdvertisingIdSettings::Parse(c.setting));
    int answers = 0;
    // Starts as the opposite of the expected value, so the comparison below passes only if the
    // callback wrote it.
    bool tracking = !c.tracking;
    EXPECT_EQ(AdvertisingId::Request([&](const std::string& id, bool t, const std::string& error) {
                ++answers;
                tracking = t;
                EXPECT_FALSE(id.empty());
                EXPECT_TRUE(error.empty());
              }),
              c.accepted);
    EXPECT_EQ(answers, 0);  // never inside the request
    if (c.frames > 1) {
      // For "limited:3" two passes bring no answer and the third does.
      Frames(c.frames - 1);
      EXPECT_EQ(answers, 0);
    }
    // A refused request also gets a pass, to show that no late answer follows.
    Frames(1);
    EXPECT_EQ(answers, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_EQ(tracking, c.tracking);
    }
  }
  EXPECT_THROW(AdvertisingIdSettings::Parse("tracking:0"), std::invalid_argument);
  EXPECT_THROW(AdvertisingIdSettings::Parse("maybe"), std::invalid_argument);
}

}  // namespace
