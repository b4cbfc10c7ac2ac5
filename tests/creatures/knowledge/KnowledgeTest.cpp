/*
 * Checks what a change of job or owner does to a human and its player: weapon, trade route,
 * permissions, known goods and houses, queued commands, work house and sector lists, and which
 * events and messages it raises. Most tests write the static tables and the players' allow tables
 * directly, act through the registered creature behaviour and then read back the human, the player
 * and the recorded events. The tables have to be filled before the human is created or changes its
 * job, because permissions and lessons are worked out at that moment. Further tests cover saving
 * and loading, households in a dwelling, the message and list limits, experience types and the
 * static objects reader.
 */
#include "../../logic/store/SaveFiles.h"
#include "KnowledgeFixture.h"

#include "base/core/Random.h"
#include "base/core/SystemClock.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/core/GameState.h"
#include "logic/humans/HouseLinks.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/players/TradeManager.h"
#include "logic/store/SaveGame.h"

#include <algorithm>

using namespace KnowledgeTest;

namespace
{

// Time stands still for the save comparison. With a running clock, two saves made one after the
// other could differ in whatever they take from it.
Grundbau::SLocalTime FixedTime() { return {2026, 12, 2, 15, 16, 0, 0}; }
uint32_t FixedMilliseconds() { return 5000; }

// The -1 of a human without a route is sorted out first, so it is never passed on as an index.
bool RouteInUse(int route) { return route != -1 && CTradeManager::GetInstance()->GetRouteChecked(route) != nullptr; }

} // namespace

TEST_F(KnowledgeWorld, AJobChangeStoresTheWeaponAndTheTradeRouteOfTheNewJob)
{
    struct SCase
    {
        int from, to;
        int weapon;
        bool route;      // the human holds a route in use afterwards
        bool routeFreed; // the route it held before is free again
    };
    // Each row is run with a human of its own, created in the first job and deleted at the end, so
    // no weapon or route carries over from one row to the next.
    const SCase cases[] = {
        {12, 15, 19, false, false},                            // a hunter takes weapon 19
        {15, 12, 1, false, false},                             // and leaves it with the hunt
        {12, 25, 1, true, false},                              // a trader gets a route
        {25, 24, 1, false, true},                              // and frees it when it leaves the trade
        {25, 26, 1, false, true},   {26, 24, 1, false, false}, // job 26 never has a route to free
        {25, 25, 1, true, false},                              // the same job keeps its route
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const int h = NewHuman(0, c.from);
        CHumanCreature& human = Human(h);
        // Read before the job change, which may replace the human's route; the old index is needed
        // afterwards to see whether that route was freed.
        const int before = human.tradeRoute;
        EXPECT_EQ(RouteInUse(before), c.from == 25);
        g_events.clear();
        SetJob(h, c.to);
        EXPECT_EQ(human.job, c.to);
        EXPECT_EQ(human.weapon, c.weapon);
        EXPECT_EQ(RouteInUse(human.tradeRoute), c.route);
        if (c.routeFreed)
        {
            EXPECT_FALSE(RouteInUse(before));
        }
        // Staying in job 25 must keep the very same route. The check above would also pass if the
        // route had been freed and a new one created.
        if (c.from == c.to)
        {
            EXPECT_EQ(human.tradeRoute, before);
        }
        // The count is narrowed to a bool: at least one event with the old and the new job when
        // they differ, and none for 25 -> 25.
        const bool announced =
            std::count(g_events.begin(), g_events.end(), SEvent{LE_HumanJobChanged, h, c.from, c.to});
        EXPECT_EQ(announced, c.from != c.to);
        Humans().DeleteHuman(h);
    }
    // A route another trader holds stays when a job-26 driver leaves its job.
    const int trader = NewHuman(0, 25), driver = NewHuman(0, 26);
    SetJob(driver, 24);
    EXPECT_TRUE(RouteInUse(Human(trader).tradeRoute));
}

TEST_F(KnowledgeWorld, AJobTeachesTheJobsGoodsAndHousesThePlayerAllows)
{
    // Job 12 enables job 13 (allowed) and job 14 (not allowed), good 7 and house type 19, whose
    // building needs job 13 and good 7.
    STribeJobBlock& block = JobBlock(12);
    block.enabledJobCount = 2;
    block.enabledJobs[0] = 13;
    block.enabledJobs[1] = 14;
    block.enabledGoodCount = 1;
    block.enabledGoods[0] = 7;
    JobBlock(13).enabledGoodCount = 1;
    JobBlock(13).enabledGoods[0] = 8;
    // The entry holds the number of jobs, the number of goods, then the jobs and the goods: type
    // 19 needs job 13 and good 8. Good 8 is taught by job 13 only, so the type opens together with
    // that job.
    g_pTribeTypes[kTribe].houses[19] = {1, 1, {13}, {8}};
    // Job 12 also enables house type 13, which needs good 7.
    block.enabledHouseCount = 1;
    block.enabledHouses[0] = 13;
    g_pTribeTypes[kTribe].houses[13] = {0, 1, {}, {7}};
    for (int p : {0, 1})
    {
        // Job 14 is left out here, and its zero from SetUp keeps it forbidden although job 12
        // enables it.
        Player(p).AllowedJob(kTribe, 12) = Player(p).AllowedJob(kTribe, 13) = 1;
        Player(p).AllowedGood(kTribe, 7) = Player(p).AllowedGood(kTribe, 8) = 1;
    }
    for (int p : {0, 1})
        Player(p).AllowedHouse(kTribe, 19) = Player(p).AllowedHouse(kTribe, 13) = 1;
    Player(1).type = PT_Computer;
    // Job 13 needs experience the new humans lack; a computer player's human learns it anyway.
    g_pTribeTypes[kTribe].needForJob[13] = {100, 1, {5, 0, 0}};
    g_pTribeTypes[kTribe].trainForJob[13] = 100;
    struct SCase
    {
        int player;
        int experience;
        bool learns;
    };
    for (const SCase& c : {SCase{0, 0, false}, SCase{0, 100, true}, SCase{1, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " experience " << c.experience);
        // The human starts in job 5, so that the step to job 12 is a real job change and its
        // lessons fall within the recorded part.
        const int h = NewHuman(c.player, 5);
        Human(h).experience[5] = c.experience;
        g_messages.clear();
        g_events.clear();
        SetJob(h, 12);
        const CHumanCreature& human = Human(h);
        SPlayerData& player = Player(c.player);
        EXPECT_EQ(human.jobPermissions[13], c.learns ? 1 : 0);
        EXPECT_EQ(human.jobPermissions[14], 0);
        EXPECT_TRUE(human.KnowsGood(7));
        EXPECT_EQ(human.KnowsGood(8), c.learns);
        EXPECT_EQ(player.EnabledJob(kTribe, 13), c.learns ? 1 : 0);
        EXPECT_EQ(player.EnabledHouse(kTribe, 19), c.learns ? 1 : 0);
        EXPECT_EQ(player.EnabledHouse(kTribe, 13), 1);
        EXPECT_EQ(human.currentGood, 7);
        // Must be fatal, since back() on an empty vector is undefined.
        ASSERT_FALSE(g_messages.empty());
        const NJ7Creatures::CGameMessage& news = g_messages.back();
        EXPECT_EQ(news.kind, 18);
        EXPECT_EQ(news.player, c.player);
        EXPECT_EQ(news.human, h);
        EXPECT_EQ(news.humanSerial, int32_t(human.serial));
        EXPECT_EQ(news.valid, 1);
        // The message lists what is new to the tribe: house type 13 in every case, and job 13 with
        // house type 19 only when the job is learned. That gives 0 jobs and 1 house, or 1 job and
        // 2 houses.
        EXPECT_EQ(news.jobCount, c.learns ? 1 : 0);
        EXPECT_EQ(news.houseCount, c.learns ? 2 : 1);
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), SEvent{LE_PlayerMessage, c.player, 8, 0}), 1);
        // What the tribe knows is told once.
        g_messages.clear();
        SetJob(NewHuman(c.player, 5), 12);
        EXPECT_TRUE(g_messages.empty());
        // The first two cases share player 0. Without this reset, house type 13 and good 7 would
        // already be known in the second case, and its message would list too little.
        for (int p : {0, 1})
        {
            Player(p).EnabledJob(kTribe, 13) = Player(p).EnabledHouse(kTribe, 19) = 0;
            Player(p).EnabledHouse(kTribe, 13) = 0;
            Player(p).EnabledGood(kTribe, 7) = Player(p).EnabledGood(kTribe, 8) = 0;
        }
    }
}

TEST_F(KnowledgeWorld, PermissionsFollowTheAllowTablesAndTheEquipmentTheSoldiersTrade)
{
    // Job 20 is the one job of the range that stays forbidden, as good 35 is among the goods and
    // the equipment below.
    for (int job = 6; job <= 41; ++job)
        Player(0).AllowedJob(kTribe, job) = job != 20;
    for (int good = 33; good <= 42; ++good)
        Player(0).AllowedGood(kTribe, good) = *Player(0).AllowedEquipment(kTribe, good) = good != 35;
    g_pTribeTypes[kTribe].needForJob[22] = {50, 1, {5, 0, 0}};
    // The job given at creation decides what these humans are: 12 makes a man, 5 a woman and 31 a
    // soldier. Their permissions are worked out during creation, so the tables above must be
    // complete by now.
    const int man = NewHuman(0, 12), woman = NewHuman(0, 5), soldier = NewHuman(0, 31);
    EXPECT_EQ(Human(man).jobPermissions[12], 1);
    EXPECT_EQ(Human(man).jobPermissions[20], 0);
    EXPECT_EQ(Human(man).jobPermissions[22], 0); // lacks the experience
    EXPECT_EQ(Human(man).jobPermissions[5], 0);
    EXPECT_EQ(Human(woman).jobPermissions[12], 0);
    EXPECT_EQ(Human(soldier).jobPermissions[32], 1);
    EXPECT_EQ(Human(soldier).knownEquipment[37], 1);
    EXPECT_EQ(Human(soldier).knownEquipment[35], 0);
    EXPECT_EQ(Human(man).mayUseEquipment, 1);
    // Goods 30 and 31 lie outside the range allowed above, yet the man knows them: this knowledge
    // does not depend on the player's allow tables.
    EXPECT_EQ(Human(man).knownEquipment[30], 1);
    EXPECT_EQ(Human(man).knownEquipment[31], 1);
    EXPECT_EQ(Human(woman).mayUseEquipment, 0);
    // Experience gained is answered by the permission.
    Human(man).experience[5] = 50;
    GetCreatureBehaviour().UpdateJobQualifications(Human(man));
    EXPECT_EQ(Human(man).jobPermissions[22], 1);
    // The experience is still there, but a job the player no longer allows loses its permission
    // all the same.
    Player(0).AllowedJob(kTribe, 22) = 0;
    GetCreatureBehaviour().UpdateJobQualifications(Human(man));
    EXPECT_EQ(Human(man).jobPermissions[22], 0);
    EXPECT_EQ(Human(man).sightRadius, 10);
    EXPECT_EQ(Human(NewHuman(0, 3)).sightRadius, 5);
    EXPECT_EQ(Human(NewHuman(0, 43)).sightRadius, 20);
}

// The permissions the job qualifications give against the rule job by job: random allow tables,
// need rules and experience over permissions left from before, for a man, a woman and a soldier;
// the jobs outside the rules keep what they held.
TEST_F(KnowledgeWorld, QualificationsFollowTheRuleOfEveryJob)
{
    // The fixed seed gives the same rounds on each run, so the round, human and job named in a
    // failure can be reproduced.
    Grundbau::CRandom random(9091);
    const int humans[] = {NewHuman(0, 12), NewHuman(0, 5), NewHuman(0, 31)};
    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE(round);
        for (int job = 0; job < kJobCount; ++job)
        {
            Player(0).AllowedJob(kTribe, job) = random.Next() % 3 != 0;
            // Needs and experience are both drawn from 0, 40 and 80, so that experience exactly
            // equal to the need comes up often, as well as too little and more than enough.
            g_pTribeTypes[kTribe].needForJob[job] = {int(random.Next() % 3) * 40, 1, {int(random.Next() % 4), 0, 0}};
        }
        for (int index : humans)
        {
            CHumanCreature& human = Human(index);
            for (int type = 0; type < 4; ++type)
                human.experience[type] = int(random.Next() % 3) * 40;
            // The old permissions are random too. Starting from zeros, a job that is wrongly
            // cleared could not be told from one that is left alone.
            for (uint8_t& permission : human.jobPermissions)
                permission = uint8_t(random.Next() % 2);
            // The expectation starts as a copy of the old permissions, so each job the rules below
            // do not touch must come out unchanged.
            uint8_t expected[kJobCount];
            std::copy(std::begin(human.jobPermissions), std::end(human.jobPermissions), expected);
            auto allowed = [&](int job) { return Player(0).AllowedJob(kTribe, job) != 0; };
            if (human.IsMale())
            {
                // There are three outcomes: a forbidden job is cleared, an allowed one whose need
                // is met is set, and an allowed one whose need is not met keeps its old value. A
                // man who already holds a job that needs 80 points therefore keeps it with only
                // 40.
                for (int job = 6; job <= 41; ++job)
                    if (!allowed(job))
                        expected[job] = 0;
                    else if (human.MeetsNeedForJob(job))
                        expected[job] = 1;
            }
            else
                expected[5] = allowed(5);
            // For a soldier the needs of jobs 31 to 41 do not count: being allowed is enough. This
            // part only sets permissions and clears none.
            if (human.IsSoldier())
                for (int job = 31; job <= 41; ++job)
                    if (allowed(job))
                        expected[job] = 1;
            GetCreatureBehaviour().UpdateJobQualifications(human);
            for (int job = 0; job < kJobCount; ++job)
                ASSERT_EQ(human.jobPermissions[job], expected[job]) << "human " << index << ", job " << job;
        }
    }
}

TEST_F(KnowledgeWorld, AJobChangeDropsTheCommandsTheNewJobDoesNotTake)
{
    const int h = NewHuman(0, 7);
    CHumanCreature& human = Human(h);
    // All these commands are queued under job 7; the job change then has to sort out which of them
    // job 27 keeps.
    for (int code : {3, 19, 28, 30, 36, 40, 88})
        GetCreatureBehaviour().PostCommand(human, code, 0, h, int(human.serial), 1, 2);
    SetJob(h, 27);
    // Each command code has a slot of its own at code - 2, so code 3 sits in slot 1 and code 88 in
    // slot 86. The command is still queued while its slot holds its code.
    auto queued = [&](int code) { return human.commands[code - 2].code == code; };
    EXPECT_FALSE(queued(3));
    EXPECT_TRUE(queued(19)); // job 27 takes it
    EXPECT_TRUE(queued(28)) << "28 and 29 are only dropped for builders";
    EXPECT_FALSE(queued(30));
    EXPECT_FALSE(queued(36));
    EXPECT_TRUE(queued(40));
    EXPECT_FALSE(queued(88));
}

TEST_F(KnowledgeWorld, AFighterJobChangeMovesTheHumanBetweenTheSectorLists)
{
    const CMapPos at(30, 30);
    // Both stand on the same node and so start in the same list: two humans and no fighters before
    // the first change.
    const int a = NewHuman(0, 12, at), b = NewHuman(0, 12, at);
    const SSectorObjectList* humans = GetSectorObjectList(SSectorPos::OfNode(at), 0, SOL_Humans);
    const SSectorObjectList* fighters = GetSectorObjectList(SSectorPos::OfNode(at), 0, SOL_Fighters);
    ASSERT_TRUE(humans && fighters);
    SetJob(a, 31);
    EXPECT_EQ(humans->count, 1);
    EXPECT_EQ(fighters->count, 1);
    EXPECT_EQ(fighters->first, a);
    EXPECT_EQ(*Human(a).GetPositionPtr(), at);
    // Jobs 31 and 32 both belong in the fighters' list, so this change must neither drop the human
    // nor enter it a second time.
    SetJob(a, 32);
    EXPECT_EQ(fighters->count, 1);
    // The two swap sides: a returns to the humans' list just as b leaves it for the fighters'
    // list, so each list ends with one entry.
    SetJob(a, 12);
    SetJob(b, 42);
    EXPECT_EQ(humans->first, a);
    EXPECT_EQ(fighters->first, b);
    EXPECT_EQ(CheckHumanSectorLists(), "");
}

TEST_F(KnowledgeWorld, AChangeOfOwnerMovesTheHumanIntoTheNewPlayersList)
{
    const CMapPos at(30, 30);
    std::vector<int> people;
    // All five stand on one node, so the lists hold several entries and the humans that move have
    // to be taken out from among others.
    for (int job : {12, 31, 5, 12, 42})
        people.push_back(NewHuman(0, job, at));
    const int spouse = people[2];
    // A marriage is stored on both sides. The change of owner has to cut both links, or the spouse
    // left behind would still point at a human of another player.
    Human(people[0]).spouse = spouse;
    Human(spouse).spouse = people[0];
    // People 0 and 1 have jobs 12 and 31, so one moves between the humans' lists and the other
    // between the fighters' lists.
    for (int i : {0, 1})
        GetCreatureBehaviour().ChangeHumanOwner(Human(people[i]), 1, true);
    EXPECT_EQ(Human(people[0]).player, 1);
    EXPECT_EQ(Human(people[0]).spouse, -1);
    EXPECT_EQ(Human(spouse).spouse, -1);
    EXPECT_EQ(Human(people[1]).combatMode, 2);
    EXPECT_EQ(CheckHumanSectorLists(), "");
    EXPECT_EQ(GetSectorObjectList(SSectorPos::OfNode(at), 1, SOL_Humans)->first, people[0]);
    // The old player's lists name neither of them once they are gone.
    Humans().DeleteHuman(people[0]);
    Humans().DeleteHuman(people[1]);
    EXPECT_EQ(CheckHumanSectorLists(), "");
    // A player outside the slots or absent changes nothing.
    Player(2).present = 0;
    // Player 2 is a valid slot but absent; 20 and -1 lie outside the slots.
    for (int player : {2, 20, -1})
        GetCreatureBehaviour().ChangeHumanOwner(Human(people[3]), player, false);
    EXPECT_EQ(Human(people[3]).player, 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), SEvent{LE_HumanGoodChanged, people[0], 2, 1}), 1);
}

TEST_F(KnowledgeWorld, ADwellingForTwoTakesTwoRelatedCouples)
{
    g_pHouseTypes[2].homeSize = 2;
    const int house = CreateHouse(0, DemoHouseGfx::kDwelling, 0, CMapPos(20, 20), true, 0);
    ASSERT_GE(house, 0);
    CHouse& dwelling = *GetHouseChecked(house);
    ASSERT_EQ(dwelling.GetMainType(), kHouseMainDwelling);
    // Creates a man and a woman and marries them by setting the spouse on both sides. This has to
    // happen before they move in, because the dwelling counts households and not heads.
    auto couple = [&]
    {
        const int man = NewHuman(0, 12), woman = NewHuman(0, 5);
        Human(man).spouse = woman;
        Human(woman).spouse = man;
        return std::pair<int, int>{man, woman};
    };
    const auto [a, b] = couple();
    const auto [c, d] = couple();
    // Four residents fit into a home size of 2, because the second partner of each couple joins a
    // household that is already there.
    for (int i : {a, b, c, d})
        EXPECT_TRUE(dwelling.AddMember(i, HR_Resident)) << i;
    EXPECT_EQ(dwelling.CountResidentHouseholds(nullptr), 2);
    EXPECT_FALSE(dwelling.AddMember(NewHuman(0, 12), HR_Resident)); // a third household
    const int child = NewHuman(0, 3);
    // The dwelling is full, yet the child is taken: through its mother b it belongs to the first
    // household and opens no new one.
    Human(child).mother = b;
    EXPECT_TRUE(dwelling.AddMember(child, HR_Resident));
    EXPECT_TRUE(NJ7Creatures::AreRelatives(child, b));
    // Only the mother is recorded for the child. That a is married to her does not make him a
    // relative.
    EXPECT_FALSE(NJ7Creatures::AreRelatives(child, a));
    EXPECT_FALSE(NJ7Creatures::AreRelatives(5000, a));
}

TEST_F(KnowledgeWorld, ANewJobRejoinsTheWorkHouseInItsNewRole)
{
    // The demo's woodcutter house (type 13) here takes two workers of job 13 and one of job 14.
    SHouseTypeData& type = g_pHouseTypes[13];
    type.workerCount = 2;
    // Each entry is a job and the number of places for it.
    type.workers[0] = {13, 2};
    type.workers[1] = {14, 1};
    const int house = CreateHouse(0, DemoHouseGfx::kWoodcutter, 0, CMapPos(20, 30), true, 0);
    ASSERT_GE(house, 0);
    CHouse& record = *GetHouseChecked(house);
    const int h = NewHuman(0, 13);
    CHumanCreature& human = Human(h);
    ASSERT_TRUE(record.AddMember(h, HR_Worker));
    // The link has two sides: the house lists the worker, and the human names the house by index
    // and serial. AddMember is followed by the human's side here so that the job change finds
    // both.
    human.workHouse = {house, uint32_t(record.serial)};
    // Job 14 has a free place in the same house, so the human stays a worker there and gets the
    // door as its target.
    SetJob(h, 14);
    EXPECT_TRUE(record.IsWorker(h));
    EXPECT_EQ(human.workHouse.index, house);
    EXPECT_EQ(human.targetCell, record.door);
    // A job the house has no place for leaves it.
    SetJob(h, 12);
    EXPECT_FALSE(record.IsWorker(h));
    EXPECT_EQ(human.workHouse.index, -1);
    EXPECT_EQ(NJ7Creatures::GetPendingJob(h), 12);
}

TEST_F(KnowledgeWorld, JobAndOwnerChangesSaveLoadAndSaveToTheSameBytes)
{
    TestSupport::CTempDir dir;
    Grundbau::GB_System_SetLocalTimeSource(&FixedTime);
    Grundbau::GB_System_SetMillisecondSource(&FixedMilliseconds);
    g_GameState.identity.clock.baseTime = 5000;
    for (int job = 6; job <= 47; ++job)
        Player(0).AllowedJob(kTribe, job) = Player(1).AllowedJob(kTribe, job) = 1;
    for (int good = 0; good < kPlayerGoods; ++good)
        Player(0).AllowedGood(kTribe, good) = Player(1).AllowedGood(kTribe, good) = 1;
    JobBlock(12).enabledJobCount = 1;
    JobBlock(12).enabledJobs[0] = 13;
    JobBlock(12).enabledGoodCount = 2;
    JobBlock(12).enabledGoods[0] = 7;
    JobBlock(12).enabledGoods[1] = 9;
    std::vector<int> people;
    // Creates one human for each job from 5 to 44, with owners 0 and 1 in turn, in rows of 15.
    // Human 0 stands at (10, 10), human 14 at (52, 10) and human 15 starts the next row at (10,
    // 17).
    for (int i = 0; i < 40; ++i)
        people.push_back(NewHuman(i % 2, 5 + i % 40, CMapPos(10 + 3 * (i % 15), 10 + 7 * (i / 15))));
    const int changes[][2] = {{12, 15}, {15, 25}, {25, 24}, {12, 31}, {31, 42}, {26, 25}, {5, 12}};
    // The changes are tried in table order against the job held at that moment, so they chain. A
    // human of job 12 passes through 15 and 25 to 24, while one of job 26 ends in 25 because the
    // step from 25 to 24 is already behind it. The save thus holds routes in use as well as freed
    // ones.
    for (size_t i = 0; i < people.size(); ++i)
        for (const auto& change : changes)
            if (Human(people[i]).job == change[0])
                SetJob(people[i], change[1]);
    // Every third human changes sides, 1 - player turning 0 into 1 and 1 into 0; the last argument
    // is true for even indices and false for odd ones.
    for (size_t i = 0; i < people.size(); i += 3)
        GetCreatureBehaviour().ChangeHumanOwner(Human(people[i]), 1 - Human(people[i]).player, i % 2 == 0);
    ASSERT_EQ(CheckHumanSectorLists(), "");

    // The fresh map's sector links are built by this first save, before its nodes are written.
    ASSERT_TRUE(SaveGame("knowledge", "job changes", 1));
    // A new, smaller game replaces the world before the load, so whatever the second save contains
    // has to come out of the first one.
    m_game.CreateGame(20, 20, false, nullptr);
    ASSERT_TRUE(LoadGame("knowledge", false));
    EXPECT_EQ(CheckHumanSectorLists(), "");
    ASSERT_TRUE(SaveGame("again", "job changes", 1));
    const std::string first = LogicTest::ReadSaveBytes("knowledge"), second = LogicTest::ReadSaveBytes("again");
    // The files must at least be large enough for the forty human records; two empty reads would
    // also compare equal.
    EXPECT_GT(first.size(), size_t(40 * CHumanCreature::kSize));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files.
    EXPECT_TRUE(first == second);
    // The loaded humans change jobs and owners as created ones do.
    for (int i : people)
        if (Humans().IsInUse(i) && Human(i).job == 24)
            GetCreatureBehaviour().ChangeHumanOwner(Human(i), 1, true);
    EXPECT_EQ(CheckHumanSectorLists(), "");
    Grundbau::GB_System_SetLocalTimeSource(nullptr);
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}

// Items raise need levels past their maximum, and a load keeps them as they stand.
TEST_F(KnowledgeWorld, NeedLevelsAboveTheirMaximumAreKeptByALoad)
{
    TestSupport::CTempDir dir;
    const int h = NewHuman(0, 12);
    // The levels lie around 10000: a load that capped them there would change the first two and
    // leave the others alone.
    const int32_t stored[4] = {15000, 10001, 10000, 9999};
    std::copy(stored, stored + 4, Human(h).needs);
    ASSERT_TRUE(SaveGame("needs", "need levels", 1));
    m_game.CreateGame(20, 20, false, nullptr);
    ASSERT_TRUE(LoadGame("needs", false));
    // The record is fetched anew through its index, since the game it was written in has been
    // replaced.
    EXPECT_TRUE(std::equal(stored, stored + 4, Human(h).needs));
}

TEST_F(KnowledgeWorld, AnUnlinkThatDoesNotFindTheHumanLeavesTheListAsItWas)
{
    const CMapPos at(30, 30);
    // A new human goes to the front of its list, so this one reads b, then a, then -1.
    const int a = NewHuman(0, 12, at), b = NewHuman(0, 12, at), c = NewHuman(0, 12, CMapPos(70, 70));
    SSectorObjectList* list = GetSectorObjectList(SSectorPos::OfNode(at), 0, SOL_Humans);
    ASSERT_EQ(list->count, 2);
    // c lives in another sector: the walk runs off the end of this list (-1) and stops there.
    Human(c).UnlinkFromSector(SSectorPos::OfNode(at).x, SSectorPos::OfNode(at).y);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->first, b);
    EXPECT_EQ(Human(b).sectorLink, a);
    EXPECT_EQ(Human(a).sectorLink, -1);
    EXPECT_EQ(CheckHumanSectorLists(), "");
}

TEST(GameMessage, StartsEmptyAndKeepsItsLimits)
{
    NJ7Creatures::CGameMessage message;
    EXPECT_EQ(message.kind, 0);
    EXPECT_EQ(message.player, -1);
    EXPECT_EQ(message.human, -1);
    EXPECT_EQ(message.house, -1);
    EXPECT_EQ(message.vehicle, -1);
    EXPECT_EQ(message.x, -1);
    EXPECT_EQ(message.y, -1);
    // Each loop adds more entries than the message can hold, for example 70 goods against room for
    // 66. The surplus must be dropped without raising the count.
    for (int i = 0; i < 70; ++i)
        message.AddGood(i);
    for (int i = 0; i < 50; ++i)
        message.AddJob(i);
    for (int i = 0; i < 60; ++i)
        message.AddHouseType(i);
    for (int i = 0; i < 10; ++i)
        message.AddArgument(i);
    EXPECT_EQ(message.goodCount, 66);
    EXPECT_EQ(message.jobCount, 48);
    EXPECT_EQ(message.houseCount, 55);
    EXPECT_EQ(message.argumentCount, 9);
    // The first nine arguments stay as they were; the tenth does not overwrite the last place.
    EXPECT_EQ(message.arguments[8], 8);

    NJ7Creatures::SIndexList25 list;
    // Pushes 100 to 125, one more than fits: 124 takes the last place and 125 is dropped.
    for (int i = 0; i < 26; ++i)
        list.Push(100 + i);
    EXPECT_EQ(list.count, 25);
    EXPECT_TRUE(list.Contains(124));
    EXPECT_FALSE(list.Contains(125));
    list.Clear();
    EXPECT_FALSE(list.Contains(100));
}

TEST_F(KnowledgeWorld, ExperienceTypesByJobAndGood)
{
    // Types 3 (no good), 4 (goods 7 and 9) and 6 (good 7) for job 12.
    g_pJobExperienceByJob[12] = {3, {3, 4, 6}};
    g_pJobExperienceTypes[3].firstGood = 0;
    g_pJobExperienceTypes[4].firstGood = 7;
    g_pJobExperienceTypes[4].secondGood = 9;
    g_pJobExperienceTypes[6].firstGood = 7;
    g_pJobExperienceTypes[6].secondGood = 0;
    g_pJobExperienceByJob[31] = {1, {3}};
    struct SCase
    {
        int job, good, general, type;
    };
    // Good 7 belongs to types 4 and 6, and the later entry, 6, is the answer; good 9 is found only
    // in type 4. Good 8 matches none and gives 0, as does good 0, although type 3 has a zero as
    // its good. Job 31 yields 0 for both results even though its table entry names type 3.
    for (const SCase& c : {SCase{12, 7, 3, 6}, SCase{12, 9, 3, 4}, SCase{12, 8, 3, 0}, SCase{12, 0, 3, 0},
                           SCase{31, 7, 0, 0}, SCase{6, 7, 0, 0}})
    {
        // Starts from -1, a value no case expects, so a result the function fails to write is
        // noticed.
        int general = -1, type = -1;
        NJ7Creatures::GetExperienceTypesForJobGood(c.job, c.good, general, type);
        EXPECT_EQ(general, c.general) << c.job << " " << c.good;
        EXPECT_EQ(type, c.type) << c.job << " " << c.good;
    }
    // The mapping depends on job and good together: good 56 turns into 21 for job 15 but stays 56
    // for job 14. A pair without a mapping returns the good unchanged.
    EXPECT_EQ(NJ7Creatures::MapGoodForExperience(15, 56), 21);
    EXPECT_EQ(NJ7Creatures::MapGoodForExperience(14, 56), 56);
    EXPECT_EQ(NJ7Creatures::MapGoodForExperience(3, 22), 16);
    EXPECT_EQ(NJ7Creatures::MapGoodForExperience(15, 7), 7);
}

TEST_F(KnowledgeWorld, TheStaticObjectsReaderMovesTwoCouplesIntoADwellingForTwo)
{
    g_pHouseTypes[2].homeSize = 2;
    const int house = CreateHouse(0, DemoHouseGfx::kDwelling, 0, CMapPos(20, 20), true, 0);
    ASSERT_GE(house, 0);
    const CMapPos at = GetHouseChecked(house)->position;
    const std::string tribe = std::string("\"") + g_pTribeTypes[kTribe].name + "\"";
    // Builds one "sethuman" line for player 0 with the tribe and job names in quotes. All four
    // humans stand in row 40 and differ in x, which is how the "marry" lines tell them apart.
    auto human = [&](int job, int x, int id)
    {
        return "sethuman 0 " + tribe + " \"" + g_pJobTypes[job].name + "\" " + std::to_string(x) + " 40 " +
               std::to_string(id) + " 0\r\n";
    };
    // This line names only the house's position and no human, so it has to follow directly after
    // the line of the woman it is meant for.
    const std::string home = "attachtohouse " + std::to_string(at.x) + " " + std::to_string(at.y) + " 1\r\n";
    // The women live in the dwelling; their husbands come with the "marry" lines.
    const std::string text = "[StaticObjects]\r\n" + human(5, 30, 1) + home + human(5, 34, 2) + home +
                             human(12, 32, 3) + human(12, 36, 4) + "marry 30 40 32 40\r\nmarry 34 40 36 40\r\n";
    const std::string path = TestSupport::ScratchFile("couples.inc");
    TestSupport::WriteNativeFile(path, text);
    Grundbau::CIniFileReader ini(path.c_str());
    ASSERT_TRUE(ini.IsLoaded());
    ReadStaticObjects(ini);
    const CHouse& dwelling = *GetHouseChecked(house);
    // The men have no line that attaches them to the house, so four residents in two households
    // means that each marriage brought the husband in.
    EXPECT_EQ(dwelling.CountMembersWithRole(HR_Resident), 4);
    EXPECT_EQ(dwelling.CountResidentHouseholds(nullptr), 2);
    // The count above is seen from the house; this checks the other side, that each human names
    // the house as its home.
    for (int i = 0; i < Humans().GetCapacity(); ++i)
        if (Humans().IsInUse(i))
        {
            EXPECT_EQ(Human(i).home.index, house) << "human " << Human(i).creationValue;
        }
}
