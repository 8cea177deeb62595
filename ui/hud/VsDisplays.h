#pragma once
// The versus displays of the play screen: the player against a generated opponent (a
// random nickname and a rank near the player's), each side's name, rank and score. The
// gauge version shows the player's share as a bar; the info version slides both boxes in.
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"

namespace Platform {
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace Platform

namespace Nubra {

class VsDisplay : public Platform::Component {
 public:
  // Per side: index 0 the player, 1 the opponent.
  std::vector<Platform::Ref<Platform::Text>> m_nameTexts, m_rankTexts, m_scoreTexts;
  std::vector<Platform::Ref<Platform::ParticleSystem>> m_burstPS;
  std::vector<Platform::Ref<Platform::RectTransform>> m_gradientFx;
  std::vector<Platform::Vector2> m_gradientFxX;  // (start, end) x of each side's effect

  virtual void Init(const std::string& playerName);
  void UpdateValues(int index, int score);
  int score(int index) const { return index >= 0 && index < 2 ? m_scores[index] : 0; }
  const std::string& opponentName() const { return m_opponentName; }
  // "Rank " and the player's progression + 1; the opponent's is near it, at least 1.
  static std::string PlayerRank(int levelProgression);
  static std::string OpponentRank(int levelProgression, int offset);

  void OnDestroy() override;

 protected:
  int m_scores[2] = {0, 0};
  std::string m_opponentName;
  Platform::Tween m_punch[2], m_fx[2];
};

class VsPlayerGauge : public VsDisplay {
 public:
  Platform::Ref<Platform::RectTransform> m_playerGaugeRctTfm;  // the player's share of the bar
  Platform::Vector2 m_gaugeSizeDelta{50, 0};                   // x: the share, 0-100

  void Init(const std::string& playerName) override;
  void UpdateValues(int index, int score, int playerValue, int maxValue);
  float share() const { return m_gaugeSizeDelta.x; }

  void OnDestroy() override;

 private:
  void ApplyShare(float x);
  Platform::Tween m_bar;
};

class VsPlayerInfo : public VsDisplay {
 public:
  std::vector<Platform::Ref<Platform::RectTransform>> m_playerInfoRectTfmArray;
  std::vector<Platform::Vector2> m_playerInfoPosArray;  // (hidden, shown) x of each box

  void Init(const std::string& playerName) override;
  void OnDestroy() override;

 private:
  std::vector<Platform::Tween> m_slides;
};

}  // namespace Nubra
