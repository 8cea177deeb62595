#pragma once
// Base of every full-screen panel: timed show and hide sequences over its animated
// containers, the click blocker, the back action. The manager keys panels by GetType().
#include <functional>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "ui/framework/MoveAndFadeRectTransform.h"

namespace Nubra {

class AUIManager;
class GameConfig;
struct GameSettings;
struct ApplicationConfig;
class GameAssets;
class GameDatas;

class AUIPanel : public Platform::Component {
 public:
  explicit AUIPanel(Platform::Steps steps = Platform::Steps::None) : Component(steps) {}
  // Raised when a panel starts its animated show (its whoosh).
  static inline Platform::Event<AUIPanel*> onPanelShown;
  std::function<void()> OnCloseAnimationFinishedAction;
  float m_showDuration = 0.4f;
  float m_hideDuration = 0.4f;
  std::vector<Platform::Ref<MoveAndFadeRectTransform>> m_containerMoveArray;
  Platform::Ref<Platform::SceneObject> m_blockClickGO;
  AUIManager* UIManager = nullptr;

  static GameSettings& gameConfig();
  static ApplicationConfig& appConfig();
  static GameAssets& gameAssets();
  static GameDatas& gameData();
  bool CanClick() const;
  void SetCanClick(bool canClick);

  void OnCreate() override;
  virtual const std::type_info& GetType() const { return typeid(*this); }
  // What a panel opened by another screen prepares right after opening (the screens of
  // a level's end, the chest room, the bonus cards).
  virtual void Init() {}
  // False keeps the panel on the back key (the main panel); true lets the history act.
  virtual bool OnBackAction() { return true; }
  virtual void ResetToHiddenValue() { SetContainerVisible(false, true); }
  virtual void SetContainerVisible(bool visible, bool instant);
  virtual void Close(float delay, bool instant) { HidePanel(delay, instant); }
  virtual Platform::Routine ShowPanelCR(float delay, bool instant);
  virtual void OnShowFinished();
  virtual Platform::Routine HidePanelCR(float delay, bool instant);
  virtual void OnHideFinished();

  void ShowPanel(float delay, bool instant);
  void HidePanel(float delay, bool instant);
  void SetUIManager(AUIManager* manager) { UIManager = manager; }
  bool isShowing() const;
  bool isHiding() const;

 private:
  void StopSequences();
  Platform::RoutineHandle m_showCoroutine, m_hideCoroutine;
};

}  // namespace Nubra
