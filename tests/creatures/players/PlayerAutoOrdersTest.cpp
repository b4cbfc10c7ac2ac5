/*
 * Tests the manager that turns a player's standing wishes into commands for its humans. The
 * fixture builds a meadow for player 0, installs a fake of the human services before the game is
 * created and takes the manager the game made. A test sets wishes with SetValue or writes the
 * record directly, then drives the manager by step through UpdatePlayer or by a broadcast tick.
 * The outcome is read from the fake's posted and remembered lists and from the wanted and pending
 * counters. The last two tests take the manager through its chunk and a saved game.
 */
#include "creatures/players/PlayerAutoOrders.h"

#include "../../logic/ChunkFiles.h"
#include "../../logic/CurrentFolder.h"
#include "../MeadowWorld.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kMeadow = 1;

// Services that answer from sets the test fills, and log the commands posted.
class CFakeServices : public CAutoOrderHumanServices
{
public:
    std::set<int> unobtainable; // goods nobody can get; every other good anybody can
    // Pairs the index of the human with the command it was given, in posting order, so a test can
    // check who was served first.
    std::vector<std::pair<int, SGameCommandRecord>> posted;
    std::vector<std::vector<int>> remembered; // human, code, first, second, minutes

    // The answer depends on the good alone: one entry in the set refuses it to every human.
    bool CanObtainGood(const CHumanCreature& human, int good) override
    {
        (void)human;
        return !unobtainable.count(good);
    }
    // Compares the human and the code and ignores the stored minutes, so a remembered order never
    // expires during a test, however many steps are driven.
    bool HasRememberedOrder(const CHumanCreature& human, int code) override
    {
        for (const auto& r : remembered)
            if (r[0] == human.index && r[1] == code)
                return true;
        return false;
    }
    // Stricter than HasRememberedOrder: the same code remembered with other values does not count.
    bool HasRememberedExactOrder(const CHumanCreature& human, int code, int first, int second) override
    {
        for (const auto& r : remembered)
            if (r[0] == human.index && r[1] == code && r[2] == first && r[3] == second)
                return true;
        return false;
    }
    void RememberOrder(CHumanCreature& human, int code, int first, int second, int minutes) override
    {
        remembered.push_back({human.index, code, first, second, minutes});
    }
    // Logs the command, then lets the built-in service carry it out, so the order also lands in
    // the human's command slot. The birth test needs this: a woman whose wish is pending there is
    // passed over for the next one.
    void PostCommand(CHumanCreature& human, const SGameCommandRecord& command) override
    {
        posted.push_back({human.index, command});
        CAutoOrderHumanServices::PostCommand(human, command);
    }
    int CountPosted(int code) const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& p : posted)
            n += p.second.code == code;
        return n;
    }
};

class PlayerAutoOrdersTest : public ::testing::Test
{
protected:
    // Registration and the fake services come before CreateGame, because the game makes the
    // manager. The meadow and the players are set up afterwards, on the map the game made. The
    // cast at the end proves that the manager is the creature one.
    void SetUp() override
    {
        RegisterCreatureServices();
        SetAutoOrderHumanServices(&m_services);
        m_game.CreateGame(60, 60, false, nullptr);
        CreatureTest::MakeMeadowOfOneRegion(kMeadow);
        CreatureTest::MakePlayersPresent({0});
        AddDemoHouseGfxRecords(m_houseGfx);
        m_manager = dynamic_cast<CCreatureAutoOrderManager*>(CPlayerAutoOrderManager::GetInstance());
        ASSERT_NE(m_manager, nullptr);
    }
    // Null brings the built-in services back. Without it the global pointer would still lead to
    // m_services after the fixture is destroyed.
    void TearDown() override { SetAutoOrderHumanServices(nullptr); }

    static int Human(int job, int x, int y) { return NJ7Logic::CreateHuman(0, 1, job, CMapPos(x, y), 0, 0); }
    // Goes through the event manager and so needs the manager's own subscription. Twelve ticks
    // make one step: tick 2160 is step 180.
    static void Tick(int tick) { BroadcastLogicEvent(LE_Tick, true, tick, 0, 0); }

    // A woman who may have a child: a husband and a finished home.
    int Mother(int x, int y, int homeX, int homeY)
    {
        const int woman = Human(JOB_Woman, x, y);
        const int home = CreateHouse(0, DemoHouseGfx::kDwelling, 0, CMapPos(homeX, homeY), true, 0);
        CHumanCreature* h = FindHuman(woman);
        CHouse* house = GetHouseChecked(home);
        // Either could not be made; callers check for an index of at least 0.
        if (!h || !house)
            return -1;
        // Only her side of the marriage is filled in; the husband's record is left as it was
        // created.
        h->spouse = Human(6, x + 2, y);
        h->home = {home, uint32_t(house->serial)};
        return woman;
    }

    // Members are built from here down and destroyed in reverse, so the demo folder is set up
    // before the game and outlasts it.
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
    CFakeServices m_services;
    CCreatureAutoOrderManager* m_manager = nullptr;
};

TEST_F(PlayerAutoOrdersTest, ASettingIsAChangeClampedToTwentyAndThePendingCountersFollowTheRealChange)
{
    // A reference into the manager, so the checks below see each change without fetching the
    // record again.
    SAutoOrderRecord& r = m_manager->GetRecord(0);
    m_manager->SetValue(0, AOS_Boys, 18);
    m_manager->SetValue(0, AOS_Boys, 5);
    EXPECT_EQ(r.wantedBoys, 20);
    EXPECT_EQ(r.pendingBoys, 20) << "18, then 2 of the 5";
    // The lower bound: 20 - 30 is cut to 0, a real change of -20, and the pending counter falls by
    // the same 20.
    m_manager->SetValue(0, AOS_Boys, -30);
    EXPECT_EQ(r.wantedBoys, 0);
    EXPECT_EQ(r.pendingBoys, 0);

    // A wished soldier has to be born, recruited and armed, so one wish raises three pending
    // counters. This setting uses entry 0 of the soldier arrays.
    m_manager->SetValue(0, AOS_Soldiers21, 1);
    EXPECT_EQ(r.wantedSoldiers[0], 1);
    EXPECT_EQ(r.pendingBoys, 1);
    EXPECT_EQ(r.pendingRecruits, 1);
    EXPECT_EQ(r.pendingArming[0], 1);
    EXPECT_EQ(r.pendingArming[1], 0);
    // Recruits need a birth too: boys go from 1 to 3 and recruits from 1 to 3, while arming stays
    // at 1.
    m_manager->SetValue(0, AOS_Recruits, 2);
    EXPECT_EQ(r.pendingBoys, 3);
    EXPECT_EQ(r.pendingRecruits, 3);
    EXPECT_EQ(r.pendingArming[0], 1);
    m_manager->SetValue(0, AOS_Girls, 4);
    EXPECT_EQ(r.wantedGirls, 4);
    EXPECT_EQ(r.pendingGirls, 4);

    // The goods are switches and not changes: 7 is stored as 1, and 0 turns the switch off, where
    // adding 0 would leave it on.
    m_manager->SetValue(0, AOS_Good43, 7);
    m_manager->SetValue(0, AOS_SoldierGood30, 1);
    EXPECT_EQ(r.autoGood43, 1);
    EXPECT_EQ(r.autoSoldierGood30, 1);
    m_manager->SetValue(0, AOS_Good43, 0);
    EXPECT_EQ(r.autoGood43, 0);

    // A copy this time, compared byte for byte below, so that a stray write to any field of the
    // record shows.
    const SAutoOrderRecord before = r;
    m_manager->SetValue(0, 12, 5);       // no such setting
    m_manager->SetValue(1, AOS_Boys, 5); // player 1 is absent
    m_manager->SetValue(20, AOS_Boys, 5);
    m_manager->SetValue(-1, AOS_Boys, 5);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
    EXPECT_EQ(m_manager->GetRecord(1).wantedBoys, 0);
}

TEST_F(PlayerAutoOrdersTest, ThePlayersAreUpdatedOnEveryTwelfthTickOnly)
{
    SAutoOrderRecord& r = m_manager->GetRecord(0);
    // Written past SetValue, which would have kept the two counters in step.
    r.wantedGirls = 3;
    r.pendingGirls = 50; // more than wished: the next update clamps it
    // The neighbours of 12 and 24, none of them a multiple of twelve, so the 50 must stay.
    for (int tick : {1, 11, 13, 23, 25})
        Tick(tick);
    EXPECT_EQ(r.pendingGirls, 50);
    Tick(24);
    EXPECT_EQ(r.pendingGirls, 3);

    // An absent player is left as it is.
    SAutoOrderRecord& absent = m_manager->GetRecord(1);
    absent.pendingGirls = 50;
    Tick(36);
    EXPECT_EQ(absent.pendingGirls, 50);

    // Growth every three minutes (step 180), towards the wishes.
    r.wantedRecruits = 2;
    // Both start at zero so that growth shows. The boys are expected to grow as well, though none
    // are wished for themselves: the wished recruits must be born first.
    r.pendingBoys = 0;
    r.pendingRecruits = 0;
    // UpdatePlayer takes the step itself, so the steps on both sides of 180 can be tried without
    // sending ticks.
    m_manager->UpdatePlayer(0, 179);
    EXPECT_EQ(r.pendingBoys, 0);
    m_manager->UpdatePlayer(0, 181);
    EXPECT_EQ(r.pendingRecruits, 0);
    // The same step reached by a tick: 2160 / 12 = 180. Each counter grows by one and not straight
    // to the wish of 2.
    Tick(180 * 12);
    EXPECT_EQ(r.pendingBoys, 1);
    EXPECT_EQ(r.pendingRecruits, 1);
}

TEST_F(PlayerAutoOrdersTest, BirthsAreOrderedEveryFifteenSeconds)
{
    const int first = Mother(40, 40, 20, 20);
    const int second = Mother(40, 60, 20, 60);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    SAutoOrderRecord& r = m_manager->GetRecord(0);
    // Three children are wished but there are two women, so one wish must be left over.
    m_manager->SetValue(0, AOS_Boys, 2);
    m_manager->SetValue(0, AOS_Girls, 1);
    // The steps beside 15 and 30, on which no birth is due.
    for (int step : {14, 16, 29, 31})
        m_manager->UpdatePlayer(0, step);
    EXPECT_TRUE(m_services.posted.empty());
    m_manager->UpdatePlayer(0, 15);
    // Without a store to measure from, the first woman gets the boy; her wish is pending then,
    // so the girl goes to the other one.
    ASSERT_EQ(m_services.posted.size(), 2u);
    EXPECT_EQ(m_services.posted[0].first, first);
    EXPECT_EQ(m_services.posted[0].second.code, 15);
    EXPECT_EQ(m_services.posted[1].first, second);
    EXPECT_EQ(m_services.posted[1].second.code, 16);
    for (const auto& [index, command] : m_services.posted)
    {
        EXPECT_EQ(command.player, 0);
        // The human is named by index and serial together; the serial is cast because the
        // command's values are signed.
        EXPECT_EQ(command.values[0], index);
        EXPECT_EQ(command.values[1], int32_t(FindHuman(index)->serial));
        EXPECT_EQ(command.values[2], 0);
    }
    // A command of code c lies in slot c - 2, so code 15 is looked up in slot 13.
    EXPECT_EQ(FindHuman(first)->commands[15 - 2].code, 15) << "posted into its command slot";
    // Posting an order lowers the pending and the wanted counter together: boys go from 2 to 1,
    // girls from 1 to 0.
    EXPECT_EQ(r.pendingBoys, 1);
    EXPECT_EQ(r.wantedBoys, 1);
    EXPECT_EQ(r.pendingGirls, 0);
    EXPECT_EQ(r.wantedGirls, 0);
    ASSERT_EQ(m_services.remembered.size(), 2u);
    EXPECT_EQ(m_services.remembered[0][4], 3) << "minutes";

    // Both wait for a child now: nobody gets the next boy.
    m_services.posted.clear();
    // Step 30 is the next birth pass. A pass that finds no mother must leave the counter alone, or
    // the wish would be lost.
    m_manager->UpdatePlayer(0, 30);
    EXPECT_TRUE(m_services.posted.empty());
    EXPECT_EQ(r.pendingBoys, 1);
}

TEST_F(PlayerAutoOrdersTest, TheMotherIsTheOneOfTheFirstTenWhoseHomeIsNearestTheHeadquarters)
{
    // Nobody has been created yet, and -1 is the answer for no mother.
    EXPECT_EQ(m_manager->FindMother(0), -1);
    // Homes at growing distance from the headquarters, the nearest one last in pool order.
    std::vector<int> women;
    // Eleven women in rows of five. For i = 7 the woman stands at (26, 68) and her home at (50,
    // 44).
    for (int i = 0; i < 11; ++i)
        women.push_back(Mother(10 + 8 * (i % 5), 60 + 8 * (i / 5), 30 + 10 * (i % 5), 30 + 14 * (i / 5)));
    // A woman who already wants a child does not count.
    FindHuman(women[0])->commands[16 - 2].code = 16;
    // She is made last and is the eleventh eligible woman, since women[0] is ruled out. Her home
    // at (100, 100) lies close to the headquarters at (100, 90), which makes her the tempting
    // wrong answer.
    const int nearest = Mother(70, 100, 100, 100);
    ASSERT_GE(nearest, 0);
    const int store = CreateHouse(0, DemoHouseGfx::kHeadquarters, 0, CMapPos(100, 90), true, 0);
    // The women 1..10 are the first ten eligible ones: the 11th is not looked at.
    const CHouse* hq = GetHouseChecked(store);
    ASSERT_NE(hq, nullptr);
    // The expected woman is worked out from door to door and not written down as a number. The
    // strict comparison keeps the earlier woman when two distances are equal.
    int best = -1, bestDistance = 1 << 30;
    for (int i = 1; i <= 10; ++i)
    {
        const CHumanCreature& w = *FindHuman(women[size_t(i)]);
        const int distance = GetMapDistance(GetHouseChecked(w.home.index)->door, hq->door);
        if (distance < bestDistance)
            best = women[size_t(i)], bestDistance = distance;
    }
    const int found = m_manager->FindMother(0);
    EXPECT_EQ(found, best);
    EXPECT_NE(found, nearest);

    // Without a store the first collected woman is taken.
    CHouseList::GetInstance()->RemoveHouse(store);
    // It is women[1] and not women[0], because the first one still has her command 16 pending.
    EXPECT_EQ(m_manager->FindMother(0), women[1]);
}

TEST_F(PlayerAutoOrdersTest, AnEquipPassServesSixOfAShuffledList)
{
    std::vector<int> men;
    for (int i = 0; i < 20; ++i)
        men.push_back(Human(6, 20 + 4 * (i % 10), 20 + 4 * (i / 10)));
    const int soldier = Human(31, 60, 60); // not a candidate of good 30 for civilians
    m_manager->SetValue(0, AOS_Good30, 1);
    m_manager->UpdatePlayer(0, 31); // offset 1: no pass
    EXPECT_TRUE(m_services.posted.empty());
    m_manager->UpdatePlayer(0, 32); // (32 - 2) mod 30 = 0
    // Twenty men could be served, but one pass stops at six.
    ASSERT_EQ(m_services.CountPosted(83), 6);
    std::set<int> served;
    for (const auto& [index, command] : m_services.posted)
    {
        EXPECT_EQ(command.values[2], 30);
        EXPECT_EQ(command.values[3], 0);
        EXPECT_NE(index, soldier);
        served.insert(index);
    }
    // Six different indices for six commands: nobody was served twice.
    EXPECT_EQ(served.size(), 6u);
    EXPECT_NE(served, std::set<int>(men.begin(), men.begin() + 6)) << "the list is shuffled";

    // The six remembered ones are left out next time; a good nobody can get orders nobody.
    m_services.posted.clear();
    // 62 is the next pass of this good, 30 steps after 32. Fourteen men are still without a
    // remembered order, enough for another six.
    m_manager->UpdatePlayer(0, 62);
    for (const auto& [index, command] : m_services.posted)
        EXPECT_FALSE(served.count(index));
    EXPECT_EQ(m_services.CountPosted(83), 6);
    m_services.posted.clear();
    m_services.unobtainable.insert(30);
    // Eight men are left who have not been served, so an empty result must come from the good and
    // not from a lack of candidates.
    m_manager->UpdatePlayer(0, 92);
    EXPECT_TRUE(m_services.posted.empty());
}

TEST_F(PlayerAutoOrdersTest, AnArmingPassSkipsSoldiersWhoCanGetNoWeapon)
{
    const int soldier = Human(31, 30, 30);
    SAutoOrderRecord& r = m_manager->GetRecord(0);
    m_manager->SetValue(0, AOS_Soldiers22, 2);
    // With neither weapon to be had the soldier is skipped as a whole: no armor is ordered alone,
    // and the wish stays for a later pass.
    m_services.unobtainable = {38, 37};
    m_manager->UpdatePlayer(0, 44); // (44 - 14) mod 30 = 0
    EXPECT_TRUE(m_services.posted.empty());
    EXPECT_EQ(r.pendingArming[1], 2);
    EXPECT_EQ(r.wantedSoldiers[1], 2);

    // The assignment replaces the set, so good 37 can be had again while the preferred 38 still
    // cannot.
    m_services.unobtainable = {38, 36};
    m_manager->UpdatePlayer(0, 74);
    // Two commands for one soldier, a weapon and an armor, count as one arming: the counters below
    // fall from 2 to 1.
    ASSERT_EQ(m_services.posted.size(), 2u);
    EXPECT_EQ(m_services.posted[0].first, soldier);
    EXPECT_EQ(m_services.posted[0].second.code, 81);
    EXPECT_EQ(m_services.posted[0].second.values[2], 37) << "the second weapon";
    EXPECT_EQ(m_services.posted[1].second.code, 82);
    EXPECT_EQ(m_services.posted[1].second.values[2], 35) << "the first armor it can get";
    EXPECT_EQ(r.pendingArming[1], 1);
    EXPECT_EQ(r.wantedSoldiers[1], 1);
}

TEST_F(PlayerAutoOrdersTest, TheSchoolPassSendsTheNearestMenToTheirSchool)
{
    const CHouse* school = GetHouseChecked(CreateHouse(0, DemoHouseGfx::kBarracks, 0, CMapPos(40, 40), true, 0));
    ASSERT_NE(school, nullptr);
    // Pins the demo data, so that a changed house type fails here and not in the orders below.
    ASSERT_EQ(school->logicType, 39);
    const int far = Human(6, 80, 80);
    const int near = Human(6, 50, 50);
    Human(6, 60, 30);
    SAutoOrderRecord& r = m_manager->GetRecord(0);
    m_manager->SetValue(0, AOS_Recruits, 2);
    m_manager->UpdatePlayer(0, 40); // (40 - 10) mod 30 = 0
    ASSERT_EQ(m_services.posted.size(), 2u);
    EXPECT_EQ(m_services.posted[0].first, near);
    // The third man's index is not kept. Two are sent out of three, so it is enough that the
    // second is not the far one.
    EXPECT_NE(m_services.posted[1].first, far);
    EXPECT_EQ(m_services.posted[0].second.code, 32);
    // The order names the school by index and serial.
    EXPECT_EQ(m_services.posted[0].second.values[2], school->index);
    EXPECT_EQ(m_services.posted[0].second.values[3], school->serial);
    EXPECT_EQ(m_services.remembered[0][4], 1) << "an enrolment is remembered for a minute";
    EXPECT_EQ(r.pendingRecruits, 0);
    EXPECT_EQ(r.wantedRecruits, 0);
}

TEST_F(PlayerAutoOrdersTest, TheChunkRoundTripsByteForByte)
{
    m_manager->SetValue(0, AOS_Soldiers23, 3);
    m_manager->SetValue(0, AOS_Good31, 1);
    SAutoOrderRecord& r = m_manager->GetRecord(7);
    // This and the 1000 below lie outside the 0 to 20 that SetValue allows, so they are written
    // straight into the record. Saving and loading must not clamp them.
    r.pendingGirls = -5; // damaged values are kept as stored
    r.reserved[0] = 0xAB;
    r.wantedRecruits = 1000;
    const std::string first = LogicTest::SaveChunks([&](CChunkStream& s) { m_manager->Save(s); });
    ASSERT_EQ(first.size(), size_t(kChunkHeaderSize + 1120));
    // The tag stands at byte 4 of the chunk and the version at byte 8.
    EXPECT_EQ(LogicTest::U32At(first, 4), Grundbau::GB_Tag("x2am"));
    EXPECT_EQ(LogicTest::U32At(first, 8), 1u);

    // The manager the game made goes, and one made as the loader makes it reads the chunk: the game
    // owns it from then on.
    delete CPlayerAutoOrderManager::GetInstance();
    // The old manager is gone, so m_manager and r must not be used from here on; the rest of the
    // test works with loaded.
    auto* loaded = dynamic_cast<CCreatureAutoOrderManager*>(CPlayerAutoOrderManager::Create());
    ASSERT_NE(loaded, nullptr);
    LogicTest::SChunkReader reader(first);
    ASSERT_TRUE(reader.atChunk);
    loaded->Load(reader.stream);
    EXPECT_FALSE(reader.stream.IsDamaged());
    const std::string second = LogicTest::SaveChunks([&](CChunkStream& s) { loaded->Save(s); });
    // Equal bytes cover every stored field; the two checks after it show that the values also
    // reached the right records.
    EXPECT_EQ(first, second);
    EXPECT_EQ(loaded->GetRecord(0).wantedSoldiers[2], 3);
    EXPECT_EQ(loaded->GetRecord(7).reserved[0], 0xAB);
}

TEST_F(PlayerAutoOrdersTest, ASaveGameKeepsTheWishesAndAnotherVersionStillListens)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    m_manager->SetValue(0, AOS_Girls, 2);
    // Taken before saving, as the bytes that the loaded manager has to reproduce.
    const std::string saved = LogicTest::SaveChunks([&](CChunkStream& s) { m_manager->Save(s); });
    ASSERT_TRUE(SaveGame("autoorders", "x", 1));
    ASSERT_TRUE(LoadGame("autoorders", false));
    // Loading puts a new manager in place, so the pointer is fetched again.
    m_manager = dynamic_cast<CCreatureAutoOrderManager*>(CPlayerAutoOrderManager::GetInstance());
    ASSERT_NE(m_manager, nullptr);
    EXPECT_EQ(m_manager->GetRecord(0).wantedGirls, 2);
    EXPECT_EQ(LogicTest::SaveChunks([&](CChunkStream& s) { m_manager->Save(s); }), saved);

    // A chunk of another version leaves every wish zero, but the manager keeps listening: a
    // wish set later in that game is carried out.
    std::string other = saved;
    // Byte 8 holds the version: 1 becomes 2 while the rest of the chunk stays intact.
    LogicTest::PutU32At(other, 8, 2);
    LogicTest::SChunkReader reader(other);
    ASSERT_TRUE(reader.atChunk);
    delete CPlayerAutoOrderManager::GetInstance();
    CPlayerAutoOrderManager* fresh = CPlayerAutoOrderManager::Create();
    fresh->Load(reader.stream);
    m_manager = dynamic_cast<CCreatureAutoOrderManager*>(fresh);
    ASSERT_NE(m_manager, nullptr);
    // The chunk does hold a wish of 2 girls; it is dropped because of the version alone.
    EXPECT_EQ(m_manager->GetRecord(0).wantedGirls, 0);
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_Tick) > 0, true);
    const int woman = Mother(40, 40, 20, 20);
    ASSERT_GE(woman, 0);
    m_manager->SetValue(0, AOS_Girls, 1);
    m_services.posted.clear();
    // Tick 180 is step 15, the birth pass. It is broadcast and not called through UpdatePlayer,
    // because the subscription of the new manager is what is being tested.
    Tick(15 * 12);
    ASSERT_EQ(m_services.posted.size(), 1u);
    EXPECT_EQ(m_services.posted[0].second.code, 16);
}

} // namespace
