#pragma once
// One item button of the shop: the item's icon under the cover that tells how it is
// obtained (locked for money, by a video, a trophy or a mission), the owned look and the
// selector of the worn item. A rewarded-video item unlocks here; the others are bought
// only through the shop's random unlock.
#include "app/core/Enums.h"
#include "app/core/GameAssets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "sdk/facade/AdTypes.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class PushButton;
class MainSceneUIManager;

class SkinBtn : public Platform::Component {
 public:
  // Shared by every item button: the shop blocks or releases its clicks, every live
  // button refreshes, an effect item was tapped (its preview spawns again).
  static inline Platform::Event<bool> SetCanClickAction;
  static inline Platform::Event<> UpdateAllBtnAction;
  static inline Platform::Event<> OnClickFxSkinBtn;

  Platform::Ref<PushButton> m_pushBtn;
  Platform::Ref<Platform::RectTransform> rectTransform;
  Platform::Ref<Platform::SceneObject> m_selector;
  Platform::Ref<Platform::SceneObject> m_rvCache;
  Platform::Ref<Platform::SceneObject> m_trophyCache;
  Platform::Ref<Platform::SceneObject> m_infoContainer;
  Platform::Ref<Platform::SceneObject> m_lockContainer;
  Platform::Ref<Platform::SceneObject> m_missionContainer;
  Platform::Ref<Platform::SceneObject> m_unlockFx;
  Platform::Ref<Platform::ParticleSystem> m_unlockPS;

  void SetButtonInfo(const UnlockableContent& content, MainSceneUIManager* ui);
  void UpdateBtnStatus();
  bool IsEquiped() const;
  bool IsUnlocked() const;
  bool CompareItem(const UnlockableContent& content) const { return m_content == &content; }
  int GetItemIndex() const;
  void EquipItem(bool equip);
  void OnClickBtn();
  void OnClickRV();
  void UnlockFxAndEquipNewItem();

  const UnlockableContent* content() const { return m_content; }
  UnlockableContentType type() const { return m_type; }
  ClaimType claimType() const { return m_claimType; }
  int itemIndex() const { return m_itemIndex; }
  bool unlockSequenceRunning() const;

  void OnDestroy() override;

  // The answer of an item video, delivered whether or not the button still exists: the
  // watched item is unlocked and worn either way; a live button plays its unlock sequence.
  static void OnRVUnlockSkin(Platform::Ref<SkinBtn> button, UnlockableContentType type, int index,
                             Mireo::VidavIzudid::AdsManagement::RewardedVideoEvent e);

 private:
  Platform::Routine UnlockSequence();
  bool Shown(const Platform::Ref<Platform::SceneObject>& o) const { return o && o->activeSelf(); }

  int m_itemIndex = 0;
  const UnlockableContent* m_content = nullptr;
  UnlockableContentType m_type = UnlockableContentType::CAR;
  ClaimType m_claimType = ClaimType::Shop;
  UnlockableContentInstantiationType m_instantiateType = UnlockableContentInstantiationType::ON_CHARACTER;
  MainSceneUIManager* m_UIManager = nullptr;
  Platform::ClickSubscription m_click;
  Platform::ScopedSubscription m_updateAll;
  Platform::RoutineHandle m_unlock;
  Platform::Tween m_punch;
  bool m_holdsClickBlock = false;
};

}  // namespace Nubra
