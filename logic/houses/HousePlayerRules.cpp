/*
 * Answers single questions about a player from the player data manager and falls back to 0 or
 * false when the data are missing. The control type and game kind are read straight from the data
 * block, while the two tribe queries share TribeRecord for the manager, tribe and player lookup.
 */
#include "logic/houses/HousePlayerRules.h"

#include "logic/players/PlayerData.h"

namespace NJ7Logic
{

int GetPlayerControlType(int player)
{
    const CPlayerDataManager* data = CPlayerDataManager::GetInstance();
    if (!data || player < 0 || player >= kPlayerSlots)
        return 0;
    const SPlayerData& record = data->GetBlock().players[player];
    return record.present ? record.type : 0;
}

int GetPlayerGameKind()
{
    const CPlayerDataManager* data = CPlayerDataManager::GetInstance();
    return data ? data->GetBlock().gameKind : 0;
}

namespace
{
// The player's record when the tribe lies inside its tables.
SPlayerData* TribeRecord(int player, int tribe)
{
    CPlayerDataManager* data = CPlayerDataManager::GetInstance();
    if (!data || tribe < 0 || tribe >= kPlayerTribes)
        return nullptr;
    return data->GetPlayer(player);
}
} // namespace

bool IsGoodEnabledForPlayer(int player, int tribe, int good)
{
    SPlayerData* record = TribeRecord(player, tribe);
    // TribeRecord checks only the tribe, so the good's range must be tested before the table is
    // read.
    return record && good >= 0 && good < kPlayerGoods && record->EnabledGood(tribe, good) != 0;
}

bool IsHouseTypeAvailableForPlayer(int player, int tribe, int logicHouseType)
{
    SPlayerData* record = TribeRecord(player, tribe);
    return record && logicHouseType >= 0 && logicHouseType < kPlayerHouses &&
           record->AllowedHouse(tribe, logicHouseType) && record->EnabledHouse(tribe, logicHouseType);
}

} // namespace NJ7Logic
