#pragma once
// How the reward screens deal their rewards: the chest room's coin chests and the bonus
// cards' three faces. Pure functions over a random source, so the rules can be checked
// case by case.
#include <array>
#include <functional>
#include <vector>

namespace Nubra {

// A uniform integer in [0, n) (the game's random source by default).
using RandomIndex = std::function<int(int n)>;
RandomIndex GameRandomIndex();

// Coins of the ordinary chests, in chest order (`count` of them): each draws a random value
// of the pool and removes it, so nine or more values give distinct chests. A pool that runs
// out is filled again with the configured values (fewer values than chests reuse them); no
// values at all give 0.
std::vector<int> DealChestCoins(const std::vector<int>& values, int count, const RandomIndex& random);
// The largest configured value, 0 when there is none above 0.
int BiggestChestCoins(const std::vector<int>& values);

enum class CardReward { ITEM = 0, SMALL_SOFT = 1, BIG_SOFT = 2 };
struct CardFace {
  CardReward reward = CardReward::SMALL_SOFT;
  int value = 0;
};
// The three cards once `picked` is turned: `roll` and `roll2` are uniform in [0, 1];
// `hasPrize` whether an item remains to be won. A random element of an empty value list is 0.
std::array<CardFace, 3> DealCards(int picked, float roll, float roll2, bool hasPrize, float itemDropRate,
                                  float bestGemDropRate, const std::vector<int>& small, const std::vector<int>& big,
                                  const RandomIndex& random);

}  // namespace Nubra
