/*
 * Checks trade routes and the offers behind them: adding, advancing and dropping stops, choosing
 * goods, and ending an agreement. A stop remembers a house by index and serial, so a stop whose
 * house went can be told from one at a newer house under the same index. Such a stop may still sit
 * in its slot and be counted until a later call removes it, and many checks follow the stop count
 * through that. Relations between players reach the routes by way of diplomacy events. The last
 * test looks at the raw bytes of a new manager.
 */
#include "logic/players/TradeManager.h"

#include "houses/HouseFixture.h"

#include "base/files/IniFile.h"
#include "logic/humans/HumanCreature.h"

#include <string>

using namespace HouseTest;

namespace
{

class Trade : public HouseFixture
{
protected:
    void SetUp() override
    {
        // The base must run first, since the managers and the map used below come from it.
        HouseFixture::SetUp();
        SPlayerDataBlock& players = CPlayerDataManager::GetInstance()->GetBlock();
        for (int p : {1, 2, 5})
        {
            players.players[p].present = 1;
            players.players[p].type = PT_Computer;
        }
        // Taken in a new manager, this route has index 0, on which the last test relies.
        m_route = Routes().CreateRoute();
        ASSERT_GE(m_route, 0);
    }
    static CTradeManager& Routes() { return *CTradeManager::GetInstance(); }
    CTradeRoute& Route() const { return *Routes().GetRoute(m_route); }
    static int Serial(int house) { return House(house).serial; }
    int Store(const CMapPos& at, int player = 1, int missionId = 0) const
    {
        return CreateHouse(player, DemoHouseGfx::kHeadquarters, 0, at, true, missionId);
    }
    int m_route = -1;
};

TEST_F(Trade, ARouteTakesTwoValidStopsAndDropsTheAgreementWithItsLastForeignStop)
{
    int a = Store(CMapPos(30, 40));
    const int b = Store(CMapPos(70, 40), 2), c = Store(CMapPos(30, 80));
    ASSERT_GE(c, 0);
    CTradeRoute& route = Route();
    // The index is right but the serial is not, so this counts as another house and is refused.
    EXPECT_FALSE(route.AddStop(a, Serial(a) + 1, false)); // another serial
    EXPECT_TRUE(route.AddStop(a, Serial(a), false));
    EXPECT_FALSE(route.AddStop(a, Serial(a), false)); // twice
    // The flag alone makes the house unfit for a new stop; it is taken back so that the same house
    // can be added next.
    House(b).demolished = 1;
    EXPECT_FALSE(route.AddStop(b, Serial(b), true)); // a blocked house
    House(b).demolished = 0;
    EXPECT_TRUE(route.AddStop(b, Serial(b), true));
    EXPECT_FALSE(route.AddStop(c, Serial(c), false)); // a third stop
    EXPECT_EQ(route.stopCount, 2);
    EXPECT_EQ(route.foreignStops, 1);
    // With two stops counted a free slot takes no third: the house of a stop that went still
    // counts until its stop is removed.
    NJ7Logic::CHouseList::GetInstance()->RemoveHouse(a);
    ASSERT_FALSE(route.stops[0].IsHouseValid());
    EXPECT_FALSE(route.AddStop(c, Serial(c), false));
    EXPECT_EQ(route.stopCount, 2);
    const int again = Store(CMapPos(30, 40));
    ASSERT_GE(again, 0);
    // The serial comes from the stop itself. The house of that index is gone and the index may
    // already belong to the new house, so Serial(a) could give a number that does not match.
    route.RemoveStop(a, route.stops[0].houseSerial);
    EXPECT_EQ(route.stopCount, 1);
    EXPECT_TRUE(route.AddStop(c, Serial(c), false)) << "one stop: a second is taken";
    route.RemoveStop(c, Serial(c));
    // From here on a stands for the rebuilt house, so the removals below use its index and serial.
    ASSERT_TRUE(route.AddStop(a = again, Serial(again), false));

    route.agreement = 0;
    route.RemoveStop(a, Serial(a));
    // Removing the stop at the own house leaves the foreign one, so the agreement holds; it goes
    // with b, the last foreign stop.
    EXPECT_EQ(route.agreement, 0);
    route.RemoveStop(b, Serial(b));
    EXPECT_EQ(route.agreement, -1);
    EXPECT_EQ(route.stopCount, 0);
    EXPECT_EQ(route.foreignStops, 0);
    EXPECT_EQ(route.GetCurrentStop(), nullptr);
}

TEST_F(Trade, AdvancingWrapsPastTheLastStopAndRemovesStopsWhoseHouseWent)
{
    const int a = Store(CMapPos(30, 40)), b = Store(CMapPos(70, 40));
    CTradeRoute& route = Route();
    ASSERT_TRUE(route.AddStop(a, Serial(a), false));
    ASSERT_TRUE(route.AddStop(b, Serial(b), false));
    route.currentStop = 1;
    route.AdvanceStop();
    // From slot 1, the last, the route goes on to slot 0.
    EXPECT_EQ(route.currentStop, 0);
    EXPECT_EQ(route.PeekNextStop(), &route.stops[1]);
    // Peeking gave the next stop without moving the route.
    EXPECT_EQ(route.currentStop, 0);
    EXPECT_EQ(route.GetCurrentStop(), &route.stops[0]);

    // The second stop's house goes: advancing passes it, removes it and comes back to the first.
    RemoveHouseAt(House(b).position);
    route.AdvanceStop();
    // From slot 0 the next stop is slot 1, whose house is gone; the stop is cleared and the route
    // lands on 0 again.
    EXPECT_EQ(route.currentStop, 0);
    EXPECT_EQ(route.stopCount, 1);
    EXPECT_EQ(route.stops[1].house, -1);
    // A new stop takes the freed slot; a slot whose house went is taken over and counted once.
    const int c = Store(CMapPos(70, 40)), serialC = Serial(c);
    ASSERT_TRUE(route.AddStop(c, serialC, false));
    RemoveHouseAt(House(c).position);
    const int d = Store(CMapPos(70, 80));
    EXPECT_EQ(route.FindStop(c, serialC), nullptr);
    // The count is down to 1 although no RemoveStop was called here, so d becomes the second stop
    // and not a refused third.
    EXPECT_EQ(route.stopCount, 1);
    ASSERT_TRUE(route.AddStop(d, Serial(d), false));
    EXPECT_EQ(route.stopCount, 2);
    RemoveHouseAt(House(a).position);
    RemoveHouseAt(House(d).position);
    route.AdvanceStop();
    // With both houses gone there is no stop to land on, which -1 marks.
    EXPECT_EQ(route.currentStop, -1);
    EXPECT_EQ(route.stopCount, 0);
}

TEST_F(Trade, AStopSelectsTheGoodsItsHouseKeeps)
{
    const int a = Store(CMapPos(30, 40));
    const int hut = CreateHouse(1, DemoHouseGfx::kDwelling, 0, CMapPos(70, 40), true, 0);
    CTradeRoute& route = Route();
    ASSERT_TRUE(route.AddStop(a, Serial(a), false));
    ASSERT_TRUE(route.AddStop(hut, Serial(hut), false));
    CTradeRouteStop& stop = route.stops[0];
    stop.SetGoodSelected(5, true);
    // Selecting a good twice must count it once: goods 5 and 7 give 2, and dropping 5 leaves 1.
    stop.SetGoodSelected(5, true);
    stop.SetGoodSelected(7, true);
    EXPECT_EQ(stop.selectedGoods, 2);
    EXPECT_TRUE(stop.IsGoodSelected(5));
    stop.SetGoodSelected(5, false);
    EXPECT_EQ(stop.selectedGoods, 1);
    EXPECT_FALSE(stop.IsGoodSelected(5));
    route.stops[1].SetGoodSelected(5, true); // a dwelling does not keep it
    EXPECT_EQ(route.stops[1].selectedGoods, 0);
    EXPECT_FALSE(route.stops[1].IsGoodSelected(5));
}

TEST_F(Trade, OffersComeFromTheMapForComputerHousesUpToSixty)
{
    // Changes the type set up by the fixture, so that the house with id 501 is refused as an offer
    // for its owner's sake.
    CPlayerDataManager::GetInstance()->GetBlock().players[2].type = PT_Human;
    // Six houses in a row, 6 nodes apart, with 12 between rows: house 0 stands at (6, 6) and house
    // 30 at (6, 66). All share the mission id 500, so one line makes 31 offers.
    for (int i = 0; i < 31; ++i)
        ASSERT_GE(Store(CMapPos(6 + 6 * (i % 6), 6 + 12 * (i / 6)), 1, 500), 0);
    ASSERT_GE(Store(CMapPos(110, 110), 2, 501), 0); // a human player's house
    const std::string path = TestSupport::ScratchFile("misc.inc");
    // The section comes twice with another in between, and the second key is written in other
    // case; both parts must be read.
    TestSupport::WriteNativeFile(path, "[misc_tradeagreement]\r\ntradeagreement 500 1 10 2 20\r\n"
                                       "tradeagreement 501 1 1 1 1\r\n[other]\r\n[misc_tradeagreement]\r\n"
                                       "TradeAgreement 500 3 30 4 40\r\n");
    Grundbau::CIniFileReader ini(path.c_str());
    ASSERT_TRUE(ini.IsLoaded());
    ASSERT_EQ(FindHouseByMissionId(500), 0);
    Routes().ReadTradeAgreements(ini);
    const STradeOfferBlock& offers = Routes().GetOffers();
    // The first line gives offers 0 to 30, the line for 501 none, and the last line adds 29 more
    // before the limit: 31 + 29 = 60 of the 62 possible.
    EXPECT_EQ(offers.count, 60);
    EXPECT_EQ(offers.offers[0].values[1], 10);
    EXPECT_EQ(offers.offers[30].values[3], 20);
    EXPECT_EQ(offers.offers[31].values[0], 3);
    EXPECT_EQ(offers.offers[59].values[3], 40);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(House(offers.offers[i].house).missionHouseId, 500);

    // The agreement holds while the offer's house stands and its owner is a friend.
    CTradeRoute& route = Route();
    route.agreement = 3;
    // Player 5 is the one asked about, and player 1 owns the house of offer 3.
    CPlayerDataManager::GetInstance()->SetDiplomacy(5, 1, REL_Friend);
    EXPECT_TRUE(route.CheckAgreement(5));
    CPlayerDataManager::GetInstance()->SetDiplomacy(5, 1, REL_Neutral);
    EXPECT_FALSE(route.CheckAgreement(5));
    EXPECT_EQ(route.agreement, -1);
    // Offers run from 0 to 59, so 60 is the first number without one.
    route.agreement = 60;
    EXPECT_FALSE(route.CheckAgreement(5));
}

TEST_F(Trade, ARelationThatIsNoLongerFriendlyDropsTheForeignStopsOfBothSides)
{
    CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
    players.SetDiplomacy(2, 5, REL_Friend);
    const int mine = Store(CMapPos(30, 40), 2), theirs = Store(CMapPos(70, 40), 5);
    const int other = Store(CMapPos(30, 80), 1);
    auto driver = [&](int player, int home, int foreign)
    {
        const int human = CHumanList::GetInstance()->CreateHuman(player, 1, 25, CMapPos(40, 40), 0, 0);
        EXPECT_GE(human, 0);
        const int index = Routes().CreateRoute();
        // The route is given no player; the human who carries its index ties it to one.
        FindHuman(human)->tradeRoute = index;
        CTradeRoute& route = *Routes().GetRoute(index);
        EXPECT_TRUE(route.AddStop(home, Serial(home), false));
        EXPECT_TRUE(route.AddStop(foreign, Serial(foreign), true));
        return &route;
    };
    CTradeRoute* ours = driver(2, mine, theirs);
    CTradeRoute* toOther = driver(2, mine, other);
    CTradeRoute* back = driver(5, theirs, mine);
    // A route whose first stop went: its only stop, the foreign one, sits in slot 1.
    CTradeRoute* second = driver(2, mine, theirs);
    second->RemoveStop(mine, Serial(mine));
    ASSERT_EQ(second->stopCount, 1);
    // Stops keep their slots when another is removed. Code that looked for the foreign stop by
    // counting from slot 0 up to the stop count of 1 would miss this one.
    ASSERT_EQ(second->stops[1].house, theirs);
    players.SetDiplomacy(2, 5, REL_Friend); // no change, no event
    // Only the view of 2 on 5 changes, yet the route of player 5 to the house of player 2 loses
    // its foreign stop too.
    players.SetDiplomacy(2, 5, REL_Neutral);
    EXPECT_EQ(ours->stopCount, 1);
    EXPECT_EQ(ours->stops[1].house, -1);
    EXPECT_EQ(ours->foreignStops, 0);
    EXPECT_EQ(back->stopCount, 1);
    // Its foreign stop belongs to player 1, whom this change does not concern.
    EXPECT_EQ(toOther->stopCount, 2);
    EXPECT_EQ(toOther->foreignStops, 1);
    EXPECT_EQ(second->stopCount, 0);
    EXPECT_EQ(second->stops[1].house, -1);
    EXPECT_EQ(second->foreignStops, 0);
}

} // namespace

namespace
{
// Whether every byte of every route of the manager is zero.
bool EveryRouteZero()
{
    // Free routes are read as well, and going by bytes covers fields that no named check would
    // reach.
    for (int i = 0; i < CTradeManager::kRouteCapacity; ++i)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(CTradeManager::GetInstance()->GetRoute(i));
        for (size_t b = 0; b < sizeof(CTradeRoute); ++b)
            if (bytes[b])
                return false;
    }
    return true;
}
} // namespace

// A new manager's routes are all zero, whichever routes the one before took, freed or left
// written: the one route, the first few with the highest freed, and every route.
TEST_F(Trade, ANewManagersRoutesAreAllZeroWhateverTheOneBeforeTook)
{
    for (int taken : {1, 5, CTradeManager::kRouteCapacity})
    {
        int last = m_route;
        for (int n = 1; n < taken; ++n)
            last = Routes().CreateRoute();
        // Indices are given out from the lowest upwards, so the last of n routes is n - 1.
        ASSERT_EQ(last, taken - 1);
        // One more route is refused just when the capacity is used up; in the other two rounds it
        // succeeds and leaves a further route taken.
        EXPECT_EQ(Routes().CreateRoute() < 0, taken == CTradeManager::kRouteCapacity);
        // Marks one value in the route and one deep in its second stop, which would show up later
        // if the memory were taken over uncleared.
        Routes().GetRoute(last)->tradeCounters[1] = 9;
        Routes().GetRoute(last)->stops[1].transportFlags[0] = 1;
        Routes().FreeRoute(last); // its bytes after the flag stay as they were
        delete CTradeManager::GetInstance();
        ASSERT_NE(new CTradeManager(), nullptr);
        EXPECT_TRUE(EveryRouteZero()) << taken;
        // Each round starts with route 0 taken, as SetUp left it for the first one.
        m_route = Routes().CreateRoute();
        ASSERT_EQ(m_route, 0);
    }
}
