/*
 * Shows level progress in whichever widgets are set: two strings go to the text slots and a
 * fraction goes to the filled image.
 */
#include "gameplay/flow/LevelGaugeProgression.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Nubra {

void LevelGaugeProgression::SetTexts(const std::string& text0, const std::string& text1) {
  const std::string* texts[2] = {&text0, &text1};
  // Extra slots stay untouched, and a missing or unset one is skipped.
  for (size_t i = 0; i < 2 && i < m_levelTextArray.size(); ++i)
    if (Platform::Text* t = m_levelTextArray[i].get()) t->SetText(*texts[i]);
}

void LevelGaugeProgression::UpdateGauge(float fill) {
  if (Platform::Image* img = m_gaugeImg.get()) img->SetFillAmount(fill);
}

}  // namespace Nubra
