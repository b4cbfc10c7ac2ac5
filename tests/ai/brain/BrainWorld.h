// The AI world on the demo root's static data (house, good and weapon types), with helpers for
// the brain and its military module: humans of a player, the brain's stored bytes, the sector
// counts that threat reads and the orders a human has been given.
#pragma once

#include "AIFixture.h"
#include "CurrentFolder.h"

#include "ai/brain/AIBrain.h"
#include "ai/military/AIMilitary.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/mapdata/SectorMap.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"

#include <string>

namespace AITest
{

// The demo root is the current folder before the game of the world reads its data.
struct SDemoRootFolder
{
    CCurrentFolder root{DEMO_ROOT_DIR};
};

class BrainWorld : private SDemoRootFolder, public AIWorld
{
protected:
    // Every node may be walked in all six directions.
    void SetUp() override
    {
        AIWorld::SetUp();
        for (int i = 0; i < NJ7Logic::g_LogicMapData.nodeCount; ++i)
            NJ7Logic::g_LogicMapData.nodes[i].walkDirections = 0x3F;
    }

    static NJ7AI::CAIBrain& Brain(int p) { return *Manager().GetBrain(p); }
    static NJ7Logic::CHumanCreature& Human(int index) { return *NJ7Logic::FindHuman(index); }
    static int AddHuman(int player, int job, int x, int y)
    {
        const int index = NJ7Logic::CreateHuman(player, 1, job, NJ7Logic::CMapPos(x, y), 0, 0);
        EXPECT_GE(index, 0);
        return index;
    }
    static void MoveHuman(int index, int x, int y)
    {
        NJ7Logic::GetMapMoveableByIndex(Human(index).moveable)->PlaceOnNode(NJ7Logic::CMapPos(x, y));
    }
    static int CountHumans(int player, int job = -1)
    {
        int n = 0;
        NJ7Logic::CHumanIterator it;
        for (int i = it.StartPlayer(player); i >= 0; i = it.Next())
            n += job < 0 || NJ7Logic::FindHuman(i)->job == job;
        return n;
    }
    static std::string BrainBytes(int p)
    {
        static uint8_t bytes[NJ7AI::CAIBrain::kStoredSize];
        Brain(p).Write(bytes);
        return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    // Writes the brain, reads the bytes into a fresh brain and writes that again.
    static void ExpectBrainRoundTrip(int p)
    {
        static uint8_t bytes[NJ7AI::CAIBrain::kStoredSize];
        static uint8_t again[NJ7AI::CAIBrain::kStoredSize];
        Brain(p).Write(bytes);
        NJ7AI::CAIBrain copy;
        ASSERT_TRUE(copy.Read(bytes, p));
        copy.Write(again);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)),
                  std::string(reinterpret_cast<const char*>(again), sizeof(again)));
    }
    // The count of an object list of a player in the sector cell of the node.
    static int32_t& SectorCount(int x, int y, int player, int list)
    {
        NJ7Creatures::CSectorCoord at;
        at.Set(x, y);
        return NJ7Creatures::CCreatureSectorMap::Get()->GetCell(at)->lists[player][list].count;
    }
    static bool HasOrder(const NJ7Logic::CHumanCreature& human, int code)
    {
        return NJ7Creatures::HasCommandQueued(human, code);
    }
    // The first argument of the order as the command slots keep it.
    static int OrderArgument(const NJ7Logic::CHumanCreature& human, int code)
    {
        return human.commands[code - 2].values[2];
    }
    // Runs the brain's first turn (turn 1: none of the cadences of even or fifth turns).
    static void FirstTurn(int p)
    {
        ASSERT_TRUE(Brain(p).IsEnabled());
        Brain(p).Update(1);
        ASSERT_EQ(Brain(p).Image().firstTurnPending, 0);
    }
};

} // namespace AITest
