/*
 * Bounds-checked writing and reading of the stored info lines. A write reaches just the players
 * that the player data reports as present, while a read checks nothing but its two indices.
 */
#include "logic/missions/MissionInfo.h"

#include "logic/players/PlayerData.h"

namespace NJ7Logic
{

void CMissionInfoManager::SetLine(int player, int line, int value0, int value1, int value2, int value3, int value4,
                                  int value5, int value6, int value7, int value8, int value9)
{
    if (line < 0 || line >= SMissionInfoBlock::kLinesPerPlayer)
        return;
    // Both spellings make the loop below run over players 0..19; the range check applies to a
    // single player alone.
    const bool all = player == -1 || player == kAllPlayers;
    if (!all && (player < 0 || player >= SMissionInfoBlock::kPlayers))
        return;
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    if (!players)
        return;
    const SMissionInfoLine values = {value0, {value1, value2, value3, value4, value5, value6, value7, value8, value9}};
    for (int p = all ? 0 : player; p <= (all ? SMissionInfoBlock::kPlayers - 1 : player); ++p)
        if (players->IsPresent(p))
            m_block->lines[p][line] = values;
}

const SMissionInfoLine* CMissionInfoManager::GetLine(int player, int line) const
{
    if (player < 0 || player >= SMissionInfoBlock::kPlayers || line < 0 || line >= SMissionInfoBlock::kLinesPerPlayer)
        return nullptr;
    // The pointer leads into the live block, so a later write to this line shows through it.
    return &m_block->lines[player][line];
}

} // namespace NJ7Logic
