// The world of the job scenarios: the demo data on a meadow with the demo house graphics (some
// records given the logic house types of the work houses the scenarios need), landscape
// graphics that can be worked from the node beside them, and a per-tick job loop over the
// walk driver: a finished walk returns the human to its job, a work animation ends after its
// length with the effect of its events (pick up, pile up, produce, harvest, cultivate, plant),
// and the job steps run. It keeps a ledger of what the rules made and used up, so that the
// goods on the map can be checked against it on every tick.
#pragma once

#include "../../logic/CurrentFolder.h"
#include "../MeadowWorld.h"
#include "../TickDriver.h"
#include "../WorkedLandscapeGfx.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/store/SaveGame.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace JobTest
{

using namespace NJ7Logic;

constexpr int kMeadow = 1;

// The demo house records the scenarios give other logic house types.
constexpr int kMill = DemoHouseGfx::kStatue;         // logic type 20: wheat in, flour out
constexpr int kForester = DemoHouseGfx::kWatchtower; // logic type 18: wood out
constexpr int kBreeder = DemoHouseGfx::kSchool;      // logic type 17: sheep and cattle kept
constexpr int kHunter = DemoHouseGfx::kTradingPost;  // logic type 24
constexpr int kFishery = DemoHouseGfx::kFortress;    // logic type 25 (its first size)
constexpr int kStage = DemoHouseGfx::kBarracks;      // logic type 35: jesters work there (its first size)
constexpr int kShipSite = DemoHouseGfx::kFarm;       // logic type 42: a ship is built there

// While it lives, the tribe's job may work on the good (the demo data's tables do not let every
// job work on every good its steps know); the data is loaded with the world.
class CJobGoodEnabled
{
public:
    CJobGoodEnabled(int job, int good) : m_job(job), m_block(g_pTribeTypes[1].jobs[job])
    {
        STribeJobBlock& block = g_pTribeTypes[1].jobs[job];
        if (block.enabledGoodCount >= 0 && block.enabledGoodCount < kTribeListLimit)
            block.enabledGoods[block.enabledGoodCount++] = good;
    }
    ~CJobGoodEnabled() { g_pTribeTypes[1].jobs[m_job] = m_block; }

private:
    int m_job;
    STribeJobBlock m_block;
};

class CJobWorld
{
public:
    explicit CJobWorld(int cells = 40)
    {
        NJ7Creatures::RegisterCreatureServices();
        g_GameState.identity.random.SetSeed(4711);
        m_game.CreateGame(cells, cells, false, nullptr);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(kMeadow), uint8_t(kMeadow), 100};
        NJ7Creatures::RecomputeAllDerivedData();
        AddDemoHouseGfxRecords(m_houseGfx);
        m_houseGfx.Record(kMill).logicTypes[0] = 20;
        m_houseGfx.Record(kForester).logicTypes[0] = 18;
        m_houseGfx.Record(kBreeder).logicTypes[0] = 17;
        m_houseGfx.Record(kHunter).logicTypes[0] = 24;
        m_houseGfx.Record(kFishery).logicTypes[0] = 25;
        m_houseGfx.Record(kShipSite).logicTypes[0] = 42;
        m_houseGfx.Record(kStage).logicTypes[0] = 35;
        CreatureTest::MakePlayersPresent({0});
        SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
        player.type = 1;
        player.relations[0] = 4;
    }

    static int House(int gfx, int x, int y, bool finished = true)
    {
        return CreateHouse(0, gfx, 0, CMapPos(x, y), finished, 0);
    }
    static CHouse& HouseAt(int index) { return *FindHouse(index); }
    static CHumanCreature& H(int index) { return *FindHuman(index); }
    static int Incoming(int house, int good)
    {
        const CHouse& record = HouseAt(house);
        const int slot = record.GetStockSlot(good);
        return slot >= 0 ? record.incoming[slot] : 0;
    }
    static int Stock(int house, int good) { return HouseAt(house).GetStock(good, false); }
    static void SetStock(int house, int good, int amount)
    {
        CHouse& record = HouseAt(house);
        const int slot = record.GetStockSlot(good);
        ASSERT_GE(slot, 0) << good;
        record.stock[slot] = amount;
    }

    // A worker of the job at the house, posted at its door, working on the good; the house takes
    // it as a member unless told otherwise.
    int Worker(int job, int house, int good, const CMapPos& at, bool member = true)
    {
        const int human = CreateHuman(0, 1, job, at, 0, 0);
        EXPECT_GE(human, 0);
        if (human < 0)
            return -1;
        CHumanCreature& h = H(human);
        if (house >= 0)
        {
            EXPECT_TRUE(!member || HouseAt(house).AddMember(human, HR_Worker));
            h.SetWorkHouse(house);
            h.targetCell = HouseAt(house).door;
        }
        else
            h.targetCell = at;
        h.currentGood = good;
        h.activity = NJ7Creatures::HA_ExecuteJob;
        h.activityStatus = NJ7Creatures::TS_NeedToStart;
        h.behaviourFlags |= NJ7Creatures::kNoNeedsFlag;
        m_workers.push_back(human);
        return human;
    }

    // A landscape graphic of the type, blocking its node and worked from the node to its right.
    int LandscapeGfx(int type) { return m_worked.For(type); }
    // The good can lie on the ground: its pile landscape gets a graphic.
    void LinkPile(int good) { m_worked.LinkPile(good); }
    bool PlaceLandscape(const CMapPos& node, int type, int value)
    {
        const int gfx = LandscapeGfx(type);
        CMapChangeBatch::Begin();
        const bool placed = CLogicMap::PlaceLandscape(node, type, value, gfx, false, -1);
        CMapChangeBatch::End();
        return placed;
    }
    static int LandscapeAt(const CMapPos& node)
    {
        const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
        return record && record->kind == NK_Landscape ? record->LandscapeType() : 0;
    }
    static int ValueAt(const CMapPos& node)
    {
        const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
        return record && record->kind == NK_Landscape ? record->Valency() : 0;
    }
    // Sets the landscape's value, removing it at 0.
    void SetValue(const CMapPos& node, int type, int value)
    {
        CMapChangeBatch::Begin();
        CLogicMap::RemoveLandscape(node);
        if (value > 0)
            CLogicMap::PlaceLandscape(node, type, value, LandscapeGfx(type), true, -1);
        CMapChangeBatch::End();
    }

    // ---- the per-tick loop

    struct SEvent
    {
        int tick;
        int human;
        int action; // the atomic action that ended, or -1 for a failure with its reason
        int value;
    };

    virtual ~CJobWorld() = default;

    virtual void Tick()
    {
        ++m_tick;
        m_driver.Tick();
        for (const int human : m_workers)
            if (CHumanCreature* h = FindHuman(human))
                Step(*h);
    }
    void Run(int ticks)
    {
        for (int t = 0; t < ticks; ++t)
            Tick();
    }
    // Ticks until the predicate holds, at most the limit; whether it held.
    template <class F>
    bool RunUntil(int maxTicks, F&& done)
    {
        for (int t = 0; t < maxTicks; ++t)
        {
            if (done())
                return true;
            Tick();
        }
        return done();
    }

    const std::vector<SEvent>& Events() const { return m_events; }
    int CountEnded(int human, int action) const
    {
        int n = 0;
        for (const SEvent& e : m_events)
            n += e.human == human && e.action == action;
        return n;
    }
    int CountFailures(int human) const { return CountEnded(human, -1); }
    int LastFailureReason(int human) const
    {
        for (auto e = m_events.rbegin(); e != m_events.rend(); ++e)
            if (e->human == human && e->action == -1)
                return e->value;
        return -1;
    }
    int Tick_() const { return m_tick; }
    // A failed human is left to the driver's failure handling, which these scenarios do not
    // run: it gets its next step on the following tick.
    bool retryFailures = true;

    // ---- goods

    // Units of the good in house stocks, in hands, in vehicles and on the ground as piles.
    static int GoodsOnMap(int good)
    {
        int total = 0;
        CHouseList* houses = CHouseList::GetInstance();
        for (int i = 0; houses && i < houses->GetCapacity(); ++i)
            if (const CHouse* house = FindHouse(i))
                total += house->GetStock(good, false);
        CHumanList* humans = CHumanList::GetInstance();
        for (int i = 0; humans && i < humans->GetCapacity(); ++i)
            if (const CHumanCreature* human = FindHuman(i))
                total += human->carriedGood == good;
        // A vehicle's cargo by the slot the good has of its own.
        CVehicleList* vehicles = CVehicleList::GetInstance();
        for (int i = 0; vehicles && i < vehicles->GetCapacity(); ++i)
            if (const CVehicleCreature* vehicle = FindVehicle(i))
                if (const SVehicleTypeData* data = vehicle->GetTypeData(); data && good > 0 && good < kGoodTypeCount)
                    if (const int slot = data->cargoSlotOfGood[good]; slot >= 0 && slot < kVehicleCargoSlots)
                        total += vehicle->cargo[slot];
        const SGoodTypeData* type = good > 0 && good < kGoodTypeCount ? &g_pGoodTypes[good] : nullptr;
        for (int i = 0; type && type->landscapeType > 0 && i < g_LogicMapData.nodeCount; ++i)
        {
            const SLogicMapNode& node = g_LogicMapData.nodes[i];
            if (node.kind == NK_Landscape && node.LandscapeType() == type->landscapeType)
                total += node.Valency();
        }
        return total;
    }
    // What the rules made of the good minus what they used up.
    int Made(int good) const { return m_made[size_t(good)]; }
    // The goods on the map against the start and the ledger.
    void ExpectGoodsConserved(const std::array<int, kGoodTypeCount>& start, const char* where) const
    {
        for (int good = 1; good <= 55; ++good)
            EXPECT_EQ(GoodsOnMap(good), start[size_t(good)] + m_made[size_t(good)])
                << where << ": good " << good << " at tick " << m_tick;
    }
    static std::array<int, kGoodTypeCount> CountAllGoods()
    {
        std::array<int, kGoodTypeCount> counts{};
        for (int good = 1; good <= 55; ++good)
            counts[size_t(good)] = GoodsOnMap(good);
        return counts;
    }

    // Save, load and save again: the same bytes. The clocks are the caller's to fix.
    static void ExpectSaveLoadSaveSame(const TestSupport::CTempDir& dir, const char* name)
    {
        ASSERT_TRUE(WriteSaveFile(dir.Native("first.sav").c_str(), name, 1));
        const std::string saved = TestSupport::ReadNativeFile(dir.Native("first.sav"));
        ASSERT_FALSE(saved.empty()) << "the save lies where it is read";
        ASSERT_TRUE(ReadSaveFile(dir.Native("first.sav").c_str()));
        ASSERT_TRUE(WriteSaveFile(dir.Native("again.sav").c_str(), name, 1));
        EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved) << name;
    }

protected:
    static int AnimationLength(const CHumanCreature& h)
    {
        if (!g_pAtomicAnimations || h.animation < 0 || h.animation >= g_AtomicAnimationCount)
            return 1;
        return std::max(1, int(g_pAtomicAnimations[h.animation].length));
    }

    virtual void Step(CHumanCreature& h)
    {
        using namespace NJ7Creatures;
        if (h.activity == HA_Goto && (h.activityStatus == TS_Done || CanStartNewAction(h)))
        {
            h.activity = HA_ExecuteJob;
            h.activityStatus = TS_NeedToStart;
        }
        if (h.activity != HA_ExecuteJob)
            return;
        if (h.activityStatus == TS_Failed)
        {
            if (!retryFailures)
                return;
            h.activityStatus = TS_NeedToStart;
        }
        if (h.activityStatus == TS_Running && h.animationRunning)
        {
            if (int(++h.animationTime) < AnimationLength(h))
                return;
            const int action = h.atomicAction;
            ApplyEffect(h, action);
            h.animationRunning = 0;
            h.activityStatus = TS_Done;
            m_events.push_back({m_tick, h.index, action, 0});
            FinishJobStep(h);
            // The animation is over: nothing plays (a road or wall builder's atomic would still
            // count as work at its post).
            ClearAtomicAction(h);
        }
        // The driver runs a start routine a bounded number of times in one step.
        for (int n = 0; n < 8 && h.activity == HA_ExecuteJob && h.activityStatus == TS_NeedToStart; ++n)
            StartJobStep(h);
        if (h.activity == HA_ExecuteJob && h.activityStatus == TS_Failed)
            m_events.push_back({m_tick, h.index, -1, h.failureReason});
    }

    static bool IsHarvestAtomic(int action) { return action >= 24 && action <= 33; }

    void TakeFromTarget(CHumanCreature& h)
    {
        const int house = h.GetHouseAtOrderTarget();
        if (house != -1)
        {
            ASSERT_TRUE(HouseAt(house).AddStock(h.goodInUse, -1, false)) << "nothing to take";
        }
        else
        {
            const CMapPos node = h.GetOrderCell();
            const int type = LandscapeAt(node);
            ASSERT_NE(type, 0) << "no landscape to take from";
            SetValue(node, type, ValueAt(node) - 1);
            // A landscape that is not the good's pile gives a new unit.
            if (type != g_pGoodTypes[h.goodInUse].landscapeType)
                ++m_made[size_t(h.goodInUse)];
        }
        h.carriedGood = h.goodInUse;
        // What was fetched for the work house or the home is now brought there: the booking of
        // the fetch is the bring's.
        if (h.houseAction == NJ7Creatures::PA_FetchWork || h.houseAction == NJ7Creatures::PA_FetchHome)
            h.houseAction = NJ7Creatures::PA_Bring;
    }

    virtual void ApplyEffect(CHumanCreature& h, int action)
    {
        using namespace NJ7Creatures;
        const SGoodTypeData* type =
            h.currentGood > 0 && h.currentGood < kGoodTypeCount ? &g_pGoodTypes[h.currentGood] : nullptr;
        if (action == AA_Pickup || action == AA_FetchWater || action == AA_FetchHoney || IsHarvestAtomic(action))
        {
            // A grower's harvest takes the whole field.
            if (IsHarvestAtomic(action) && (h.job == 18 || h.job == 29))
            {
                const CMapPos node = h.GetOrderCell();
                SetValue(node, LandscapeAt(node), 0);
                ++m_made[size_t(h.goodInUse)];
                h.carriedGood = h.goodInUse;
                if (h.houseAction == PA_FetchWork)
                    h.houseAction = PA_Bring;
                return;
            }
            TakeFromTarget(h);
            return;
        }
        if (action == AA_Pileup)
        {
            const int good = h.carriedGood;
            const int house = h.GetHouseAtOrderTarget();
            if (house != -1)
                EXPECT_TRUE(HouseAt(house).AddStock(good, 1, true));
            else
            {
                const CMapPos node = h.GetOrderCell();
                const int pile = g_pGoodTypes[good].landscapeType;
                SetValue(node, pile, ValueAt(node) + 1);
            }
            GetCreatureBehaviour().FinishHouseAction(h);
            h.carriedGood = 0;
            return;
        }
        if (action == AA_BuildHouse)
        {
            // A step of the site up to what its material allows; the last one finishes it.
            CHouse* site = FindHouse(h.GetOrderHouse() != -1 ? h.GetOrderHouse() : h.workHouse.index);
            if (!site)
                return;
            site->buildProgress = std::min(site->buildProgress + 30, site->buildableProgress);
            if (site->buildProgress >= site->buildGoal && !site->IsMaterialMissing())
            {
                site->state = HS_Finished;
                site->SetFullHitPoints();
            }
            return;
        }
        if (action == AA_BuildRoad || action == AA_BuildWall)
        {
            // The carried material goes into the road or the wall, and the node leaves the plan.
            --m_made[size_t(h.carriedGood)];
            const CMapPos node = h.targetCell;
            if (action == AA_BuildRoad)
            {
                CMapChangeBatch::Begin();
                CLogicMap::SetRoad(node, true);
                CMapChangeBatch::End();
                CRoadPlanManager::GetInstance()->RemovePlannedNode(h.player, node);
            }
            else
                CWallPlanManager::GetInstance()->RemovePlannedNode(h.player, node);
            GetCreatureBehaviour().FinishHouseAction(h);
            h.carriedGood = 0;
            return;
        }
        if (action == AA_CastOutRod)
        {
            // A catch: one fish from the swarm near the water fished.
            ++m_made[size_t(h.goodInUse)];
            h.carriedGood = h.goodInUse;
            if (h.houseAction == PA_FetchWork)
                h.houseAction = PA_Bring;
            return;
        }
        if (type && action == type->atomicForProduction)
        {
            CHouse& work = *FindHouse(h.workHouse.index);
            for (int i = 0; i < type->distinctInputCount && i < kGoodProductionInputs; ++i)
            {
                EXPECT_TRUE(work.AddStock(type->distinctInputs[i], -type->distinctInputAmounts[i], false));
                m_made[size_t(type->distinctInputs[i])] -= type->distinctInputAmounts[i];
            }
            EXPECT_TRUE(work.AddStock(h.currentGood, 1, false));
            ++m_made[size_t(h.currentGood)];
            return;
        }
        if (type && action == type->atomicForCultivating)
        {
            const CMapPos node = h.GetOrderCell();
            SetValue(node, LandscapeAt(node), ValueAt(node) + 1);
            return;
        }
        if (type && action == type->atomicForPlanting)
            PlaceLandscape(h.GetOrderCell(), type->landscapeToHarvest, 1);
    }

    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
    CreatureTest::CWorkedLandscapeGfx m_worked{m_landscapes};
    CreatureTest::CTickDriver m_driver;
    std::vector<int> m_workers;
    std::vector<SEvent> m_events;
    std::array<int, kGoodTypeCount> m_made{};

private:
    int m_tick = 0;
};

} // namespace JobTest
