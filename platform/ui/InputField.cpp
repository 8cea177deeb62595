/*
 * Keeps a text field's value, label and placeholder in step, and routes keyboard input to the one
 * field that has focus. Typing and deleting both build a new string and pass it through SetText,
 * so the limit and the line-break rule hold for them too. Focus is a shared weak handle, which
 * Open sets and Done clears.
 */
#include "platform/ui/InputField.h"

#include <nlohmann/json.hpp>

#include "platform/host/EventsFile.h"
#include "platform/render/Font.h"
#include "platform/runtime/SceneObject.h"

namespace Platform {

namespace {
Ref<InputField>& Focus() {
  static Ref<InputField> focus;
  return focus;
}
// The first `limit` characters (code points) of a UTF-8 text, line breaks dropped.
std::string Clean(const std::string& text, int limit) {
  std::string out;
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    uint32_t cp = NextCodepoint(text, i);
    // Skipped before the limit test, so line breaks use up none of the allowance: "a\nb" with a
    // limit of 2 gives "ab".
    if (cp == '\n' || cp == '\r') continue;
    if (limit > 0 && count >= limit) break;
    out.append(text, start, i - start);
    ++count;
  }
  return out;
}
}  // namespace

void InputField::SetText(const std::string& text) {
  std::string cleaned = Clean(text, m_characterLimit);
  bool changed = cleaned != m_text;
  m_text = std::move(cleaned);
  Show();
  // Invoked last, so listeners find the stored text and the label already updated.
  if (changed) onValueChanged.Invoke(m_text);
}

bool InputField::focused() const { return Focus().get() == this; }

void InputField::Show() {
  if (Text* t = m_textComponent.get()) t->SetText(m_text);
  if (Graphic* p = m_placeholder.get()) p->SetEnabled(m_text.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  // Disabling the focused field ends the edit, which runs onEndEdit.
  if (focused()) TouchKeyboard::Done();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (IsInteractable() && isActiveAndEnabled()) TouchKeyboard::Open(*this);
}

void TouchKeyboard::Open(InputField& field) {
  if (Focus().get() == &field) return;
  // The previous field finishes its edit before the focus moves.
  if (Focus()) Done();
  Focus() = &field;
  EventsFile::Write("keyboard", {{"open", true}, {"field", field.sceneObject().name()}});
}

bool TouchKeyboard::Type(const std::string& text) {
  InputField* f = Focus().get();
  if (!f) return false;
  f->SetText(f->text() + text);
  return true;
}

bool TouchKeyboard::Backspace() {
  InputField* f = Focus().get();
  // An empty focused field still returns true: the key was taken, with nothing to delete.
  if (!f || f->text().empty()) return f != nullptr;
  std::string t = f->text();
  // Back over a whole UTF-8 character.
  size_t end = t.size() - 1;
  while (end > 0 && (uint8_t(t[end]) & 0xC0) == 0x80) --end;
  // For "aé" (bytes 61 C3 A9) end steps back from 2 to 1, and "a" remains.
  t.erase(end);
  f->SetText(t);
  return true;
}

void TouchKeyboard::Done() {
  Ref<InputField> f = Focus();
  // Cleared before onEndEdit runs, so a listener may open a field again without this call undoing
  // it.
  Focus() = nullptr;
  if (!f) return;
  EventsFile::Write("keyboard", {{"open", false}, {"field", f->sceneObject().name()}, {"text", f->text()}});
  f->onEndEdit.Invoke(f->text());
}

InputField* TouchKeyboard::focused() { return Focus().get(); }

}  // namespace Platform
