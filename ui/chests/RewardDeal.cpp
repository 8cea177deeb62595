/*
 * Deals the rewards of chests and cards from value lists, rolls and a random index source passed
 * in by the caller. Nothing is stored between calls, so the same inputs and the same random
 * answers give the same deal.
 */
#include "ui/chests/RewardDeal.h"

#include <algorithm>

#include "platform/runtime/Random.h"

namespace Nubra {

RandomIndex GameRandomIndex() {
  return [](int n) { return n <= 1 ? 0 : Platform::Random::Range(0, n); };
}

// Draws without repeating until the pool is used up, then refills it. Three values dealt to eight
// chests appear twice each, and two of them a third time. An empty list deals zeros.
std::vector<int> DealChestCoins(const std::vector<int>& values, int count, const RandomIndex& random) {
  std::vector<int> out;
  std::vector<int> pool = values;
  for (int i = 0; i < count; ++i) {
    if (values.empty()) {
      out.push_back(0);
      continue;
    }
    if (pool.empty()) pool = values;
    // The source is supplied by the caller, so its answer is forced into the pool's range before
    // it is used as an index.
    int k = std::clamp(random(int(pool.size())), 0, int(pool.size()) - 1);
    out.push_back(pool[size_t(k)]);
    pool.erase(pool.begin() + k);
  }
  return out;
}

int BiggestChestCoins(const std::vector<int>& values) {
  int best = 0;
  for (int v : values) best = std::max(best, v);
  return best;
}

// With item rate 0.2, a roll of 0.15 puts the item on the picked card, and big and small coins on
// the others. A roll of 0.5 puts it on an unpicked card, and roll2 decides whether the picked one
// holds big or small coins.
std::array<CardFace, 3> DealCards(int picked, float roll, float roll2, bool hasPrize, float itemDropRate,
                                  float bestGemDropRate, const std::vector<int>& small, const std::vector<int>& big,
                                  const RandomIndex& random) {
  auto pick = [&](const std::vector<int>& v) {
    return v.empty() ? 0 : v[size_t(std::clamp(random(int(v.size())), 0, int(v.size()) - 1))];
  };
  auto smallFace = [&] { return CardFace{CardReward::SMALL_SOFT, pick(small)}; };
  auto bigFace = [&] { return CardFace{CardReward::BIG_SOFT, pick(big)}; };
  // Without a prize the item's place takes big coins, so the deal has two big cards and one small.
  auto itemFace = [&] { return hasPrize ? CardFace{CardReward::ITEM, 0} : bigFace(); };
  picked = std::clamp(picked, 0, 2);
  int others[2], n = 0;
  for (int i = 0; i < 3; ++i)
    if (i != picked) others[n++] = i;
  int second = others[random(2) == 0 ? 0 : 1];
  int last = second == others[0] ? others[1] : others[0];
  std::array<CardFace, 3> cards;
  if (roll <= itemDropRate) {
    cards[size_t(picked)] = itemFace();
    cards[size_t(second)] = bigFace();
    cards[size_t(last)] = smallFace();
  } else {
    if (roll2 <= bestGemDropRate) {
      cards[size_t(picked)] = bigFace();
      cards[size_t(second)] = smallFace();
    } else {
      cards[size_t(picked)] = smallFace();
      cards[size_t(second)] = bigFace();
    }
    cards[size_t(last)] = itemFace();
  }
  return cards;
}

}  // namespace Nubra
