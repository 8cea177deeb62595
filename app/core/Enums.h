#pragma once
// Enumerations shared by the game's data and screens.
namespace Nubra {

enum class UpgradeType { Weapon = 0, Armour = 1, MoneyEarning = 2 };
constexpr int kUpgradeTypeCount = 3;

enum class UnlockableContentType { CAR = 0, TYPE2 = 1, TYPE3 = 2 };

// Values 4 and 5 are reserved.
enum class ClaimType { Shop = 0, RV = 1, Tournament = 2, Mission = 3, WinPanel = 6, COUNT = 7 };

enum class UnlockableContentInstantiationType { ON_CHARACTER = 0, FREE_ITEM = 1, FX = 2 };

// Whether pedestrians flee the car or chase it (the crowd's People::Mode).
enum class PeopleMode { Normal = 0, Zombie = 1 };

}  // namespace Nubra
