// Creating, loading and storing maps through the game world wrapper.
// Stand-in until the map store lands: creates games of a size, loads and stores nothing.
#include "editor/wrapper/GameWrapper.h"

#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/map/LogicMap.h"

namespace NJ7Editor
{

void CGameWrapperManager::GameMap_Create(int width, int height)
{
    if (width < 100 || width > 500 || height < 100 || height > 500 || width % 20 != 0 || height % 20 != 0)
        return;
    NJ7Logic::CGame::GetInstance()->CreateGame(width / 2, height / 2, false, nullptr);
    m_gameExists = true;
    l_SetSilentRemoval();
    ClearUndo();
}

bool CGameWrapperManager::GameMap_IsPresent() const
{
    return NJ7Logic::IsGameRunning() && NJ7Logic::CLogicMap::GetInstance();
}

// An opened map must empty the undo ring (ClearUndo), as GameMap_Create does.
bool CGameWrapperManager::GameMap_Load(const char*)
{
    return false;
}

bool CGameWrapperManager::GameMap_Store(const CMapMetaDescription&, const char*)
{
    return false;
}

void CGameWrapperManager::WriteAIData(Grundbau::CFile&, const CMapMetaDescription&, int) {}
void CGameWrapperManager::WriteMultiplayerGoals(Grundbau::CFile&, const CMapMetaDescription&) {}
void CGameWrapperManager::CreateGoalMissions(const CMapMetaDescription&, bool) {}

} // namespace NJ7Editor
