/*
 * Drives the upgrade cards of the main menu and the first-upgrade hint. A click on a card only
 * raises onUpgradeCLickedAction; the card changes when MainPanel::onUpgradeApplied comes back, and
 * then re-reads value, price and balance in UpdateBtnStatus. Three tweens share two targets: the
 * slow loop and the click punch both scale the card, so one is killed before the other starts,
 * while the third scales the price button.
 */
#include "ui/main/UpgradeContainer.h"

#include <cstdio>

#include "app/core/ApplicationManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "ui/main/MainPanel.h"
#include "ui/widgets/MathHelper.h"
#include "ui/widgets/PushButton.h"

namespace Nubra {

using namespace Platform;

namespace {
// The float's default text form: shortest, no trailing zeros.
std::string FloatText(float v) {
  char buf[32];
  // Seven significant digits hide the float's rounding tail: 0.1f gives "0.1" and 1.50f gives
  // "1.5". From ten million on, the format turns to an exponent, so 12345678 gives "1.234568e+07".
  std::snprintf(buf, sizeof buf, "%.7g", double(v));
  return buf;
}
void Append(std::string& out, const std::string& text, float size) {
  if (text.empty()) return;
  // A size of -1 means no tag. With size 50 the text "+" becomes "<size=50>+</size>".
  if (size == -1)
    out += text;
  else
    out += "<size=" + FloatText(size) + ">" + text + "</size>";
}
const UpgraderConfig* ConfigOf(UpgradeType type) {
  for (const UpgraderConfig& u : ApplicationManager::config().meta.upgraderConfigArray)
    if (u.upgradeType == type) return &u;
  return nullptr;
}
}  // namespace

std::string UpgradeContainer::ApplyPrefixAndSuffixToString(float value, const UpgraderConfig& u) {
  std::string s;
  Append(s, u.displayPrefix, u.prefixSize);
  // The compact form takes a whole number: 1500.7 goes in as 1500, and zero or less as 0, because
  // a negative float must not be cast to an unsigned type.
  if (u.useEngineeringNotation)
    s += MathHelper::ConvertToEngineeringNotation(value > 0 ? uint64_t(value) : 0, 3, 3);
  else
    s += FloatText(value);
  Append(s, u.displaySuffix, u.suffixSize);
  return s;
}

std::string UpgradeContainer::ApplyPrefixAndSuffixToString(float value) const {
  const UpgraderConfig* u = ConfigOf(m_upgradeType);
  return u ? ApplyPrefixAndSuffixToString(value, *u) : FloatText(value);
}

void UpgradeContainer::OnCreate() {
  if (PushButton* b = m_classicBtn.get())
    m_classicClick = ClickSubscription(*b, [this] { onUpgradeCLickedAction.Invoke(m_upgradeType, false); });
  if (PushButton* b = m_rvBtn.get())
    m_rvClick = ClickSubscription(*b, [this] { onUpgradeCLickedAction.Invoke(m_upgradeType, true); });
  // Every card hears of every upgrade, not just its own type, because the shared balance decides
  // what each can afford.
  m_applied = Listen(MainPanel::onUpgradeApplied, [this](UpgradeType t) { OnUpgradeApplied(t); });
}

void UpgradeContainer::OnDestroy() {
  m_classicClick.Reset();
  m_rvClick.Reset();
  m_slowBounceTween.Kill();
  m_clickBounceTween.Kill();
  m_bounce.Kill();
}

void UpgradeContainer::OnEnable() {
  // The start of the loop is staggered by the type's number: type 2 waits 0.4.
  m_loopDelay = 0.2f * float(int(m_upgradeType));
  PlayBounceLoop();
  UpdateBtnStatus();
}

void UpgradeContainer::OnDisable() {
  m_bounce.Kill();
  m_slowBounceTween.Kill();
  m_clickBounceTween.Kill();
  // A tween killed midway leaves its scale where it was, so the card and button are put back to
  // normal size before they are shown again.
  if (RectTransform* c = m_cardParent.get()) c->transform().SetLocalScale(Vector3::one());
  if (PushButton* b = m_classicBtn.get()) b->transform().SetLocalScale(Vector3::one());
}

void UpgradeContainer::PlayBounceLoop() {
  // After the upgrade that reaches the maximum, the click punch still ends in this method, and the
  // loop stops here.
  if (ApplicationManager::datas().IsUpgradeMaxed(m_upgradeType) || !m_enableBounceLoop) return;
  RectTransform* card = m_cardParent.get();
  if (!card) return;
  m_clickBounceTween.Kill();
  m_slowBounceTween.Kill();
  card->transform().SetLocalScale(Vector3::one());
  // The card swells to 1.07 in 1.5 and shrinks back in the same time, without end until the tween
  // is killed.
  m_slowBounceTween = Tweens::Scale(card->transform(), 1.07f, 1.5f)
                          .SetEase(Ease::InOutSine)
                          .SetLoops(-1, LoopType::Yoyo)
                          .SetDelay(m_loopDelay);
}

void UpgradeContainer::UpdateBtnStatus() {
  GameDatas& d = ApplicationManager::datas();
  if (Text* t = m_upgradeValueTMP.get())
    t->SetText(ApplyPrefixAndSuffixToString(d.GetCurrentUpgradeValue(m_upgradeType)));
  m_currentPrice = d.GetCurrentUpgradePrice(m_upgradeType);
  if (Text* t = m_notEnoughPriceTxt.get()) t->SetText(std::to_string(m_currentPrice));
  auto show = [](const Ref<SceneObject>& o, bool v) {
    if (SceneObject* s = o.get()) s->SetActive(v);
  };
  auto showButton = [](const Ref<PushButton>& b, bool v) {
    if (PushButton* p = b.get()) p->sceneObject().SetActive(v);
  };
  if (d.IsUpgradeMaxed(m_upgradeType)) {
    showButton(m_classicBtn, false);
    showButton(m_rvBtn, false);
    show(m_classicBtnGFX, false);
    show(m_rvBtnGFX, false);
    show(m_maxReachedGO, true);
    show(m_notEnoughGO, false);
    return;
  }
  bool ads = ApplicationManager::config().application.enableAds;
  // A balance equal to the price is enough. Too poor with ads on swaps the price button for the
  // video button; too poor with ads off keeps the price button visible but not interactable.
  bool tooPoor = d.softCurrency() < m_currentPrice;
  if (PushButton* b = m_classicBtn.get()) {
    b->SetText(std::to_string(m_currentPrice));
    b->sceneObject().SetActive(!(tooPoor && ads));
    if (!ads)
      b->SetIsInteractable(!tooPoor);
    else
      b->SetIsInteractable(true);
  }
  if (tooPoor) {
    show(m_classicBtnGFX, !ads);
  } else {
    StartBouncing();
    show(m_classicBtnGFX, true);
  }
  showButton(m_rvBtn, tooPoor && ads);
  show(m_rvBtnGFX, tooPoor && ads);
  show(m_maxReachedGO, false);
  // Read after the video graphic has been switched above. activeInHierarchy also counts hidden
  // parents; without a graphic the plain condition stands in.
  bool rvShown = m_rvBtnGFX ? m_rvBtnGFX->activeInHierarchy() : (tooPoor && ads);
  show(m_notEnoughGO, rvShown && ApplicationManager::config().ui.alwaysShowUpgradePrice);
}

void UpgradeContainer::StartBouncing() {
  m_bounce.Kill();
  PushButton* b = m_classicBtn.get();
  if (!b || !isActiveAndEnabled()) return;
  b->transform().SetLocalScale(Vector3::one());
  // The completion handler holds a Ref and tests it, since it runs later, when the card may be
  // gone. Each run starts the next one, so the button punches about every 1.5: a delay of 1 and a
  // punch of 0.5.
  Ref<UpgradeContainer> self = this;
  m_bounce =
      Tweens::PunchScale(b->transform(), Vector3::one() * 0.1f, 0.5f, 10, 1.0f).SetDelay(1.0f).OnComplete([self] {
        if (self) self->StartBouncing();
      });
}

void UpgradeContainer::OnUpgradeApplied(UpgradeType type) {
  if (type == m_upgradeType) {
    // Chosen before UpdateBtnStatus below, which may swap the buttons, so the particles play on
    // the one that was in view when the upgrade was applied.
    PushButton* shown =
        m_classicBtn && m_classicBtn->sceneObject().activeInHierarchy() ? m_classicBtn.get() : m_rvBtn.get();
    if (shown)
      if (ParticleSystem* ps = shown->ParticleSystem()) {
        ps->Stop(true);
        ps->Play();
      }
    m_clickBounceTween.Kill();
    m_slowBounceTween.Kill();
    if (RectTransform* card = m_cardParent.get()) {
      card->transform().SetLocalScale(Vector3::one());
      // The upgraded card goes back to its loop without waiting; the staggered delay returns with
      // the next OnEnable.
      m_loopDelay = 0;
      Ref<UpgradeContainer> self = this;
      m_clickBounceTween =
          Tweens::PunchScale(card->transform(), Vector3::one() * 0.3f, 0.7f, 5, 0.5f).OnComplete([self] {
            if (self) self->PlayBounceLoop();
          });
    }
  }
  UpdateBtnStatus();
}

void TutoUpgrade::SetActive(bool v) {
  if (SceneObject* o = m_alpha.get()) o->SetActive(v);
  if (SceneObject* o = m_tapTuto.get()) o->SetActive(v);
  if (SceneObject* o = m_tapToStart.get()) o->SetActive(!v);
}

void TutoUpgrade::OnStart() {
  m_clicked = Listen(UpgradeContainer::onUpgradeCLickedAction, [this](UpgradeType, bool) { SetActive(false); });
}

void TutoUpgrade::OnEnable() {
  const GameConfig& c = ApplicationManager::config();
  const GameDatas& d = ApplicationManager::datas();
  // With no upgraders configured the price counts as 0, so any balance passes and the other two
  // conditions decide.
  float base = c.meta.upgraderConfigArray.empty() ? 0.0f : c.meta.upgraderConfigArray[0].basePrice;
  SetActive(float(d.softCurrency()) >= base && !d.HasUpgradedAtLeastOneTime() && c.application.enableUpgraders);
}

}  // namespace Nubra
