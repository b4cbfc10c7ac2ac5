// Counting a player's humans, houses and stock: the three parts of a statistics snapshot, which
// the multiplayer goals read as well.
#pragma once

#include <cstdint>

namespace NJ7Logic
{

// The human counts, in their stored order.
enum TPlayerHumanCount : int
{
    PHC_All = 0,
    PHC_AdultMales = 1,
    PHC_AdultMalesWithoutWork = 2,
    PHC_AdultMalesWithoutHome = 3,
    PHC_AdultFemales = 4,
    PHC_AdultFemalesWithoutHome = 5,
    PHC_Children = 6, // children and babies
    PHC_ChildrenWithoutHome = 7,
    PHC_AllWithoutHome = 8,
    PHC_Soldiers = 9, // adult males of jobs 31..41
    PHC_Count = 10
};

// The house counts: the first five, then at 5 + t the finished houses of logic type t (1..54).
enum TPlayerHouseCount : int
{
    PHO_All = 0,
    PHO_FinishedDwellings = 1,
    PHO_UnfinishedDwellings = 2,
    PHO_FinishedOthers = 3,
    PHO_UnfinishedOthers = 4,
    PHO_FirstType = 5,
    PHO_Count = 60
};

constexpr int kStockCountGoods = 66;
constexpr int kStockCountLimit = 65535;

struct SPlayerStockCounts
{
    int32_t total;
    uint16_t goods[kStockCountGoods]; // each saturating at 65535
};
static_assert(sizeof(SPlayerStockCounts) == 136);

// Each fills its counts from zero. Counts stop at their type's limit instead of wrapping.
void CountPlayerHumans(int player, int16_t (&counts)[PHC_Count]);
void CountPlayerHouses(int player, int16_t (&counts)[PHO_Count]);
void CountPlayerStock(int player, SPlayerStockCounts& stock);

// The folder of the save games below the game root.
const char* GetSavesFolderName();

} // namespace NJ7Logic
