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

#include "base/core/Bytes.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/Singleton.h"
#include "logic/core/ZeroedArray.h"
#include "logic/objects/PoolRecords.h"
#include "logic/objects/SlotPool.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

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

struct SListTraits
{
    int capacity;
    uint32_t chunkTag;
    uint32_t chunkVersion;
    int poolEvent;   // 0: none
    int recordEvent; // 0: none
    TListDeleteOrder deleteOrder;
};

template <class TList, class TRecord, SListTraits kTraits>
class TObjectList : public CSlotPool, public TSingletonManager<TList>
{
public:
    using Record = TRecord;
    static constexpr int kCapacity = kTraits.capacity;
    static constexpr uint32_t kChunkTag = kTraits.chunkTag;
    static constexpr uint32_t kChunkVersion = kTraits.chunkVersion;
    static constexpr int kPoolEvent = kTraits.poolEvent;
    static constexpr int kRecordEvent = kTraits.recordEvent;

    TObjectList()
    {
        l_Allocate();
        l_AnnouncePool();
    }
    // Load constructor: reads the stream's current chunk (the list's own).
    explicit TObjectList(CChunkStream& stream)
    {
        l_Allocate();
        l_ReadCurrentChunk(stream);
        l_AnnouncePool();
    }
    // Load constructor that reads the list's own header first; its chunk must end at or before
    // limit.
    TObjectList(CChunkStream& stream, int64_t limit)
    {
        l_Allocate();
        uint32_t version = 0, length = 0;
        if (stream.ExpectChunk(kChunkTag, version, length) && stream.GetPayloadEnd() <= limit)
            l_ReadCurrentChunk(stream);
        else
        {
            ReportStoredDamage(stream, kChunkTag, "missing, or beyond the chunk that holds it");
            stream.SeekTo(static_cast<int>(limit));
        }
        l_AnnouncePool();
    }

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
        stream.BeginChunk(kChunkTag, kChunkVersion);
        SavePoolBody(stream, *this);
        stream.EndChunk();
    }

protected:
    ~TObjectList()
    {
        if constexpr (kPoolEvent != 0)
            BroadcastLogicEvent(kPoolEvent, false, 0, 0, 0);
        if (s_records == m_records.get())
            s_records = nullptr;
        // The records the pool never gave out or loaded are still zero: the next list clears
        // only those before them.
        m_records.get_deleter().used = static_cast<std::size_t>(GetClearFrom());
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
        if constexpr (kRecordEvent != 0)
            BroadcastLogicEvent(kRecordEvent, true, index, 1, 0);
        return index;
    }

    void l_Delete(int index)
    {
        if (!IsInUse(index))
            return;
        TRecord& record = m_records[index];
        if constexpr (kTraits.deleteOrder == TListDeleteOrder::AnnounceFirst)
        {
            BroadcastLogicEvent(kRecordEvent, false, index, 0, 0);
            Free(index);
        }
        else if constexpr (kTraits.deleteOrder == TListDeleteOrder::FreeThenAnnounce)
        {
            Free(index);
            if (record.moveable != -1)
                BroadcastLogicEvent(kRecordEvent, false, index, 0, 0);
        }
        else
            Free(index);
        record.Destroy();
    }

private:
    void l_Allocate()
    {
        // Zero from the allocation; the pool does not clear the records again.
        m_records = NewZeroedArray<TRecord>(kCapacity);
        InitZeroed(m_records ? kCapacity : 0, m_records.get(), sizeof(TRecord));
        s_records = m_records.get();
    }
    void l_ReadCurrentChunk(CChunkStream& stream)
    {
        const int64_t end = stream.GetPayloadEnd();
        if (end < 0)
            return;
        if (stream.GetVersion() != kChunkVersion)
        {
            stream.SkipChunk();
            return;
        }
        LoadPoolBody(stream, kChunkTag, *this, end);
    }
    void l_AnnouncePool()
    {
        if constexpr (kPoolEvent != 0)
            BroadcastLogicEvent(kPoolEvent, true, GetCapacity(), 0, 0);
    }

    TZeroedArray<TRecord> m_records;
    static inline TRecord* s_records = nullptr;
};

// Creatures and items are created only inside the node grid and off its two-cell border ring.
bool IsCreationNode(const CMapPos& node);

class CMapMoveableList
    : public TObjectList<CMapMoveableList, CMapMoveable,
                         SListTraits{2000, Grundbau::GB_Tag("xdmm"), 1, 0, 0, TListDeleteOrder::Silent}>
{
public:
    using TObjectList::TObjectList;

    int CreateMoveable(int kind, int objectIndex);
    void DeleteMoveable(int index) { l_Delete(index); }
};

class CRouteRecordPool
    : public TObjectList<CRouteRecordPool, CWalkRequest,
                         SListTraits{2000, Grundbau::GB_Tag("xdpm"), 1, 0, 0, TListDeleteOrder::Silent}>
{
public:
    CRouteRecordPool() = default;
    // The load constructors read the records raw and then make every request idle whose
    // stored state could not be walked.
    explicit CRouteRecordPool(CChunkStream& stream);
    CRouteRecordPool(CChunkStream& stream, int64_t limit);

    // A reset walk request; -1 when every one is taken.
    int AllocateWalkRequest();
    void FreeWalkRequest(int index);

private:
    void l_IdleInconsistentRequests();
};

class CHumanList : public TObjectList<CHumanList, CHumanCreature,
                                      SListTraits{1000, Grundbau::GB_Tag("xdhu"), 1, LE_HumanPool, LE_Human,
                                                  TListDeleteOrder::FreeThenAnnounce}>
{
public:
    using TObjectList::TObjectList;
    CHumanList() = default;
    // Load constructor: after the records, every human's stored links are range-checked and
    // every need level above its maximum of 10000 is brought down to it.
    explicit CHumanList(CChunkStream& stream);

    int CreateHuman(int player, int tribe, int job, const CMapPos& position, int creationValue, int behaviourFlags);
    void DeleteHuman(int index) { l_Delete(index); }
};

class CAnimalList : public TObjectList<CAnimalList, CAnimalCreature,
                                       SListTraits{500, Grundbau::GB_Tag("xdaa"), 1, LE_AnimalPool, LE_Animal,
                                                   TListDeleteOrder::FreeThenAnnounce}>
{
public:
    using TObjectList::TObjectList;
    static constexpr int kNaturePlayer = 20;

    // A full pool makes room for an animal of a player by deleting the first animal of nature.
    int CreateAnimal(int player, int animalType, int job, const CMapPos& position, int value1, int value2);
    void DeleteAnimal(int index) { l_Delete(index); }
};

class CVehicleList : public TObjectList<CVehicleList, CVehicleCreature,
                                        SListTraits{200, Grundbau::GB_Tag("xdva"), 1, LE_VehiclePool, LE_Vehicle,
                                                    TListDeleteOrder::FreeThenAnnounce}>
{
public:
    using TObjectList::TObjectList;

    int CreateVehicle(int player, int tribe, int type, const CMapPos& position, int creationValue);
    void DeleteVehicle(int index) { l_Delete(index); }
};

class CMoveableItemList
    : public TObjectList<CMoveableItemList, CMoveableItem,
                         SListTraits{1000, Grundbau::GB_Tag("xdna"), 1, 0, 0, TListDeleteOrder::Silent}>
{
public:
    CMoveableItemList() = default;
    // Load constructor: counts the carriers of the items it reads.
    explicit CMoveableItemList(CChunkStream& stream);

    int CreateItem(int kindValue, const CMapPos& node, int carrier);
    void DeleteItem(int index);

    // False when no item in use names the human as its carrier, so that a search for a human's
    // items can pass over the pool; true for a carrier outside the human indices.
    bool MayCarry(int carrier) const
    {
        return carrier < 0 || carrier >= CHumanList::kCapacity || m_carriedItems[carrier] != 0;
    }

private:
    void l_CountCarriers();

    // Items in use per carrier: every record is marked and cleared through CreateItem and
    // DeleteItem or read by the load constructor, and an item keeps its carrier for good.
    uint16_t m_carriedItems[CHumanList::kCapacity] = {};
};

class CHouseList : public TObjectList<CHouseList, CHouse,
                                      SListTraits{400, Grundbau::GB_Tag("xdha"), 2, LE_HousePool, LE_House,
                                                  TListDeleteOrder::AnnounceFirst}>
{
public:
    CHouseList();
    // Load constructor: after the records, every house is checked (its own index, owner, house
    // graphics, size and type; a house that fails refuses the chunk) and the sector chains are
    // restored from the houses' own links, or rebuilt where those disagree with the pool.
    explicit CHouseList(CChunkStream& stream);

    // The house's own placement rule decides; a house that fails is removed again (its removal
    // is announced even though its creation never was).
    int CreateHouse(int player, int graphicsIndex, int size, const CMapPos& position, bool finished,
                    int missionHouseId);
    void RemoveHouse(int index) { l_Delete(index); }
};

// Owned by the guide network, which stores it inside its own chunk.
class CGuideList : public TObjectList<CGuideList, CGuide,
                                      SListTraits{400, Grundbau::GB_Tag("xdga"), 1, LE_GuidePool, LE_Guide,
                                                  TListDeleteOrder::AnnounceFirst}>
{
public:
    using TObjectList::TObjectList;

    // Loaded with the constructor that reads its own 'xdga' header.

    int CreateGuide(int player, const CMapPos& node);
    void DeleteGuide(int index) { l_Delete(index); }
};

class CSessionSlotPool
    : public TObjectList<CSessionSlotPool, SSessionSlotEntry,
                         SListTraits{100, Grundbau::GB_Tag("xdam"), 1, 0, 0, TListDeleteOrder::Silent}>
{
public:
    using TObjectList::TObjectList;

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
