/*
 * Checks how events reach subscribers: by priority in both directions, through resubscribing,
 * early stops and list changes during a broadcast, and filtered by kind for map changes. The
 * handlers log their calls as text in g_calls, and the tests compare that log, or the user numbers
 * parsed from it, with the order expected. Two switches, g_stopAtUser and g_unsubscribeUser, make
 * a handler stop a broadcast or remove another subscription. Handlers reach the hub through
 * CLogicEventManager::GetInstance(), so the fixture's hub must be the current one. The last tests
 * compare the filtered walk with the plain list order.
 */
#include "logic/core/LogicEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{
std::vector<std::string> g_calls;
// The user whose call returns false; -1 matches none, as the tests subscribe users from 0 up.
int g_stopAtUser = -1;
int g_unsubscribeUser = -1; // unsubscribes (Record, this user) when called

bool Record(int event, int user, int a, int b, int c)
{
    // The log format is event:user:a,b,c, so event 5 sent to user 2 with 7, 8, 9 gives
    // "5:2:7,8,9".
    g_calls.push_back(std::to_string(event) + ":" + std::to_string(user) + ":" + std::to_string(a) + "," +
                      std::to_string(b) + "," + std::to_string(c));
    // The subscription removed is the one a user number higher: with 5 set, the call for user 5
    // removes (Record, 6). It is logged before this, so the caller's own entry stands either way.
    if (user == g_unsubscribeUser)
        CLogicEventManager::GetInstance()->Unsubscribe(event, &Record, g_unsubscribeUser + 1);
    return user != g_stopAtUser;
}

bool RemoveSelf(int event, int user, int, int, int)
{
    // This entry has no colon, so tests that use RemoveSelf compare g_calls directly and not
    // through Users().
    g_calls.push_back("self" + std::to_string(user));
    CLogicEventManager::GetInstance()->Unsubscribe(event, &RemoveSelf, user);
    return true;
}

class LogicEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        // Both switches are globals that outlive a test; one left set would stop or change
        // broadcasts in the next.
        g_stopAtUser = g_unsubscribeUser = -1;
        // Batches drop changes off the grid, so without sizes even node (3, 4) could not be
        // announced.
        SetMapGridSizes(20, 20);
    }
    void TearDown() override { g_MapGridSizes = SMapGridSizes(); }

    std::vector<int> Users() const
    {
        // Reads the number after the first colon; stoi stops at the second one. "d50:6:14,0,0"
        // gives 6. An entry without a colon, such as "self1", would make stoi throw.
        std::vector<int> users;
        for (const std::string& call : g_calls)
            users.push_back(std::stoi(call.substr(call.find(':') + 1)));
        return users;
    }

    // Built before SetUp runs and before m_batch, and destroyed after it, so the hub is there for
    // the batch's whole life.
    CLogicEventManager m_hub;
    CMapChangeBatch m_batch;
};
} // namespace

// Equal priorities keep the order of subscribing when sent forward: 2 comes before 3, both at 50.
// Backward is the exact reverse, so 3 then comes before 2.
TEST_F(LogicEvents, PriorityOrderForwardAndBackward)
{
    // Users name the subscriptions; priorities 10, 50, 50, 20 in that order.
    m_hub.Subscribe(5, &Record, 1, 10);
    m_hub.Subscribe(5, &Record, 2, 50);
    m_hub.Subscribe(5, &Record, 3, 50);
    m_hub.Subscribe(5, &Record, 4, 20);
    EXPECT_TRUE(m_hub.Broadcast(5, true, 7, 8, 9));
    EXPECT_EQ(Users(), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(g_calls[0], "5:2:7,8,9");
    g_calls.clear();
    EXPECT_TRUE(m_hub.Broadcast(5, false, 0, 0, 0));
    EXPECT_EQ(Users(), (std::vector<int>{1, 4, 3, 2}));
}

TEST_F(LogicEvents, ResubscribingReplacesAndTakesTheNewPriority)
{
    m_hub.Subscribe(3, &Record, 1, 10);
    m_hub.Subscribe(3, &Record, 2, 20);
    // Callback and user together identify a subscription. This moves user 1 from priority 10 to
    // 30, ahead of user 2 at 20, and the count stays 2.
    m_hub.Subscribe(3, &Record, 1, 30);
    EXPECT_EQ(m_hub.CountSubscriptions(3), 2);
    m_hub.Broadcast(3, true, 0, 0, 0);
    EXPECT_EQ(Users(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(m_hub.Unsubscribe(3, &Record, 1));
    EXPECT_FALSE(m_hub.Unsubscribe(3, &Record, 1));
    // User 2 is subscribed, but with Record; another callback with the same user number is no
    // match.
    EXPECT_FALSE(m_hub.Unsubscribe(3, &RemoveSelf, 2));
    EXPECT_EQ(m_hub.CountSubscriptions(3), 1);
}

TEST_F(LogicEvents, FalseStopsTheBroadcast)
{
    for (int user = 1; user <= 3; ++user)
        m_hub.Subscribe(7, &Record, user, 10 * user);
    // Priorities are 10, 20 and 30, so user 2 is in the middle in both directions. It is logged
    // itself, and whoever comes after it is not: user 1 forward, user 3 backward.
    g_stopAtUser = 2;
    EXPECT_FALSE(m_hub.Broadcast(7, true, 0, 0, 0));
    EXPECT_EQ(Users(), (std::vector<int>{3, 2}));
    g_calls.clear();
    EXPECT_FALSE(m_hub.Broadcast(7, false, 0, 0, 0));
    EXPECT_EQ(Users(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(m_hub.Broadcast(8, true, 0, 0, 0));  // nobody listens
    EXPECT_TRUE(m_hub.Broadcast(99, true, 0, 0, 0)); // no such event
}

TEST_F(LogicEvents, SubscribersMayUnsubscribeDuringABroadcast)
{
    // A subscriber that removes itself, and one that removes the next in line.
    m_hub.Subscribe(9, &RemoveSelf, 1, 40);
    m_hub.Subscribe(9, &Record, 5, 30); // removes (Record, 6) when called
    m_hub.Subscribe(9, &Record, 6, 20);
    m_hub.Subscribe(9, &RemoveSelf, 2, 10);
    g_unsubscribeUser = 5;
    EXPECT_TRUE(m_hub.Broadcast(9, true, 0, 0, 0));
    // User 1 leaves the list during its own call and (Record, 6) goes before its turn, yet the
    // walk neither skips nor repeats anyone: user 2 at priority 10 is still reached.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self1", "9:5:0,0,0", "self2"}));
    EXPECT_EQ(m_hub.CountSubscriptions(9), 1);
    g_calls.clear();
    // Only user 5 is left. It tries to remove (Record, 6) again, which finds nothing and does no
    // harm to the broadcast.
    m_hub.Broadcast(9, false, 0, 0, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"9:5:0,0,0"}));
}

TEST_F(LogicEvents, BatchesSendBeginAndEndOnceWhenNested)
{
    // 49 is sent when a batch begins, 50 when it ends and 51 for a change inside it.
    for (int event : {49, 50, 51})
        m_hub.Subscribe(event, &Record, 0, 10);
    CMapChangeBatch::Begin();
    CMapChangeBatch::Begin();
    EXPECT_TRUE(IsMapChangeOpen());
    CMapChangeBatch::NotifyNodeChanged(MC_Road, CMapPos(3, 4), 1);
    // The inner End only lowers the depth and returns false; the outer one sends event 50 and
    // returns true. A further End without an open batch returns false and sends nothing.
    EXPECT_FALSE(CMapChangeBatch::End());
    EXPECT_TRUE(CMapChangeBatch::End());
    EXPECT_FALSE(IsMapChangeOpen());
    EXPECT_FALSE(CMapChangeBatch::End());
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "49:0:0,0,0", "51:0:12," + std::to_string(CMapPos(3, 4).GetPacked()) + ",1", "50:0:0,0,0"}));
}

TEST_F(LogicEvents, ChangesOutsideABatchOrOutsideTheGridReachNobody)
{
    m_hub.Subscribe(51, &Record, 0, 10);
    CMapChangeBatch::NotifyNodeChanged(MC_Road, CMapPos(3, 4), 1);
    CMapChangeBatch::Flush();
    EXPECT_TRUE(g_calls.empty());
    BeginMapChange();
    // The batch is open here, so it is the position alone that holds these two back: x 40 and x -1
    // lie off the grid on either side.
    CMapChangeBatch::NotifyNodeChanged(MC_Road, CMapPos(40, 4), 1);
    CMapChangeBatch::NotifyNodeChanged(MC_Road, CMapPos(-1, 4), 1);
    EXPECT_TRUE(g_calls.empty());
    // A cell is announced as its vertex node: cell (3, 5) has the vertex node (7, 10).
    CMapChangeBatch::NotifyCellChanged(MC_LogicPattern, CMapPos(3, 5), 0);
    EndMapChange();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"51:0:11," + std::to_string(CMapPos(7, 10).GetPacked()) + ",0"}));
}

TEST_F(LogicEvents, FlushEndsAndReopensInsideABatch)
{
    for (int event : {49, 50})
        m_hub.Subscribe(event, &Record, 0, 10);
    BeginMapChange();
    CMapChangeBatch::Flush();
    EXPECT_EQ(CMapChangeBatch::GetDepth(), 1);
    EndMapChange();
    // The four calls are 49 from the begin, 50 and 49 from the flush, and 50 from the end. Entries
    // 1 and 2 are therefore the flush's, and the depth stays 1 throughout.
    EXPECT_EQ(Users().size(), 4u);
    EXPECT_EQ(g_calls[1].substr(0, 3), "50:");
    EXPECT_EQ(g_calls[2].substr(0, 3), "49:");
}

TEST(LogicEventHub, FreesEverySubscriptionAndClearsItsPointer)
{
    {
        // No fixture is used, so this is the only hub alive: GetInstance() must return it inside
        // the block and null after it.
        CLogicEventManager hub;
        EXPECT_EQ(CLogicEventManager::GetInstance(), &hub);
        for (int event = 0; event < LE_EventCount; ++event)
            for (int user = 0; user < 3; ++user)
                hub.Subscribe(event, &Record, user, user);
        EXPECT_EQ(hub.CountSubscriptions(51), 3);
        hub.Subscribe(LE_EventCount, &Record, 0, 0); // no such event: ignored
        EXPECT_EQ(hub.CountSubscriptions(LE_EventCount), 0);
    }
    EXPECT_EQ(CLogicEventManager::GetInstance(), nullptr);
    // Without a hub the free function still returns true, the same answer as for an event nobody
    // listens to.
    EXPECT_TRUE(BroadcastLogicEvent(1, true, 0, 0, 0));
}

namespace
{
// A handler that declares its kinds: recorded like Record, under a name of its own.
bool RecordDeclared(int event, int user, int a, int b, int c)
{
    g_calls.push_back("d" + std::to_string(event) + ":" + std::to_string(user) + ":" + std::to_string(a) + "," +
                      std::to_string(b) + "," + std::to_string(c));
    // Removes a Record subscription, not one of its own: called for user 4, it takes (Record, 5)
    // off the list.
    if (user == g_unsubscribeUser)
        CLogicEventManager::GetInstance()->Unsubscribe(event, &Record, g_unsubscribeUser + 1);
    return user != g_stopAtUser;
}

// Subscribes (Record, 9) to event 51 with priority 5 when called with a road change: the list
// grows behind the caller during the broadcast.
bool SubscribeBehind(int event, int user, int a, int, int)
{
    // Letting other kinds pass keeps the list unchanged during the MC_Height broadcast that comes
    // before the one under test.
    if (a != MC_Road)
        return true;
    g_calls.push_back("grow" + std::to_string(user));
    CLogicEventManager::GetInstance()->Subscribe(event, &Record, 9, 5);
    return true;
}

class MapChangeKindFilter : public LogicEvents
{
protected:
    void TearDown() override
    {
        // Kinds are declared for the callback function, not for one subscription. Declaring every
        // kind again keeps this test's filter out of the next, and the random test starts from
        // that state.
        DeclareMapChangeKinds(&RecordDeclared, kEveryMapChangeKind);
        LogicEvents::TearDown();
    }
};
} // namespace

TEST(MapChangeKindSet, EveryKindHasOneBitAndOthersShareTheLast)
{
    // Kinds 10 .. 72 each have a bit of their own; below and above, and far off, bit 63.
    const struct
    {
        int kind;
        int bit;
    } cases[] = {{10, 0},         {11, 1},  {14, 4}, {50, 40}, {53, 43}, {71, 61},
                 {72, 62},        {73, 63}, {9, 63}, {0, 63},  {-1, 63}, {-2147483647 - 1, 63},
                 {2147483647, 63}};
    for (const auto& c : cases)
    {
        // From 10 to 72 the index is the kind minus 10: kind 14 has index 4 and the bit 1 << 4 =
        // 16. At the smallest int that subtraction would overflow, so the range has to be tested
        // first.
        EXPECT_EQ(MapChangeKindIndex(c.kind), c.bit) << c.kind;
        EXPECT_EQ(MapChangeKindBit(c.kind), TMapChangeKinds(1) << c.bit) << c.kind;
    }
    const TMapChangeKinds set = MapChangeKinds({MC_Road, MC_DisplayTransition});
    for (int kind = -3; kind < 80; ++kind)
        EXPECT_EQ(IsMapChangeKindIn(kind, set), kind == MC_Road || kind == MC_DisplayTransition) << kind;
    // Kinds without a bit of their own cannot be told apart: a set made for 99 also contains 5.
    EXPECT_TRUE(IsMapChangeKindIn(5, MapChangeKindBit(99))); // both outside the own bits
}

TEST_F(MapChangeKindFilter, ChangesReachOnlyTheHandlersOfTheirKindInListOrder)
{
    // Three plain handlers and three declared ones interleaved by priority; the declaration
    // comes after two of the subscriptions and holds for the later one as well.
    m_hub.Subscribe(LE_MapChanged, &Record, 1, 60);
    m_hub.Subscribe(LE_MapChanged, &RecordDeclared, 2, 50);
    m_hub.Subscribe(LE_MapChanged, &Record, 3, 40);
    DeclareMapChangeKinds(&RecordDeclared, MapChangeKinds({MC_Road, MC_Height}));
    EXPECT_EQ(GetDeclaredMapChangeKinds(&RecordDeclared), MapChangeKinds({MC_Road, MC_Height}));
    EXPECT_EQ(GetDeclaredMapChangeKinds(&Record), kEveryMapChangeKind);
    m_hub.Subscribe(LE_MapChanged, &RecordDeclared, 4, 30);
    m_hub.Subscribe(LE_MapChanged, &Record, 5, 20);
    // Other events reach the declared handler whatever their first argument.
    m_hub.Subscribe(LE_MapChangeEnd, &RecordDeclared, 6, 10);
    // Kinds 9, 73 and 99 share bit 63, which the declaration lacks, so they skip users 2 and 4
    // just as MC_Blocked does.
    for (int kind : {int(MC_Road), int(MC_Height), int(MC_Blocked), int(MC_LogicPattern), 9, 73, 99})
        for (bool forward : {true, false})
        {
            g_calls.clear();
            EXPECT_TRUE(m_hub.Broadcast(LE_MapChanged, forward, kind, 7, 8));
            const bool declared = kind == MC_Road || kind == MC_Height;
            std::vector<int> expected = declared ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{1, 3, 5};
            if (!forward)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(Users(), expected) << kind << " " << forward;
        }
    g_calls.clear();
    // MC_Blocked is not declared, but the filter applies to LE_MapChanged alone; here 14 is merely
    // the first argument.
    EXPECT_TRUE(m_hub.Broadcast(LE_MapChangeEnd, true, MC_Blocked, 0, 0));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d50:6:14,0,0"}));
    // Taken back, the handler hears every kind again.
    DeclareMapChangeKinds(&RecordDeclared, kEveryMapChangeKind);
    g_calls.clear();
    m_hub.Broadcast(LE_MapChanged, true, MC_Blocked, 0, 0);
    EXPECT_EQ(Users(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(MapChangeKindFilter, ListChangesDuringAChangeBroadcastActAsInThePlainWalk)
{
    // Each case: what the handlers do while a change of kind 12 (declared for user 2 and
    // 4) goes out; the walk must go on exactly as over the list.
    DeclareMapChangeKinds(&RecordDeclared, MapChangeKindBit(MC_Road));
    const struct
    {
        const char* name;
        int unsubscribeUser, stopAtUser;
        bool grow;
        std::vector<std::string> calls;
    } cases[] = {
        {"plain", -1, -1, false, {"51:1:12,0,0", "d51:2:12,0,0", "51:3:12,0,0", "d51:4:12,0,0", "51:5:12,0,0"}},
        // The declared user 4 removes (Record, 5), the next in line; user 2 removes (Record, 3).
        {"removes next", 4, -1, false, {"51:1:12,0,0", "d51:2:12,0,0", "51:3:12,0,0", "d51:4:12,0,0"}},
        {"removes one behind", 2, -1, false, {"51:1:12,0,0", "d51:2:12,0,0", "d51:4:12,0,0", "51:5:12,0,0"}},
        {"stops", -1, 3, false, {"51:1:12,0,0", "d51:2:12,0,0", "51:3:12,0,0"}},
        {"stops at a declared one", -1, 4, false, {"51:1:12,0,0", "d51:2:12,0,0", "51:3:12,0,0", "d51:4:12,0,0"}},
        {"grows",
         -1,
         -1,
         true,
         {"51:1:12,0,0", "grow7", "d51:2:12,0,0", "51:3:12,0,0", "d51:4:12,0,0", "51:5:12,0,0", "51:9:12,0,0"}},
    };
    for (const auto& c : cases)
    {
        // The case before may have removed a user or added user 9, so the list is built anew for
        // each case.
        for (const auto& s : m_hub.GetSubscribers(LE_MapChanged))
            m_hub.Unsubscribe(LE_MapChanged, s.callback, s.user);
        m_hub.Subscribe(LE_MapChanged, &Record, 1, 60);
        if (c.grow)
            m_hub.Subscribe(LE_MapChanged, &SubscribeBehind, 7, 55);
        m_hub.Subscribe(LE_MapChanged, &RecordDeclared, 2, 50);
        m_hub.Subscribe(LE_MapChanged, &Record, 3, 40);
        m_hub.Subscribe(LE_MapChanged, &RecordDeclared, 4, 30);
        m_hub.Subscribe(LE_MapChanged, &Record, 5, 20);
        // A change of another kind first, so that the tables of both kinds are made before
        // the list changes.
        m_hub.Broadcast(LE_MapChanged, true, MC_Height, 0, 0);
        g_calls.clear();
        // Set only after the first broadcast, which has to run undisturbed: a stop at user 3 would
        // cut it short.
        g_unsubscribeUser = c.unsubscribeUser;
        g_stopAtUser = c.stopAtUser;
        EXPECT_EQ(m_hub.Broadcast(LE_MapChanged, true, MC_Road, 0, 0), c.stopAtUser < 0) << c.name;
        EXPECT_EQ(g_calls, c.calls) << c.name;
        g_unsubscribeUser = g_stopAtUser = -1;
    }
}

TEST_F(MapChangeKindFilter, RandomListsAndKindsReachWhatTheListOrderSays)
{
    // Subscriptions, removals and declarations change between broadcasts, so that the tables of
    // the kinds go stale at random; every broadcast must reach the list's subscribers in order,
    // the declared handler only for its kinds.
    uint32_t state = 12345;
    auto next = [&](uint32_t n)
    {
        // Unsigned arithmetic wraps at 32 bits, and the fixed seed makes runs repeatable. The
        // shift below drops the low bits, which repeat after short periods in such a generator.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    const int kinds[] = {9, 10, 11, 12, 13, 14, 15, 49, 50, 51, 52, 53, 54, 72, 73, 200, -5};
    TMapChangeKinds declared = kEveryMapChangeKind;
    for (int round = 0; round < 400; ++round)
    {
        switch (next(4))
        {
        case 0:
            // Twelve users and two callbacks give at most 24 subscriptions, so repeats often
            // replace one and change its priority. The compiler chooses the order in which the
            // arguments draw their numbers, so a failing round may differ between compilers.
            m_hub.Subscribe(LE_MapChanged, next(2) ? &Record : &RecordDeclared, int(next(12)), int(next(5)) * 10);
            break;
        case 1:
            m_hub.Unsubscribe(LE_MapChanged, next(2) ? &Record : &RecordDeclared, int(next(12)));
            break;
        case 2:
            // Sixteen random bits shifted by at most 47 reach no higher than bit 62. Kinds 9, 73,
            // 200 and -5, which use bit 63, are thus never in such a set. A draw of 0 declares no
            // kind at all.
            declared = next(4) == 0 ? kEveryMapChangeKind : (TMapChangeKinds(next(1u << 16)) << next(48));
            DeclareMapChangeKinds(&RecordDeclared, declared);
            break;
        // One round in four changes nothing, so a broadcast also meets tables that are still
        // valid.
        default:
            break;
        }
        const int kind = kinds[next(std::size(kinds))];
        std::vector<std::string> expected;
        // The hub's own list gives the expected order, so this checks the filtered walk against
        // the list, not the sorting by priority.
        for (const auto& s : m_hub.GetSubscribers(LE_MapChanged))
        {
            const bool own = s.callback == &RecordDeclared;
            if (!own || IsMapChangeKindIn(kind, declared))
                expected.push_back(std::string(own ? "d" : "") + "51:" + std::to_string(s.user) + ":" +
                                   std::to_string(kind) + ",1,2");
        }
        g_calls.clear();
        EXPECT_TRUE(m_hub.Broadcast(LE_MapChanged, true, kind, 1, 2));
        // Later rounds build on the same list and declaration, so the test ends at the first
        // mismatch and prints its round.
        ASSERT_EQ(g_calls, expected) << round;
    }
}
