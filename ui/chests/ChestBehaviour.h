#pragma once
// One chest of the chest room: a coin chest or the item chest, closed until a key opens it.
// ChestIntroKey is one key of the room's opening animation.
#include "app/core/GameAssets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {
class ParticleSystem;
}

namespace Nubra {

class PushButton;

enum class ChestRewardType { NONE = 0, ITEM = 1, SOFTCURRENCY = 2 };

class ChestBehaviour : public Platform::Component {
 public:
  Platform::Event<ChestBehaviour*> onClick;
  Platform::Ref<PushButton> m_button;
  Platform::Ref<Platform::Text> m_coinsText;
  Platform::Ref<Platform::Image> m_skinImage;
  Platform::Ref<Platform::SceneObject> m_closedGO;  // the lid and lock
  Platform::Ref<Platform::SceneObject> m_openGO;    // the opened chest with its reward
  Platform::Ref<Platform::SceneObject> m_bestGlow;  // shown on the best chest once opened
  Platform::Ref<Platform::ParticleSystem> m_openPS;

  void Init(bool isBest, int coins);
  void Init(bool isBest, const UnlockableContent& skin);
  void Reveal();
  void SetInteractable(bool interactable);

  ChestRewardType rewardType() const { return m_rewardType; }
  bool revealed() const { return m_revealed; }
  bool isBestReward() const { return m_isBestReward; }
  const UnlockableContent* skin() const { return m_skin; }
  int coins() const { return m_coins; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Close();
  Platform::ClickSubscription m_click;
  Platform::Tween m_punch;
  ChestRewardType m_rewardType = ChestRewardType::NONE;
  bool m_revealed = false;
  bool m_isBestReward = false;
  const UnlockableContent* m_skin = nullptr;
  int m_coins = 0;
};

class ChestIntroKey : public Platform::Component {
 public:
  Platform::Ref<Platform::SceneObject> m_keyImg;
  Platform::Ref<Platform::SceneObject> m_backKeyImg;
  Platform::Ref<Platform::ParticleSystem> m_showPS;

  void ResetAll();
  void Show();
  void OnDestroy() override;

 private:
  Platform::Tween m_key, m_back;
};

}  // namespace Nubra
