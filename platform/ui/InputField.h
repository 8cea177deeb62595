#pragma once
// A one-line text field. A click opens the platform's keyboard (the stand-in below on the
// desktop and in scripts); typed text is cut to the character limit (in characters, not
// bytes) and line breaks are dropped. The label shows the text, the placeholder shows
// while it is empty.
#include <string>

#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Platform {

class InputField : public Selectable {
 public:
  Ref<Text> m_textComponent;
  Ref<Graphic> m_placeholder;
  int m_characterLimit = 0;  // 0: no limit
  std::string m_text;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return m_text; }
  // Sets the text (cut to the limit), shows it and tells onValueChanged when it changed.
  void SetText(const std::string& text);
  bool focused() const;

  void OnPointerClick(const PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show();
};

// The platform's on-screen keyboard: one field has it at a time.
struct TouchKeyboard {
  static void Open(InputField& field);
  // Appends to the focused field's text; false when no field is focused.
  static bool Type(const std::string& text);
  static bool Backspace();
  // Closes the keyboard: the field's onEndEdit runs.
  static void Done();
  static InputField* focused();
  static bool visible() { return focused() != nullptr; }
};

}  // namespace Platform
