#pragma once
// Stand-in for the native terms-of-service and privacy-policy dialog (Java class
// "com.mireo.privacy.PrivacyPopup"). It answers the dialog's two static calls through the
// Java bridge, records what they were given, and closes the way its setting says: after a
// number of frames, on a scenario step, or never. Closing sends "NativePopupClosed" to the
// scene object "core_default_pp_tos_view", as the Java side does.
#include <string>
#include <vector>

namespace Platform {

struct PrivacyDialogSettings {
  enum class Close { AfterFrames, OnStep, Never };
  Close close = Close::AfterFrames;
  int frames = 60;
  // "frames:N", "step" or "never"; throws std::invalid_argument otherwise.
  static PrivacyDialogSettings Parse(const std::string& text);
};

struct PrivacyDialogShown {
  std::string title, description, tosButton, ppButton, acknowledgeButton, tosUrl, ppUrl, cancelMessage;
};

class PrivacyDialog {
 public:
  static constexpr const char* ClassName = "com.mireo.privacy.PrivacyPopup";
  static constexpr const char* ReceiverObjectName = "core_default_pp_tos_view";

  // Answers the bridge calls from now on (again after JavaBridge::Reset()).
  static void Install();
  static void Configure(PrivacyDialogSettings settings);
  static PrivacyDialogSettings settings();

  static bool IsOpen();
  // The user acknowledges the open dialog; false when none is open.
  static bool Close();

  static bool pauseGameWhenDisplayed();
  static std::vector<PrivacyDialogShown> shown();
  // Forgets what was shown, closes without a message, keeps the setting (tests).
  static void Reset();
};

}  // namespace Platform
