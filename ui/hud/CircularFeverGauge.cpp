/*
 * Runs a gauge in which the displayed fill follows a target. UpdateGaugeFill moves the target and
 * tweens the mask image towards it, while OnFrame watches the displayed fill and starts fever when
 * it is nearly full. During fever both of them return early, so the fever tween can take the fill
 * from 1 to 0; its completion opens the gauge again and tells the listeners. Two flags keep the
 * timed drain and the recolouring from overwriting tweens that work on the same images.
 */
#include "ui/hud/CircularFeverGauge.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "gameplay/flow/GameFlowSeam.h"
#include "gameplay/flow/Level.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/audio/GameSounds.h"

namespace Nubra {

using namespace Platform;

namespace {
void SetAlpha(Graphic* g, float a) {
  if (!g) return;
  Color c = g->color();
  c.a = a;
  g->SetColor(c);
}
// The graphic must not be null, because the link at the end dereferences it. The getter and setter
// test their own Ref each time they run.
Tween Fade(Graphic* g, float alpha, float duration) {
  Ref<Graphic> ref = g;
  return Tweens::Fade([ref] { return ref ? ref->color() : Color::clear(); },
                      [ref](Color c) {
                        if (ref) ref->SetColor(c);
                      },
                      alpha, duration)
      .SetEase(Ease::Linear)
      .SetLink(*g);
}
// Keeps the graphic's own alpha, so recolouring the glow each frame does not undo its running
// fade.
void SetRgbKeepAlpha(Graphic* g, Color c) {
  if (!g) return;
  c.a = g->color().a;
  g->SetColor(c);
}
}  // namespace

Color CircularFeverGauge::Evaluate(const std::vector<Color>& gradient, float t) {
  if (gradient.empty()) return Color::white();
  if (gradient.size() == 1) return gradient.front();
  // Scales t to key positions. With three keys, 0.75 becomes 1.5, which is halfway between keys 1
  // and 2. At t = 1 the position is 2, but the index is held at 1 so that i + 1 stays inside the
  // list, and the fraction of 1 yields the last key.
  t = std::clamp(t, 0.0f, 1.0f) * float(gradient.size() - 1);
  size_t i = std::min(size_t(t), gradient.size() - 2);
  return Color::LerpUnclamped(gradient[i], gradient[i + 1], t - float(i));
}

void CircularFeverGauge::OnCreate() {
  // Five steps to a full gauge make each step 0.2. A count of zero or less avoids the division and
  // lets one step fill the whole gauge.
  m_feverIncreaseValue = m_incCountToMaxFill > 0 ? 1.0f / float(m_incCountToMaxFill) : 1.0f;
}

void CircularFeverGauge::OnStart() {
  // The flag is read once, here; changing it later neither adds nor removes the listener.
  if (m_feedOnKill) m_kill = Listen(Level::onPeopleDie, [this] { UpdateGaugeFill(-1, false, true); });
}

void CircularFeverGauge::OnDestroy() {
  m_kill.Reset();
  KillAll();
}

float CircularFeverGauge::fill() const {
  Image* img = m_fillMaskImg.get();
  // Without a mask image the target stands in for the displayed fill, so the full-gauge test in
  // OnFrame still works.
  return img ? img->fillAmount() : m_targetFillAmount;
}

void CircularFeverGauge::SetFill(float f) {
  if (Image* img = m_fillMaskImg.get()) img->SetFillAmount(f);
}

void CircularFeverGauge::KillAll() {
  for (Tween& t : m_tweens) t.Kill();
  m_tweens.clear();
  m_fillTween.Kill();
  m_feverTween.Kill();
  m_cancelTween.Kill();
}

// The flags are cleared and the fill is zeroed before RefreshColors, since that method skips the
// images during a cancel animation and picks its colour by the current fill.
void CircularFeverGauge::ResetAll() {
  m_feverModeActive = false;
  m_maskFillTweenActive = false;
  m_inCancelAnimation = false;
  KillAll();
  m_targetFillAmount = 0;
  SetFill(0);
  RefreshColors();
  if (Image* glow = m_iconAddImg.get()) {
    glow->transform().SetLocalScale(Vector3::one());
    SetAlpha(glow, 0);
  }
  if (Image* fx = m_fillFXImg.get()) {
    fx->transform().SetLocalEulerAngles(Vector3::zero());
    SetAlpha(fx, 0);
  }
  for (Graphic* g : {static_cast<Graphic*>(m_feverfillImg.get()), static_cast<Graphic*>(m_feverIconRawImg.get()),
                     static_cast<Graphic*>(m_feverIconAddRawImg.get()), static_cast<Graphic*>(m_feverTMP.get()),
                     static_cast<Graphic*>(m_feverAddTxt.get())}) {
    if (!g) continue;
    SetAlpha(g, 0);
    g->transform().SetLocalScale(Vector3::one());
  }
  if (Image* back = m_iconBackImg.get()) back->SetColor(m_iconBackColor);
}

void CircularFeverGauge::UpdateGaugeFill(float f, bool instant, bool playFX) {
  if (m_feverModeActive) return;
  m_fillTween.Kill();
  // The step is added to the target and not to the displayed fill, so kills that land during a
  // running tween add up: from a target of 0.4, two quick steps of 0.2 lead to 0.8. The next line
  // caps the result at 1.
  if (f == -1.0f) f = m_targetFillAmount + m_feverIncreaseValue;
  m_targetFillAmount = std::min(f, 1.0f);
  EventsFile::Write("fever_fill", {{"target", m_targetFillAmount}});
  if (instant) {
    // The tween killed above may have left this flag set, which would hold off the timed drain.
    m_maskFillTweenActive = false;
    SetFill(m_targetFillAmount);
    RefreshColors();
  } else {
    m_maskFillTweenActive = true;
    m_fillTween = Tweens::To<float>([this] { return fill(); }, [this](float v) { SetFill(v); }, m_targetFillAmount,
                                    m_fillTweenDuration)
                      .SetEase(m_fillTweenEase)
                      .SetLink(*this)
                      .OnComplete([this] { m_maskFillTweenActive = false; });
  }
  if (!playFX) return;
  if (Image* glow = m_iconAddImg.get()) {
    glow->transform().SetLocalScale(Vector3::one());
    SetAlpha(glow, 0.5f);
    m_tweens.push_back(Tweens::Scale(glow->transform(), 1.3f, 0.5f).SetEase(Ease::OutQuad));
    m_tweens.push_back(Fade(glow, 0, 0.5f));
  }
  if (Image* fx = m_fillFXImg.get()) {
    fx->transform().SetLocalEulerAngles(Vector3::zero());
    // A relative turn of -370 degrees is one full turn and 10 degrees more; FastBeyond360 keeps it
    // from being shortened to the 10.
    m_tweens.push_back(Tweens::RotateLocal(fx->transform(), Vector3(0, 0, -370), 1.0f, RotateMode::FastBeyond360)
                           .SetRelative(true)
                           .SetEase(Ease::Linear));
    fx->SetColor(m_fillFXColor);
    m_tweens.push_back(Fade(fx, 0, 1.0f));
  }
  // Finished effect animations leave dead handles behind; drop them now and then.
  if (m_tweens.size() > 32) std::erase_if(m_tweens, [](const Tween& t) { return !t.IsActive(); });
}

void CircularFeverGauge::OnFrame() {
  if (m_feverModeActive) return;
  // The drain waits for the fill tween, because SetFill below would jump straight to the target
  // and cut the animation short. At a speed of 0.05 a step of 0.2 drains in four seconds.
  if (m_gaugeDecreaseOnTime && !m_maskFillTweenActive) {
    if (fill() > 0) {
      m_targetFillAmount = std::max(0.0f, m_targetFillAmount - m_gaugeDecreaseSpeed * Time::deltaTime());
    } else {
      m_targetFillAmount = 0;
    }
    SetFill(m_targetFillAmount);
  }
  RefreshColors();
  // The threshold sits a little under 1, so rounding in the summed steps or in the tween cannot
  // keep a full gauge from counting as full.
  if (fill() >= 0.99f) StartFever();
}

void CircularFeverGauge::RefreshColors() {
  if (!m_colorizeIcon) return;
  Color c = Evaluate(m_fillColorGradient, fill());
  // Stored before the early return below, so the colour stays up to date during a cancel animation
  // and CancelGaugeFX can start from it.
  m_currentFillColor = c;
  if (m_inCancelAnimation) return;
  if (Image* img = m_fillBackColorImg.get()) img->SetColor(c);
  if (Image* img = m_iconBackImg.get()) img->SetColor(c);
  SetRgbKeepAlpha(m_iconAddImg.get(), c);
}

void CircularFeverGauge::StartFever() {
  // Outside play the gauge is left as it is, and OnFrame asks again on later frames while the fill
  // stays at the threshold.
  if (GameServices::Get().state() != GameState::InGame) return;
  // Has to come first: ResetAll zeroes the fill and the target and clears the fever flag, all of
  // which are set right after it.
  ResetAll();
  SetFill(1);
  m_targetFillAmount = 1;
  m_feverModeActive = true;
  FeverEffects(true, true);
  m_feverTween = Tweens::Value(1.0f, 0.0f, m_feverDuration, [this](float v) { SetFill(v); })
                     .SetEase(Ease::Linear)
                     .SetLink(*this)
                     .OnComplete([this] {
                       // The state is cleared before the event goes out, so a listener that asks
                       // feverModeActive() already gets false.
                       m_feverModeActive = false;
                       m_targetFillAmount = 0;
                       FeverEffects(false, false);
                       EventsFile::Write("fever", {{"active", false}});
                       OnFeverStatusChangeAction.Invoke(false);
                     });
  GameSounds::PlayCue(SoundCue::Fever);
  EventsFile::Write("gauge_complete", {{"gauge", "fever"}});
  EventsFile::Write("fever", {{"active", true}});
  OnFeverStatusChangeAction.Invoke(true);
}

void CircularFeverGauge::FeverEffects(bool active, bool animate) {
  // The normal icon background gets the opposite alpha, so it fades out as the fever images come
  // in and returns when they go.
  const float on = active ? 1.0f : 0.0f;
  auto fade = [&](Graphic* g, float alpha) {
    if (!g) return;
    if (animate)
      m_tweens.push_back(Fade(g, alpha, 0.3f));
    else
      SetAlpha(g, alpha);
  };
  fade(m_feverfillImg.get(), on);
  fade(m_feverIconRawImg.get(), on);
  fade(m_iconBackImg.get(), 1.0f - on);
  if (!active || !animate) return;
  if (Image* glow = m_feverIconAddRawImg.get()) {
    glow->SetColor(m_feverIconAddColor);
    glow->transform().SetLocalScale(Vector3::one());
    m_tweens.push_back(Fade(glow, 0, 1.0f));
    m_tweens.push_back(Tweens::Scale(glow->transform(), 3.0f, 1.0f).SetEase(Ease::OutQuad));
  }
  if (Text* label = m_feverTMP.get()) {
    label->SetColor(Color::white());
    label->transform().SetLocalScale(Vector3::one());
    m_tweens.push_back(Tweens::PunchScale(label->transform(), Vector3(0.1f, 0.1f, 0.1f), 0.5f, 5, 0.5f));
    // With the delay of 1.5 seconds and a fade of one second, the label is gone 2.5 seconds after
    // fever starts.
    m_tweens.push_back(Fade(label, 0, 1.0f).SetDelay(1.5f));
  }
  if (Text* bonus = m_feverAddTxt.get()) {
    bonus->SetColor(m_feverAddTxtColor);
    bonus->transform().SetLocalScale(Vector3::one());
    m_tweens.push_back(Fade(bonus, 0, 0.5f));
    m_tweens.push_back(Tweens::Scale(bonus->transform(), 3.0f, 0.5f).SetEase(Ease::OutQuad));
  }
}

void CircularFeverGauge::CancelGaugeFX() {
  if (Image* img = m_fillBackColorImg.get()) img->SetColor(m_currentFillColor);
  if (Image* img = m_iconBackImg.get()) img->SetColor(m_colorizeIcon ? m_currentFillColor : m_iconBackColor);
  // Stops RefreshColors from repainting the two images on each frame while the tween below colours
  // them.
  m_inCancelAnimation = true;
  m_cancelTween.Kill();
  Ref<Image> back = m_fillBackColorImg, icon = m_iconBackImg;
  const Color from = m_currentFillColor, iconFrom = m_colorizeIcon ? m_currentFillColor : m_iconBackColor,
              bad = m_badColor;
  // The blend rises and falls: t = 0.25 gives 0.5, t = 0.5 gives the full bad colour, and t = 0.75
  // gives 0.5 again. The colours are captured by value, so the flash returns to those it started
  // from even if the fill changes meanwhile.
  m_cancelTween = Tweens::Value(0.0f, 1.0f, 0.7f,
                                [back, icon, from, iconFrom, bad](float t) {
                                  // Out to the bad colour over the first half, back over the second.
                                  float k = t < 0.5f ? t * 2 : (1 - t) * 2;
                                  if (back) back->SetColor(Color::LerpUnclamped(from, bad, k));
                                  if (icon) icon->SetColor(Color::LerpUnclamped(iconFrom, bad, k));
                                })
                      .SetEase(Ease::Linear)
                      .SetLink(*this)
                      .OnComplete([this] { m_inCancelAnimation = false; });
}

}  // namespace Nubra
