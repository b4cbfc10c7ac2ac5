// What a district builds and staffs: its main house, towers, producing houses and workers, the
// production count, the resource fields it relies on, the rubble it clears and the roads the
// brain plans; and the economy's tables from the demo's static data.
#include "BrainWorld.h"
#include "ChunkFiles.h"
#include "TickDriver.h"

#include "TestSupport.h"

#include "ai/brain/AIDistrict.h"
#include "ai/brain/AIDistrictGoods.h"
#include "ai/brain/AIEconomy.h"
#include "base/core/SystemClock.h"
#include "logic/core/GameClock.h"
#include "logic/houses/HouseList.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"
#include "logic/walls/PlanNodeRules.h"
#include "logic/walls/RoadPlanManager.h"
#include <fstream>
#include <iterator>

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kGatherer = 8;
constexpr int kWood = 5;
constexpr int kWoodcutterType = 13;

class AIDistrictBuildingTest : public BrainWorld
{
protected:
    void SetUp() override
    {
        BrainWorld::SetUp();
        NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0);
        for (int j = 0; j < NJ7Logic::kPlayerJobs; ++j)
            player.AllowedJob(1, j) = 1;
        for (int g = 0; g < NJ7Logic::kPlayerGoods; ++g)
            player.AllowedGood(1, g) = 1;
    }

    // Graphics of a storehouse (logic type 7) of one size, built of clay and stone.
    int AddStorehouseGfx()
    {
        const int index = m_houseGfx.AddRecord(1, 1);
        NJ7Logic::SGfxHouseLogic& logic = m_houseGfx.Record(index);
        m_houseGfx.SetBuildBlockArea(index, NJ7Logic::MakeHexagonArea(2));
        m_houseGfx.SetSizeAreas(index, 0, NJ7Logic::MakeHexagonArea(1), NJ7Logic::MakeHexagonArea(1));
        logic.logicTypes[0] = CAIDistrict::LT_MainHouse;
        logic.constructionGoods[0] = NJ7Logic::SConstructionGoods{2, {2, 3}};
        logic.doorPoints[0] = CMapPos(0, 2);
        logic.hitPoints[0] = 200;
        return index;
    }
    static int House(int gfx, int x, int y, bool finished = true)
    {
        const int h = NJ7Logic::CreateHouse(0, gfx, 0, CMapPos(x, y), finished, 0);
        EXPECT_GE(h, 0);
        return h;
    }
    static SAIDistrict& District(int slot) { return Brain(0).Image().districts.districts[slot]; }
    static CAIDistrict Run(int slot) { return CAIDistrict(Brain(0), District(slot)); }
    // The district has water, clay and stone at hand: every demo house can be built.
    static void Materials(int slot)
    {
        for (int g : {1, 2, 3})
            District(slot).goods[g].base = District(slot).goods[g].listed = 1;
    }
    static std::vector<int> HousesOfType(int type, int player = 0)
    {
        std::vector<int> found;
        NJ7Logic::CHouseIterator it;
        for (int h = it.StartPlayer(player); h >= 0; h = it.Next())
            if (NJ7Logic::GetHouseChecked(h)->logicType == type)
                found.push_back(h);
        return found;
    }
    static NJ7Logic::CHouse& HouseAt(int h) { return *NJ7Logic::GetHouseChecked(h); }
};

// The tables of the demo's static data: the gatherer collects the raw goods, each its own
// resource kind (wood needs 3 units on a node, stone 5, clay none); a house job's good is
// produced in the house type that employs it and outputs the good.
TEST_F(AIDistrictBuildingTest, EconomyReadsTheDemoJobsAndGoods)
{
    for (int x = 30; x < 36; ++x)
    {
        NJ7Logic::SLogicMapNode& node = NJ7Logic::CLogicMap::GetNode(CMapPos(x, 40));
        node.kind = NJ7Logic::NK_Landscape;
        node.data2 = 4; // trees
        node.data3 = uint8_t(x == 30 ? 2 : 5);
    }
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 30, 30);
    FirstTurn(0);
    CAIEconomy economy(Brain(0));
    const SAIEconomyImage& e = Brain(0).Image().economy;
    EXPECT_EQ(e.kindCount, 9);
    struct SCase
    {
        int good, minimum;
        bool field;
    };
    for (const SCase& c : {SCase{kWood, 3, true}, SCase{3, 5, false}, SCase{2, 0, false}, SCase{20, 0, false}})
    {
        const int k = economy.KindOfGood(c.good);
        ASSERT_GE(k, 0) << c.good;
        EXPECT_EQ(e.kinds[k].minimum, c.minimum) << c.good;
        EXPECT_EQ(e.sources[c.good].way, 1) << c.good;
        EXPECT_EQ(e.sources[c.good].job, kGatherer) << c.good;
        EXPECT_EQ(economy.HasField(c.good), c.field) << c.good;
    }
    EXPECT_EQ(e.kindOfLandscape[4], economy.KindOfGood(kWood));
    // The field lies on a tree with enough wood, not on the one with 2 units.
    CMapPos field;
    ASSERT_TRUE(economy.GetField(kWood, field));
    EXPECT_GE(field.x, 30);
    EXPECT_LE(NJ7Logic::GetMapDistance(field, CMapPos(33, 40)), 4);
    // Flour is the miller's, in the mill (type 20), on buildable ground; the bakery (type 21)
    // consumes it, the well (type 10) does not.
    EXPECT_EQ(e.sources[8].way, 4);
    EXPECT_EQ(e.sources[8].job, 11);
    EXPECT_EQ(e.sources[8].houseType, 20);
    EXPECT_EQ(e.sources[8].terrainTest, 1);
    EXPECT_EQ(e.productOfHouse[20], 8);
    EXPECT_TRUE(economy.IsConsumer(20, 21));
    EXPECT_FALSE(economy.IsConsumer(20, 10));
    ExpectBrainRoundTrip(0);
}

// A district without a main house places a storehouse site at its centre; the main district's
// first site gets its materials at once while the tick is below 300.
TEST_F(AIDistrictBuildingTest, MainHouseSiteAndItsStartMaterials)
{
    const int gfx = AddStorehouseGfx();
    House(NJ7Logic::DemoHouseGfx::kDwelling, 40, 40);
    FirstTurn(0);
    for (int tick : {299, 300})
    {
        for (int h : HousesOfType(CAIDistrict::LT_MainHouse))
            NJ7Logic::CHouseList::GetInstance()->RemoveHouse(h);
        District(0).build = SAIDistrictBuild{};
        SetTick(tick);
        Run(0).Update(2);
        const std::vector<int> sites = HousesOfType(CAIDistrict::LT_MainHouse);
        ASSERT_EQ(sites.size(), 1u) << tick;
        const NJ7Logic::CHouse& site = HouseAt(sites[0]);
        EXPECT_EQ(site.graphicsIndex, gfx);
        EXPECT_NE(site.state, NJ7Logic::HS_Finished);
        EXPECT_LT(NJ7Logic::GetMapDistance(site.position, Run(0).Centre()), District(0).radius);
        int delivered = 0;
        for (int i = 0; i < site.material.count; ++i)
            delivered += site.material.entries[i].good == 3 ? site.material.entries[i].delivered : 0;
        EXPECT_EQ(delivered, tick < 300 ? 1 : 0) << tick;
        EXPECT_TRUE(Run(0).IsConstructing());
        // While it is being built the turn ends there: no second site.
        Run(0).Update(4);
        EXPECT_EQ(HousesOfType(CAIDistrict::LT_MainHouse).size(), 1u);
    }
    ExpectBrainRoundTrip(0);
}

// Where no main house fits, the house nearest to the centre is demolished, one per district
// turn; with none left standing an outlying district is marked empty and dissolved. Without
// main-house graphics for the tribe no demolition could make room, and none happens.
TEST_F(AIDistrictBuildingTest, NoRoomForAMainHouseDemolishesTheNearest)
{
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 20, 20);
    const int near = House(NJ7Logic::DemoHouseGfx::kDwelling, 100, 100);
    const int far = House(NJ7Logic::DemoHouseGfx::kDwelling, 100, 112);
    FirstTurn(0);
    ASSERT_EQ(Brain(0).Image().districts.count, 2);
    const CMapPos centre = Run(1).Centre();
    ASSERT_LT(NJ7Logic::GetMapDistance(HouseAt(near).position, centre),
              NJ7Logic::GetMapDistance(HouseAt(far).position, centre));
    Run(1).Update(2);
    EXPECT_FALSE(HouseAt(near).demolished);
    EXPECT_FALSE(HouseAt(far).demolished);
    AddStorehouseGfx();
    District(1).planner.allowed[CAIDistrict::LT_MainHouse] = 0;
    Run(1).Update(2);
    EXPECT_TRUE(HouseAt(near).demolished);
    EXPECT_FALSE(HouseAt(far).demolished);
    District(1).planner.allowed[CAIDistrict::LT_MainHouse] = 0;
    Run(1).Update(4);
    EXPECT_TRUE(HouseAt(far).demolished);
    EXPECT_FALSE(District(1).planner.empty);
    District(1).planner.allowed[CAIDistrict::LT_MainHouse] = 0;
    Run(1).Update(6);
    EXPECT_TRUE(District(1).planner.empty);
    Brain(0).UpdateDistricts(8);
    EXPECT_EQ(Brain(0).Image().districts.count, 1);
    EXPECT_FALSE(District(1).used);
}

// With no tower within 20 of a house, a fortress site is placed near it; when the fortress
// cannot be placed, a watchtower is tried in the same step. A house within 20 of a tower node
// (the headquarters is one) gets none.
TEST_F(AIDistrictBuildingTest, TowerSiteNearAHouseWithoutTower)
{
    struct SCase
    {
        bool fortressAllowed;
        int expectedType;
    };
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 20, 20);
    const int close = House(NJ7Logic::DemoHouseGfx::kDwelling, 20, 34);
    const int dwelling = House(NJ7Logic::DemoHouseGfx::kDwelling, 40, 50);
    FirstTurn(0);
    Materials(0);
    for (const SCase& c : {SCase{true, CAIDistrict::LT_Fortress}, SCase{false, CAIDistrict::LT_Watchtower}})
    {
        for (int type : {CAIDistrict::LT_Fortress, CAIDistrict::LT_Watchtower})
            for (int h : HousesOfType(type))
                NJ7Logic::CHouseList::GetInstance()->RemoveHouse(h);
        CAIDistrict::InitPlanner(District(0));
        Run(0).ScanHouses();
        District(0).planner.allowed[CAIDistrict::LT_Fortress] = c.fortressAllowed;
        // The walk from the cursor: the first house after the headquarters is the dwelling
        // within 20 of it, which gets no tower.
        Run(0).PlaceTowers();
        EXPECT_EQ(District(0).build.towerCursor, close);
        EXPECT_FALSE(Run(0).IsConstructing());
        Run(0).PlaceTowers();
        EXPECT_EQ(District(0).build.towerCursor, dwelling);
        const std::vector<int> towers = HousesOfType(c.expectedType);
        ASSERT_EQ(towers.size(), 1u) << c.fortressAllowed;
        EXPECT_GT(NJ7Logic::GetMapDistance(HouseAt(towers[0]).position, CMapPos(20, 20)), CAIDistrict::kTowerReach);
        EXPECT_LE(NJ7Logic::GetMapDistance(HouseAt(towers[0]).position, HouseAt(dwelling).door),
                  CAIDistrict::kTowerReach);
        EXPECT_TRUE(Run(0).IsConstructing());
        ExpectBrainRoundTrip(0);
    }
}

// A worker's good lowers its request count only from the sixth productive pass on, one per
// pass, until no request is left; then the producer is released and the count starts at 0. A
// good whose source needs no worker lowers it in every pass in which its house stands.
TEST_F(AIDistrictBuildingTest, ProductionCountsFromTheSixthProductivePass)
{
    const int h = House(NJ7Logic::DemoHouseGfx::kWoodcutter, 60, 60);
    FirstTurn(0);
    SAIEconomyImage& e = Brain(0).Image().economy;
    e.sources[kWood] = SAIGoodSource{4, kGatherer, kWoodcutterType, 0, {}};
    e.sources[40] = SAIGoodSource{4, 0, kWoodcutterType, 0, {}};
    const int man = AddHuman(0, kGatherer, 60, 64);
    NJ7Logic::CHouse& house = HouseAt(h);
    NJ7Logic::CHumanCreature& worker = Human(man);
    worker.workHouse = NJ7Logic::SObjectLink{h, uint32_t(house.serial)};
    worker.currentGood = kWood;
    ASSERT_TRUE(house.AddMember(man, NJ7Logic::HR_Worker));
    ASSERT_TRUE(house.AddStock(kWood, 3, false));
    SAIDistrictGood& wood = District(0).goods[kWood];
    wood.requestCount = 2;
    SAIDistrictGood& other = District(0).goods[40];
    other.requestCount = 2;
    const uint32_t expected[] = {2, 2, 2, 2, 2, 1, 0, 0};
    for (int pass = 0; pass < 8; ++pass)
    {
        Run(0).ServeGoods();
        EXPECT_EQ(wood.requestCount, expected[pass]) << pass;
        EXPECT_EQ(wood.listed, pass == 5 || pass == 6) << pass;
        EXPECT_EQ(other.requestCount, uint32_t(std::max(0, 1 - pass))) << pass;
    }
    EXPECT_EQ(wood.workerIndex, -1);
    EXPECT_EQ(wood.houseIndex, -1);
    EXPECT_EQ(wood.productionCount, 0);
    EXPECT_FALSE(HasOrder(worker, 17));
    ExpectBrainRoundTrip(0);
}

// A producer house without a vacancy for the job dismisses one member of that job whom the
// brain has not employed (command 29); one whose members are all the brain's is passed over.
TEST_F(AIDistrictBuildingTest, FullProducerHouseDismissesAMemberTheBrainDidNotEmploy)
{
    const int h = House(NJ7Logic::DemoHouseGfx::kWoodcutter, 60, 60);
    FirstTurn(0);
    Brain(0).Image().economy.sources[kWood] = SAIGoodSource{4, kGatherer, kWoodcutterType, 0, {}};
    NJ7Logic::CHouse& house = HouseAt(h);
    const int a = AddHuman(0, kGatherer, 60, 64), b = AddHuman(0, kGatherer, 62, 64);
    for (int man : {a, b})
        ASSERT_TRUE(house.AddMember(man, NJ7Logic::HR_Worker));
    ASSERT_FALSE(house.NeedsWorkerOfJob(kGatherer));
    EXPECT_EQ(Run(0).FindProducerHouse(kWood), -2);
    EXPECT_TRUE(HasOrder(Human(a), 29));
    EXPECT_FALSE(HasOrder(Human(b), 29));
    // Both are the brain's producers of other goods: the house is passed over.
    District(0).goods[20].workerIndex = a;
    District(0).goods[21].workerIndex = b;
    EXPECT_EQ(Run(0).FindProducerHouse(kWood), -1);
    // A vacancy makes it the producer house.
    ASSERT_TRUE(house.RemoveMember(b, NJ7Logic::HR_Worker));
    EXPECT_EQ(Run(0).FindProducerHouse(kWood), h);
}

// Requests for a collected good whose field lies outside the circle make the district give it
// up; once a re-pick brings the field inside, the district takes the good back.
TEST_F(AIDistrictBuildingTest, CollectedGoodOutsideIsGivenUpAndTakenBack)
{
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 20, 20);
    FirstTurn(0);
    CAIEconomy economy(Brain(0));
    const int k = economy.KindOfGood(kWood);
    ASSERT_GE(k, 0);
    SAIResourceKind& kind = Brain(0).Image().economy.kinds[k];
    kind.hasField = 1;
    kind.field = SAINode{110, 110};
    SAIDistrictGood& wood = District(0).goods[kWood];
    wood.requestCount = 1;
    Run(0).UpdateGoods();
    EXPECT_EQ(wood.blocked, 1);
    EXPECT_EQ(wood.listed, 0);
    // Served by nobody yet; a pick inside the circle takes it back.
    kind.field = SAINode{30, 30};
    kind.picked = 1;
    Run(0).UpdateGoods();
    EXPECT_EQ(wood.blocked, 0);
    EXPECT_EQ(wood.served, 0);
    ExpectBrainRoundTrip(0);
}

// Chests within 19 rings of a district's houses are found; one on ring 20 is not. The rubble
// turn is every twelfth turn for every player.
TEST_F(AIDistrictBuildingTest, RubbleWithinNineteenRings)
{
    const int h = House(NJ7Logic::DemoHouseGfx::kHeadquarters, 40, 40);
    FirstTurn(0);
    const CMapPos at = HouseAt(h).position;
    struct SCase
    {
        int ring, type, found;
    };
    for (const SCase& c : {SCase{19, 85, 1}, SCase{20, 85, 0}, SCase{5, 86, 1}, SCase{5, 84, 0}})
    {
        CMapPos node = at;
        node.StepTimes(4, c.ring);
        NJ7Logic::SLogicMapNode& n = NJ7Logic::CLogicMap::GetNode(node);
        n.kind = NJ7Logic::NK_Landscape;
        n.data2 = uint8_t(c.type);
        EXPECT_EQ(Run(0).ClearRubble(), c.found) << c.ring << " " << c.type;
        n.kind = NJ7Logic::NK_None;
        n.data2 = 0;
    }
    for (int n : {0, 12, 24, 600})
        EXPECT_TRUE(CAIDistrict::IsRubbleTurn(n)) << n;
    for (int n : {2, 11, 13, 598})
        EXPECT_FALSE(CAIDistrict::IsRubbleTurn(n)) << n;
}

// An upgrade is recorded and blocks a second one while it runs; a house at its last size
// cannot be upgraded.
TEST_F(AIDistrictBuildingTest, UpgradeRecordBlocksASecondUpgrade)
{
    const int a = House(NJ7Logic::DemoHouseGfx::kDwelling, 40, 40);
    const int b = House(NJ7Logic::DemoHouseGfx::kDwelling, 40, 56);
    const int hq = House(NJ7Logic::DemoHouseGfx::kHeadquarters, 56, 40);
    FirstTurn(0);
    CAIDistrict district = Run(0);
    EXPECT_EQ(district.TryUpgrade(HouseAt(a)), -1); // water, clay and stone are not at hand
    Materials(0);
    EXPECT_EQ(district.TryUpgrade(HouseAt(a)), 1);
    EXPECT_NE(HouseAt(a).state, NJ7Logic::HS_Finished);
    EXPECT_EQ(District(0).build.upgradeHouse, a);
    EXPECT_EQ(District(0).build.targetSize, 1);
    EXPECT_EQ(district.TryUpgrade(HouseAt(b)), -2);
    EXPECT_EQ(district.TryUpgrade(HouseAt(hq)), 0);
    ExpectBrainRoundTrip(0);
}

// The road planner joins a producing house to the main houses within 20 of its door, through
// the brain's own walk; while the plan holds nodes it waits.
TEST_F(AIDistrictBuildingTest, RoadsFromAProducerToTheMainHouses)
{
    const int hq = House(NJ7Logic::DemoHouseGfx::kHeadquarters, 40, 40);
    const int producer = House(NJ7Logic::DemoHouseGfx::kWoodcutter, 40, 54);
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 90, 90); // beyond 20
    FirstTurn(0);
    // Roads are planned on explored land where the road plan's marker good could lie.
    NJ7Logic::CLogicMap::ExploreAll(0);
    NJ7Logic::CMinimalLandscapeGfxTable landscapes;
    NJ7Logic::SGoodTypeData& marker = NJ7Logic::g_pGoodTypes[NJ7Logic::kRoadPlanGood];
    const int pile = landscapes.AddRecord(marker.landscapeType, 10);
    landscapes.Record(pile).pileable = true;
    marker.landscapeGfx = pile;
    NJ7Logic::CRoadPlanManager& roads = *NJ7Logic::CRoadPlanManager::GetInstance();
    ASSERT_EQ(roads.GetPlayerList(0)->count, 0);
    Brain(0).PlanRoads();
    EXPECT_EQ(Brain(0).Image().roadHouse, producer);
    const NJ7Logic::SRoadPlanList& plan = *roads.GetPlayerList(0);
    ASSERT_GT(plan.count, 2) << plan.count;
    EXPECT_LE(NJ7Logic::GetMapDistance(CMapPos(plan.entries[0].x, plan.entries[0].y), HouseAt(producer).door), 1);
    const NJ7Logic::SPlannedNode& last = plan.entries[plan.count - 1];
    EXPECT_LE(NJ7Logic::GetMapDistance(CMapPos(last.x, last.y), HouseAt(hq).door), 1);
    for (int i = 0; i < plan.count; ++i)
        EXPECT_LT(NJ7Logic::GetMapDistance(CMapPos(plan.entries[i].x, plan.entries[i].y), CMapPos(60, 60)), 40);
    const int planned = plan.count;
    Brain(0).Image().roadHouse = -1;
    Brain(0).PlanRoads();
    EXPECT_EQ(Brain(0).Image().roadHouse, -1);
    EXPECT_EQ(plan.count, planned);
    ExpectBrainRoundTrip(0);
}

// Residents: a district without dwellings reports them all full; an unfinished one is not
// full, so no other dwelling is placed while it is built.
TEST_F(AIDistrictBuildingTest, ResidentsOfTheDistrictsDwellings)
{
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 40, 40);
    FirstTurn(0);
    EXPECT_EQ(Run(0).ManageResidents(), 0);
    const int site = House(NJ7Logic::DemoHouseGfx::kDwelling, 40, 56, false);
    EXPECT_EQ(Run(0).ManageResidents(), 1);
    Materials(0);
    Run(0).BuildDwelling();
    EXPECT_EQ(HousesOfType(2).size(), 1u);
    EXPECT_EQ(HousesOfType(2)[0], site);
}

// Two autonomous computer players, neutral at first, play nine game minutes on the meadow with
// the test driver: their districts place building sites (completed every minute here, as the
// builders would), staff and share goods, their military modules guard the districts, and
// player 0 turns hostile at the sixth visit that finds a soldier of player 1 in its district.
// Every order comes on the player's turn with a code the brain may give; the AI chunk saves,
// loads and saves again byte for byte every minute.
TEST_F(AIDistrictBuildingTest, TwoAutonomousPlayersBuildShareDefendAndOneTurnsHostile)
{
    AddStorehouseGfx();
    NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
    for (int p : {0, 1})
    {
        NJ7Logic::SPlayerData& data = *players.GetPlayer(p);
        for (int j = 0; j < NJ7Logic::kPlayerJobs; ++j)
            data.AllowedJob(1, j) = 1;
        for (int g = 0; g < NJ7Logic::kPlayerGoods; ++g)
            data.AllowedGood(1, g) = 1;
        data.relations[1 - p] = NJ7Logic::REL_Neutral;
    }
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 30, 30);
    House(NJ7Logic::DemoHouseGfx::kDwelling, 30, 100);
    ASSERT_GE(NJ7Logic::CreateHouse(1, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(96, 96), true, 0), 0);
    for (int i = 0; i < 6; ++i)
    {
        AddHuman(0, i % 3 == 2 ? 5 : 6, 24 + 2 * i, 40);
        AddHuman(1, i % 3 == 2 ? 5 : 6, 90 + 2 * i, 86);
    }
    const int trespasser = AddHuman(1, 31, 36, 44);
    std::vector<int> before;
    NJ7Logic::CHouseIterator houses;
    for (int h = houses.StartAll(); h >= 0; h = houses.Next())
        before.push_back(h);

    struct SSeen
    {
        int tick, player, human, code;
    };
    std::vector<SSeen> orders;
    CreatureTest::CTickDriver driver;
    int hostileAt = -1;
    constexpr int kMinutes = 9;
    for (int t = 0; t < kMinutes * 720; ++t)
    {
        SetTick(t);
        if (t % 720 == 0)
            NJ7Logic::CPlayerStatisticsManager::GetInstance()->Refresh();
        Manager().RunScheduler();
        // A tribe with water, clay and stone at hand in every district.
        for (int p : {0, 1})
            for (SAIDistrict& d : Brain(p).Image().districts.districts)
                if (d.used)
                    for (int g : {1, 2, 3})
                        d.goods[g].base = d.goods[g].listed = 1;
        driver.Tick();
        NJ7Logic::CHumanIterator humans;
        for (int h = humans.StartAll(); h >= 0; h = humans.Next())
        {
            NJ7Logic::CHumanCreature& human = *NJ7Logic::FindHuman(h);
            for (const NJ7Logic::SGameCommandRecord& slot : human.commands)
                if (slot.code)
                    orders.push_back(SSeen{t, human.player, h, slot.code});
            NJ7Logic::GetCreatureBehaviour().ClearCommands(human);
        }
        MoveHuman(trespasser, 36, 44);
        if (hostileAt < 0 && players.GetDiplomacy(0, 1) == NJ7Logic::REL_Enemy)
            hostileAt = t;
        if (t % 720 == 719)
        {
            // The builders' work: every site stands finished.
            for (int h = houses.StartAll(); h >= 0; h = houses.Next())
            {
                NJ7Logic::CHouse& house = HouseAt(h);
                if (house.state != NJ7Logic::HS_Finished)
                {
                    house.state = NJ7Logic::HS_Finished;
                    house.buildProgress = house.buildGoal;
                }
            }
            const std::string first =
                LogicTest::SaveChunks([](NJ7Logic::CChunkStream& stream) { Manager().Save(stream); });
            const std::string brain0 = BrainBytes(0), brain1 = BrainBytes(1);
            Manager().CreatePlayers(true);
            LogicTest::SChunkReader reader(first);
            ASSERT_TRUE(reader.atChunk) << t;
            Manager().Load(reader.stream);
            ASSERT_FALSE(reader.stream.IsDamaged()) << t;
            EXPECT_EQ(LogicTest::SaveChunks([](NJ7Logic::CChunkStream& stream) { Manager().Save(stream); }), first)
                << t;
            EXPECT_EQ(BrainBytes(0), brain0) << t;
            EXPECT_EQ(BrainBytes(1), brain1) << t;
        }
    }
    // Hostile at the sixth visit of the diplomacy cursor that found the soldier (20 turns
    // apart), not before.
    ASSERT_GE(hostileAt, 0);
    EXPECT_GE(hostileAt / 60, 100);
    EXPECT_EQ(players.GetDiplomacy(1, 0), NJ7Logic::REL_Neutral);

    // Orders: on the player's turn, with the codes of the brain (4, 19, 21, 79), its districts
    // (17, 21, 22, 26 to 29), its military module's re-equipping (81, 82) and the scripted
    // player that carries out the military tasks and keeps the settlement.
    const std::vector<int> allowed = {4,  14, 15, 16, 17, 19, 21, 22, 26, 27, 28, 29,
                                      30, 38, 41, 42, 43, 44, 45, 46, 79, 81, 82};
    ASSERT_FALSE(orders.empty());
    for (const SSeen& order : orders)
    {
        EXPECT_EQ(order.tick % 60, 3 * order.player) << "code " << order.code << " at " << order.tick;
        EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), order.code) != allowed.end())
            << "code " << order.code << " at " << order.tick;
    }
    for (int p : {0, 1})
    {
        SCOPED_TRACE(p);
        const SAIBrainImage& b = Brain(p).Image();
        // Building: new sites, each inside a district of its player when placed.
        int placed = 0;
        for (int h = houses.StartPlayer(p); h >= 0; h = houses.Next())
            if (std::find(before.begin(), before.end(), h) == before.end())
            {
                ++placed;
                EXPECT_NE(Brain(p).AreaIndexAt(HouseAt(h).position), -1) << h;
            }
        EXPECT_GE(placed, 2);
        // Player 0's outlying dwelling lies beyond 20 of any tower: it gets one. Player 1 builds
        // within 20 of its headquarters only, which counts as a tower.
        EXPECT_EQ(HousesOfType(CAIDistrict::LT_Watchtower, p).empty() &&
                      HousesOfType(CAIDistrict::LT_Fortress, p).empty(),
                  p == 1);
        // Defending: a Defend request guards every district.
        int guards = 0;
        for (const SAIRequest& r : b.military.requests)
            guards += r.used && r.kind == ARK_Defend;
        EXPECT_GE(guards, b.districts.count);
        // Staffing: the men the brain binds, or that took a job it ordered.
        int changes = 0;
        for (const SSeen& order : orders)
            changes += order.player == p && (order.code == 21 || order.code == 26 || order.code == 28);
        EXPECT_GE(changes, 1);
    }
    // Sharing: player 0's two districts both ask for equipment; the sharing pass keeps the first
    // as the only producer and the other drops its requests, relying on it.
    ASSERT_EQ(Brain(0).Image().districts.count, 2);
    Brain(0).ShareGoods();
    const SAIGoodsShare& equipment = Brain(0).Image().shares[30];
    ASSERT_EQ(equipment.candidateCount, 2u);
    EXPECT_GT(Brain(0).FindDistrict(equipment.candidates[0])->goods[30].requestCount, 0u);
    EXPECT_EQ(Brain(0).FindDistrict(equipment.candidates[1])->goods[30].requestCount, 0u);
}

Grundbau::SLocalTime FixedLocalTime() { return {2026, 12, 16, 18, 0, 0, 0}; }
uint32_t FixedMilliseconds() { return 5000; }

// The bytes of a save game the program wrote under the temporary folder.
std::string ReadSave(const TestSupport::CTempDir& dir, const std::string& name)
{
    std::ifstream file(dir.Native("tempedit/undosave/" + name + ".sav"), std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A game saved with two computer players that have played two minutes, loaded and saved again,
// gives the same bytes; the loaded brains are the saved ones.
TEST_F(AIDistrictBuildingTest, SavedGameKeepsItsComputerPlayers)
{
    AddStorehouseGfx();
    House(NJ7Logic::DemoHouseGfx::kHeadquarters, 30, 30);
    House(NJ7Logic::DemoHouseGfx::kDwelling, 30, 100);
    ASSERT_GE(NJ7Logic::CreateHouse(1, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(96, 96), true, 0), 0);
    for (int i = 0; i < 6; ++i)
    {
        AddHuman(0, i % 3 == 2 ? 5 : 6, 24 + 2 * i, 40);
        AddHuman(1, 6, 90 + 2 * i, 86);
    }
    for (int t = 0; t < 2 * 720; ++t)
    {
        SetTick(t);
        Manager().RunScheduler();
    }
    const std::string brain0 = BrainBytes(0), brain1 = BrainBytes(1);
    Grundbau::GB_System_SetLocalTimeSource(&FixedLocalTime);
    Grundbau::GB_System_SetMillisecondSource(&FixedMilliseconds);
    {
        TestSupport::CTempDir dir;
        // The game's clock began on the system's clock before the fixed one took over: the
        // first load starts it on the fixed clock, from which the saves agree byte for byte.
        ASSERT_TRUE(NJ7Logic::SaveGame("brains", "", 1));
        ASSERT_TRUE(NJ7Logic::LoadGame("brains", false));
        ASSERT_TRUE(NJ7Logic::SaveGame("brains", "", 1));
        const std::string first = ReadSave(dir, "brains");
        ASSERT_TRUE(NJ7Logic::LoadGame("brains", false));
        ASSERT_NE(NJ7AI::CAIManager::Get(), nullptr);
        EXPECT_TRUE(Brain(0).IsEnabled());
        EXPECT_EQ(BrainBytes(0), brain0);
        EXPECT_EQ(BrainBytes(1), brain1);
        ASSERT_TRUE(NJ7Logic::SaveGame("brains", "", 1));
        EXPECT_TRUE(ReadSave(dir, "brains") == first);
    }
    Grundbau::GB_System_SetLocalTimeSource(nullptr);
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}

} // namespace
