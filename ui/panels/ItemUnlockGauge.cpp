/*
 * Moves the gauge one step on and shows it as a shrinking cover, a percentage and a glow.
 * SetInstantInitValue must come before AnimateGauge, as it reads the saved fill and derives the
 * target from it: with 4 levels per item and 0.5 saved, the target is 0.75. Fill then runs the
 * tween, writes the exact target, saves, and invokes onAnimationFinishAction last.
 */
#include "ui/panels/ItemUnlockGauge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/core/ApplicationManager.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/host/EventsFile.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

std::string ItemUnlockGauge::PercentText(float fill) {
  // The float's general form: at most 7 significant digits, the rest cut (not rounded).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9f", double(fill * 100.0f));
  std::string s = buf, out;
  int significant = 0;
  bool started = false, point = false;
  for (char ch : s) {
    if (ch == '.') {
      point = true;
      out += ch;
      continue;
    }
    if (ch == '-') {
      out += ch;
      continue;
    }
    // Leading zeros are not significant, so counting starts at the first other digit.
    if (ch != '0') started = true;
    if (started) ++significant;
    // A fill of 1/3 prints as 33.333335876 and is cut to 33.33333. Digits past the seventh become
    // NULs after the point, to be erased below, and zeros before it, to keep the magnitude.
    out += significant > 7 ? (point ? '\0' : '0') : ch;
  }
  out.erase(std::find(out.begin(), out.end(), '\0'), out.end());
  // 25.00000 loses its zeros and then its point, giving 25%; a fill of 0 ends as 0%.
  if (out.find('.') != std::string::npos) {
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  return out + "%";
}

void ItemUnlockGauge::SetCover(float fill) {
  // The cover hides the missing part, so it narrows as the fill grows: at width 180 a fill of 0.25
  // leaves 135.
  if (RectTransform* cover = m_gaugeRectTfm.get())
    cover->SetSizeDelta({m_gaugeWidth - fill * m_gaugeWidth, cover->sizeDelta().y});
}

void ItemUnlockGauge::SetInstantInitValue(const std::string& sprite) {
  if (Image* img = m_perviewImg.get()) img->SetSprite(sprite);
  if (Image* glow = m_innerGaugeRawImg.get()) {
    Color c = glow->color();
    c.a = 0;
    glow->SetColor(c);
  }
  for (auto& o : m_notCompleteGOArray)
    if (o) o->SetActive(true);
  for (auto& o : m_completedGOArray)
    if (o) o->SetActive(false);
  int levels = ApplicationManager::config().meta.levelCountToUnlockBonus;
  // With no level count set, one win fills the whole gauge, and a division by zero is avoided.
  m_gaugeInc = levels > 0 ? 1.0f / float(levels) : 1.0f;
  m_currentProgression = ApplicationManager::datas().levelGiftProgression();
  m_targetProgression = m_currentProgression + m_gaugeInc;
  SetCover(m_currentProgression);
  if (Text* t = m_completionPercentTxt.get()) t->SetText(PercentText(m_currentProgression));
}

void ItemUnlockGauge::AnimateGauge() {
  // Two fills at once would both save and both report.
  if (m_fill) StopRoutine(m_fill);
  m_fill = StartRoutine(Fill());
}

Routine ItemUnlockGauge::Fill() {
  auto glowTo = [this](float alpha, float time) {
    m_glowTween.Kill();
    if (Image* glow = m_innerGaugeRawImg.get()) {
      Ref<Image> g = glow;
      m_glowTween = Tweens::Fade([g] { return g ? g->color() : Color::clear(); },
                                 [g](Color c) {
                                   if (g) g->SetColor(c);
                                 },
                                 alpha, time)
                        .SetLink(*glow);
    }
  };
  glowTo(1, 0.2f);
  Ref<ItemUnlockGauge> self = this;
  float from = m_currentProgression, to = m_targetProgression;
  m_coverTween = Tweens::Value<float>(from, to, m_gaugeTimer, [self](float v) {
                   if (!self) return;
                   self->m_currentProgression = v;
                   self->SetCover(v);
                   if (Text* t = self->m_completionPercentTxt.get())
                     t->SetText(std::to_string(std::lrint(v * 100.0f)) + "%");
                 }).SetLink(*this);
  co_await Wait::Seconds(m_gaugeTimer);
  // Ended before the final values are written, so a late step cannot replace them and the exact
  // target is what gets saved.
  m_coverTween.Kill();
  m_currentProgression = to;
  SetCover(to);
  if (Text* t = m_completionPercentTxt.get()) t->SetText(std::to_string(std::lrint(to * 100.0f)) + "%");
  glowTo(0, 0.5f);
  GameDatas& d = ApplicationManager::datas();
  bool completed = Completes(to);
  if (completed) {
    // The reset is saved before the waits that follow, so leaving during them does not complete
    // the same gauge twice.
    d.SetLevelGiftProgression(0);
    ApplicationManager::SaveGameDatas();
    co_await Wait::Seconds(0.2);
    for (auto& o : m_notCompleteGOArray)
      if (o) o->SetActive(false);
    for (auto& o : m_completedGOArray)
      if (o) o->SetActive(true);
    if (RectTransform* p = m_parentRectTfm.get())
      m_punch = Tweens::PunchScale(p->transform(), Vector3::one() * 0.12f, 0.5f, 0, 0.3f);
    if (ParticleSystem* ps = m_completePS.get()) {
      ps->Stop(true);
      ps->Play();
    }
    EventsFile::Write("gauge_complete", {{"gauge", "item_unlock"}, {"fill", to}});
    co_await Wait::Seconds(1.0);
  } else {
    d.SetLevelGiftProgression(to);
    ApplicationManager::SaveGameDatas();
    EventsFile::Write("gauge_step", {{"gauge", "item_unlock"}, {"fill", to}});
    co_await Wait::Seconds(0.5);
  }
  // Cleared before the event, so that a listener sees animating() as false and may start another
  // fill.
  m_fill = {};
  onAnimationFinishAction.Invoke(completed);
}

void ItemUnlockGauge::OnDestroy() {
  m_glowTween.Kill();
  m_coverTween.Kill();
  m_punch.Kill();
}

}  // namespace Nubra
