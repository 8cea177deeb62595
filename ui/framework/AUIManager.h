/*
 * Pairs lookups by std::type_info with templates that take the class as their argument and return
 * the element cast to it. The public lists are turned into maps by OnCreate; after that the
 * private members hold what is current, active and queued. OnFrame polls the back key, and
 * subclasses can decide through two virtual hooks what going back or leaving the root panel means.
 */
#pragma once
// The scene's UI manager: full-screen panels (one current, a history for the back key),
// popups (one active, later ones queued), top canvases, and the processing popup shown
// while an advertisement loads. Elements are looked up by their class.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "ui/framework/AUIPanel.h"
#include "ui/framework/AUIPopup.h"
#include "ui/framework/AUITopCanvas.h"
#include "ui/framework/ProcessingPopup.h"
#include "ui/framework/UIStack.h"

namespace Platform {
class Canvas;
}

namespace Nubra {

class ASceneManager;

class AUIManager : public Platform::Component {
 public:
  // Asks for the per-frame step that OnFrame needs.
  AUIManager() : Component(Platform::Steps::Frame) {}

  // OnCreate reads the lists once, so they must be filled before it; a panel added later is not
  // found by class. Empty entries are skipped, and a second element of the same class in a list
  // throws.
  std::vector<Platform::Ref<AUIPanel>> m_panels;
  // Also read after OnCreate: IsOwnPopup searches it to tell this manager's popups from others.
  std::vector<Platform::Ref<AUIPopup>> m_popups;
  std::vector<Platform::Ref<AUITopCanvas>> m_topCanvases;
  // Kept apart from m_activePopup and the queue, so it can be shown while a popup is active.
  // Opening or closing it does nothing when unset.
  Platform::Ref<ProcessingPopup> m_processingPopup;

  ASceneManager* sceneManager = nullptr;
  // Holds classes instead of panels: a type_info stays valid for the whole program, even when the
  // panel is destroyed.
  UIStack<const std::type_info*> previousPanels;
  AUIPanel* currentPanel() const { return m_currentPanel.get(); }
  AUIPanel* rootPanel() const { return m_rootPanel.get(); }
  AUIPopup* activePopup() const { return m_activePopup.get(); }
  const std::deque<Platform::Ref<AUIPopup>>& succesivePopups() const { return m_succesivePopups; }
  Platform::Canvas* canvas() const { return m_canvas.get(); }

  // --- Panels.
  template <class T>
  T* OpenPanel(float showDelay = 0, bool showInstant = false, bool pushHistory = true, bool additive = false,
               bool closePreviousInstant = false, bool closeAndOpenSimultaneous = true) {
    // The cast holds because the map key is the panel's GetType(), so an override of that must
    // still name the panel's own class.
    return static_cast<T*>(OpenPanel(typeid(T), showDelay, showInstant, pushHistory, additive, closePreviousInstant,
                                     closeAndOpenSimultaneous));
  }
  // pushHistory also decides whether the old panel closes: false leaves it open and unrecorded.
  // The last two flags matter only when it closes.
  AUIPanel* OpenPanel(const std::type_info& type, float showDelay, bool showInstant, bool pushHistory, bool additive,
                      bool closePreviousInstant, bool closeAndOpenSimultaneous);
  template <class T>
  T* OpenPanelAllTime() {
    return static_cast<T*>(OpenPanelAllTime(typeid(T)));
  }
  // Switches the panel's object on without ShowPanel and without touching the history or the
  // current panel.
  AUIPanel* OpenPanelAllTime(const std::type_info& type);
  template <class T>
  T* OpenPanelWithFade(std::function<void()> onFadeInComplete = {}, float showDelay = 0,
                       bool showInstantAfterFade = false, bool pushHistory = true) {
    return static_cast<T*>(
        OpenPanelWithFade(typeid(T), std::move(onFadeInComplete), showDelay, showInstantAfterFade, pushHistory));
  }
  // onFadeInComplete runs right after the panel has been opened, before the fade-out is scheduled.
  AUIPanel* OpenPanelWithFade(const std::type_info& type, std::function<void()> onFadeInComplete, float showDelay,
                              bool showInstantAfterFade, bool pushHistory);
  template <class T>
  void ClosePanel() {
    ClosePanel(typeid(T));
  }
  void ClosePanel(const std::type_info& type);
  void ReOpenPreviousPanel();
  void SetCurrentPanelAsRoot();
  template <class T>
  T* GetPanel() const {
    return static_cast<T*>(GetPanel(typeid(T)));
  }
  AUIPanel* GetPanel(const std::type_info& type) const;
  // Tells whether a panel of that class was registered; GetPanel also needs it to exist still.
  bool HasPanel(const std::type_info& type) const { return m_panelsByType.contains(type); }
  // The panel whose class has that name (without namespace), else null: screens open
  // panels of other screens' modules this way ("ShopPanel", "ChestRoomPanel", ...).
  AUIPanel* FindPanel(const std::string& className) const;
  AUIPopup* FindPopup(const std::string& className) const;

  // --- Popups.
  template <class T>
  T* OpenPopup(float delay = 0, bool instant = false) {
    return static_cast<T*>(OpenPopup(typeid(T), delay, instant));
  }
  AUIPopup* OpenPopup(const std::type_info& type, float delay, bool instant);
  AUIPopup* OpenPopup(AUIPopup* popup, float delay, bool instant);
  template <class T>
  void ClosePopup(float delay = 0, bool instant = false) {
    ClosePopup(typeid(T), delay, instant);
  }
  void ClosePopup(const std::type_info& type, float delay, bool instant);
  template <class T>
  T* GetPopup() const {
    return static_cast<T*>(GetPopup(typeid(T)));
  }
  AUIPopup* GetPopup(const std::type_info& type) const;
  bool HasPopup(const std::type_info& type) const { return m_popupsByType.contains(type); }
  // forceClose closes the popup even when IsClosable() is false.
  void CloseActivePopup(bool forceClose);
  void OpenProcessingPopup(const std::string& message);
  void CloseProcessingPopup();
  bool processingPopupShown() const;

  // --- Top canvases.
  template <class T>
  T* ShowTopCanvas() {
    return static_cast<T*>(ShowTopCanvas(typeid(T)));
  }
  AUITopCanvas* ShowTopCanvas(const std::type_info& type);
  AUITopCanvas* ShowTopCanvas(AUITopCanvas* topCanvas);
  template <class T>
  void HideTopCanvas() {
    HideTopCanvas(typeid(T));
  }
  void HideTopCanvas(const std::type_info& type);
  template <class T>
  T* GetTopCanvas() const {
    return static_cast<T*>(GetTopCanvas(typeid(T)));
  }
  AUITopCanvas* GetTopCanvas(const std::type_info& type) const;
  bool HasTopCanvas(const std::type_info& type) const { return m_topCanvasesByType.contains(type); }

  // The back key.
  void Back(bool force);
  void SetSceneManager(ASceneManager* manager) { sceneManager = manager; }

  void OnCreate() override;
  void OnStart() override {}
  void OnFrame() override;
  void OnDestroy() override;
  // Called by Back when the history offers no other panel.
  virtual void OnLeaveRootPanel() {}
  virtual void OnBackPreviousPanel() { ReOpenPreviousPanel(); }

 protected:
  std::string Name() const;

 private:
  AUIPanel& RequirePanel(const std::type_info& type) const;
  AUIPopup& RequirePopup(const std::type_info& type) const;
  AUITopCanvas& RequireTopCanvas(const std::type_info& type) const;
  void SetActivePopup(AUIPopup* popup);
  void OnPopupClosed(AUIPopup* popup);
  bool IsOwnPopup(AUIPopup* popup) const;
  void PurgeHistory();

  // Panels and top canvases are keyed by their GetType(), popups by typeid of the object.
  std::map<std::type_index, Platform::Ref<AUIPanel>> m_panelsByType;
  std::map<std::type_index, Platform::Ref<AUIPopup>> m_popupsByType;
  std::map<std::type_index, Platform::Ref<AUITopCanvas>> m_topCanvasesByType;
  // Waiting popups in order of request, each at most once, as OpenPopup adds none that is already
  // queued.
  std::deque<Platform::Ref<AUIPopup>> m_succesivePopups;
  // In a sequential switch this still names the old panel until its hide ends.
  Platform::Ref<AUIPanel> m_currentPanel;
  Platform::Ref<AUIPanel> m_rootPanel;
  Platform::Ref<AUIPopup> m_activePopup;
  Platform::Ref<Platform::Canvas> m_canvas;
  Platform::ScopedSubscription m_popupOpened, m_popupClosed;
};

}  // namespace Nubra
