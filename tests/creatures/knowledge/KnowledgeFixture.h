// A running game on the demo data with the creature behaviour registered: 40 x 40 cells of
// meadow on one land region, the demo's house graphics, players 0 to 2 present for tribe 1 with
// empty allow tables (no house type allowed, so that none is unlocked unasked), and tribe 1's enable lists of the jobs
// the tests use emptied. The logic events of jobs, messages and carried goods and every game message sent are recorded.
#pragma once

#include "creatures/CreatureRegistration.h"
#include "creatures/knowledge/GameMessage.h"
#include "creatures/knowledge/Knowledge.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace KnowledgeTest
{

using namespace NJ7Logic;

// One logic event as the tests compare it: the event number and its last three arguments. The
// handler's second argument is not kept, so events that differ only there compare equal.
struct SEvent
{
    int event, a, b, c;
    bool operator==(const SEvent& o) const { return event == o.event && a == o.a && b == o.b && c == o.c; }
};
// Both recordings are global because the handlers that fill them are plain functions without
// access to the fixture. SetUp empties them, and a test clears them again when it wants to look at
// a single step.
inline std::vector<SEvent> g_events;
inline std::vector<NJ7Creatures::CGameMessage> g_messages;

inline bool RecordEvent(int event, int, int a, int b, int c)
{
    g_events.push_back({event, a, b, c});
    return true;
}
inline void RecordMessage(const NJ7Creatures::CGameMessage& message) { g_messages.push_back(message); }

constexpr int kTribe = 1;
constexpr int kMeadow = 1;

// The current folder while it lives.
class CFolder
{
public:
    // The old folder is read in the initializer list, before the body changes it; read any later,
    // it would be the new folder, and the destructor would return to the wrong place.
    explicit CFolder(const std::string& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

class KnowledgeWorld : public ::testing::Test
{
protected:
    // Jobs whose enable lists start empty.
    static constexpr int kQuietJobs[] = {5, 12, 13, 14, 15, 16, 24, 25, 26, 31, 32};

    void SetUp() override
    {
        NJ7Creatures::RegisterCreatureServices();
        m_game.CreateGame(40, 40, false, nullptr);
        // The cells are written straight into the map array, so whatever is derived from them has
        // to be recomputed before a test places humans or houses.
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(kMeadow), uint8_t(kMeadow), 100};
        NJ7Creatures::RecomputeAllDerivedData();
        AddDemoHouseGfxRecords(m_houseGfx);
        CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        for (int p = 0; p < 3; ++p)
        {
            SPlayerData& player = *players->GetPlayer(p);
            // Zeroing the whole record also empties the player's allow and enable tables. A job,
            // good or house a test does not allow itself is therefore forbidden, and nothing
            // counts as known at the start.
            std::memset(static_cast<void*>(&player), 0, sizeof(player));
            player.present = 1;
            player.type = PT_Human;
            player.tribe = kTribe;
            // Player 1, for instance, gets REL_Neutral, REL_Self, REL_Neutral towards players 0, 1
            // and 2; the relations to higher player numbers stay zero.
            for (int q = 0; q < 3; ++q)
                player.relations[q] = q == p ? REL_Self : REL_Neutral;
        }
        for (int job : kQuietJobs)
        {
            g_pTribeTypes[kTribe].jobs[job] = {};
            g_pJobTypes[job].mustHaveWorkHouse = g_pJobTypes[job].mustHaveFinishedWorkHouse = 0;
        }
        // With all needs emptied, a human lacks experience only where a test writes a need of its
        // own, such as the 100 points for job 13.
        for (STribeNeed& need : g_pTribeTypes[kTribe].needForJob)
            need = {};
        for (STribeNeed& need : g_pTribeTypes[kTribe].needForGood)
            need = {};
        for (STribeNeed& need : g_pTribeTypes[kTribe].needForHouse)
            need = {};
        for (STribeNeed& need : g_pTribeTypes[kTribe].needForEquipment)
            need = {};
        for (STribeBuildBlock& needs : g_pTribeTypes[kTribe].houses)
            needs = {};
        // TearDown has to pass the same handler and the same 77 to take these subscriptions back.
        for (int event : {LE_HumanJobChanged, LE_PlayerMessage, LE_HumanGoodChanged})
            SubscribeLogicEvent(event, &RecordEvent, 77, 1000);
        NJ7Creatures::SetGameMessageSink(&RecordMessage);
        // Cleared last, so that nothing recorded while the world was being set up reaches the
        // test's counts.
        g_events.clear();
        g_messages.clear();
    }
    void TearDown() override
    {
        // The sink and the handlers are detached before the game goes, so its destruction records
        // nothing and no handler stays subscribed for the next test.
        NJ7Creatures::SetGameMessageSink(nullptr);
        for (int event : {LE_HumanJobChanged, LE_PlayerMessage, LE_HumanGoodChanged})
            UnsubscribeLogicEvent(event, &RecordEvent, 77);
        m_game.DestroyGame();
    }

    static SPlayerData& Player(int p) { return *CPlayerDataManager::GetInstance()->GetPlayer(p); }
    static CHumanList& Humans() { return *CHumanList::GetInstance(); }
    // The record is dereferenced unchecked: the index must name a human of the current game. Tests
    // that load a save call this again afterwards instead of keeping the reference.
    static CHumanCreature& Human(int i) { return *Humans().GetRecord(i); }
    static STribeJobBlock& JobBlock(int job) { return g_pTribeTypes[kTribe].jobs[job]; }
    // A failed creation is only reported with EXPECT, because the fatal ASSERT macros cannot be
    // used in a function that returns a value. The caller then goes on with the negative index.
    int NewHuman(int player, int job, CMapPos at = {30, 30})
    {
        const int index = Humans().CreateHuman(player, kTribe, job, at, 0, 0);
        EXPECT_GE(index, 0);
        return index;
    }
    static void SetJob(int human, int job) { GetCreatureBehaviour().SetJob(Human(human), job); }

    // Every sector list of every player slot holds live humans of its owner in the list their job
    // belongs to, each once, and its count is the number it holds; "" when that is so.
    static std::string CheckHumanSectorLists()
    {
        // Works in two passes: the first walks the lists and counts in "seen" how often each human
        // is met, the second compares that with where the human stands. Faults are collected
        // rather than stopping at the first, so one failure message shows them all.
        std::string faults;
        std::vector<int> seen(size_t(Humans().GetCapacity()), 0);
        for (int y = 0; y < GetSectorRows(); ++y)
            for (int x = 0; x < GetSectorColumns(); ++x)
                for (int player = 0; player < kSectorPlayerSlotCount; ++player)
                    for (TSectorObjectList which : {SOL_Humans, SOL_Fighters})
                    {
                        const SSectorObjectList* list = GetSectorObjectList({x, y}, player, which);
                        if (!list)
                            continue;
                        int count = 0;
                        // The bound on count ends the walk even if the links form a ring; the ring
                        // then shows up as a differing count and as humans listed more than once.
                        for (int i = list->first; i != -1 && count <= Humans().GetCapacity(); ++count)
                        {
                            // The range is tested before IsInUse, so a wild link is never used as
                            // an index. The walk of this list ends here, since a free slot has no
                            // link worth following.
                            if (i < 0 || i >= Humans().GetCapacity() || !Humans().IsInUse(i))
                            {
                                faults += "a list names a free slot " + std::to_string(i) + "; ";
                                break;
                            }
                            const CHumanCreature& human = Human(i);
                            const CMapMoveable* entry = human.GetMoveable();
                            // The owner and the kind of list must both fit: a fighter of player 0
                            // belongs in player 0's SOL_Fighters list and in no other.
                            if (human.player != player || human.IsFighter() != (which == SOL_Fighters))
                                faults += "human " + std::to_string(i) + " in another's list; ";
                            if (!entry || !entry->IsPlaced() || entry->sectorX != x || entry->sectorY != y)
                                faults += "human " + std::to_string(i) + " listed away from its sector; ";
                            // A human in the wrong list is still counted and its link followed, so
                            // that one misplaced entry does not hide the rest of the chain.
                            ++seen[size_t(i)];
                            i = human.sectorLink;
                        }
                        if (count != list->count)
                            faults += "a count differs; ";
                    }
        for (int i = 0; i < Humans().GetCapacity(); ++i)
        {
            // This pass finds what the walk cannot: a placed human that is in no list (0 times
            // where 1 is expected). Free slots and humans not placed on the map must not have been
            // met at all.
            const CMapMoveable* entry = Humans().IsInUse(i) ? Human(i).GetMoveable() : nullptr;
            const int expected = entry && entry->IsPlaced() ? 1 : 0;
            if (seen[size_t(i)] != expected)
                faults += "human " + std::to_string(i) + " listed " + std::to_string(seen[size_t(i)]) + " times; ";
        }
        return faults;
    }

    // Members are built in this order and destroyed in reverse, so the demo folder is current
    // before the game and the graphics tables are built and until they are gone.
    CFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
};

} // namespace KnowledgeTest
