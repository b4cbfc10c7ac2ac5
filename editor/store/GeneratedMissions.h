// The missions the map store generates from the map's description into the game's mission
// data: the start text, the tribute missions of the computer players, and the goals of a
// single-player or multiplayer map with the cut-scenes that tell their outcome.
#pragma once

#include "editor/document/MapMetaDescription.h"
#include "editor/store/StoreText.h"

namespace NJ7Logic
{
class CMissionDataManager;
}

namespace NJ7Editor
{

// Goal and result types by the rows of the mission script's tables.
enum TGeneratedGoal : int32_t
{
    GG_True = 0,
    GG_GoodsGlobal = 6,
    GG_PlayerDied = 21,
    GG_FindPosByPlayersMapMoveable = 22,
    GG_DiplomacyState = 24,
    GG_TimeGone = 28,
    GG_PayTribute = 30,
    GG_PlayerSeen = 32
};
enum TGeneratedResult : int32_t
{
    GR_PlayCutscene = 9,
    GR_ActivateMission = 10,
    GR_DeactivateMission = 11,
    GR_MissionWon = 12,
    GR_MissionFailed = 13,
    GR_ExploreArea = 16,
    GR_Exit = 17,
    GR_SetDiplomacy = 19,
    GR_CreateTribute = 27,
    GR_AddTributeGoods = 28,
    GR_DisableAll = 39,
    GR_ClearTribute = 58
};

// Every generator appends after the missions there are. False once the table is full (the
// missions that did not fit are missing).
bool CreateStartTextMission(NJ7Logic::CMissionDataManager& missions);
bool CreateTributeMissions(NJ7Logic::CMissionDataManager& missions, const CMapMetaDescription& description);
bool CreateGoalMissions(NJ7Logic::CMissionDataManager& missions, const CMapMetaDescription& description,
                        bool multiplayer);
// [misc_multiplayer_goals] with the goods goals, then the multiplayer goal missions (when there
// is mission data).
bool WriteMultiplayerGoals(CStoreText& out, NJ7Logic::CMissionDataManager* missions,
                           const CMapMetaDescription& description);
// Removes every mission.
void ClearMissions(NJ7Logic::CMissionDataManager& missions);

} // namespace NJ7Editor
