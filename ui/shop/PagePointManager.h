#pragma once
// The page dots under the shop's grid: one dot per page, the current one filled.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/templates/TemplateRef.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Nubra {

class PagePoint : public Platform::Component {
 public:
  Platform::Ref<Platform::RectTransform> m_rectTransform;
  Platform::Ref<Platform::SceneObject> m_inner;  // the dot's filled part, scaled 0 or 1

  bool IsCurrent() const { return m_isCurrent; }
  void SetIsCurrent(bool current);
  void OnDisable() override;

 private:
  Platform::Tween m_tweener;
  bool m_isCurrent = false;
};

class PagePointManager : public Platform::Component {
 public:
  Platform::TemplateRef m_pointPrefab;
  std::vector<Platform::Ref<PagePoint>> m_points;

  void SetPageCount(int count);
  void SetPageIndex(int index);
  int activeCount() const;
  int currentIndex() const;
};

}  // namespace Nubra
