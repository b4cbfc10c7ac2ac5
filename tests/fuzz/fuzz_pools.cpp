// The loaders of the object lists and the per-game stored states on any bytes: a sequence of
// chunks is walked as the save-game reader walks it and each known tag is loaded; every loaded
// list must then hand out a free record and store itself again, and what the managers store
// loads and stores to the same bytes.
#include "FuzzFile.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MultiplayerGoals.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/players/TradeManager.h"
#include "logic/players/TributeManager.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include <cstdlib>
#include <string>

namespace
{

using namespace NJ7Logic;

// After a load, a list is a normal pool: its bookkeeping holds and a free record is found.
template <class TList>
void Check()
{
    TList* list = TList::GetInstance();
    if (!list)
        return;
    if (list->GetCapacity() != TList::kCapacity || list->GetUsedCount() < 0 ||
        list->GetUsedCount() > list->GetCapacity())
        std::abort();
    if (!list->IsFull())
    {
        int index = list->Allocate();
        if (index < 0 || list->IsInUse(index))
            std::abort();
        list->ReleaseReservation(index);
    }
}

// The chunks of the lists and per-game stored states; the save game's other chunks (the map,
// the services) need a running game and are fuzzed through the save-game loader.
constexpr uint32_t kFuzzedTags[] = {
    CPlayerDataManager::kChunkTag,  CMissionDataManager::kChunkTag, CMapMoveableList::kChunkTag,
    CRouteRecordPool::kChunkTag,    CHumanList::kChunkTag,          CTradeManager::kChunkTag,
    CAnimalList::kChunkTag,         CVehicleList::kChunkTag,        CMoveableItemList::kChunkTag,
    CHouseList::kChunkTag,          CGuideNetManager::kChunkTag,    CPlayerStatisticsManager::kChunkTag,
    CSessionSlotPool::kChunkTag,    CTributeManager::kChunkTag,     CMultiplayerGoalManager::kChunkTag,
    CMissionInfoManager::kChunkTag,
};

bool IsFuzzedTag(uint32_t tag)
{
    for (uint32_t fuzzed : kFuzzedTags)
        if (fuzzed == tag)
            return true;
    return false;
}

template <class T>
void Save(CChunkStream& out)
{
    if (T* manager = T::GetInstance())
        manager->Save(out);
}

template <class T>
void Delete()
{
    delete T::GetInstance();
}

// The managers of the fuzzed chunks, as many as stand, in one order.
template <class... T>
struct SManagers
{
    static void SaveAll(CChunkStream& out) { (Save<T>(out), ...); }
    static void DeleteAll() { (Delete<T>(), ...); }
};
using TManagers =
    SManagers<CMapMoveableList, CRouteRecordPool, CHumanList, CAnimalList, CVehicleList, CMoveableItemList, CHouseList,
              CSessionSlotPool, CGuideNetManager, CTradeManager, CPlayerDataManager, CMissionDataManager,
              CPlayerStatisticsManager, CTributeManager, CMultiplayerGoalManager, CMissionInfoManager>;

// Walks the chunks of the bytes as the save-game reader does and loads each fuzzed tag.
void LoadAll(const uint8_t* data, size_t size)
{
    Grundbau::CFile file(FuzzWriteInput(data, size), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return;
    CChunkStream stream;
    stream.Attach(&file);
    for (int n = 0; n < 64 && stream.ReadNextChunk() && !stream.IsDamaged(); ++n)
    {
        if (!IsFuzzedTag(stream.GetTag()) || !LoadGameChunk(stream))
            stream.SkipChunk();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadAll(data, size);
    Check<CMapMoveableList>();
    Check<CRouteRecordPool>();
    Check<CHumanList>();
    Check<CAnimalList>();
    Check<CVehicleList>();
    Check<CMoveableItemList>();
    Check<CHouseList>();
    Check<CSessionSlotPool>();
    Check<CGuideList>();

    const std::string stored = FuzzStreamed(&TManagers::SaveAll);
    TManagers::DeleteAll();
    LoadAll(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    const std::string again = FuzzStreamed(&TManagers::SaveAll);
    TManagers::DeleteAll();
    if (again != stored)
        std::abort();
    return 0;
}
