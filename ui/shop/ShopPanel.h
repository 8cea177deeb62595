#pragma once
// The shop: one tab per content type, pages of rewarded-video items and a grid of the
// others with wrapping arrows and page dots, the random unlock of the open tab for money,
// the free-money video, and the 3D preview of the worn item shown inside the panel
// (turning by itself and under the finger; the camera moves between tab poses).
#include <array>
#include <vector>

#include "app/core/GameAssets.h"
#include "platform/math/Vector3.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/templates/TemplateRef.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "sdk/facade/AdTypes.h"
#include "ui/framework/AUIPanel.h"
#include "ui/shop/ShopTabContent.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class PushButton;
class SlideArea;
class ShopPreviewContainer;
class ShopTabBtn;
class SkinBtn;
class PagePointManager;

class ShopPanel : public AUIPanel {
 public:
  ShopPanel() : AUIPanel(Platform::Steps::Frame) {}

  Platform::Ref<ShopPreviewContainer> m_shopPreviewContainer;  // found in the scene when not set
  Platform::Ref<SlideArea> m_slideAreaPreview;
  Platform::Ref<Platform::RectTransform> m_rawImgTfm;
  Platform::Vector3 m_previewRotationSpeed{0, 30, 0};
  float m_previewRotSensitivity = 1;
  float m_autoRotDelay = 2.5f;
  float m_previewFxSpawnFrq = 2;
  Platform::Ref<Platform::ParticleSystem> m_equipPS;
  Platform::Ref<Platform::LayoutGroup> m_horizontalLayoutGroup;
  Platform::Ref<Platform::SceneObject> m_tabBtnParent;
  bool m_showComingSoonTab = false;
  Platform::Ref<Platform::SceneObject> m_comingSoonTab;
  Platform::TemplateRef m_shopTabBtnPrefab;
  Platform::Ref<PagePointManager> m_pagePointManager;
  Platform::Ref<PushButton> m_randomBuyBtn;
  Platform::Ref<PushButton> m_freeMoneyRVBtn;
  Platform::Ref<PushButton> m_leftArrowBtn, m_rightArrowBtn;
  Platform::Ref<PushButton> m_homeBtn;
  Platform::Ref<Platform::SceneObject> m_bigSkinBtnLineContainer;
  Platform::Ref<Platform::SceneObject> m_RVSkinBtnParent;
  Platform::Ref<Platform::SceneObject> m_gridSkinBtnParent;
  Platform::TemplateRef m_skinBtnPrefab;
  int m_btnCountPerPage = 10;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame() override;
  // Blocked while an item video is pending or an unlock plays (the answer must land on
  // the shop that asked for it).
  bool OnBackAction() override { return CanClick(); }
  Platform::Routine ShowPanelCR(float delay, bool instant) override;
  Platform::Routine HidePanelCR(float delay, bool instant) override;
  void OnHideFinished() override;

  void OnClickHomeBtn();
  void OnClickTabBtn(int tabIndex);
  void OnClickRightArrow();
  void OnClickLeftArrow();
  void OnClickRandomUnlock();
  void OnClickFreeMoneyRV();
  void ItemUnlockPClaimRV(Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent e);
  void OnEquipUpdateInstantiatedPreviewItem(const UnlockableContent& content);
  void RestartFxPreview() { m_fxTimer = 0; }

  // --- State, read by tests, snapshots and the scenario steps.
  int currentTabIndex() const { return m_currentTabIndex; }
  int currentPageIndex() const { return m_currentPageIndex; }
  int currentTabPageCount() const { return m_currentTabPageCount; }
  int currentPrice() const { return m_currentPrice; }
  int tabCount() const { return int(m_shopTabContentArray.size()); }
  const ShopTabContent& tabContent(int t) const { return m_shopTabContentArray[size_t(t)]; }
  const std::vector<Platform::Ref<SkinBtn>>& skinButtons() const { return m_skinBtns; }
  const std::vector<Platform::Ref<ShopTabBtn>>& tabButtons() const { return m_tabBtns; }
  Platform::Transform* currentRotTfm() const { return m_currentRotTfm ? &m_currentRotTfm->transform() : nullptr; }
  bool fxLoopRunning() const { return m_fxCoroutineActive; }
  Platform::SceneObject* lastFxSpawn() const { return m_lastFxSpawn.get(); }
  Platform::SceneObject* freeItemPreview(int type) const;
  ShopPreviewContainer* previewContainer() const { return m_shopPreviewContainer.get(); }
  bool listening() const { return m_listening; }
  // The scenario's drag of the preview: a finger turn by dx pixels.
  void DragPreview(float dx);
  // Opens a page of the open tab (the scenario's shop_page); out of range is refused.
  bool ShowPage(int page);

 private:
  void ResizePreviewImg();
  Platform::Routine SetTabSizeCR();
  void ReplaceCam(bool instant);
  void CreateAndShowPage(int tabIndex);
  void ResetPreviewRotAndActiveGOs();
  void CreateSkinButtons();
  void DestroyBtns();
  void UpdateTabBtn();
  void UpdatePagePoints();
  void UpdateRndBtnStatus();
  void GainMoney();
  void UpdateInstantiatedPreviewItem(const UnlockableContent& content, bool playEquipFX);
  Platform::Routine FxTabCR();
  void SetListening(bool on);
  UnlockableContentInstantiationType TypeOf(int tab) const;
  SkinBtn* MakeSkinBtn(const UnlockableContent& content, Platform::Transform* parent, const std::string& name);
  void TurnPreview(float amount);

  Platform::Tween m_camPosTween, m_camRotTween;
  Platform::Ref<Platform::SceneObject> m_currentRotTfm;
  Platform::Vector3 m_manuallyRotation;
  float m_currentBlocRotTimer = 0;
  float m_pendingDrag = 0;
  std::vector<Platform::Ref<ShopTabBtn>> m_tabBtns;
  std::vector<Platform::Ref<SkinBtn>> m_skinBtns;
  int m_currentTabIndex = 0;
  int m_currentPageIndex = 0;
  int m_currentTabPageCount = 1;
  int m_currentPrice = 0;
  std::vector<Platform::Ref<Platform::SceneObject>> m_notOnCharacterItemPreviewGOArray;
  bool m_fxCoroutineActive = false;
  float m_fxTimer = 0;
  const UnlockableContent* m_currentSelectedFx = nullptr;
  Platform::Ref<Platform::SceneObject> m_lastFxSpawn;
  std::vector<ShopTabContent> m_shopTabContentArray;
  Platform::RoutineHandle m_fxRoutine, m_tabSizeRoutine;
  std::vector<Platform::ClickSubscription> m_clicks;
  Platform::ScopedSubscription m_canClickSub, m_fxSub, m_equipSub;
  bool m_listening = false;
};

}  // namespace Nubra
