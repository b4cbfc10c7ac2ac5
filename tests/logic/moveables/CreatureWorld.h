// A running game whose nodes all belong to one land region, with a sector map that keeps its
// object lists (the minimal one keeps none), a few tribes, jobs and animal types, and a log of
// the creature events in the order they are sent.
#pragma once

#include "logic/Game.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"
#include "logic/stream/ChunkStream.h"
#include "logic/vehicles/VehicleCreature.h"

#include "CreatureMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace CreatureTest
{

// A sector map that keeps its lists and stores them raw in its chunk.
class CListSectorMap : public NJ7Logic::CSectorMap
{
public:
    // Takes the sector grid as it is at construction and does not follow later changes of size. A
    // list starts with first = -1 and count 0, which means empty.
    CListSectorMap()
        : m_columns(NJ7Logic::GetSectorColumns()), m_rows(NJ7Logic::GetSectorRows()),
          m_lists(size_t(m_columns) * size_t(m_rows) * NJ7Logic::kSectorPlayerSlotCount * NJ7Logic::kSectorObjectLists,
                  NJ7Logic::SSectorObjectList{-1, 0})
    {
    }
    // Answers null for anything out of range, so callers have to test the result as ListOf does.
    NJ7Logic::SSectorObjectList* GetObjectList(int x, int y, int player, int list) override
    {
        using namespace NJ7Logic;
        if (x < 0 || y < 0 || x >= m_columns || y >= m_rows || player < 0 || player >= kSectorPlayerSlotCount ||
            list < 0 || list >= kSectorObjectLists)
            return nullptr;
        // Lists lie by row, column, player slot and list kind. In a grid of 4 columns, sector (1,
        // 2) is cell 2 * 4 + 1 = 9, and player 2 starts at (9 * kSectorPlayerSlotCount + 2) *
        // kSectorObjectLists. The range test above matters because a list number one too high
        // would land in the next player's lists.
        return &m_lists[((size_t(y) * m_columns + x) * kSectorPlayerSlotCount + player) * kSectorObjectLists + list];
    }
    void Save(NJ7Logic::CChunkStream& stream) override
    {
        stream.BeginChunk(Grundbau::GB_Tag("saam"), kChunkVersion);
        stream.WriteBytes(m_lists.data(), int(m_lists.size() * sizeof(m_lists[0])));
        stream.EndChunk();
    }
    void Load(NJ7Logic::CChunkStream& stream) override
    {
        // Raw data fits only a grid of exactly the same size. With another length the chunk is
        // skipped as a whole, which leaves the lists as they were and the stream ready for what
        // follows.
        if (stream.GetLength() == m_lists.size() * sizeof(m_lists[0]))
            stream.ReadBytes(m_lists.data(), int(m_lists.size() * sizeof(m_lists[0])));
        else
            stream.SkipChunk();
    }
    // Handed to SetFactory as a plain function pointer; the object is allocated with new and the
    // caller takes it over.
    static NJ7Logic::CSectorMap* Make() { return new CListSectorMap(); }

private:
    // Must stay declared before m_lists: members are initialised in this order and the vector's
    // size is computed from both.
    int m_columns, m_rows;
    std::vector<NJ7Logic::SSectorObjectList> m_lists;
};

struct SEvent
{
    int event, a, b, c;
    // Lets a test compare the whole log with an expected vector of events.
    bool operator==(const SEvent& o) const { return event == o.event && a == o.a && b == o.b && c == o.c; }
};
// One log for the whole program, so SetUp clears it for each test.
inline std::vector<SEvent> g_events;
// Leaves out the second argument, so logged events cannot be told apart by it.
inline bool RecordEvent(int event, int, int a, int b, int c)
{
    g_events.push_back({event, a, b, c});
    return true;
}

enum : int
{
    kTribe = 1,
    kAnimalType = 30,
    kAggressiveType = 31,
    kWaterRegion = 2
};

class CreatureWorld : public ::testing::Test
{
protected:
    static constexpr int kCells = 40; // 80 x 80 nodes, 4 x 4 sectors

    void SetUp() override
    {
        using namespace NJ7Logic;
        // Has to precede CreateGame, so that the game is built with the list-keeping sector map.
        CSectorMap::SetFactory(&CListSectorMap::Make);
        m_game.CreateGame(m_cells, m_cells, false, nullptr);
        LogicTest::MarkAllNodesLand();
        // The table starts at kAnimalTribeFirst, so a type number must be reduced by it before
        // indexing.
        SAnimalTypeData& animal = g_pAnimalTypes[kAnimalType - kAnimalTribeFirst];
        animal.moveSpeed = 4;
        animal.babyHitPoints = 50;
        animal.adultHitPoints = 120;
        animal.maximumCadaverSize = 7;
        g_pAnimalTypes[kAggressiveType - kAnimalTribeFirst].aggressive = 1;
        g_pAnimalTypes[kAggressiveType - kAnimalTribeFirst].moveSpeed = 8;
        for (int type = 1; type < kVehicleTypeCount; ++type)
        {
            SVehicleTypeData& vehicle = g_pVehicleTypes[type];
            vehicle.passengerSlots = 3;
            vehicle.passengerVector[0] = 0;
            vehicle.passengerVector[1] = 2;
            vehicle.stockSlots = 10;
            vehicle.logicSize = 1;
            // Goods 1 to 5 get cargo slots 0 to 4, and any other good gets -1.
            for (int good = 0; good < kGoodTypeCount; ++good)
                vehicle.cargoSlotOfGood[good] = good >= 1 && good <= 5 ? good - 1 : -1;
        }
        for (int event : {LE_Human, LE_Animal, LE_Vehicle, LE_HumanJobChanged, LE_HumanArmorChanged,
                          LE_HumanGoodChanged, LE_NodeEffect})
            SubscribeLogicEvent(event, &RecordEvent, 99, 1000);
        // Comes last, so events sent while the world was being built do not show up in a test's
        // log.
        g_events.clear();
    }
    void TearDown() override
    {
        using namespace NJ7Logic;
        // Must name the same events, function and 99 as the subscription in SetUp; an event added
        // there belongs here too.
        for (int event : {LE_Human, LE_Animal, LE_Vehicle, LE_HumanJobChanged, LE_HumanArmorChanged,
                          LE_HumanGoodChanged, LE_NodeEffect})
            UnsubscribeLogicEvent(event, &RecordEvent, 99);
        m_game.DestroyGame();
        CSectorMap::SetFactory(nullptr);
    }

    static NJ7Logic::CHumanList& Humans() { return *NJ7Logic::CHumanList::GetInstance(); }
    static NJ7Logic::CVehicleList& Vehicles() { return *NJ7Logic::CVehicleList::GetInstance(); }
    static NJ7Logic::CAnimalList& Animals() { return *NJ7Logic::CAnimalList::GetInstance(); }
    static NJ7Logic::CHumanCreature& Human(int i) { return *NJ7Logic::GetHumanByIndex(i); }
    static NJ7Logic::CVehicleCreature& Vehicle(int i) { return *NJ7Logic::GetVehicleByIndex(i); }
    static NJ7Logic::CAnimalCreature& Animal(int i) { return *NJ7Logic::GetAnimalByIndex(i); }

    // Takes job before tribe, the reverse of CreateHuman, so that tribe can be left at its
    // default.
    int NewHuman(int player, int job, NJ7Logic::CMapPos at = {20, 20}, int tribe = kTribe)
    {
        return Humans().CreateHuman(player, tribe, job, at, 0, 0);
    }

    // The indices a sector list holds, head first.
    template <class TRecord>
    static std::vector<int> ListOf(int sx, int sy, int player, NJ7Logic::TSectorObjectList list, TRecord* (*get)(int))
    {
        std::vector<int> out;
        const NJ7Logic::SSectorObjectList* head = NJ7Logic::GetSectorObjectList({sx, sy}, player, list);
        // Follows sectorLink from the head. The limit of 3000 ends the walk if a broken chain
        // loops, and a sector without a list gives an empty result. An index in the chain must be
        // one that get can resolve, since its record is read at once.
        for (int i = head ? head->first : -1; i != -1 && out.size() < 3000; i = get(i)->sectorLink)
            out.push_back(i);
        return out;
    }

    // A variable rather than the constant itself, so a derived fixture can set another size before
    // SetUp reads it.
    int m_cells = kCells;
    NJ7Logic::CGame m_game;
};

} // namespace CreatureTest
