/*
 * Runs an animated money text: a target value goes through UpdateDisplay into a per-frame routine
 * that interpolates the amount, formats it and writes it to the texts. Pulse, burst and shake
 * share one tween list and one reset, so starting a burst or shake first ends what was running and
 * puts scale and colour back. The amount reached is kept when a count is cut short, which lets the
 * next count go on from there. Sliding and fading have tweens of their own and run independently
 * of the count.
 */
#include <nlohmann/json.hpp>

#include "ui/widgets/CurrencyCounter.h"

#include <cmath>
#include <cstdio>

#include "app/core/ApplicationManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroupFade.h"
#include "ui/widgets/MathHelper.h"

namespace Nubra {

using namespace Platform;

namespace {
// A size of -1 means no size tag, and an empty string gets none either. The %g format writes 40 as
// 40, without trailing zeros.
std::string SizeTagged(const std::string& s, float size) {
  if (size == -1 || s.empty()) return s;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(size));
  return "<size=" + std::string(buf) + ">" + s + "</size>";
}
}  // namespace

// The second list is used only when the first holds no live text, so the two are alternatives. The
// pointers are raw: use the result at once and do not keep it across frames.
std::vector<Text*> CurrencyCounter::Texts() const {
  std::vector<Text*> out;
  for (auto& t : m_counterTextArray)
    if (t) out.push_back(t.get());
  if (out.empty())
    for (auto& t : m_counterTMPArray)
      if (t) out.push_back(t.get());
  return out;
}

// ResetAll later paints all texts in the first one's colour, so that colour is read here, before a
// shake can change it. Size tags need rich text, hence the flag follows the two sizes.
void CurrencyCounter::OnCreate() {
  auto texts = Texts();
  if (!texts.empty()) m_initColor = texts.front()->color();
  bool rich = prefixSize != -1 || suffixSize != -1;
  for (Text* t : texts) t->m_richText = rich;
  if (m_shakeCurveX.empty())
    // At rest at both ends, a few decaying swings between.
    m_shakeCurveX = Curve(
        {{0, 0, 0, 0}, {0.1f, 1, 0, 0}, {0.3f, -0.7f, 0, 0}, {0.5f, 0.4f, 0, 0}, {0.7f, -0.2f, 0, 0}, {1, 0, 0, 0}});
}

// Format "0" drops the fraction and clamps negatives to 0: 1234.9 becomes 1234 and, in compact
// notation, 1.23K. Other formats keep the sign and round to the wanted decimals.
std::string CurrencyCounter::Format(double value, const std::string& format) const {
  std::string number;
  if (format == "0") {
    double whole = std::floor(std::max(0.0, value));
    if (useEngineeringNotation)
      number = MathHelper::ConvertToEngineeringNotation(uint64_t(whole), 3, 3);
    else
      number = std::to_string(uint64_t(whole));
  } else {
    // "0.0", "0.00": that many decimals; anything else: whole numbers.
    size_t dot = format.find('.');
    // "0.00" has length 4 and its point at index 1, which gives 4 - 1 - 1 = 2 decimals.
    int decimals = dot == std::string::npos ? 0 : int(format.size() - dot - 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    number = buf;
    if (ApplicationManager::currentCulture && decimals > 0) {
      size_t p = number.find('.');
      if (p != std::string::npos) number.replace(p, 1, ApplicationManager::currentCulture->decimalSeparator);
    }
  }
  return SizeTagged(prefix, prefixSize) + number + SizeTagged(suffix, suffixSize);
}

std::string CurrencyCounter::CounterText() const {
  auto texts = Texts();
  return texts.empty() ? std::string() : texts.front()->text();
}

void CurrencyCounter::SetCounterText(const std::string& text) {
  for (Text* t : Texts()) t->SetText(text);
}

void CurrencyCounter::SetCurrencyInstant(double value, const std::string& format) {
  // Comes first, or a count still running would write over the new value on a later frame.
  ResetAll();
  m_currentCurrency = m_currencyFinal = value;
  SetCounterText(Format(value, format));
}

void CurrencyCounter::UpdateDisplay(double newValue, float time, const std::string& format) {
  ResetAll();
  // The start is the amount reached so far, not the last target: a count from 100 to 200 cut at
  // 150 and sent to 300 starts at 150 with an increment of 150.
  m_currencyStart = m_currentCurrency;
  m_currencyFinal = newValue;
  m_currencyInc = m_currencyFinal - m_currencyStart;
  const UISettings& ui = ApplicationManager::config().ui;
  m_timer = time == -1 ? ui.defaultCounterGainTimer : time;
  EventsFile::Write("counter_target", {{"counter", sceneObject().name()}, {"value", newValue}});
  // A change no larger than the threshold, up or down, is shown at once. So is any change on an
  // inactive counter, which gets no burst.
  if (std::abs(m_currencyInc) <= m_minCurrencyToInstantAndBurstUpdate || !isActiveAndEnabled()) {
    m_currentCurrency = m_currencyFinal;
    SetCounterText(Format(m_currentCurrency, format));
    if (isActiveAndEnabled()) BurstFx(m_currencyInc > 0);
    return;
  }
  m_t = 0;
  if (m_currencyInc > 0) {
    StartPulse(true);
  } else {
    StartPulse(false);
    m_timer = time == -1 ? ui.defaultCounterLooseTimer : time;
  }
  m_counting = StartRoutine(Count(format));
}

// The format is taken by value because the routine outlives the call that starts it. A duration of
// 0 ends on the first frame and never reaches the division.
Routine CurrencyCounter::Count(std::string format) {
  for (;;) {
    co_await Wait::NextFrame();
    m_t += Time::deltaTime();
    if (m_t < m_timer) {
      // With start 100, increment 80 and 0.25 of 0.5 seconds gone, this gives 140.
      m_currentCurrency = m_currencyStart + double(m_t / m_timer) * m_currencyInc;
      SetCounterText(Format(m_currentCurrency, format));
      continue;
    }
    m_t = 99;
    m_currentCurrency = m_currencyFinal;
    SetCounterText(Format(m_currentCurrency, format));
    // The handle is cleared before ResetAll, which would otherwise stop the very routine that is
    // calling it.
    m_counting = {};
    ResetAll();
    if (m_useEndLoopBurst) BurstFx(true);
    co_return;
  }
}

// The scale loops have no end of their own; they last until ResetAll kills them.
void CurrencyCounter::StartPulse(bool withParticles) {
  if (ParticleSystem* ps = m_loopParticleSystem.get()) {
    ps->Stop();
    if (withParticles) ps->Play();
  }
  for (Text* t : Texts())
    m_tweens.push_back(Tweens::Scale(t->transform(), m_loopTweenScale, m_loopDuration).SetLoops(-1, LoopType::Yoyo));
  if (RectTransform* icon = m_iconRect.get())
    m_tweens.push_back(Tweens::Scale(icon->transform(), m_loopTweenScale, m_loopDuration).SetLoops(-1, LoopType::Yoyo));
}

void CurrencyCounter::BurstFx(bool withPS) {
  // Also stops a running count and leaves the amount where it stood. Scales are back at 1, so the
  // punch starts from rest.
  ResetAll();
  if (RectTransform* icon = m_iconRect.get())
    m_tweens.push_back(Tweens::PunchScale(icon->transform(), m_burstPunchScale, m_burstDuration, 10, 1));
  for (Text* t : Texts())
    m_tweens.push_back(Tweens::PunchScale(t->transform(), m_burstPunchScale, m_burstDuration, 10, 1));
  if (withPS)
    if (ParticleSystem* ps = m_burstParticleSystem.get()) {
      ps->Stop();
      ps->Play();
    }
}

void CurrencyCounter::ShakeFx() {
  ResetAll();
  if (RectTransform* parent = m_shakeParent.get()) {
    Ref<RectTransform> ref = parent;
    // Read after ResetAll, because killing an earlier shake puts the parent back at its resting x.
    // A value read in mid-swing would become the new rest.
    float rest = parent->anchoredPosition().x;
    float force = m_shakeForceX;
    Curve curve = m_shakeCurveX;
    m_tweens.push_back(
        Tweens::Value<float>(
            0.0f, 1.0f, m_shakeDuration,
            [ref, rest, force, curve](float t) {
              // The y is read afresh, so vertical movement from elsewhere is kept. A force of 20
              // at curve value -0.7 puts x at rest - 14.
              if (ref)
                ref->SetAnchoredPosition({rest + force * curve.EvaluateNormalized(t), ref->anchoredPosition().y});
            })
            .SetEase(Ease::Linear)
            .SetLink(*parent)
            .OnKill([ref, rest] {
              if (ref) ref->SetAnchoredPosition({rest, ref->anchoredPosition().y});
            }));
  }
  Color initial = m_initColor;
  for (Text* t : Texts()) {
    t->SetColor(m_shakeTextColor);
    Ref<Text> ref = t;
    m_tweens.push_back(Tweens::Colour([ref] { return ref ? ref->color() : Color::white(); },
                                      [ref](Color c) {
                                        if (ref) ref->SetColor(c);
                                      },
                                      initial, m_shakeDuration)
                           .SetLink(*t));
  }
  EventsFile::Write("counter_refused", {{"counter", sceneObject().name()}});
}

// Brings the counter to rest without touching its amount or text. Setting m_t to 99 makes
// counting() false for any duration up to that.
void CurrencyCounter::ResetAll() {
  if (m_counting) StopRoutine(m_counting);
  m_counting = {};
  m_t = 99;
  if (ParticleSystem* ps = m_loopParticleSystem.get()) ps->Stop();
  // Killed before scale and colour are restored, so no tween can write over the resting look.
  for (Tween& t : m_tweens) t.Kill();
  m_tweens.clear();
  if (RectTransform* icon = m_iconRect.get()) icon->transform().SetLocalScale(Vector3::one());
  for (Text* t : Texts()) {
    t->transform().SetLocalScale(Vector3::one());
    t->SetColor(m_initColor);
  }
}

// The first call takes the present position as the shown pose, so the parent must still stand
// there; later calls reuse it even in mid-slide. A shown pose of (0, -50) with offset (300, 0)
// gives a hidden pose of (300, -50).
const std::array<Vector2, 2>& CurrencyCounter::AnchorPoses() {
  if (!m_posesKnown && m_rectTransformParent) {
    m_posesKnown = true;
    Vector2 shown = m_rectTransformParent->anchoredPosition();
    m_anchorPosesArray = {shown + m_hiddenOffset, shown};
  }
  return m_anchorPosesArray;
}

void CurrencyCounter::SetVisible(bool visible, bool instant) {
  if (m_hiddenOffset != Vector2::zero() && m_rectTransformParent) {
    const auto& poses = AnchorPoses();
    Vector2 target = poses[visible ? 1 : 0];
    // The width is read at each hide, so the distance follows the parent's present size.
    if (m_useDynamicWidthOffset && !visible) {
      float w = m_rectTransformParent->size().x;
      target = poses[1] + Vector2{m_hiddenOffset.x > 0 ? -w : w, 0};
    }
    // Needed for an instant move too, or the running slide would carry the parent away again.
    m_moveTween.Kill();
    if (instant) {
      m_rectTransformParent->SetAnchoredPosition(target);
    } else {
      Ref<RectTransform> ref = m_rectTransformParent;
      m_moveTween = Tweens::To<Vector2>([ref] { return ref ? ref->anchoredPosition() : Vector2{}; },
                                        [ref](Vector2 p) {
                                          if (ref) ref->SetAnchoredPosition(p);
                                        },
                                        target, m_moveDuration)
                        .SetLink(*m_rectTransformParent);
    }
  }
  if (m_useFade) {
    if (instant) {
      m_fadeTween.Kill();
      if (m_canvasGroup) m_canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
    } else {
      Fade(visible);
    }
  }
}

void CurrencyCounter::ResetToHiddenPos() { SetVisible(false, true); }

// Lasts as long as the slide, so the two end together. A direct call works whatever m_useFade
// says.
void CurrencyCounter::Fade(bool visible) {
  CanvasGroup* g = m_canvasGroup.get();
  if (!g) return;
  m_fadeTween.Kill();
  m_fadeTween = FadeAlpha(*g, visible ? 1.0f : 0.0f, m_moveDuration);
}

}  // namespace Nubra
