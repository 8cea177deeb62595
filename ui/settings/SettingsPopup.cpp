/*
 * Lets the player switch vibration, change the name and open the privacy policy, and logs what was
 * done to the events file. Typed text passes through EditName, which rewrites the field as it
 * changes; the end of an edit goes to SetName, which saves an accepted name and tells listeners,
 * and then to the bounce. Both write back through SetFieldText, whose m_inNameUpdate flag keeps
 * the field's own events from starting the cycle again.
 */
#include "ui/settings/SettingsPopup.h"

#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "framework/consent/ApplicationMetadataService.h"
#include "platform/host/EventsFile.h"
#include "platform/packages/UrlOpener.h"
#include "platform/runtime/Console.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"
#include "ui/settings/PlayerName.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

void SettingsPopup::OnCreate() {
  AClosablePopup::OnCreate();
  if (InputField* f = m_inputNameField.get()) {
    // Whatever is typed is shown as typed: never read as markup.
    if (Text* t = f->m_textComponent.get()) t->m_richText = false;
    m_endEdit = Platform::Listen(f->onEndEdit, [this](const std::string& text) {
      // SetName tests the flag itself but BounceOnSetNameEnd does not, so the test here is what
      // keeps the popup's own writes from playing the bounce.
      if (m_inNameUpdate) return;
      SetName(text);
      BounceOnSetNameEnd(text);
    });
    m_valueChanged = Platform::Listen(f->onValueChanged, [this](const std::string& text) { EditName(text); });
    // Gives the field the same limit that nameLimit falls back to, so typing and saving cut at the
    // same place.
    if (f->m_characterLimit <= 0) f->m_characterLimit = PlayerName::kDefaultLimit;
  }
  if (Text* t = m_nameEditCanvasText.get()) t->m_richText = false;
  if (PushButton* b = m_vibrationBtn.get()) m_vibrationClick = ClickSubscription(*b, [this] { OnClickVibration(); });
  if (PushButton* b = m_inputNameBtn.get()) m_inputClick = ClickSubscription(*b, [this] { OnClickInput(); });
  if (PushButton* b = m_privacyBtn.get())
    m_privacyClick = ClickSubscription(*b, [this] { OnPrivacySettingsButtonClicked(); });
  if (Text* t = m_versionText.get()) t->SetText("v" + ApplicationManager::applicationVersion());
}

void SettingsPopup::OnDestroy() {
  m_vibrationClick.Reset();
  m_inputClick.Reset();
  m_privacyClick.Reset();
  m_endEdit.Reset();
  m_valueChanged.Reset();
  m_bounce.Kill();
  m_canvasTween.Kill();
  AClosablePopup::OnDestroy();
}

void SettingsPopup::OnEnable() {
  AClosablePopup::OnEnable();
  UpdateVibrationDisplay();
  // The punch is stopped before the scale is reset; a running one would write over the reset.
  m_bounce.Kill();
  if (PushButton* b = m_inputNameBtn.get()) b->transform().SetLocalScale(Vector3::one());
  if (CanvasGroup* g = m_nameEditCanvas.get()) g->SetAlpha(0);
  // Passing the stored name through SetName fills the field and restores its white text. Something
  // is saved only if the rules now give a different name.
  SetName(ApplicationManager::datas().playerName());
}

int SettingsPopup::nameLimit() const {
  InputField* f = m_inputNameField.get();
  return f && f->m_characterLimit > 0 ? f->m_characterLimit : PlayerName::kDefaultLimit;
}

void SettingsPopup::UpdateVibrationDisplay() {
  bool on = ApplicationManager::datas().isVibrationActive();
  if (Text* t = m_vibrationText.get()) t->SetText(std::string("VIBRATIONS: ") + (on ? "ON" : "OFF"));
  if (Image* i = m_vibrationImg.get()) i->SetSprite(on ? m_vibrationON : m_vibrationOFF);
}

void SettingsPopup::OnClickVibration() {
  if (!CanClick()) return;
  GameDatas& datas = ApplicationManager::datas();
  bool on = !datas.isVibrationActive();
  datas.SetIsVibrationActive(on);
  // The running switch and the saved setting change together, so the new state holds at once and
  // after a restart.
  ApplicationManager::hapticsEnabled = on;
  ApplicationManager::SaveGameDatas();
  EventsFile::Write("settings_changed", {{"vibration", on}});
  UpdateVibrationDisplay();
}

void SettingsPopup::SetFieldText(const std::string& text) {
  // If a write raises onValueChanged, EditName would call this method again without end; the flag
  // makes it return at once.
  m_inNameUpdate = true;
  if (InputField* f = m_inputNameField.get()) f->SetText(text);
  if (Text* t = m_nameEditCanvasText.get()) t->SetText(text);
  m_inNameUpdate = false;
}

void SettingsPopup::OnClickInput() {
  if (!CanClick()) return;
  InputField* f = m_inputNameField.get();
  if (!f) return;
  // Clears the field under the flag, so the stored name is untouched. Ending the edit with nothing
  // typed brings it back through SetName.
  SetFieldText("");
  if (Text* t = f->m_textComponent.get()) t->m_color = m_nameColorOnEdit;
  TouchKeyboard::Open(*f);
  if (m_useEditNameCanvas)
    if (CanvasGroup* g = m_nameEditCanvas.get()) {
      m_canvasTween.Kill();
      m_canvasTween = FadeAlpha(*g, 1, 0.5f);
    }
}

// Outer spaces stay while typing: trimming here would eat the space after a first word before the
// second is begun. SetName trims when the edit ends.
void SettingsPopup::EditName(const std::string& text) {
  if (m_inNameUpdate) return;
  // Typing shows capitals only, within the limit.
  SetFieldText(PlayerName::Clean(PlayerName::ToUpperInvariant(text), nameLimit()));
}

void SettingsPopup::SetName(const std::string& text) {
  if (m_inNameUpdate) return;
  GameDatas& datas = ApplicationManager::datas();
  std::string name = PlayerName::FromEntry(text, nameLimit());
  // An empty or unchanged result is not saved, logged or announced.
  if (!name.empty() && name != datas.playerName()) {
    datas.SetPlayerName(name);
    ApplicationManager::SaveGameDatas();
    EventsFile::Write("settings_changed", {{"playerName", name}});
    onPlayerNameChanged.Invoke(name);
  }
  // Shows what is stored and not what was typed: with BOB saved, an entry of spaces turns back
  // into BOB.
  SetFieldText(datas.playerName());
  if (InputField* f = m_inputNameField.get())
    if (Text* t = f->m_textComponent.get()) t->m_color = Color::white();
}

void SettingsPopup::BounceOnSetNameEnd(const std::string&) {
  if (PushButton* b = m_inputNameBtn.get()) {
    // Stopped and set back to full size first, so punches in quick succession do not build on a
    // scale left part-way.
    m_bounce.Kill();
    b->transform().SetLocalScale(Vector3::one());
    m_bounce = Tweens::PunchScale(b->transform(), {0.1f, 0.1f, 0.1f}, 0.3f, 10, 0.5f);
  }
  if (m_useEditNameCanvas)
    if (CanvasGroup* g = m_nameEditCanvas.get()) {
      // Opening and closing share this tween, so a fade-out replaces a fade-in still under way.
      m_canvasTween.Kill();
      m_canvasTween = FadeAlpha(*g, 0, 0.5f);
    }
}

void SettingsPopup::OnPrivacySettingsButtonClicked() {
  if (!CanClick()) return;
  auto metadata = Vantor::Core::GetService<Vantor::Metadata::IApplicationMetadataService>();
  // Without the service the address is empty; the attempt is still made and logged with its
  // outcome.
  std::string url = metadata ? metadata->GetPrivacyPolicyUrl() : "";
  // The system browser, not the consent view: looking at the policy is no answer to it.
  bool opened = UrlOpener::Open(url);
  EventsFile::Write("settings_privacy", {{"url", url}, {"opened", opened}});
  if (!opened) Console::Warning("SettingsPopup: no privacy policy address to open ('" + url + "')");
}

}  // namespace Nubra
