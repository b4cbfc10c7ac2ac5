// A human's behaviour step on any stored state: the input's bytes become the behaviour fields
// of a human in a small world (its activity and status, need, counters, pending goods action and
// good, both orders, both attack targets, atomic action and animation), checked as a load checks
// them, and the human then takes some steps of its state machine. Every step must return (the
// fuzzer's timeout catches one that does not) and leave an activity and a status in range.
#include "creatures/CreatureRegistration.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{

using namespace NJ7Logic;

constexpr int kHumans = 4;
constexpr int kSteps = 8;
constexpr int kJobs[kHumans] = {8, 5, 31, 7};

struct SWorld
{
    CGame* root = nullptr;
    int humans[kHumans] = {-1, -1, -1, -1};
    CMapPos places[kHumans];
};

SWorld& World()
{
    static SWorld world = []
    {
        SWorld made;
        // The static game data comes from the demo root.
        if (chdir(DEMO_ROOT_DIR) != 0)
            std::abort();
        NJ7Creatures::RegisterCreatureServices();
        made.root = new CGame();
        made.root->CreateGame(24, 24, false, nullptr);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {1, 1, 100};
        NJ7Creatures::RecomputeAllDerivedData();
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        for (int p = 0; p < 2; ++p)
        {
            SPlayerData& player = *players.GetPlayer(p);
            player.present = 1;
            player.type = 1 + p;
            player.tribe = 1;
            player.relations[p] = 4;
            player.relations[1 - p] = 3;
        }
        CreateHouse(0, 0, 0, CMapPos(10, 10), true, 0);
        CreateHouse(1, 2, 0, CMapPos(30, 30), true, 0);
        for (int h = 0; h < kHumans; ++h)
            made.places[h] = CMapPos(14 + 4 * h, 20);
        return made;
    }();
    return world;
}

// The next 32 bits of the input, zero once it is used up.
struct SReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int32_t Next()
    {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value |= uint32_t(at < size ? data[at++] : 0) << (8 * b);
        return int32_t(value);
    }
    // Small values most of the time, so that the tables' cases are reached.
    int32_t Small(int range)
    {
        const int32_t value = Next();
        return (value & 0x100) ? value : int32_t(uint32_t(value) % uint32_t(range));
    }
};

void Fill(CHumanCreature& human, SReader& in)
{
    human.activity = in.Small(32);
    human.activityStatus = in.Small(5);
    human.need = in.Small(6);
    human.failureReason = in.Small(17);
    human.participants = in.Small(12);
    human.idleCounter = in.Small(20);
    human.failCounter = in.Small(13);
    human.jobRetryCountdown = in.Small(12);
    human.houseAction = in.Small(8);
    human.goodInUse = in.Small(70);
    human.carriedGood = in.Small(70);
    human.currentCommand = in.Small(90);
    human.combatMode = in.Small(4);
    human.atomicAction = in.Small(93);
    human.animation = in.Small(200);
    human.animationRunning = uint8_t(in.Next() & 1);
    for (int32_t& level : human.needs)
        level = in.Small(10001);
    for (SHumanOrder* order : {&human.currentOrder, &human.pendingOrder})
    {
        order->kind = in.Small(10);
        order->targetCell.SetPacked(in.Next());
        order->secondCell.SetPacked(in.Next());
        order->expectedLandscape = in.Small(90);
        order->good = in.Small(70);
        order->objectIndex = in.Small(8);
        order->objectSerial = in.Small(8);
    }
    for (CObjectRef* target : {&human.attackTarget, &human.secondTarget})
    {
        target->kind = in.Small(8);
        target->index = in.Small(8);
        target->serial = in.Small(8);
    }
    human.targetCell.SetPacked(in.Next());
    human.bondPartner = in.Small(8) - 1;
    human.weapon = in.Small(24);
    human.behaviourFlags = uint32_t(in.Next());
    // What a load checks before the behaviour runs; the state machine checks the rest itself.
    human.CheckStoredLinks();
    const int32_t activity = in.Next(), status = in.Next();
    if (activity & 0x10000)
        human.activity = activity;
    if (status & 0x10000)
        human.activityStatus = status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SWorld& world = World();
    CHumanList& humans = *CHumanList::GetInstance();
    for (int h = 0; h < kHumans; ++h)
    {
        if (world.humans[h] >= 0)
            humans.DeleteHuman(world.humans[h]);
        world.humans[h] = CreateHuman(h == 3 ? 1 : 0, 1, kJobs[h], world.places[h], 0, 0);
    }
    SReader in{data, size};
    for (int h = 0; h < kHumans; ++h)
        if (CHumanCreature* human = FindHuman(world.humans[h]))
            Fill(*human, in);
    for (int step = 0; step < kSteps; ++step)
        for (int h = 0; h < kHumans; ++h)
            if (CHumanCreature* human = FindHuman(world.humans[h]))
            {
                NJ7Creatures::RunStateMachine(*human);
                if (human->activity < 0 || human->activity >= NJ7Creatures::HA_Count || human->activityStatus < 0 ||
                    human->activityStatus > NJ7Creatures::TS_Failed)
                    std::abort();
            }
    return 0;
}
