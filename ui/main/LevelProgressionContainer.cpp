/*
 * Turns the total of finished levels into a position within a world and paints the strip from it.
 * UpdateProgress gets the indices from LayoutFor, stores the current cell for StateOf, then sets
 * previews, widths, strokes, markers and fill colours cell by cell. It can be called again at any
 * time, since it repaints everything and restarts the blink.
 */
#include "ui/main/LevelProgressionContainer.h"

#include "app/core/ApplicationManager.h"
#include "platform/tween/Tweens.h"

namespace Nubra {

using namespace Platform;

// With 9 levels done, 4 per world and 3 previews, the world is 9 / 4 = 2, so the previews are 2
// and, wrapping round, 0, and the current cell is 9 % 4 = 1. A non-positive world size counts as 1
// and a negative total as 0.
LevelProgressionContainer::Layout LevelProgressionContainer::LayoutFor(int d, int perWorld, int k) {
  Layout l;
  if (perWorld <= 0) perWorld = 1;
  if (d < 0) d = 0;
  int w = d / perWorld;
  if (k > 0) {
    l.previewThis = w % k;
    l.previewNext = (w % k + 1) % k;
  }
  l.current = d % perWorld;
  return l;
}

LevelProgressionContainer::CellState LevelProgressionContainer::StateOf(int cell) const {
  return cell < m_current ? CellState::Done : cell == m_current ? CellState::Current : CellState::ToCome;
}

void LevelProgressionContainer::UpdateProgress() {
  int d = ApplicationManager::datas().totalLevelDoneCount();
  Layout l = LayoutFor(d, m_levelCountPerWorld, int(m_worldPreviewSpriteArray.size()));
  m_current = l.current;
  if (!m_worldPreviewSpriteArray.empty()) {
    if (m_worldPreviewImgArray.size() > 0 && m_worldPreviewImgArray[0])
      m_worldPreviewImgArray[0]->SetSprite(m_worldPreviewSpriteArray[size_t(l.previewThis)]);
    if (m_worldPreviewImgArray.size() > 1 && m_worldPreviewImgArray[1])
      m_worldPreviewImgArray[1]->SetSprite(m_worldPreviewSpriteArray[size_t(l.previewNext)]);
  }
  // Must stop before the repaint: the old blink would keep writing its colours to a cell that may
  // now be done.
  m_colorBlinkTween.Kill();
  auto colour = [this](size_t i) { return i < m_fillColors.size() ? m_fillColors[i] : Color::white(); };
  for (size_t i = 0; i < m_levelLayoutElementArray.size(); ++i) {
    bool bonus = int(i) == m_bonusLevelIndex;
    if (LayoutElement* e = m_levelLayoutElementArray[i].get()) e->SetPreferredWidth(bonus ? 50 : 30);
    if (i < m_strokeImgArray.size() && m_strokeImgArray[i] && m_strokeSpriteArray.size() >= 2)
      m_strokeImgArray[i]->SetSprite(m_strokeSpriteArray[bonus ? 1 : 0]);
    if (i < m_bonusIconGOArray.size() && m_bonusIconGOArray[i]) m_bonusIconGOArray[i]->SetActive(bonus);
    Image* fill = i < m_fillImgArray.size() ? m_fillImgArray[i].get() : nullptr;
    if (!fill) continue;
    switch (StateOf(int(i))) {
      case CellState::Done: fill->SetColor(colour(0)); break;
      case CellState::ToCome: fill->SetColor(colour(3)); break;
      case CellState::Current: {
        fill->SetColor(colour(1));
        Ref<Image> img = fill;
        // Starts from the current colour just set and swings to the blink colour and back without
        // end.
        m_colorBlinkTween = Tweens::Colour([img] { return img ? img->color() : Color::clear(); },
                                           [img](Color c) {
                                             if (img) img->SetColor(c);
                                           },
                                           colour(2), 0.7f)
                                .SetEase(Ease::Linear)
                                .SetLoops(-1, LoopType::Yoyo)
                                .SetLink(*fill);
        break;
      }
    }
  }
}

}  // namespace Nubra
