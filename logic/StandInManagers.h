// STAND-IN managers of later parts of the logic (the per-game managers). Each publishes itself
// through its singleton pointer as the real one will, and offers the few calls the game root and
// the logic map make, answering "nothing there". The real managers replace these classes one by
// one, keeping the names.
#pragma once

#include "logic/MapPos.h"
#include "logic/Singleton.h"

#include <cstdint>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

#define NJ7_STAND_IN(Name) \
    class Name : public TSingletonManager<Name> \
    { \
    };

// Per game.
class CPlayerDataManager : public TSingletonManager<CPlayerDataManager>
{
public:
    explicit CPlayerDataManager(Grundbau::CIniFileReader* mapIni) { (void)mapIni; }
    // A game kind for the next game's player data, taken over and cleared when it is created.
    static inline int32_t s_gameKindOverride = 0;
    static inline bool s_hasGameKindOverride = false;
};
NJ7_STAND_IN(CMissionDataManager)
NJ7_STAND_IN(CMapMoveableList)
NJ7_STAND_IN(CRouteRecordPool)
NJ7_STAND_IN(CHumanList)
NJ7_STAND_IN(CTradeManager)
NJ7_STAND_IN(CAnimalList)
NJ7_STAND_IN(CVehicleList)
NJ7_STAND_IN(CMoveableItemList)
NJ7_STAND_IN(CHouseList)
NJ7_STAND_IN(CGuideNetManager)
NJ7_STAND_IN(CPlayerStatisticsManager)
NJ7_STAND_IN(CSessionSlotPool)
NJ7_STAND_IN(CTributeManager)

NJ7_STAND_IN(CMultiplayerGoalManager)
NJ7_STAND_IN(CMissionInfoManager)

#undef NJ7_STAND_IN

} // namespace NJ7Logic
