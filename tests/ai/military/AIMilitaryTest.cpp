#include "brain/BrainWorld.h"

#include "creatures/sectors/SectorConnectivity.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/static/StaticWeaponTypes.h"

#include <cstring>
#include <utility>

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kHouses = NJ7Logic::SOL_Houses;
constexpr int kFighters = NJ7Logic::SOL_Fighters;

class AIMilitaryTest : public BrainWorld
{
protected:
    void SetUp() override
    {
        BrainWorld::SetUp();
        AddHuman(0, 6, 30, 30);
        FirstTurn(0);
    }
    CAIMilitary Military() { return CAIMilitary(Brain(0)); }
    SAIMilitaryImage& Image0() { return Brain(0).Image().military; }
    // A neutral player's (player 2's) threat in the sector cell: 3 per house, 5 per soldier.
    static void NeutralThreat(int sx, int sy, int houses, int soldiers)
    {
        SectorCount(sx, sy, 2, kHouses) = houses;
        SectorCount(sx, sy, 2, kFighters) = soldiers;
    }
    static SAIObjectRef Node(int x, int y) { return SAIObjectRef{AOK_Node, CMapPos(x, y).GetPacked(), 0}; }
};

// A cell counts whole, the cells of ring i divided by i squared (integer division per cell);
// ring 5 is not counted. The route search's threat cost is the same value with its rings.
TEST_F(AIMilitaryTest, ThreatCountsFourRingsDividedBySquares)
{
    const CMapPos node(90, 90); // sector (4, 4)
    NeutralThreat(4, 4, 0, 2);  // 10
    NeutralThreat(5, 4, 0, 3);  // ring 1: 15
    NeutralThreat(2, 2, 1, 1);  // ring 2: 8 / 4 = 2
    NeutralThreat(1, 4, 0, 4);  // ring 3: 20 / 9 = 2
    NeutralThreat(0, 0, 0, 7);  // ring 4: 35 / 16 = 2
    EXPECT_EQ(CAIMilitary::CellThreat(4, 4, 0), 10);
    EXPECT_EQ(CAIMilitary::ThreatAt(node, 0), 10 + 15 + 2 + 2 + 2);
    EXPECT_EQ(CAIMilitary::ThreatAt(node, 0, 2), 10 + 15 + 2);
    EXPECT_EQ(NJ7Creatures::GetRouteThreat(node, 0, 2), 10 + 15 + 2);
    EXPECT_EQ(NJ7Creatures::GetRouteThreat(node, 0, 9), CAIMilitary::ThreatAt(node, 0));
    // An enemy counts double, the own player's soldiers subtract; the cache of one turn gives
    // the same values.
    SectorCount(4, 4, 1, kFighters) = 1;
    SectorCount(4, 4, 0, kFighters) = 1;
    EXPECT_EQ(CAIMilitary::CellThreat(4, 4, 0), 10 + 10 - 10);
    CAIMilitary::BeginThreatCache();
    EXPECT_EQ(CAIMilitary::ThreatAt(node, 0), CAIMilitary::ThreatAt(node, 0));
    EXPECT_EQ(CAIMilitary::ThreatAt(node, 0), 10 + 15 + 2 + 2 + 2);
    CAIMilitary::EndThreatCache();
}

// A threat of 57 wants 6 soldiers, 3 when a district lists good 6; grade c 1 makes the minimum
// 2. The task is an Attack task of the scripted player on the target node.
TEST_F(AIMilitaryTest, AttackThreatFiftySevenWantsSixThenThree)
{
    NeutralThreat(4, 4, 4, 9); // 12 + 45
    const int slot = Military().AddRequest(ARK_Attack, 0, Node(90, 90), 40, 1, 3);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(CAIMilitary::ThreatAround(CMapPos(90, 90), 0), 57);
    Military().UpdateRequests();
    const SAIRequest& r = Image0().requests[slot];
    ASSERT_GE(r.taskSlot, 0);
    const SAITask& task = Image(0).tasks[r.taskSlot];
    EXPECT_EQ(task.kind, ATK_Attack);
    EXPECT_EQ(task.third, 6);
    EXPECT_EQ(task.second, 3);
    EXPECT_EQ(task.first, 40);
    EXPECT_EQ(task.conditionId, kConditionAlwaysTrue);

    // Released, the task slot is freed; anew with good 6 at hand.
    const int taskSlot = r.taskSlot;
    Military().ReleaseRequest(slot);
    EXPECT_EQ(Image(0).tasks[taskSlot].kind, ATK_Free);
    EXPECT_EQ(r.used, 0);
    Brain(0).Image().districts.districts[0].goods[6].listed = 1;
    const int again = Military().AddRequest(ARK_Attack, 0, Node(90, 90), 40, 1, 3);
    Military().UpdateRequests();
    const SAITask& halved = Image(0).tasks[Image0().requests[again].taskSlot];
    EXPECT_EQ(halved.third, 3);
    EXPECT_EQ(halved.second, 2);
    ExpectBrainRoundTrip(0);
}

// 40 gives w 4 and m 2; 80 at the next update w 8 but m 3: the minimum grows by one at most.
// Grade c 3 makes the minimum the wanted count.
TEST_F(AIMilitaryTest, MinimumGrowsByOneAtMost)
{
    NeutralThreat(4, 4, 0, 8);
    const int slot = Military().AddRequest(ARK_Attack, 0, Node(90, 90), 40, 1, 3);
    Military().UpdateRequests();
    EXPECT_EQ(Image0().requests[slot].lastWanted, 4);
    EXPECT_EQ(Image0().requests[slot].lastMinimum, 2);
    NeutralThreat(4, 4, 0, 16);
    Military().UpdateRequests();
    const SAIRequest& r = Image0().requests[slot];
    EXPECT_EQ(r.lastWanted, 8);
    EXPECT_EQ(r.lastMinimum, 3);
    EXPECT_EQ(Image(0).tasks[r.taskSlot].third, 8);
    EXPECT_EQ(Image(0).tasks[r.taskSlot].second, 3);
    // Back to 40: the wanted count stays at 8, the minimum may fall.
    NeutralThreat(4, 4, 0, 8);
    Military().UpdateRequests();
    EXPECT_EQ(r.lastWanted, 8);
    EXPECT_EQ(r.lastMinimum, 2);
    const int full = Military().AddRequest(ARK_Attack, 0, Node(90, 90), 40, 3, 3);
    Military().UpdateRequests();
    EXPECT_EQ(Image0().requests[full].lastMinimum, 4);
}

// A Defend request of grade c 1 wants nobody at threat 5 and one soldier at 6; grade c 2 asks
// for 2 at priority 5 whatever the threat.
TEST_F(AIMilitaryTest, DefendThresholdAtFive)
{
    const struct
    {
        int soldiers, houses, c, wanted, minimum, priority;
    } cases[] = {{1, 0, 1, 0, 0, 0}, {0, 2, 1, 1, 1, 0}, {0, 0, 2, 2, 0, 5}};
    for (const auto& c : cases)
    {
        NeutralThreat(4, 4, c.houses, c.soldiers);
        const int slot = Military().AddRequest(ARK_Defend, 0, Node(90, 90), 30, c.c, 3);
        Military().UpdateRequests();
        const SAITask& task = Image(0).tasks[Image0().requests[slot].taskSlot];
        EXPECT_EQ(task.kind, ATK_Defend);
        EXPECT_EQ(task.third, c.wanted) << c.soldiers << " " << c.houses;
        EXPECT_EQ(task.second, c.minimum);
        EXPECT_EQ(task.priority, c.priority);
        Military().ReleaseRequest(slot);
    }
}

// The same request asked again keeps its slot; a full table refuses with -1.
TEST_F(AIMilitaryTest, RequestsAreHeldOnceAndTheTableIsBounded)
{
    EXPECT_EQ(Military().AddRequest(ARK_Defend, 0, Node(50, 50), 30, 1, 3), 0);
    EXPECT_EQ(Military().AddRequest(ARK_Defend, 0, Node(50, 50), 30, 1, 3), 0);
    for (int i = 1; i < kAIMilitaryRequests; ++i)
        EXPECT_EQ(Military().AddRequest(ARK_Defend, 0, Node(50, 50), 30 + i, 1, 3), i);
    EXPECT_EQ(Military().AddRequest(ARK_Defend, 0, Node(52, 50), 30, 1, 3), -1);
    // Grade d 0 is never valid: the update releases it.
    Military().ReleaseRequest(5);
    EXPECT_EQ(Military().AddRequest(ARK_Defend, 0, Node(52, 50), 30, 1, 0), 5);
    Military().UpdateRequests();
    EXPECT_EQ(Image0().requests[5].used, 0);
}

// At 190 soldiers a free man is sent to the barracks; at 191 nobody is.
TEST_F(AIMilitaryTest, RecruitingStopsAboveOneHundredNinety)
{
    const int barracks = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kBarracks, 0, CMapPos(40, 40), true, 0);
    ASSERT_GE(barracks, 0);
    SAIDistrict& main = Brain(0).Image().districts.districts[0];
    main.barracksHouse = barracks;
    main.barracksSerial = NJ7Logic::GetHouseChecked(barracks)->serial;
    ASSERT_EQ(Brain(0).FindDistrictBarracks(), barracks);
    // The free men: those of the first turn that no role of the brain holds.
    auto enrolled = [this]
    {
        int n = 0, argument = -1;
        NJ7Logic::CHumanIterator it;
        for (int i = it.StartPlayer(0); i >= 0; i = it.Next())
            if (HasOrder(Human(i), 32))
            {
                ++n;
                argument = OrderArgument(Human(i), 32);
                EXPECT_EQ(Human(i).job, 6);
            }
        return std::make_pair(n, argument);
    };
    for (int soldiers : {190, 191})
    {
        while (CountHumans(0, 31) < soldiers)
            AddHuman(0, 31, 60 + CountHumans(0, 31) % 40, 60 + 2 * (CountHumans(0, 31) / 40));
        NJ7Logic::CPlayerStatisticsManager::GetInstance()->Refresh();
        ASSERT_EQ(
            NJ7Logic::CPlayerStatisticsManager::GetInstance()->GetCurrentSnapshot(0)->humans[NJ7Logic::PHC_Soldiers],
            soldiers);
        NJ7Logic::CHumanIterator it;
        for (int i = it.StartPlayer(0); i >= 0; i = it.Next())
            std::memset(Human(i).commands, 0, sizeof(Human(i).commands));
        Military().Recruit();
        const auto [count, argument] = enrolled();
        EXPECT_EQ(count, soldiers == 190 ? 1 : 0) << soldiers;
        if (soldiers == 190)
        {
            EXPECT_EQ(argument, barracks);
        }
    }
}

// Ten free soldiers inside a district, weapon 17's good makeable, one holder of weapon 17 and
// two of weapon 16: 3 are wanted, the shortfall of 2 is made up by both weapon-16 holders and
// nobody else changes. A weapon-16 holder outside every district keeps his weapon, so a holder
// of another weapon takes his place; soldiers attacking or re-equipping are left alone.
TEST_F(AIMilitaryTest, TenSoldierReequip)
{
    NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0);
    for (int good = 1; good < NJ7Logic::kPlayerGoods; ++good)
        player.AllowedGood(1, good) = 1;
    for (SAIDistrictGood& g : Brain(0).Image().districts.districts[0].goods)
        g.listed = 1;
    ASSERT_NE(NJ7Logic::g_pWeaponTypes[1], nullptr);
    const int good17 = NJ7Logic::g_pWeaponTypes[1][17].goodType;
    const struct
    {
        bool outside;   // the second weapon-16 holder stands outside every district
        int busy;       // an extra soldier in state 14 with weapon 16
        int switched16; // weapon-16 holders switched to 17
        int switchedOther;
    } cases[] = {{false, 0, 2, 0}, {true, 0, 1, 1}, {false, 1, 2, 0}};
    for (const auto& c : cases)
    {
        m_game.DestroyGame();
        SetUp();
        NJ7Logic::SPlayerData& p = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0);
        for (int good = 1; good < NJ7Logic::kPlayerGoods; ++good)
            p.AllowedGood(1, good) = 1;
        for (SAIDistrictGood& g : Brain(0).Image().districts.districts[0].goods)
            g.listed = 1;
        SAIPlayerImage& roster = Image(0);
        int weapons[11] = {17, 16, 16, 2, 2, 2, 2, 2, 2, 2, 16};
        const int total = 10 + c.busy;
        for (int i = 0; i < total; ++i)
        {
            const bool away = c.outside && i == 2;
            const int h = AddHuman(0, 31, away ? 110 : 30 + i, away ? 110 : 34);
            Human(h).weapon = weapons[i];
            Human(h).armour = 1;
            SAISoldierEntry& e = roster.soldiers[i];
            e = SAISoldierEntry{};
            e.human = h;
            e.serial = int32_t(Human(h).serial);
            e.state = i == 10 ? 14 : 1;
            e.operation = -1;
        }
        roster.soldierCount = total;
        Military().ReequipSoldiers();
        int switched16 = 0, switchedOther = 0;
        for (int i = 0; i < total; ++i)
        {
            const NJ7Logic::CHumanCreature& h = Human(roster.soldiers[i].human);
            if (!HasOrder(h, 81))
                continue;
            EXPECT_EQ(OrderArgument(h, 81), good17);
            EXPECT_EQ(roster.soldiers[i].state, 16);
            EXPECT_EQ(roster.soldiers[i].weapon, 17);
            (weapons[i] == 16 ? switched16 : switchedOther) += 1;
            EXPECT_NE(i, 10);
        }
        EXPECT_EQ(switched16, c.switched16) << c.outside << c.busy;
        EXPECT_EQ(switchedOther, c.switchedOther) << c.outside << c.busy;
    }
}

// The counter-equipment step with an empty census divides by nothing and changes nobody.
TEST_F(AIMilitaryTest, CounterEquipmentWithEmptyCensus)
{
    SAIPlayerImage& roster = Image(0);
    const int h = AddHuman(0, 31, 32, 34);
    Human(h).weapon = 2;
    Human(h).armour = 1;
    roster.soldiers[0] = SAISoldierEntry{};
    roster.soldiers[0].human = h;
    roster.soldiers[0].serial = int32_t(Human(h).serial);
    roster.soldiers[0].state = 1;
    roster.soldierCount = 1;
    Military().CountEnemyEquipment();
    Military().ReequipSoldiers();
    EXPECT_FALSE(HasOrder(Human(h), 81));
    EXPECT_FALSE(HasOrder(Human(h), 82));
}

// A neutral player is never scouted: his attack record is cleared. An enemy in the home
// region gets one on his house, radius 60, grades 1 and 3.
TEST_F(AIMilitaryTest, ScoutingSkipsNeutralsAndTargetsEnemies)
{
    NJ7Logic::SPlayerData& self = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0);
    self.seen[1] = self.seen[2] = 1;
    const int house = NJ7Logic::CreateHouse(1, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(90, 90), true, 0);
    ASSERT_GE(house, 0);
    AddHuman(2, 6, 80, 80);
    Image0().attacks[2] = SAIAttackRecord{Node(80, 80), 60, 1, 3, {}, 0};
    for (int turn = 0; turn < 21; ++turn)
        Military().ScoutEnemies();
    EXPECT_EQ(Image0().attacks[2].target.kind, AOK_None);
    const SAIAttackRecord& record = Image0().attacks[1];
    EXPECT_EQ(record.target.kind, AOK_House);
    EXPECT_EQ(record.target.index, house);
    EXPECT_EQ(record.radius, 60);
    EXPECT_EQ(record.c, 1);
    EXPECT_EQ(record.d, 3);
    // The record becomes the current attack and its request is an Attack of grade 3.
    Military().PickAttackRecord();
    EXPECT_EQ(Image0().currentAttack, 1);
    Military().PressCurrentAttack();
    ASSERT_GE(Image0().currentRequest, 0);
    const SAIRequest& r = Image0().requests[Image0().currentRequest];
    EXPECT_EQ(r.kind, ARK_Attack);
    EXPECT_EQ(r.mark, 1);
    EXPECT_EQ(r.c, 3);
    ExpectBrainRoundTrip(0);
    // Releasing its request drops the current attack.
    Military().ReleaseRequest(Image0().currentRequest);
    EXPECT_EQ(Image0().currentAttack, -1);
}

} // namespace
