#include "base/core/Bytes.h"
#include "logic/Game.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/objects/ObjectLists.h"

#include "ChunkFiles.h"
#include "CreatureMap.h"
#include "logic/map/LogicMap.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

// A 20 x 20 cell map (40 x 40 nodes), an event hub with a log of the pool and record events, and
// the map moveables and walk requests the creatures take.
class ObjectLists : public ::testing::Test
{
protected:
    TestSupport::CTempDir dir;
    SEventLog log;
    std::unique_ptr<CRouteRecordPool> walks{new CRouteRecordPool()};
    std::unique_ptr<CMapMoveableList> moveables{new CMapMoveableList()};

    std::unique_ptr<CLogicMap> map{new CLogicMap(20, 20)};

    ObjectLists() { MarkAllNodesLand(); }
    ~ObjectLists() override
    {
        // Lists loaded by a test replace these; whichever is current goes.
        moveables.release();
        walks.release();
        delete CMapMoveableList::GetInstance();
        delete CRouteRecordPool::GetInstance();
    }
};

const CMapPos kInside(10, 10);

template <class TList>
std::string SaveList(const TList& list)
{
    return SaveChunks([&](CChunkStream& s) { list.Save(s); });
}

// Saves the current list, loads it back through its load entry and saves it again.
template <class TList>
void ExpectRoundTrip()
{
    TList* list = TList::GetInstance();
    ASSERT_NE(list, nullptr);
    if constexpr (std::is_same_v<TList, CHouseList>)
    {
        // The houses were put into the pool by hand, without their sector chains: the first
        // load links them, and from then on the list round-trips.
        SChunkReader reader(SaveList(*list));
        list = TList::Load(reader.stream);
        ASSERT_NE(list, nullptr);
    }
    const int used = list->GetUsedCount();
    std::string first = SaveList(*list);
    SChunkReader reader(first);
    ASSERT_TRUE(reader.atChunk);
    EXPECT_EQ(reader.stream.GetTag(), TList::kChunkTag);
    TList* loaded = TList::Load(reader.stream);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(TList::GetInstance(), loaded);
    EXPECT_FALSE(reader.stream.IsDamaged());
    EXPECT_EQ(reader.stream.GetPosition(), int(first.size()));
    EXPECT_EQ(loaded->GetUsedCount(), used);
    EXPECT_EQ(TList::GetRecords(), loaded->GetRecord(0));
    EXPECT_EQ(SaveList(*loaded), first);
}

// Fills bytes of a record that creature behaviour owns with a pattern of its index.
template <class TRecord, size_t N>
void Scribble(TRecord& record, uint8_t (&body)[N])
{
    for (size_t i = 0; i < N; ++i)
        body[i] = uint8_t(i * 7 + record.index);
}

// A house record in use without a map to stand on (the house's own creation needs one): the
// reservation marked in use with its index, owner and a pattern in its stock.
int PutHouseRecord(CHouseList& houses)
{
    const int index = houses.Allocate();
    CHouse& house = *houses.GetRecord(index);
    house.used = 1;
    house.index = index;
    house.player = 3;
    house.graphicsIndex = 5;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&house) + offsetof(CHouse, stock);
    for (size_t i = 0; i < offsetof(CHouse, members) - offsetof(CHouse, stock); ++i)
        bytes[i] = uint8_t(i * 7 + index);
    return index;
}

// A new list of the kind starts with every byte of every record zero, whatever the lists before
// it wrote (the array of one that went is reused, cleared only where it was written).
template <class TList>
void ExpectFreshListAllZero()
{
    std::unique_ptr<TList> fresh(new TList());
    const auto* bytes = reinterpret_cast<const uint8_t*>(fresh->GetRecord(0));
    const size_t size = size_t(TList::kCapacity) * sizeof(typename TList::Record);
    EXPECT_EQ(std::count(bytes, bytes + size, uint8_t(0)), std::ptrdiff_t(size));
    EXPECT_EQ(fresh->GetUsedCount(), 0);
}

} // namespace

TEST_F(ObjectLists, AListThatGoesLeavesTheNextOneAllZero)
{
    for (int last : {0, 1, 37, 399})
    {
        SCOPED_TRACE(last);
        // Created, deleted and loaded records up to last, the ones in use scribbled.
        std::unique_ptr<CHouseList> houses(new CHouseList());
        for (int i = 0; i <= last; ++i)
            PutHouseRecord(*houses);
        for (int i = 0; i < last; i += 2)
            houses->RemoveHouse(i);
        const std::string stored = SaveList(*houses);
        houses.reset();
        ExpectFreshListAllZero<CHouseList>();
        SChunkReader reader(stored);
        ASSERT_TRUE(reader.atChunk);
        std::unique_ptr<CHouseList> loaded(CHouseList::Load(reader.stream));
        EXPECT_FALSE(reader.stream.IsDamaged());
        EXPECT_TRUE(loaded->IsInUse(last));
        loaded.reset();
        ExpectFreshListAllZero<CHouseList>();

        std::unique_ptr<CHumanList> humans(new CHumanList());
        for (int i = 0; i <= last; ++i)
        {
            const int index = humans->CreateHuman(1, 2, 3, kInside, 0, 0);
            ASSERT_EQ(index, i);
            Scribble(*humans->GetRecord(index), humans->GetRecord(index)->knownEquipment);
        }
        for (int i = 0; i <= last; i += 3)
            humans->DeleteHuman(i);
        humans.reset();
        ExpectFreshListAllZero<CHumanList>();

        std::unique_ptr<CSessionSlotPool> session(new CSessionSlotPool());
        for (int i = 0; i <= last && i < CSessionSlotPool::kCapacity; ++i)
            session->GetRecord(session->Allocate())->body[3] = uint8_t(i + 1);
        session.reset();
        ExpectFreshListAllZero<CSessionSlotPool>();
    }
}

TEST_F(ObjectLists, EveryListRoundTripsByteForByte)
{
    std::unique_ptr<CHumanList> humans(new CHumanList());
    std::unique_ptr<CAnimalList> animals(new CAnimalList());
    std::unique_ptr<CVehicleList> vehicles(new CVehicleList());
    std::unique_ptr<CMoveableItemList> items(new CMoveableItemList());
    std::unique_ptr<CHouseList> houses(new CHouseList());
    std::unique_ptr<CSessionSlotPool> session(new CSessionSlotPool());
    for (int i = 0; i < 6; ++i)
    {
        Scribble(*humans->GetRecord(humans->CreateHuman(1, 2, 3, kInside, 0, 0)), humans->GetRecord(i)->knownEquipment);
        Scribble(*animals->GetRecord(animals->CreateAnimal(20, 30, 49, kInside, 0, 0)), animals->GetRecord(i)->spare68);
        Scribble(*vehicles->GetRecord(vehicles->CreateVehicle(4, 1, 2, kInside, 0)), vehicles->GetRecord(i)->announced);
        items->CreateItem(1, kInside, i);
        PutHouseRecord(*houses);
        int slot = session->Allocate();
        session->GetRecord(slot)->used = 1;
        session->GetRecord(slot)->body[5] = uint8_t(slot + 1);
    }
    humans->DeleteHuman(2);
    animals->DeleteAnimal(0);
    vehicles->DeleteVehicle(5);
    items->DeleteItem(3);
    houses->RemoveHouse(4);
    session->Free(1);
    session->GetRecord(1)->used = 0;

    // Each load replaces the list through its singleton.
    (void)humans.release();
    ExpectRoundTrip<CHumanList>();
    (void)animals.release();
    ExpectRoundTrip<CAnimalList>();
    (void)vehicles.release();
    ExpectRoundTrip<CVehicleList>();
    (void)items.release();
    ExpectRoundTrip<CMoveableItemList>();
    (void)houses.release();
    ExpectRoundTrip<CHouseList>();
    (void)session.release();
    ExpectRoundTrip<CSessionSlotPool>();
    ExpectRoundTrip<CMapMoveableList>();
    ExpectRoundTrip<CRouteRecordPool>();
    EXPECT_EQ(CMapMoveableList::GetInstance()->GetUsedCount(), 6 * 4 - 4);
    EXPECT_EQ(CRouteRecordPool::GetInstance()->GetUsedCount(), 6 * 4 - 4);

    delete CHumanList::GetInstance();
    delete CAnimalList::GetInstance();
    delete CVehicleList::GetInstance();
    delete CMoveableItemList::GetInstance();
    delete CHouseList::GetInstance();
    delete CSessionSlotPool::GetInstance();
    EXPECT_EQ(CHumanList::GetRecords(), nullptr);
}

TEST_F(ObjectLists, AChunkOfUnknownVersionLeavesANormalEmptyList)
{
    // The stored list first, then an unknown version of it, then a chunk that must still be read.
    std::unique_ptr<CHouseList> houses(new CHouseList());
    PutHouseRecord(*houses);
    std::string stored = SaveList(*houses);
    houses.reset();
    for (uint32_t version : {1u, 3u})
    {
        std::string bytes = stored;
        PutU32At(bytes, 8, version);
        bytes += SaveChunks(
            [](CChunkStream& s)
            {
                s.BeginChunk(Grundbau::GB_Tag("next"), 1);
                s.EndChunk();
            });
        SChunkReader reader(bytes);
        ASSERT_TRUE(reader.atChunk);
        std::unique_ptr<CHouseList> loaded(CHouseList::Load(reader.stream));
        EXPECT_FALSE(reader.stream.IsDamaged());
        EXPECT_EQ(loaded->GetCapacity(), 400);
        EXPECT_EQ(loaded->GetUsedCount(), 0);
        EXPECT_TRUE(loaded->IsInitialised());
        EXPECT_EQ(loaded->Allocate(), 0);
        ASSERT_TRUE(reader.stream.ReadNextChunk());
        EXPECT_EQ(reader.stream.GetTag(), Grundbau::GB_Tag("next"));
    }
}

TEST_F(ObjectLists, DamagedListChunksAreRefusedAndLeaveAUsableEmptyList)
{
    // Houses 3 and 7 in use. File offsets: list header 0, list capacity 32, pool header 36 (its
    // length at 48), pool fields 68 (capacity, entry size, hint, used, lowest, highest), then
    // {index 92, house 96}, {index 2112, house 2116}.
    std::unique_ptr<CHouseList> houses(new CHouseList());
    for (int i = 0; i < 8; ++i)
        PutHouseRecord(*houses);
    for (int i : {0, 1, 2, 4, 5, 6})
        houses->RemoveHouse(i);
    const std::string good = SaveList(*houses);
    houses.reset();
    ASSERT_EQ(good.size(), size_t(36 + 32 + 24 + 2 * (4 + 2016)));
    ASSERT_EQ(U32At(good, 92), 3u);
    ASSERT_EQ(U32At(good, 2112), 7u);

    struct SCase
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const SCase cases[] = {
        {"list capacity above the list's", 32, 401},
        {"list capacity below the list's", 32, 399},
        {"pool capacity", 68, 401},
        {"entry size", 72, 2015},
        {"hint on a record in use", 76, 3},
        {"hint beyond the array", 76, 400},
        {"used count above the records", 80, 3},
        {"negative used count", 80, 0xFFFFFFFF},
        {"used count beyond the capacity", 80, 100000},
        {"lowest used", 84, 4},
        {"highest used", 88, 6},
        {"index beyond the array", 92, 400},
        {"negative index", 92, 0xFFFFFFFF},
        {"indices out of order", 2112, 3},
        {"a stored record not in use", 96, 0},
        {"pool chunk longer than the list chunk", 48, uint32_t(good.size() - 68 + 4)},
        {"pool chunk shorter than its records", 48, uint32_t(good.size() - 68 - 4)},
        {"list chunk shorter than the pool chunk", 12, uint32_t(good.size() - 32 - 8)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        PutU32At(bytes, c.offset, c.value);
        bytes += std::string(64, '\0'); // room for reads past a shortened chunk
        SChunkReader reader(bytes);
        ASSERT_TRUE(reader.atChunk);
        SEventLog::s_entries.clear();
        std::unique_ptr<CHouseList> loaded(CHouseList::Load(reader.stream));
        EXPECT_TRUE(reader.stream.IsDamaged());
        EXPECT_EQ(reader.file.DamageText().rfind("chunk 'xdha': stored records that do not fit", 0), 0u)
            << reader.file.DamageText();
        EXPECT_EQ(loaded->GetCapacity(), 400);
        EXPECT_EQ(loaded->GetUsedCount(), 0);
        EXPECT_EQ(loaded->GetFirstFreeHint(), 0);
        EXPECT_FALSE(loaded->IsInUse(3));
        EXPECT_FALSE(loaded->IsInUse(7));
        std::vector<SEventLog::SEntry> announced = {{LE_HousePool, 400, 0, 0}};
        EXPECT_EQ(SEventLog::s_entries, announced);
        EXPECT_EQ(loaded->Allocate(), 0);
        // The records the refused load wrote are not left to the next list.
        loaded.reset();
        ExpectFreshListAllZero<CHouseList>();
    }
}

TEST_F(ObjectLists, CreaturesAndItemsAreCreatedOnlyInsideTheGridAndOffTheBorderRing)
{
    std::unique_ptr<CHumanList> humans(new CHumanList());
    std::unique_ptr<CAnimalList> animals(new CAnimalList());
    std::unique_ptr<CVehicleList> vehicles(new CVehicleList());
    std::unique_ptr<CMoveableItemList> items(new CMoveableItemList());
    // Nodes of the cells 0, 1 and 18, 19 lie on the ring; off the grid counts as border.
    for (CMapPos node : {CMapPos(0, 0), CMapPos(2, 10), CMapPos(10, 3), CMapPos(38, 10), CMapPos(10, 39),
                         CMapPos(-1, 10), CMapPos(40, 10), CMapPos(10, -2)})
    {
        SCOPED_TRACE(::testing::Message() << node.x << "," << node.y);
        EXPECT_EQ(humans->CreateHuman(0, 1, 5, node, 0, 0), -1);
        EXPECT_EQ(animals->CreateAnimal(20, 30, 49, node, 0, 0), -1);
        EXPECT_EQ(vehicles->CreateVehicle(0, 1, 1, node, 0), -1);
        EXPECT_EQ(items->CreateItem(1, node, -1), -1);
    }
    for (const CSlotPool* pool :
         {static_cast<const CSlotPool*>(humans.get()), static_cast<const CSlotPool*>(animals.get()),
          static_cast<const CSlotPool*>(vehicles.get()), static_cast<const CSlotPool*>(items.get()),
          static_cast<const CSlotPool*>(moveables.get())})
    {
        EXPECT_EQ(pool->GetUsedCount(), 0);
        EXPECT_EQ(pool->GetFirstFreeHint(), 0);
    }
    EXPECT_EQ(SEventLog::s_entries.size(), 3u); // the three pools announced, nothing else

    // The first node off the ring.
    EXPECT_EQ(humans->CreateHuman(0, 1, 5, CMapPos(4, 4), 0, 0), 0);
    EXPECT_EQ(items->CreateItem(1, CMapPos(35, 35), -1), 0);
}

TEST_F(ObjectLists, ARecordHoldsItsHeadAndItsMapMoveable)
{
    std::unique_ptr<CHumanList> humans(new CHumanList());
    std::unique_ptr<CMoveableItemList> items(new CMoveableItemList());
    int serialBefore = g_GameState.identity.objectSerial;
    int h = humans->CreateHuman(4, 2, 7, kInside, 0, 0);
    ASSERT_EQ(h, 0);
    const CHumanCreature& human = *GetHumanByIndex(h);
    EXPECT_EQ(human.used, 1);
    EXPECT_EQ(human.index, 0);
    EXPECT_EQ(human.serial, uint32_t(serialBefore + 1));
    EXPECT_EQ(human.player, 4);
    EXPECT_EQ(human.tribe, 2);
    EXPECT_EQ(human.job, 7);
    ASSERT_EQ(human.moveable, 0);
    const CMapMoveable& moveable = *GetMapMoveableByIndex(human.moveable);
    EXPECT_EQ(moveable.kind, MMK_Human);
    EXPECT_EQ(moveable.objectIndex, h);
    EXPECT_EQ(moveable.facing, 2);
    EXPECT_EQ(moveable.nextOnNode, -1);
    ASSERT_EQ(moveable.walkRequest, 0);
    EXPECT_EQ(GetWalkRequestByIndex(0)->used, 1);
    {
        // A fresh walk request: idle, radius 5, no guides and no owner; the rest zero.
        CWalkRequest expected{};
        expected.used = 1;
        auto* bytes = reinterpret_cast<uint8_t*>(&expected);
        Grundbau::GB_PutI32(bytes + 12, 5);
        for (int offset : {28, 36, 44})
            Grundbau::GB_PutI32(bytes + offset, -1);
        CWalkRequest fresh{};
        fresh.Reset();
        EXPECT_EQ(std::memcmp(&fresh, &expected, sizeof(expected)), 0);
    }

    int item = items->CreateItem(1, kInside, h);
    EXPECT_EQ(items->GetRecord(item)->moveable, 1);
    EXPECT_EQ(items->GetRecord(item)->carrier, h);
    EXPECT_EQ(GetMapMoveableByIndex(1)->kind, MMK_Item);

    // Deleting releases the moveable and its walk request.
    humans->DeleteHuman(h);
    items->DeleteItem(item);
    EXPECT_EQ(human.used, 0);
    EXPECT_EQ(moveables->GetUsedCount(), 0);
    EXPECT_EQ(walks->GetUsedCount(), 0);
    EXPECT_EQ(GetWalkRequestByIndex(0)->used, 0);
    // Deleting again does nothing.
    SEventLog::s_entries.clear();
    humans->DeleteHuman(h);
    EXPECT_TRUE(SEventLog::s_entries.empty());
}

TEST_F(ObjectLists, AFailedCreationGivesItsReservationBack)
{
    std::unique_ptr<CHumanList> humans(new CHumanList());
    // Every walk request taken: a map moveable cannot be made, so neither can a human.
    while (walks->AllocateWalkRequest() != -1)
    {
    }
    EXPECT_EQ(moveables->CreateMoveable(MMK_Animal, 3), -1);
    EXPECT_EQ(moveables->GetUsedCount(), 0);
    SEventLog::s_entries.clear();
    EXPECT_EQ(humans->CreateHuman(0, 1, 5, kInside, 0, 0), -1);
    EXPECT_EQ(humans->GetUsedCount(), 0);
    EXPECT_EQ(humans->GetFirstFreeHint(), 0);
    EXPECT_FALSE(humans->IsInUse(0));
    // A human without a moveable was never announced, so its removal is not either.
    EXPECT_TRUE(SEventLog::s_entries.empty());

    walks->FreeWalkRequest(1999);
    EXPECT_EQ(humans->CreateHuman(0, 1, 5, kInside, 0, 0), 0);
}

TEST_F(ObjectLists, AnItemListKnowsTheCarriersNoItemNames)
{
    std::unique_ptr<CMoveableItemList> items(new CMoveableItemList());
    // Carriers on both sides of both ends of the human indices; the list answers for those
    // outside them that they may hold items.
    const int carriers[] = {-2,
                            -1,
                            0,
                            1,
                            CHumanList::kCapacity - 2,
                            CHumanList::kCapacity - 1,
                            CHumanList::kCapacity,
                            CHumanList::kCapacity + 1};
    auto expectCarriers = [&](const char* when)
    {
        SCOPED_TRACE(when);
        const CMoveableItemList& list = *CMoveableItemList::GetInstance();
        for (int carrier : carriers)
        {
            bool held = carrier < 0 || carrier >= CHumanList::kCapacity;
            for (int i = 0; i < list.GetCapacity(); ++i)
                held |= list.IsInUse(i) && list.GetRecord(i)->carrier == carrier;
            EXPECT_EQ(list.MayCarry(carrier), held) << carrier;
        }
    };
    expectCarriers("empty");
    // Three items of each carrier, of two kinds.
    std::vector<int> made;
    for (int round = 0; round < 3; ++round)
        for (int carrier : carriers)
        {
            made.push_back(items->CreateItem(1 + round % 2, kInside, carrier));
            ASSERT_NE(made.back(), -1);
        }
    expectCarriers("created");
    // A carrier keeps its items until the last goes; a second delete of an item changes nothing.
    const size_t perRound = std::size(carriers);
    for (size_t i = 0; i < perRound; ++i)
    {
        items->DeleteItem(made[i]);
        items->DeleteItem(made[i]);
    }
    expectCarriers("one of three deleted");
    for (size_t i = perRound; i < 2 * perRound; ++i)
        items->DeleteItem(made[i]);
    expectCarriers("two of three deleted");
    for (size_t i = 2 * perRound; i < 3 * perRound; i += 2)
        items->DeleteItem(made[i]);
    expectCarriers("every other carrier's last deleted");
    // A failed creation counts nothing: with every walk request taken no moveable can be made.
    std::vector<int> taken;
    for (int walk = walks->AllocateWalkRequest(); walk != -1; walk = walks->AllocateWalkRequest())
        taken.push_back(walk);
    EXPECT_EQ(items->CreateItem(1, kInside, 0), -1);
    expectCarriers("after a failed creation");
    for (int walk : taken)
        walks->FreeWalkRequest(walk);
    // A load counts the items it reads, and a refused chunk leaves none.
    const std::string stored = SaveList(*items);
    items.release();
    {
        SChunkReader reader(stored);
        ASSERT_TRUE(reader.atChunk);
        items.reset(CMoveableItemList::Load(reader.stream));
        ASSERT_EQ(CMoveableItemList::GetInstance(), items.get());
    }
    expectCarriers("loaded");
    EXPECT_EQ(items->GetRecord(items->CreateItem(1, kInside, 0))->carrier, 0);
    EXPECT_TRUE(items->MayCarry(0));
    std::string damaged = stored;
    PutU32At(damaged, 8, 7);
    items.release();
    {
        SChunkReader reader(damaged);
        ASSERT_TRUE(reader.atChunk);
        items.reset(CMoveableItemList::Load(reader.stream));
    }
    EXPECT_EQ(items->GetUsedCount(), 0);
    expectCarriers("a chunk of another version");
}

TEST_F(ObjectLists, AFullAnimalPoolMakesRoomByDeletingTheFirstAnimalOfNature)
{
    std::unique_ptr<CAnimalList> animals(new CAnimalList());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(animals->CreateAnimal(i == 40 || i == 120 || i == 499 ? 20 : 3, 30, 49, kInside, 0, 0), i);
    // Nature itself gets no room.
    EXPECT_EQ(animals->CreateAnimal(20, 30, 49, kInside, 0, 0), -1);

    SEventLog::s_entries.clear();
    EXPECT_EQ(animals->CreateAnimal(2, 31, 48, kInside, 0, 0), 40);
    std::vector<SEventLog::SEntry> events = {{LE_Animal, 40, 0, 0}, {LE_Animal, 40, 1, 0}};
    EXPECT_EQ(SEventLog::s_entries, events);
    EXPECT_EQ(animals->GetRecord(40)->player, 2);
    EXPECT_EQ(animals->GetUsedCount(), 500);
    EXPECT_EQ(animals->CreateAnimal(2, 31, 48, kInside, 0, 0), 120);
    EXPECT_EQ(animals->CreateAnimal(2, 31, 48, kInside, 0, 0), 499);
    // No animal of nature left.
    EXPECT_EQ(animals->CreateAnimal(2, 31, 48, kInside, 0, 0), -1);
    EXPECT_EQ(animals->GetUsedCount(), 500);
}

TEST_F(ObjectLists, CreationAndDeletionAreAnnouncedInTheirOrder)
{
    std::unique_ptr<CGuideList> guides(new CGuideList());
    std::unique_ptr<CHumanList> humans(new CHumanList());
    std::unique_ptr<CMoveableItemList> items(new CMoveableItemList());
    struct SSeen
    {
        bool recordUsed;
        int poolCount;
    };
    std::vector<SSeen> seen;
    SEventLog::s_probe = [&](int event, int a, int)
    {
        if (event != LE_Guide && event != LE_Human)
            return;
        const CSlotPool* pool = event == LE_Guide ? static_cast<const CSlotPool*>(guides.get())
                                                  : static_cast<const CSlotPool*>(humans.get());
        seen.push_back({pool->IsInUse(a) || (event == LE_Human && GetHumanByIndex(a)->used), pool->GetUsedCount()});
    };
    // A guide stands on a walkable node.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkDirections = 0x3F;
    SEventLog::s_entries.clear();
    int guide = guides->CreateGuide(1, kInside);
    int human = humans->CreateHuman(1, 2, 5, kInside, 0, 0);
    int item = items->CreateItem(1, kInside, human);
    guides->DeleteGuide(guide);
    humans->DeleteHuman(human);
    items->DeleteItem(item);
    SEventLog::s_probe = nullptr;
    std::vector<SEventLog::SEntry> events = {
        {LE_Guide, 0, 1, 0}, {LE_Human, 0, 1, 0}, {LE_Guide, 0, 0, 0}, {LE_Human, 0, 0, 0}};
    EXPECT_EQ(SEventLog::s_entries, events);
    ASSERT_EQ(seen.size(), 4u);
    // Created records are announced once in use.
    EXPECT_TRUE(seen[0].recordUsed && seen[0].poolCount == 1);
    EXPECT_TRUE(seen[1].recordUsed && seen[1].poolCount == 1);
    // A guide (as a house) is announced before its slot is freed; a creature after, but before it is destroyed.
    EXPECT_TRUE(seen[2].recordUsed && seen[2].poolCount == 1);
    EXPECT_TRUE(seen[3].recordUsed && seen[3].poolCount == 0);
}

TEST_F(ObjectLists, PoolsAreAnnouncedWhenBuiltLoadedAndDestroyed)
{
    SEventLog::s_entries.clear();
    std::string stored;
    {
        CVehicleList vehicles;
        stored = SaveList(vehicles);
    }
    SChunkReader reader(stored);
    delete CVehicleList::Load(reader.stream);
    std::vector<SEventLog::SEntry> events = {
        {LE_VehiclePool, 200, 0, 0}, {LE_VehiclePool, 0, 0, 0}, {LE_VehiclePool, 200, 0, 0}, {LE_VehiclePool, 0, 0, 0}};
    EXPECT_EQ(SEventLog::s_entries, events);
}

TEST_F(ObjectLists, TheSessionPoolIsClearedWhenItGoes)
{
    auto* session = new CSessionSlotPool();
    for (int i = 0; i < 3; ++i)
        session->GetRecord(session->Allocate())->used = 1;
    session->ClearAll();
    EXPECT_EQ(session->GetUsedCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session->GetRecord(i)->used, 0);
    delete session;
    EXPECT_EQ(CSessionSlotPool::GetInstance(), nullptr);
}
