/*
 * Switches the panels, popups and top canvases of a scene, found through maps from class to
 * element that OnCreate fills. Opening a panel closes or keeps the current one and can record it
 * in previousPanels, from which the back key reopens it. Popups raise static events when they are
 * enabled and disabled, and the handlers here keep m_activePopup and start the next queued popup.
 * OnCreate must run before an element is asked for by class, or the lookup throws.
 */
#include <nlohmann/json.hpp>

#include "ui/framework/AUIManager.h"

#include <algorithm>
#include <stdexcept>

#include "app/utility/DelayedActionManager.h"
#include "gameplay/fx/FXManager.h"
#include "platform/host/EventsFile.h"
#include "platform/input/Input.h"
#include "platform/runtime/Console.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/TypeName.h"

namespace Nubra {

using namespace Platform;

std::string AUIManager::Name() const { return TypeName(typeid(*this)); }

// The class must be the exact one registered, not a base of it; a panel destroyed since then
// throws as well.
AUIPanel& AUIManager::RequirePanel(const std::type_info& type) const {
  auto it = m_panelsByType.find(type);
  if (it == m_panelsByType.end() || !it->second)
    throw std::invalid_argument(Name() + " - Do not have panel [" + TypeName(type) + "].");
  return *it->second;
}
AUIPopup& AUIManager::RequirePopup(const std::type_info& type) const {
  auto it = m_popupsByType.find(type);
  if (it == m_popupsByType.end() || !it->second)
    throw std::invalid_argument(Name() + " - Do not have popup [" + TypeName(type) + "].");
  return *it->second;
}
AUITopCanvas& AUIManager::RequireTopCanvas(const std::type_info& type) const {
  auto it = m_topCanvasesByType.find(type);
  if (it == m_topCanvasesByType.end() || !it->second)
    throw std::invalid_argument(Name() + " - Do not have topCanvas [" + TypeName(type) + "].");
  return *it->second;
}

void AUIManager::OnCreate() {
  for (auto& p : m_panels) {
    if (!p) continue;
    if (!m_panelsByType.emplace(p->GetType(), p).second)
      throw std::invalid_argument(Name() + " - two panels of type [" + TypeName(p->GetType()) + "].");
    p->SetUIManager(this);
    p->sceneObject().SetActive(false);
  }
  for (auto& p : m_popups) {
    if (!p) continue;
    if (!m_popupsByType.emplace(typeid(*p), p).second)
      throw std::invalid_argument(Name() + " - two popups of type [" + TypeName(typeid(*p)) + "].");
    p->SetUIManager(this);
    p->sceneObject().SetActive(false);
  }
  // Subscribed only after the popups were switched off above, so closing events raised by that do
  // not reach OnPopupClosed.
  m_popupOpened = Listen(AUIPopup::onPopupOpened, [this](AUIPopup* p) { SetActivePopup(p); });
  m_popupClosed = Listen(AUIPopup::onPopupClosed, [this](AUIPopup* p) { OnPopupClosed(p); });
  for (auto& t : m_topCanvases) {
    if (!t) continue;
    if (!m_topCanvasesByType.emplace(t->GetType(), t).second)
      throw std::invalid_argument(Name() + " - two top canvases of type [" + TypeName(t->GetType()) + "].");
    t->UIManager = this;
  }
  m_canvas = GetComponent<Canvas>();
}

void AUIManager::OnDestroy() {
  // Both events are static and the handlers capture a plain this, so they must be off before the
  // manager goes.
  m_popupOpened.Reset();
  m_popupClosed.Reset();
}

void AUIManager::OnFrame() {
  if (Input::GetKeyDown("Escape")) Back(false);
}

// --- Panels ---------------------------------------------------------------------------

AUIPanel* AUIManager::GetPanel(const std::type_info& type) const { return &RequirePanel(type); }

// Returns the new panel at once, though in the sequential case it becomes current only when the
// old one has hidden. With a 0.4 s hide and showDelay 0.2, its containers start to appear 0.6 s
// after the call.
AUIPanel* AUIManager::OpenPanel(const std::type_info& type, float showDelay, bool showInstant, bool pushHistory,
                                bool additive, bool closePreviousInstant, bool closeAndOpenSimultaneous) {
  AUIPanel& next = RequirePanel(type);
  if (AUIPanel* current = currentPanel()) {
    // Without history the old panel stays on screen even if additive is false; additive with
    // history records it but leaves it open.
    bool closing = !additive && pushHistory;
    if (closing) current->Close(0, closePreviousInstant);
    if (pushHistory) previousPanels.Push(&current->GetType());
    // Waiting for the old panel's hide only makes sense when it is hiding: a switch that
    // leaves it on screen (no history, or additive) shows the new panel now.
    if (closing && !closePreviousInstant && !closeAndOpenSimultaneous) {
      Ref<AUIManager> self = this;
      Ref<AUIPanel> nextRef = &next, oldRef = current;
      current->OnCloseAnimationFinishedAction = [self, nextRef, oldRef, showDelay, showInstant] {
        // Cleared first so that a later hide of the old panel does not switch panels again.
        if (oldRef) oldRef->OnCloseAnimationFinishedAction = nullptr;
        if (!self || !nextRef) return;
        nextRef->sceneObject().SetActive(true);
        nextRef->ShowPanel(showDelay, showInstant);
        self->m_currentPanel = nextRef;
        EventsFile::Write("ui_panel", {{"panel", TypeName(nextRef->GetType())}});
      };
      return &next;
    }
  } else {
    m_rootPanel = &next;
  }
  next.sceneObject().SetActive(true);
  next.ShowPanel(showDelay, showInstant);
  m_currentPanel = &next;
  EventsFile::Write("ui_panel", {{"panel", TypeName(next.GetType())}});
  return &next;
}

AUIPanel* AUIManager::OpenPanelAllTime(const std::type_info& type) {
  AUIPanel& p = RequirePanel(type);
  p.sceneObject().SetActive(true);
  return &p;
}

// The switch waits in FXManager::onFadeInFinishedAction for the end of the fade-in, so the
// returned panel may not be open yet. showDelay goes to the fade, and the panel itself is shown
// without a delay.
AUIPanel* AUIManager::OpenPanelWithFade(const std::type_info& type, std::function<void()> onFadeInComplete,
                                        float showDelay, bool showInstantAfterFade, bool pushHistory) {
  AUIPanel& p = RequirePanel(type);
  Ref<AUIManager> self = this;
  const std::type_info* t = &p.GetType();
  // An action already waiting is kept and run first, so two requests during one fade both take
  // place, in order.
  auto previous = std::move(FXManager::onFadeInFinishedAction);
  FXManager::onFadeInFinishedAction = [previous, self, t, onFadeInComplete, showInstantAfterFade, pushHistory] {
    if (previous) previous();
    if (!self) return;
    self->OpenPanel(*t, 0, showInstantAfterFade, pushHistory, false, true, true);
    if (onFadeInComplete) onFadeInComplete();
    DelayedActionManager::New(
        [] {
          if (FXManager* fx = FXManager::Instance()) fx->FadeOut();
        },
        0.5f);
  };
  if (FXManager* fx = FXManager::Instance()) {
    fx->FadeIn(showDelay);
  } else {
    // No fade in this scene: the switch happens at once.
    auto action = std::move(FXManager::onFadeInFinishedAction);
    // A moved-from std::function has no guaranteed content, so it is emptied before the action
    // runs.
    FXManager::onFadeInFinishedAction = nullptr;
    if (action) action();
  }
  return &p;
}

AUIPanel* AUIManager::FindPanel(const std::string& className) const {
  for (auto& [type, panel] : m_panelsByType)
    if (panel && TypeName(panel->GetType()) == className) return panel.get();
  return nullptr;
}

AUIPopup* AUIManager::FindPopup(const std::string& className) const {
  for (auto& [type, popup] : m_popupsByType)
    if (popup && TypeName(typeid(*popup)) == className) return popup.get();
  return nullptr;
}

void AUIManager::ClosePanel(const std::type_info& type) {
  AUIPanel& p = RequirePanel(type);
  // With no history to go back to, closing the current panel would leave nothing in its place, so
  // it stays.
  if (previousPanels.Count() == 0 && currentPanel() == &p) {
    Console::Warning(Name() + " - You attempting to close manually the root panel");
    return;
  }
  if (p.sceneObject().activeSelf()) p.Close(0, false);
  previousPanels.Remove(&p.GetType());
}

// Opening three panels in turn leaves the first two in previousPanels; going back from the third
// closes it, pops the second and keeps the first. If only the current panel's own entry is left,
// the screen stays as it is. PurgeHistory comes first because RequirePanel throws for a popped
// class whose panel is gone.
void AUIManager::ReOpenPreviousPanel() {
  AUIPanel* current = currentPanel();
  if (!current) return;
  // The current panel's own entry would lead nowhere.
  PurgeHistory();
  UIStack<const std::type_info*> history = previousPanels;
  history.Remove(&current->GetType());
  if (history.Count() == 0) {
    previousPanels = history;
    return;
  }
  if (current->sceneObject().activeSelf()) current->Close(0, false);
  previousPanels = history;
  AUIPanel& previous = RequirePanel(*previousPanels.Pop());
  // Shown with its animation: its containers were hidden when it was left.
  previous.sceneObject().SetActive(true);
  previous.ShowPanel(0, false);
  m_currentPanel = &previous;
  EventsFile::Write("ui_panel", {{"panel", TypeName(previous.GetType())}, {"back", true}});
}

void AUIManager::PurgeHistory() {
  // Entries of panels that no longer exist lead nowhere.
  std::erase_if(previousPanels.list, [this](const std::type_info* t) {
    auto it = m_panelsByType.find(*t);
    return it == m_panelsByType.end() || !it->second;
  });
}

// With the history empty, a back key that reaches this panel leads to OnLeaveRootPanel.
void AUIManager::SetCurrentPanelAsRoot() {
  previousPanels.Clear();
  m_rootPanel = m_currentPanel;
}

// One press acts on one layer: the processing popup, else the active popup, else the panel. An
// active popup that is not closable still uses up the key. force only overrides a panel's refusal,
// and OnBackAction is called either way.
void AUIManager::Back(bool force) {
  if (processingPopupShown()) {
    CloseProcessingPopup();
    return;
  }
  if (activePopup()) {
    CloseActivePopup(false);
    return;
  }
  AUIPanel* current = currentPanel();
  if (!current) return;
  if (current->OnBackAction() || force) {
    PurgeHistory();
    bool history = false;
    // An entry for the current class alone does not count, since ReOpenPreviousPanel would drop it
    // and do nothing.
    for (const std::type_info* t : previousPanels)
      if (t != &current->GetType()) history = true;
    if (history)
      OnBackPreviousPanel();
    else
      OnLeaveRootPanel();
  }
}

// --- Popups ---------------------------------------------------------------------------

AUIPopup* AUIManager::GetPopup(const std::type_info& type) const { return &RequirePopup(type); }

bool AUIManager::IsOwnPopup(AUIPopup* popup) const {
  return std::any_of(m_popups.begin(), m_popups.end(), [popup](const Ref<AUIPopup>& p) { return p.get() == popup; });
}

AUIPopup* AUIManager::OpenPopup(const std::type_info& type, float delay, bool instant) {
  return OpenPopup(&RequirePopup(type), delay, instant);
}

// Another active popup makes this one wait. A second request for a waiting popup takes it out of
// the queue and shows it now, and SetActivePopup then closes the other. One already on screen and
// not hiding is left as it is.
AUIPopup* AUIManager::OpenPopup(AUIPopup* p, float delay, bool instant) {
  if (!p) return nullptr;
  AUIPopup* active = activePopup();
  auto queued = std::find(m_succesivePopups.begin(), m_succesivePopups.end(), Ref<AUIPopup>(p));
  if (active && active != p && queued == m_succesivePopups.end()) {
    m_succesivePopups.push_back(p);
    EventsFile::Write("ui_popup_queued", {{"popup", TypeName(typeid(*p))}});
    return p;
  }
  // Shown now: a queue entry of it would show it a second time.
  if (queued != m_succesivePopups.end()) m_succesivePopups.erase(queued);
  if (!p->sceneObject().activeSelf()) {
    // Must come before ShowPopup, which starts nothing on an inactive object.
    p->sceneObject().SetActive(true);
    p->ShowPopup(delay, instant);
  } else if (p->isHiding()) {
    // Asked for again while hiding: it stays.
    p->ShowPopup(delay, instant);
    // The object never went inactive, so OnEnable does not raise onPopupOpened and the popup is
    // made active by hand.
    SetActivePopup(p);
  }
  return p;
}

void AUIManager::SetActivePopup(AUIPopup* p) {
  // The static events can also bring popups that belong to another manager.
  if (!IsOwnPopup(p)) return;
  std::erase(m_succesivePopups, Ref<AUIPopup>(p));
  if (m_activePopup.get() == p) return;
  AUIPopup* previous = m_activePopup.get();
  // Set before the old popup closes: when its closing event arrives, OnPopupClosed sees a
  // different active popup and neither clears it nor starts the queue.
  m_activePopup = p;
  EventsFile::Write("ui_popup", {{"popup", TypeName(typeid(*p))}});
  if (previous) previous->Close(0, false);
}

void AUIManager::ClosePopup(const std::type_info& type, float delay, bool instant) {
  AUIPopup& p = RequirePopup(type);
  if (p.sceneObject().activeSelf()) p.Close(delay, instant);
  // Cleared before the hide has finished, so a popup opened meanwhile is shown at once; the queue
  // moves on only from OnPopupClosed.
  if (m_activePopup.get() == &p) m_activePopup = nullptr;
}

void AUIManager::CloseActivePopup(bool forceClose) {
  AUIPopup* active = activePopup();
  if (!active) return;
  if (!forceClose && !active->IsClosable()) return;
  active->Close(0, false);
  m_activePopup = nullptr;
}

void AUIManager::OnPopupClosed(AUIPopup* p) {
  if (!IsOwnPopup(p)) return;
  if (m_activePopup.get() == p) m_activePopup = nullptr;
  // An object still marked active is switched off too, or OpenPopup would take the popup for one
  // already on screen.
  if (p->sceneObject().activeSelf()) p->sceneObject().SetActive(false);
  EventsFile::Write("ui_popup_closed", {{"popup", TypeName(typeid(*p))}});
  if (AUIPanel* current = currentPanel(); current && !current->sceneObject().activeSelf())
    current->sceneObject().SetActive(true);
  // The next queued popup comes once no popup is active any more (one asked for directly
  // meanwhile keeps the screen).
  while (!m_activePopup && !m_succesivePopups.empty()) {
    Ref<AUIPopup> next = m_succesivePopups.front();
    m_succesivePopups.pop_front();
    if (!next) continue;
    OpenPopup(next.get(), 0, false);
  }
}

void AUIManager::OpenProcessingPopup(const std::string& message) {
  if (ProcessingPopup* p = m_processingPopup.get()) {
    p->sceneObject().SetActive(true);
    p->SetMessage(message);
  }
}

void AUIManager::CloseProcessingPopup() {
  if (ProcessingPopup* p = m_processingPopup.get()) p->sceneObject().SetActive(false);
}

bool AUIManager::processingPopupShown() const {
  return m_processingPopup && m_processingPopup->sceneObject().activeSelf();
}

// --- Top canvases ----------------------------------------------------------------------

AUITopCanvas* AUIManager::GetTopCanvas(const std::type_info& type) const { return &RequireTopCanvas(type); }

AUITopCanvas* AUIManager::ShowTopCanvas(const std::type_info& type) { return ShowTopCanvas(&RequireTopCanvas(type)); }

AUITopCanvas* AUIManager::ShowTopCanvas(AUITopCanvas* t) {
  if (t) t->SetVisible(true);
  return t;
}

void AUIManager::HideTopCanvas(const std::type_info& type) { RequireTopCanvas(type).SetVisible(false); }

}  // namespace Nubra
