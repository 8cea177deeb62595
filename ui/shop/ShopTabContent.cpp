/*
 * Sorts one content type's items by how they are claimed and works out how many pages the tab
 * needs. The lists hold pointers into the info's array, so that array must stay in place while
 * they are used.
 */
#include "ui/shop/ShopTabContent.h"

#include <algorithm>

namespace Nubra {

void ShopTabContent::InitTabContent(const UnlockableContentInfo& info, int btnCountPerPage, bool showRewarded) {
  m_classic_Assets.clear();
  m_RV_Assets.clear();
  std::vector<const UnlockableContent*> tournament, mission;
  for (const UnlockableContent& c : info.unlockableContentArray) {
    switch (c.claimType) {
      case ClaimType::Shop: m_classic_Assets.push_back(&c); break;
      case ClaimType::RV: m_RV_Assets.push_back(&c); break;
      case ClaimType::Tournament: tournament.push_back(&c); break;
      case ClaimType::Mission: mission.push_back(&c); break;
      default: break;  // reserved claim types and the win-panel gauge's items are not sold here
    }
  }
  m_classic_Assets.insert(m_classic_Assets.end(), mission.begin(), mission.end());
  m_classic_Assets.insert(m_classic_Assets.end(), tournament.begin(), tournament.end());
  // A count of zero or less becomes 1, which keeps the division below valid.
  int perPage = std::max(1, btnCountPerPage);
  // Rounds up: 5 video items at 2 per page give (5 + 1) / 2 = 3 pages.
  int rvPages = showRewarded ? int((m_RV_Assets.size() + kRewardedPerPage - 1) / kRewardedPerPage) : 0;
  int gridPages = int((m_classic_Assets.size() + size_t(perPage) - 1) / size_t(perPage));
  // The row and the grid share the pages, so the longer one decides: 3 video pages and 2 grid
  // pages give 3.
  pageCount = std::max({1, rvPages, gridPages});
}

}  // namespace Nubra
