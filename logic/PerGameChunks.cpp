/*
 * Routes a save-game chunk to the manager that owns its tag. The table pairs each tag with a
 * loader function, and TryLoadPerGameChunk calls the first match.
 */
#include "logic/PerGameChunks.h"

#include "logic/ChunkStream.h"
#include "logic/GuideNetManager.h"
#include "logic/MissionData.h"
#include "logic/MissionInfo.h"
#include "logic/MultiplayerGoals.h"
#include "logic/ObjectLists.h"
#include "logic/PlayerData.h"
#include "logic/PlayerStatistics.h"
#include "logic/TradeManager.h"
#include "logic/TributeManager.h"

namespace NJ7Logic
{

namespace
{
struct SChunkLoader
{
    uint32_t tag;
    void (*load)(CChunkStream& stream);
};

// Drops the returned pointer, giving all Load functions the one signature the table needs.
template <class T> void LoadManager(CChunkStream& stream)
{
    (void)T::Load(stream);
}

template <class T> constexpr SChunkLoader Loader()
{
    return {T::kChunkTag, &LoadManager<T>};
}

// Tags must stay unique, as a later duplicate would never be reached. Order does not matter
// otherwise.
constexpr SChunkLoader kLoaders[] = {
    Loader<CPlayerDataManager>(),  Loader<CMissionDataManager>(), Loader<CMapMoveableList>(),
    Loader<CRouteRecordPool>(),    Loader<CHumanList>(),          Loader<CTradeManager>(),
    Loader<CAnimalList>(),         Loader<CVehicleList>(),        Loader<CMoveableItemList>(),
    Loader<CHouseList>(),          Loader<CGuideNetManager>(),    Loader<CPlayerStatisticsManager>(),
    Loader<CSessionSlotPool>(),    Loader<CTributeManager>(),     Loader<CMultiplayerGoalManager>(),
    Loader<CMissionInfoManager>(),
};
} // namespace

bool TryLoadPerGameChunk(CChunkStream& stream)
{
    if (!stream.HasCurrentChunk())
        return false;
    for (const SChunkLoader& loader : kLoaders)
        if (loader.tag == stream.GetTag())
        {
            // True means the chunk was claimed, even if its content was refused; damage is
            // recorded in the stream.
            loader.load(stream);
            return true;
        }
    return false;
}

} // namespace NJ7Logic
