#pragma once
// Asks for consent with the native terms-of-service and privacy-policy dialog; the
// user's acknowledgement grants every type it was asked for. One dialog can be pending
// in the whole process.
#include "framework/consent/ConsentTypes.h"
#include "framework/core/Config.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Vantor::Privacy {

class PrivacyPolicyViewConfigNode : public ConfigNode {
 public:
  static constexpr const char* KeyName = "core.default_pp_screen";
  static constexpr const char* DefaultAssetName = "Privacy Policy View Config Node";
  std::string Key() const override { return KeyName; }
  void Read(NodeReader& r) override;

  std::string termsOfServiceUrl, privacyPolicyUrl;  // not read by the view
  int32_t companyIndex = 0;                         // not read by the view
  bool pauseGameWhenDisplayingPopup = true;
  bool useLocalizationModule = true;
  std::string popupTitleKey = "pp_popup_title";
  std::string popupContentKey = "pp_popup_contents_both";
  std::string privacyPolicyButtonLabelKey = "pp_privacy_policy_button_label";
  std::string termsOfServiceButtonLabelKey = "pp_tos_button_label";
  std::string acknowledgeButtonLabelKey = "pp_ack_button_label";
  std::string cancelMessageKey = "pp_cancel_label";
  std::string popupTitleText = "Important Notice";
  std::string popupContentText = "I confirm I have read and accept the Privacy Policy and Terms of Service.";
  std::string privacyPolicyButtonLabelText = "Privacy Policy";
  std::string termsOfServiceButtonLabelText = "Terms of Service";
  std::string acknowledgeButtonLabelText = "Accept & Continue";
  std::string cancelMessageText = "You need to accept the privacy policy first.";
};

// On the proxy object: turns the native "NativePopupClosed" message into PopupClosed.
class PrivacyPolicyViewController : public Platform::Component, public Platform::NativeMessageReceiver {
 public:
  Platform::Event<> PopupClosed;
  void OnNativeMessage(const std::string& method, const std::string& argument) override;
};

class PrivacyPolicyView : public IConsentView {
 public:
  static constexpr const char* TypeName = "Vantor.Privacy.PrivacyPolicyView";
  static constexpr const char* ProxyObjectName = "core_default_pp_tos_view";
  static constexpr const char* JavaClass = "com.mireo.privacy.PrivacyPopup";

  ConsentType SupportedConsentTypes() const override {
    return ConsentType::PrivacyPolicy | ConsentType::Analytics | ConsentType::Profiling | ConsentType::Over16YearsOld;
  }
  Task<ConsentViewResult> Show(std::vector<ConsentState> states) override;

  static bool IsDialogPending();
  // Forgets a pending dialog without completing it (tests).
  static void ResetPendingDialog();
};

}  // namespace Vantor::Privacy
