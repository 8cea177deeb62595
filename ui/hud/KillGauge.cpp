/*
 * Animates a kill total against a target: the gauge scales in, a number runs up, and the bar and
 * missing amount follow it. Play resets everything, starts the intro tween and lets its completion
 * start the count tween. Each count step goes through OnCountStep, which asks the pure StepAt what
 * to display and writes it to the widgets. The tweens are kept in members so that a reset or
 * destruction can stop them, and a missing widget is skipped.
 */
#include "ui/hud/KillGauge.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "gameplay/flow/GameManager.h"
#include "gameplay/flow/Level.h"
#include "platform/host/EventsFile.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Nubra {

using namespace Platform;

namespace {
// Null without a game manager or a loaded level; the overloads that read the level turn that into
// zeros.
Level* CurrentLevel() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->level() : nullptr;
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->SetText(s);
}
void SetActive(const Ref<SceneObject>& o, bool active) {
  if (SceneObject* obj = o.get()) obj->SetActive(active);
}
// A filled image shows its share; a sliced bar (rounded ends at any length) grows across
// its parent instead.
void SetSlider(Image* slider, float v) {
  if (!slider) return;
  slider->SetFillAmount(v);
  if (slider->m_type == ImageKind::Filled) return;
  if (RectTransform* rt = slider->rectTransform()) {
    // Only the horizontal anchors move: at 0.25 the bar spans the left quarter of its parent, and
    // its vertical anchors stay as designed.
    rt->SetAnchorMin({0, rt->anchorMin().y});
    rt->SetAnchorMax({v, rt->anchorMax().y});
  }
}
}  // namespace

// The number is rounded but the bar uses the raw count, so the bar moves smoothly between whole
// kills. With a count of 12.5 and a target of 20, shown is 12, the slider 0.625 and missing 8,
// taken from the rounded number so that the two texts add up to the target.
KillGauge::Step KillGauge::StepAt(float count, int killsNeeded) {
  Step s;
  s.shown = int(std::nearbyint(count));
  if (killsNeeded <= 0) {
    s.slider = 1;
    s.missing = 0;
    return s;
  }
  s.slider = std::clamp(count * 100.0f / float(killsNeeded) * 0.01f, 0.0f, 1.0f);
  s.missing = std::max(0, killsNeeded - s.shown);
  return s;
}

// With a target of 20, 10 kills take 1.5 s; 2 kills would give 0.3 s and are raised to 0.5, and 30
// would give 4.5 s and are cut to 3.
float KillGauge::CountDuration(int killed, int killsNeeded) {
  if (killsNeeded <= 0) return 0.5f;
  return std::clamp(float(killed) / float(killsNeeded) * 3.0f, 0.5f, 3.0f);
}

void KillGauge::OnDestroy() {
  m_countTween.Kill();
  m_introTween.Kill();
  m_worldPunch.Kill();
}

void KillGauge::ResetValues() {
  Level* l = CurrentLevel();
  ResetValues(l ? l->killsNeeded : 0);
}

// Without a level this plays 0 of 0, which StepAt shows as a full bar and OnCountStep takes as a
// reached target.
void KillGauge::Play(std::function<void()> onComplete) {
  Level* l = CurrentLevel();
  Play(l ? l->peopleKilled : 0, l ? l->killsNeeded : 0, std::move(onComplete));
}

// The tweens are stopped before anything is written, so an earlier count cannot overwrite the
// fresh values. Scales go back to one because a tween stopped midway leaves its object at an
// in-between size.
void KillGauge::ResetValues(int needed) {
  m_needed = needed;
  m_countTween.Kill();
  m_introTween.Kill();
  m_worldPunch.Kill();
  if (RectTransform* w = m_nextWorld.get()) {
    Tweens::Kill(w->transform());
    w->transform().SetLocalScale(Vector3::one());
  }
  if (RectTransform* g = m_killGauge.get()) {
    Tweens::Kill(g->transform());
    g->transform().SetLocalScale(Vector3::one());
  }
  SetSlider(m_KillGaugeSlider.get(), needed <= 0 ? 1.0f : 0.0f);
  SetText(m_requiredKillText, std::to_string(needed));
  if (RectTransform* g = m_killGauge.get()) g->sceneObject().SetActive(true);
  SetText(m_nbrKillText, "0");
  SetText(m_missingKillAmount, std::to_string(std::max(0, needed)));
  SetActive(m_lockImage, true);
  SetActive(m_unlockImage, false);
  SetText(m_missingText, "YOU ARE MISSING");
  SetActive(m_missingKillSkullCounter, true);
}

void KillGauge::Play(int killed, int needed, std::function<void()> onComplete) {
  ResetValues(needed);
  // Set before the count starts, because OnCountStep compares this total with m_needed.
  m_killed = killed;
  m_count = 0;
  m_goal = false;
  // Mutable because it moves the callback on into the completion handler; it can therefore deliver
  // the callback for one call only.
  auto count = [this, killed, needed, onComplete = std::move(onComplete)]() mutable {
    m_countTween =
        Tweens::Value(0.0f, float(killed), CountDuration(killed, needed), [this](float c) { OnCountStep(c); })
            .SetEase(Ease::OutQuart)
            .SetLink(*this)
            .OnComplete([this, killed, needed, done = std::move(onComplete)] {
              OnCountStep(float(killed));  // the last value, also when the count had no step
              EventsFile::Write("gauge_complete",
                                {{"gauge", "kill"}, {"kills", killed}, {"needed", needed}, {"reached", m_goal}});
              if (done) done();
            });
  };
  RectTransform* gauge = m_killGauge.get();
  if (!gauge) {
    count();
    return;
  }
  // Has to follow ResetValues, which sets this scale to one.
  gauge->transform().SetLocalScale(Vector3::zero());
  m_introTween = Tweens::Scale(gauge->transform(), 1.0f, 0.75f).OnComplete(std::move(count));
}

void KillGauge::OnCountStep(float c) {
  m_count = c;
  const Step s = StepAt(c, m_needed);
  SetText(m_nbrKillText, std::to_string(s.shown));
  SetSlider(m_KillGaugeSlider.get(), s.slider);
  SetText(m_missingKillAmount, std::to_string(s.missing));
  // Compares the final total, not the running count, so a reached target unlocks on the first
  // step. The flag keeps later steps from restarting the punch.
  if (!m_goal && m_killed >= m_needed) {
    m_goal = true;
    SetActive(m_lockImage, false);
    SetActive(m_unlockImage, true);
    if (RectTransform* w = m_nextWorld.get())
      m_worldPunch = Tweens::PunchScale(w->transform(), Vector3(0.1f, 0.1f, 0.1f), 0.5f, 10, 1.0f);
    SetText(m_missingText, "NEW WORLD UNLOCKED!");
    SetActive(m_missingKillSkullCounter, false);
  }
}

}  // namespace Nubra
