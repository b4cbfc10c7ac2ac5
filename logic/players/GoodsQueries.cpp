/*
 * Counts what one player owns by walking that player's humans or houses with an iterator until it
 * yields -1. Each counting function clears its result first, skips an index whose lookup gives no
 * object, and holds its counts at a ceiling, so a player without objects gets zeros throughout.
 * Humans and houses raise several overlapping counters per object, while stock adds up units over
 * the goods that a house's type lists.
 */
#include "logic/players/GoodsQueries.h"

#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticHouseTypes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace NJ7Logic
{

namespace
{
constexpr int kDwellingMainType = 2;
// 60 - 1 - 5 = 54, so the last counted type lands on element 5 + 54 = 59, the end of the house
// counts.
constexpr int kLastCountedHouseType = PHO_Count - 1 - PHO_FirstType;

void CountUp(int16_t& count)
{
    // Stops at 32767; one more step would turn the stored count negative.
    if (count < std::numeric_limits<int16_t>::max())
        ++count;
}
} // namespace

void CountPlayerHumans(int player, int16_t (&counts)[PHC_Count])
{
    std::memset(counts, 0, sizeof counts);
    CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i != -1; i = humans.Next())
    {
        const CHumanCreature* human = FindHuman(i);
        if (!human)
            continue;
        CountUp(counts[PHC_All]);
        const bool homeless = !human->HasHome();
        // Age is tested before sex, so a girl counts as a child and not as an adult female.
        if (human->IsBaby() || human->IsChild())
        {
            CountUp(counts[PHC_Children]);
            if (homeless)
            {
                CountUp(counts[PHC_ChildrenWithoutHome]);
                CountUp(counts[PHC_AllWithoutHome]);
            }
        }
        else if (human->IsFemale())
        {
            CountUp(counts[PHC_AdultFemales]);
            if (homeless)
            {
                CountUp(counts[PHC_AdultFemalesWithoutHome]);
                CountUp(counts[PHC_AllWithoutHome]);
            }
        }
        else
        {
            CountUp(counts[PHC_AdultMales]);
            if (!human->HasWorkHouse())
                CountUp(counts[PHC_AdultMalesWithoutWork]);
            if (homeless)
            {
                CountUp(counts[PHC_AdultMalesWithoutHome]);
                CountUp(counts[PHC_AllWithoutHome]);
            }
            if (human->IsSoldier())
                CountUp(counts[PHC_Soldiers]);
        }
    }
}

void CountPlayerHouses(int player, int16_t (&counts)[PHO_Count])
{
    std::memset(counts, 0, sizeof counts);
    CHouseIterator houses;
    for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
    {
        const CHouse* house = GetHouseChecked(i);
        if (!house)
            continue;
        CountUp(counts[PHO_All]);
        const bool finished = house->state == HS_Finished;
        // A finished dwelling of type 3 raises PHO_All, element 8 and PHO_FinishedDwellings;
        // unfinished, it raises only PHO_All and PHO_UnfinishedDwellings.
        if (finished && house->logicType >= 1 && house->logicType <= kLastCountedHouseType)
            CountUp(counts[PHO_FirstType + house->logicType]);
        if (house->GetMainType() == kDwellingMainType)
            CountUp(counts[finished ? PHO_FinishedDwellings : PHO_UnfinishedDwellings]);
        else
            CountUp(counts[finished ? PHO_FinishedOthers : PHO_UnfinishedOthers]);
    }
}

void CountPlayerStock(int player, SPlayerStockCounts& stock)
{
    std::memset(&stock, 0, sizeof stock);
    // Kept in 64 bits and free of the limit per good, so the total can exceed the sum of the goods
    // array.
    int64_t total = 0;
    CHouseIterator houses;
    for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
    {
        const CHouse* house = GetHouseChecked(i);
        const SHouseTypeData* type = house ? house->GetTypeData() : nullptr;
        if (!type)
            continue;
        const int slots = std::clamp<int>(type->stockCount, 0, kHouseStockEntries);
        for (int slot = 0; slot < slots; ++slot)
        {
            const int good = type->stock[slot].good;
            if (good < 0 || good >= kStockCountGoods)
                continue;
            const int units = house->GetStock(good, false);
            total += units;
            // Added in 64 bits before clamping: 65530 + 10 is stored as 65535, where a bare cast
            // would leave 4.
            stock.goods[good] = uint16_t(std::clamp<int64_t>(int64_t(stock.goods[good]) + units, 0, kStockCountLimit));
        }
    }
    stock.total = int32_t(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
}

const char* GetSavesFolderName() { return "Saves"; }

} // namespace NJ7Logic
