/*
 * Fills both sides of a versus display with names, ranks and scores, then animates each score
 * change. Init zeroes the scores and draws a new opponent; UpdateValues then takes one side at a
 * time and replays its punch, burst and gradient sweep. The gauge and info variants run the base
 * step first and add their own tweens. Tween handles are kept as members so that a running tween
 * can be killed before its successor starts and on destruction.
 */
#include "ui/hud/VsDisplays.h"

#include <algorithm>
#include <cctype>

#include "app/core/ApplicationManager.h"
#include "app/core/GameDatas.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/hud/NicknameGenerator.h"

namespace Nubra {

using namespace Platform;

namespace {
// Gives null for an index outside the list as well as for an unset reference, so a short designer
// list just leaves that element out.
template <class T>
T* At(const std::vector<Ref<T>>& v, int i) {
  return i >= 0 && i < int(v.size()) ? v[size_t(i)].get() : nullptr;
}
void SetText(Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
std::string Upper(std::string s) {
  // toupper is undefined for negative values, which a plain char above 127 can be; hence the cast.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::string VsDisplay::PlayerRank(int levelProgression) { return "Rank " + std::to_string(levelProgression + 1); }
// The offset is added to the raw progression, not to the player's displayed rank: at progression
// 10 the player shows 11 and offset -2 gives 8. At progression 0 the same offset would give -2, so
// it is raised to 1.
std::string VsDisplay::OpponentRank(int levelProgression, int offset) {
  return "Rank " + std::to_string(std::max(1, levelProgression + offset));
}

void VsDisplay::OnDestroy() {
  for (Tween& t : m_punch) t.Kill();
  for (Tween& t : m_fx) t.Kill();
}

void VsDisplay::Init(const std::string& playerName) {
  m_scores[0] = m_scores[1] = 0;
  SetText(At(m_scoreTexts, 0), "0");
  SetText(At(m_scoreTexts, 1), "0");
  m_opponentName = Upper(NicknameGenerator::GetRandomNickname());
  SetText(At(m_nameTexts, 0), playerName);
  SetText(At(m_nameTexts, 1), m_opponentName);
  const int progression = ApplicationManager::datas().levelProgression();
  SetText(At(m_rankTexts, 0), PlayerRank(progression));
  SetText(At(m_rankTexts, 1), OpponentRank(progression, Random::Range(-2, 5)));
}

void VsDisplay::UpdateValues(int index, int score) {
  if (index < 0 || index > 1) return;
  m_scores[index] = score;
  if (Text* t = At(m_scoreTexts, index)) {
    t->SetText(std::to_string(score));
    m_punch[index].Kill();
    // A punch killed halfway leaves the text scaled; without this reset the next one would start
    // from that size and the error would build up.
    t->transform().SetLocalScale(Vector3::one());
    m_punch[index] = Tweens::PunchScale(t->transform(), Vector3(0.3f, 0.3f, 0.3f), 0.5f, 3, 0.3f);
  }
  if (ParticleSystem* ps = At(m_burstPS, index)) {
    ps->Stop(true);
    ps->Play();
  }
  if (RectTransform* fx = At(m_gradientFx, index); fx && index < int(m_gradientFxX.size())) {
    Vector2 x = m_gradientFxX[size_t(index)];
    m_fx[index].Kill();
    fx->SetAnchoredPosition({x.x, fx->anchoredPosition().y});
    Ref<RectTransform> ref = fx;
    m_fx[index] = Tweens::Value(x.x, x.y, 0.6f,
                                [ref](float v) {
                                  if (ref) ref->SetAnchoredPosition({v, ref->anchoredPosition().y});
                                })
                      .SetEase(Ease::Linear)
                      .SetLink(*fx);
  }
}

void VsPlayerGauge::OnDestroy() {
  VsDisplay::OnDestroy();
  m_bar.Kill();
}

void VsPlayerGauge::ApplyShare(float x) {
  // The share is stored as given and clamped only for the anchor: 25 puts the right anchor at
  // 0.25, while 120 fills the bar but share() still returns 120.
  m_gaugeSizeDelta.x = x;
  if (RectTransform* bar = m_playerGaugeRctTfm.get()) {
    // The bar spans its parent from the left; its share sets the right anchor.
    bar->SetAnchorMin({0, bar->anchorMin().y});
    bar->SetAnchorMax({std::clamp(x, 0.0f, 100.0f) * 0.01f, bar->anchorMax().y});
    bar->SetSizeDelta({0, bar->sizeDelta().y});
  }
}

void VsPlayerGauge::Init(const std::string& playerName) {
  VsDisplay::Init(playerName);
  m_bar.Kill();
  ApplyShare(50);
}

void VsPlayerGauge::UpdateValues(int index, int score, int playerValue, int maxValue) {
  VsDisplay::UpdateValues(index, score);
  // A score of 3 out of 4 aims at 75; with no positive maximum the bar goes to the middle.
  const float target = maxValue > 0 ? float(playerValue) / float(maxValue) * 100.0f : 50.0f;
  m_bar.Kill();
  // The getter reads the current share, so an update during a slide continues from where the bar
  // stands.
  m_bar = Tweens::To<float>([this] { return m_gaugeSizeDelta.x; }, [this](float v) { ApplyShare(v); }, target, 1.0f)
              .SetEase(Ease::OutQuad)
              .SetLink(*this);
}

void VsPlayerInfo::OnDestroy() {
  VsDisplay::OnDestroy();
  for (Tween& t : m_slides) t.Kill();
}

void VsPlayerInfo::Init(const std::string& playerName) {
  VsDisplay::Init(playerName);
  for (Tween& t : m_slides) t.Kill();
  m_slides.clear();
  for (int i = 0; i < int(m_playerInfoRectTfmArray.size()) && i < int(m_playerInfoPosArray.size()); ++i) {
    RectTransform* box = m_playerInfoRectTfmArray[size_t(i)].get();
    if (!box) continue;
    Vector2 x = m_playerInfoPosArray[size_t(i)];
    // Placed at the hidden x at once, because the tween waits 0.3 s before it moves the box.
    box->SetAnchoredPosition({x.x, box->anchoredPosition().y});
    Ref<RectTransform> ref = box;
    m_slides.push_back(Tweens::Value(x.x, x.y, 0.6f,
                                     [ref](float v) {
                                       if (ref) ref->SetAnchoredPosition({v, ref->anchoredPosition().y});
                                     })
                           .SetEase(Ease::OutQuad)
                           .SetDelay(0.3f)
                           .SetLink(*box));
  }
}

}  // namespace Nubra
