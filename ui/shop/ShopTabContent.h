#pragma once
// The items one shop tab lists, split into the rewarded-video row and the grid, and how
// many pages they fill.
#include <vector>

#include "app/core/GameAssets.h"

namespace Nubra {

struct ShopTabContent {
  // Shop items, then Mission items, then Tournament items (the grid's order).
  std::vector<const UnlockableContent*> m_classic_Assets;
  // Rewarded-video items (two per page in the row above the grid).
  std::vector<const UnlockableContent*> m_RV_Assets;
  int pageCount = 1;

  const std::vector<const UnlockableContent*>& Classic_Assets() const { return m_classic_Assets; }
  const std::vector<const UnlockableContent*>& RV_Assets() const { return m_RV_Assets; }

  // `showRewarded` false (advertisements disabled): the video row is never shown, so its
  // items count for no page. A tab always has at least one page, and at least one grid
  // button per page.
  void InitTabContent(const UnlockableContentInfo& info, int btnCountPerPage, bool showRewarded = true);

  static constexpr int kRewardedPerPage = 2;
};

}  // namespace Nubra
