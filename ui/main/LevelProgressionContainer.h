#pragma once
// The main menu's strip of the current world's levels: one cell per level (done, current
// and blinking, to come), the bonus level's wider cell with its marker, and the previews
// of this world and the next.
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace Nubra {

class LevelProgressionContainer : public Platform::Component {
 public:
  // Designer-set.
  std::vector<Platform::Ref<Platform::LayoutElement>> m_levelLayoutElementArray;
  std::vector<Platform::Ref<Platform::SceneObject>> m_bonusIconGOArray;
  std::vector<Platform::Ref<Platform::Image>> m_fillImgArray, m_strokeImgArray;
  std::vector<Platform::Ref<Platform::Image>> m_worldPreviewImgArray;  // this world, the next
  std::vector<Platform::Color> m_fillColors;                           // done, current, current blink, to come
  std::vector<std::string> m_worldPreviewSpriteArray;
  std::vector<std::string> m_strokeSpriteArray;  // ordinary, bonus
  int m_levelCountPerWorld = 4;
  int m_bonusLevelIndex = 1;

  enum class CellState { Done, Current, ToCome };
  struct Layout {
    int previewThis = 0, previewNext = 0;
    int current = 0;  // the cell of the level to play
  };
  static Layout LayoutFor(int levelsDone, int levelCountPerWorld, int previewCount);
  CellState StateOf(int cell) const;

  void UpdateProgress();
  void OnDestroy() override { m_colorBlinkTween.Kill(); }

 private:
  Platform::Tween m_colorBlinkTween;
  int m_current = 0;
};

}  // namespace Nubra
