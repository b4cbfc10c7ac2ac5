// The loaders of the object lists and the per-game stored states on any bytes: a sequence of
// chunks is walked as the save-game reader walks it and each known tag is loaded; every loaded
// list must then hand out a free record and store itself again.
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
void SaveAndDelete(CChunkStream& out)
{
    if (T* manager = T::GetInstance())
    {
        manager->Save(out);
        delete manager;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    const std::string input = FuzzWriteInput(data, size);
    CFile file(input.c_str(), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return 0;
    CChunkStream stream;
    stream.Attach(&file);
    for (int n = 0; n < 64 && stream.ReadNextChunk() && !stream.IsDamaged(); ++n)
    {
        if (!IsFuzzedTag(stream.GetTag()) || !LoadGameChunk(stream))
            stream.SkipChunk();
    }
    Check<CMapMoveableList>();
    Check<CRouteRecordPool>();
    Check<CHumanList>();
    Check<CAnimalList>();
    Check<CVehicleList>();
    Check<CMoveableItemList>();
    Check<CHouseList>();
    Check<CSessionSlotPool>();
    Check<CGuideList>();

    // Stored again next to the input; a file that cannot be written is no finding.
    CFile outFile((input + ".out").c_str(), false);
    outFile.SetSoftErrors(true);
    outFile.OpenForWriting(false);
    CChunkWriter out(&outFile);
    SaveAndDelete<CMapMoveableList>(out);
    SaveAndDelete<CRouteRecordPool>(out);
    SaveAndDelete<CHumanList>(out);
    SaveAndDelete<CAnimalList>(out);
    SaveAndDelete<CVehicleList>(out);
    SaveAndDelete<CMoveableItemList>(out);
    SaveAndDelete<CHouseList>(out);
    SaveAndDelete<CSessionSlotPool>(out);
    SaveAndDelete<CGuideNetManager>(out);
    SaveAndDelete<CTradeManager>(out);
    SaveAndDelete<CPlayerDataManager>(out);
    SaveAndDelete<CMissionDataManager>(out);
    SaveAndDelete<CPlayerStatisticsManager>(out);
    SaveAndDelete<CTributeManager>(out);
    SaveAndDelete<CMultiplayerGoalManager>(out);
    SaveAndDelete<CMissionInfoManager>(out);
    return 0;
}
