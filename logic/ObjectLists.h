// The object lists: one per kind of pooled game object. Each owns its record array, publishes
// the list and the array through global pointers, creates and deletes records, announces both on
// the event hub and stores itself as one chunk: the list's tag and version holding the capacity
// and the pool's 'xaha' chunk.
//
// Events: a list with a pool event broadcasts it forward with (capacity, 0, 0) once it is built
// or loaded and backward with (0, 0, 0) before it goes; a created record is announced forward
// with (index, 1, 0) and a deleted one backward with (index, 0, 0).
//
// Loading: the save-game reader has read the list's chunk header (the guide list reads its own,
// inside the guide network's chunk) and builds the list with its load constructor (or Load). A
// known version is read; any other version is skipped and the list starts normal and empty. A
// stored pool that disagrees with the list (capacity, record size, counts, indices, bounds, the
// chunk's length) is refused: the list starts empty and the stream is marked damaged.
#pragma once

#include "base/Bytes.h"
#include "logic/ChunkStream.h"
#include "logic/LogicEvents.h"
#include "logic/PoolRecords.h"
#include "logic/Singleton.h"
#include "logic/SlotPool.h"

#include <cstdint>
#include <memory>
#include <new>

namespace NJ7Logic
{

// How a list announces a deletion.
enum class TListDeleteOrder
{
    AnnounceFirst,    // event, free, destroy (houses, guides)
    FreeThenAnnounce, // free, event when the creature has a map moveable, destroy (creatures)
    Silent            // free, destroy (moveables, items)
};

// TList gives: TRecord, kCapacity, kChunkTag, kChunkVersion, kPoolEvent and kRecordEvent (0 for
// none), kDeleteOrder.
template <class TList, class TRecord>
class TObjectList : public CSlotPool, public TSingletonManager<TList>
{
public:
    using Record = TRecord;

    // The record array of the current list; null while there is none.
    static TRecord* GetRecords() { return s_records; }
    // Unchecked.
    TRecord* GetRecord(int index) const { return &m_records[index]; }

    // The load entry of the save-game reader: builds the list from the stream's current chunk
    // (replacing a list that exists) and publishes it.
    static TList* Load(CChunkStream& stream)
    {
        delete TList::GetInstance();
        return new (std::nothrow) TList(stream);
    }

    void Save(CChunkStream& stream) const
    {
        stream.BeginChunk(TList::kChunkTag, TList::kChunkVersion);
        SavePoolBody(stream, *this);
        stream.EndChunk();
    }

protected:
    TObjectList()
    {
        l_Allocate();
        l_AnnouncePool();
    }
    // Reads the stream's current chunk (the list's own).
    explicit TObjectList(CChunkStream& stream)
    {
        l_Allocate();
        l_ReadCurrentChunk(stream);
        l_AnnouncePool();
    }
    // Reads the list's own header first; its chunk must end at or before limit.
    TObjectList(CChunkStream& stream, int64_t limit)
    {
        l_Allocate();
        uint32_t version = 0, length = 0;
        if (stream.ExpectChunk(TList::kChunkTag, version, length) && stream.GetPayloadEnd() <= limit)
            l_ReadCurrentChunk(stream);
        else
        {
            stream.MarkDamaged();
            stream.SeekTo(static_cast<int>(limit));
        }
        l_AnnouncePool();
    }
    ~TObjectList()
    {
        if constexpr (TList::kPoolEvent != 0)
            BroadcastLogicEvent(TList::kPoolEvent, false, 0, 0, 0);
        if (s_records == m_records.get())
            s_records = nullptr;
        SetUninitialised();
    }

    // Runs the record's Create on a reserved index and announces the new record; a failed
    // creation gives its reservation back, through the list's delete when the record had
    // already marked itself in use.
    template <class FCreate>
    int l_CreateAt(int index, FCreate&& create)
    {
        if (index < 0)
            return -1;
        if (!create(m_records[index]))
        {
            if (IsInUse(index))
                l_Delete(index);
            else
                ReleaseReservation(index);
            return -1;
        }
        if constexpr (TList::kRecordEvent != 0)
            BroadcastLogicEvent(TList::kRecordEvent, true, index, 1, 0);
        return index;
    }

    void l_Delete(int index)
    {
        if (!IsInUse(index))
            return;
        TRecord& record = m_records[index];
        if constexpr (TList::kDeleteOrder == TListDeleteOrder::AnnounceFirst)
        {
            BroadcastLogicEvent(TList::kRecordEvent, false, index, 0, 0);
            Free(index);
        }
        else if constexpr (TList::kDeleteOrder == TListDeleteOrder::FreeThenAnnounce)
        {
            Free(index);
            if (record.moveable != -1)
                BroadcastLogicEvent(TList::kRecordEvent, false, index, 0, 0);
        }
        else
            Free(index);
        record.Destroy();
    }

private:
    void l_Allocate()
    {
        m_records.reset(new TRecord[TList::kCapacity]());
        Init(TList::kCapacity, m_records.get(), sizeof(TRecord));
        s_records = m_records.get();
    }
    void l_ReadCurrentChunk(CChunkStream& stream)
    {
        const int64_t end = stream.GetPayloadEnd();
        if (end < 0)
            return;
        if (stream.GetVersion() != TList::kChunkVersion)
        {
            stream.SkipChunk();
            return;
        }
        LoadPoolBody(stream, *this, end);
    }
    void l_AnnouncePool()
    {
        if constexpr (TList::kPoolEvent != 0)
            BroadcastLogicEvent(TList::kPoolEvent, true, GetCapacity(), 0, 0);
    }

    std::unique_ptr<TRecord[]> m_records;
    static inline TRecord* s_records = nullptr;
};

// Creatures and items are created only inside the node grid and off its two-cell border ring.
bool IsCreationNode(const CMapPos& node);

class CMapMoveableList : public TObjectList<CMapMoveableList, CMapMoveable>
{
public:
    static constexpr int kCapacity = 2000;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdmm");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = 0;
    static constexpr int kRecordEvent = 0;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::Silent;

    CMapMoveableList() = default;
    explicit CMapMoveableList(CChunkStream& stream) : TObjectList(stream) {}

    int CreateMoveable(int kind, int objectIndex);
    void DeleteMoveable(int index) { l_Delete(index); }
};

class CRouteRecordPool : public TObjectList<CRouteRecordPool, CWalkRequest>
{
public:
    static constexpr int kCapacity = 2000;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdpm");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = 0;
    static constexpr int kRecordEvent = 0;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::Silent;

    CRouteRecordPool() = default;
    explicit CRouteRecordPool(CChunkStream& stream) : TObjectList(stream) {}

    // A reset walk request; -1 when every one is taken.
    int AllocateWalkRequest();
    void FreeWalkRequest(int index);
};

class CHumanList : public TObjectList<CHumanList, CHumanCreature>
{
public:
    static constexpr int kCapacity = 1000;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdhu");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = LE_HumanPool;
    static constexpr int kRecordEvent = LE_Human;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::FreeThenAnnounce;

    CHumanList() = default;
    explicit CHumanList(CChunkStream& stream) : TObjectList(stream) {}

    int CreateHuman(int player, int tribe, int job, const CMapPos& position, int creationValue, int behaviourFlags);
    void DeleteHuman(int index) { l_Delete(index); }
};

class CAnimalList : public TObjectList<CAnimalList, CAnimalCreature>
{
public:
    static constexpr int kCapacity = 500;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdaa");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = LE_AnimalPool;
    static constexpr int kRecordEvent = LE_Animal;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::FreeThenAnnounce;
    static constexpr int kNaturePlayer = 20;

    CAnimalList() = default;
    explicit CAnimalList(CChunkStream& stream) : TObjectList(stream) {}

    // A full pool makes room for an animal of a player by deleting the first animal of nature.
    int CreateAnimal(int player, int animalType, int job, const CMapPos& position, int value1, int value2);
    void DeleteAnimal(int index) { l_Delete(index); }
};

class CVehicleList : public TObjectList<CVehicleList, CVehicleCreature>
{
public:
    static constexpr int kCapacity = 200;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdva");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = LE_VehiclePool;
    static constexpr int kRecordEvent = LE_Vehicle;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::FreeThenAnnounce;

    CVehicleList() = default;
    explicit CVehicleList(CChunkStream& stream) : TObjectList(stream) {}

    int CreateVehicle(int player, int tribe, int type, const CMapPos& position, int creationValue);
    void DeleteVehicle(int index) { l_Delete(index); }
};

class CMoveableItemList : public TObjectList<CMoveableItemList, CMoveableItem>
{
public:
    static constexpr int kCapacity = 1000;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdna");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = 0;
    static constexpr int kRecordEvent = 0;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::Silent;

    CMoveableItemList() = default;
    explicit CMoveableItemList(CChunkStream& stream) : TObjectList(stream) {}

    int CreateItem(int kindValue, const CMapPos& node, int carrier);
    void DeleteItem(int index) { l_Delete(index); }
};

class CHouseList : public TObjectList<CHouseList, CHouse>
{
public:
    static constexpr int kCapacity = 400;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdha");
    static constexpr uint32_t kChunkVersion = 2;
    static constexpr int kPoolEvent = LE_HousePool;
    static constexpr int kRecordEvent = LE_House;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::AnnounceFirst;

    CHouseList() = default;
    explicit CHouseList(CChunkStream& stream) : TObjectList(stream) {}

    // The house's own placement rule decides; a house that fails is removed again (its removal
    // is announced even though its creation never was).
    int CreateHouse(int player, int graphicsIndex, int size, const CMapPos& position, bool finished, int missionHouseId);
    void RemoveHouse(int index) { l_Delete(index); }
};

// Owned by the guide network, which stores it inside its own chunk.
class CGuideList : public TObjectList<CGuideList, CGuide>
{
public:
    static constexpr int kCapacity = 400;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdga");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = LE_GuidePool;
    static constexpr int kRecordEvent = LE_Guide;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::AnnounceFirst;

    CGuideList() = default;
    // Reads its own 'xdga' header; the chunk must end at or before limit.
    CGuideList(CChunkStream& stream, int64_t limit) : TObjectList(stream, limit) {}

    int CreateGuide(int player, const CMapPos& node);
    void DeleteGuide(int index) { l_Delete(index); }
};

class CSessionSlotPool : public TObjectList<CSessionSlotPool, SSessionSlotEntry>
{
public:
    static constexpr int kCapacity = 100;
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdam");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kPoolEvent = 0;
    static constexpr int kRecordEvent = 0;
    static constexpr TListDeleteOrder kDeleteOrder = TListDeleteOrder::Silent;

    CSessionSlotPool() = default;
    explicit CSessionSlotPool(CChunkStream& stream) : TObjectList(stream) {}
    ~CSessionSlotPool() { ClearAll(); }

    // Frees every entry in use and clears its used flag.
    void ClearAll();
};

// Unchecked accessors of the current arrays.
inline CMapMoveable* GetMapMoveableByIndex(int index) { return CMapMoveableList::GetRecords() + index; }
inline CVehicleCreature* GetVehicleByIndex(int index) { return CVehicleList::GetRecords() + index; }
inline CHumanCreature* GetHumanByIndex(int index) { return CHumanList::GetRecords() + index; }
inline CAnimalCreature* GetAnimalByIndex(int index) { return CAnimalList::GetRecords() + index; }
inline CWalkRequest* GetWalkRequestByIndex(int index) { return CRouteRecordPool::GetRecords() + index; }
inline CHouse* GetHouseByIndex(int index) { return CHouseList::GetRecords() + index; }

} // namespace NJ7Logic
