#pragma once
// The settings popup: the vibration switch (the saved setting the haptics read), the
// player's name (a one-line field; plain text, invariant capitals, a character limit) and
// the privacy-policy link, opened in the system browser.
#include <string>

#include "platform/math/Color.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/framework/AUIPopup.h"

namespace Nubra {

class PushButton;

class SettingsPopup : public AClosablePopup {
 public:
  Platform::Ref<PushButton> m_vibrationBtn;
  Platform::Ref<Platform::Text> m_vibrationText;
  Platform::Ref<Platform::Image> m_vibrationImg;
  std::string m_vibrationON = "switch_on";
  std::string m_vibrationOFF = "switch_off";
  Platform::Ref<PushButton> m_inputNameBtn;
  Platform::Ref<Platform::InputField> m_inputNameField;
  Platform::Color m_nameColorOnEdit{1.0f, 0.85f, 0.2f, 1};
  bool m_useEditNameCanvas = true;
  Platform::Ref<Platform::CanvasGroup> m_nameEditCanvas;
  Platform::Ref<Platform::Text> m_nameEditCanvasText;
  Platform::Ref<PushButton> m_privacyBtn;
  Platform::Ref<Platform::Text> m_versionText;

  // Raised when the saved name changed (the main panel shows it).
  static inline Platform::Event<const std::string&> onPlayerNameChanged;

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  void OnClickVibration();
  void OnClickInput();
  void EditName(const std::string& text);
  void SetName(const std::string& text);
  void BounceOnSetNameEnd(const std::string& text);
  void OnPrivacySettingsButtonClicked();
  // The field's limit, or the default when it sets none.
  int nameLimit() const;

 private:
  void UpdateVibrationDisplay();
  void SetFieldText(const std::string& text);
  Platform::ClickSubscription m_vibrationClick, m_inputClick, m_privacyClick;
  Platform::ScopedSubscription m_endEdit, m_valueChanged;
  Platform::Tween m_bounce, m_canvasTween;
  bool m_inNameUpdate = false;  // the field's own events while the popup writes into it
};

}  // namespace Nubra
