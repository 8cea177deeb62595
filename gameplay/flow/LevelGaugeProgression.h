#pragma once
// The game panel's level progress widget: two texts (this level, the next) and a filled
// image showing how far the level has come.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace Platform {
class Text;
class Image;
}  // namespace Platform

namespace Nubra {

class LevelGaugeProgression : public Platform::Component {
 public:
  // Designer-set.
  std::vector<Platform::Ref<Platform::Text>> m_levelTextArray;  // two texts
  Platform::Ref<Platform::Image> m_gaugeImg;

  void SetTexts(const std::string& text0, const std::string& text1);
  // Fill from 0 to 1 (clamped).
  void UpdateGauge(float fill);
};

}  // namespace Nubra
