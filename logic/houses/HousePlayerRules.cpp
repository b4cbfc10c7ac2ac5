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

// Stand-ins until the player data's tribe rules exist.
bool IsGoodEnabledForPlayer(int, int, int) { return true; }
bool IsHouseTypeAvailableForPlayer(int, int, int) { return true; }

} // namespace NJ7Logic
