#include "logic/players/PlayerData.h"

#include "logic/Game.h"

namespace NJ7Logic
{

namespace
{
// Players meeting each other.
constexpr SManagerSubscription kPlayersMet = {LE_PlayersMet, 0, 10};
} // namespace

CPlayerDataManager::CPlayerDataManager(Grundbau::CIniFileReader* mapIni) : m_playersMet(kPlayersMet)
{
    // Stand-in: the players are not read from the map's player lines yet; a new game has none.
    (void)mapIni;
    if (g_GameStartRequest.mode != 0)
        m_block->gameKind = g_GameStartRequest.gameKind;
    if (s_hasGameKindOverride)
    {
        m_block->gameKind = s_gameKindOverride;
        s_hasGameKindOverride = false;
        s_gameKindOverride = 0;
    }
    m_playersMet.Set(true);
}

CPlayerDataManager::CPlayerDataManager(CChunkStream& stream) : m_playersMet(kPlayersMet)
{
    m_playersMet.Set(l_Read(stream));
}

} // namespace NJ7Logic
