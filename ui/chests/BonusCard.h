#pragma once
// One bonus card: face down until the player turns it, then the face of its reward (an
// item, small or big coins); a card not taken for free can be taken for a rewarded video.
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/chests/RewardDeal.h"

namespace Nubra {

class PushButton;

class BonusCard : public Platform::Component {
 public:
  static inline Platform::Event<int> onClickAndRevealAction;
  static inline Platform::Event<BonusCard*> onTryGetFreeRVAction;
  static inline Platform::Event<BonusCard*> onCardZoomFinishedAction;

  int m_btnIndex = 0;
  Platform::Ref<PushButton> m_mainCardPushBtn;
  std::vector<Platform::Ref<Platform::SceneObject>> m_frontFaceGOArray;  // indexed by CardReward
  Platform::Ref<Platform::Image> m_itemImg;
  std::vector<Platform::Ref<Platform::Text>> m_gemValueTxtArray;
  Platform::Ref<Platform::RectTransform> m_cardTfm;
  Platform::Ref<Platform::RectTransform> m_cardParentRect;
  Platform::Ref<PushButton> m_AnotherCardFreeRVBtn;

  CardReward rewardType = CardReward::SMALL_SOFT;
  int gemValue = 0;
  bool isClaimed = false;

  void SetFace(CardFace face, const std::string& itemIcon);
  void ShowFront();
  bool faceUp() const { return m_faceUp; }
  // Turns the card over in place (the cards the player did not pick).
  void Flip();
  // Brings the card to the zoom parent's centre and enlarges it; the end is reported.
  void Zoom(Platform::Transform* zoomParent);
  void Bounce();
  void ShowRewardedButton(bool shown, bool animated);
  void MoveUp(float y, float duration);

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void KillTweens();
  Platform::ClickSubscription m_mainClick, m_rvClick;
  Platform::Vector2 m_rvRest;
  bool m_restRead = false;
  bool m_faceUp = false;
  std::vector<Platform::Tween> m_tweens;
};

}  // namespace Nubra
