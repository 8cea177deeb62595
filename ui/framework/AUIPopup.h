/*
 * Gives popups a shared life cycle: a popup starts in its hidden state, is shown and hidden by two
 * timed routines, and ends each with an overridable hook. The default hooks allow clicks once
 * shown and deactivate the object once hidden. AClosablePopup adds a close button that goes
 * through Close, and AConfirmPopup adds an accept and a decline button with a callback for each.
 */
#pragma once
// Base of every popup: timed show and hide sequences, the click blocker, the one-shot
// onClosed, and the static open/close events through which the scene's manager keeps
// its active popup and its queue.
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"

namespace Nubra {

class AUIManager;
struct GameSettings;
class GameAssets;
class GameDatas;
class PushButton;

class AUIPopup : public Platform::Component {
 public:
  explicit AUIPopup(Platform::Steps steps = Platform::Steps::None) : Component(steps) {}
  // These two events are static, so all popups share them; the pointer argument tells a listener
  // which popup is meant.
  static inline Platform::Event<AUIPopup*> onPopupOpened;
  static inline Platform::Event<AUIPopup*> onPopupClosed;
  std::function<void()> onClosed;
  float m_showDuration = 0.4f;
  float m_hideDuration = 0.4f;
  Platform::Ref<Platform::SceneObject> m_blockClickGO;
  AUIManager* UIManager = nullptr;

  static GameSettings& gameConfig();
  static GameAssets& gameAssets();
  static GameDatas& gameData();
  // The blocker's active flag is the whole state here. Without a blocker object clicks count as
  // allowed, and SetCanClick(false) then has no effect.
  bool CanClick() const { return !m_blockClickGO || !m_blockClickGO->activeSelf(); }
  void SetCanClick(bool canClick) {
    if (m_blockClickGO) m_blockClickGO->SetActive(!canClick);
  }

  // Reaches the subclass through the virtual call. The base ResetToHiddenValue is empty, so a
  // popup that does not override it keeps the look it was created with.
  void OnCreate() override { ResetToHiddenValue(); }
  void OnEnable() override;
  void OnDisable() override;
  virtual bool IsClosable() const { return false; }
  virtual void ResetToHiddenValue() {}
  virtual Platform::Routine ShowPopupCR(float delay, bool instant);
  virtual void OnShowFinished() { SetCanClick(true); }
  virtual Platform::Routine HidePopupCR(float delay, bool instant);
  // An override that leaves out this base call keeps the object active after the hide.
  virtual void OnHideFinished() { sceneObject().SetActive(false); }

  void ShowPopup(float delay, bool instant);
  void Close(float delay, bool instant);
  void SetUIManager(AUIManager* manager) { UIManager = manager; }
  bool isHiding() const;

 private:
  void StopSequences();
  Platform::RoutineHandle m_showCoroutine, m_hideCoroutine;
};

// A popup with a close button.
class AClosablePopup : public AUIPopup {
 public:
  Platform::Ref<PushButton> m_closeButton;
  PushButton* closeButton() const { return m_closeButton.get(); }

  void OnCreate() override;
  void OnDestroy() override { m_closeClick.Reset(); }
  bool IsClosable() const override { return true; }
  // Asks for a hide with no delay that is not instant.
  virtual void OnCloseButtonPressed() { Close(0, false); }

 private:
  Platform::ClickSubscription m_closeClick;
};

// A popup asking yes or no: closing it any other way counts as declining.
class AConfirmPopup : public AClosablePopup {
 public:
  Platform::Ref<PushButton> m_acceptButton;
  Platform::Ref<PushButton> m_declineButton;
  std::function<void()> onConfirm;
  std::function<void()> onDecline;
  PushButton* confirmButton() const { return m_acceptButton.get(); }
  PushButton* declineButton() const { return m_declineButton.get(); }

  void OnCreate() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnHideFinished() override;
  virtual void OnAcceptButtonPressed();
  virtual void OnDeclineButtonPressed();

 private:
  Platform::ClickSubscription m_acceptClick, m_declineClick;
};

}  // namespace Nubra
