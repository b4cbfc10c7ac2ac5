#include "logic/core/LogicEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{
std::vector<std::string> g_calls;
int g_stopAtUser = -1;
int g_unsubscribeUser = -1; // unsubscribes (Record, this user) when called

bool Record(int event, int user, int a, int b, int c)
{
    g_calls.push_back(std::to_string(event) + ":" + std::to_string(user) + ":" + std::to_string(a) + "," +
                      std::to_string(b) + "," + std::to_string(c));
    if (user == g_unsubscribeUser)
        CLogicEventManager::GetInstance()->Unsubscribe(event, &Record, g_unsubscribeUser + 1);
    return user != g_stopAtUser;
}

bool RemoveSelf(int event, int user, int, int, int)
{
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
        g_stopAtUser = g_unsubscribeUser = -1;
        SetMapGridSizes(20, 20);
    }
    void TearDown() override { g_MapGridSizes = SMapGridSizes(); }

    std::vector<int> Users() const
    {
        std::vector<int> users;
        for (const std::string& call : g_calls)
            users.push_back(std::stoi(call.substr(call.find(':') + 1)));
        return users;
    }

    CLogicEventManager m_hub;
    CMapChangeBatch m_batch;
};
} // namespace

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
    m_hub.Subscribe(3, &Record, 1, 30);
    EXPECT_EQ(m_hub.CountSubscriptions(3), 2);
    m_hub.Broadcast(3, true, 0, 0, 0);
    EXPECT_EQ(Users(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(m_hub.Unsubscribe(3, &Record, 1));
    EXPECT_FALSE(m_hub.Unsubscribe(3, &Record, 1));
    EXPECT_FALSE(m_hub.Unsubscribe(3, &RemoveSelf, 2));
    EXPECT_EQ(m_hub.CountSubscriptions(3), 1);
}

TEST_F(LogicEvents, FalseStopsTheBroadcast)
{
    for (int user = 1; user <= 3; ++user)
        m_hub.Subscribe(7, &Record, user, 10 * user);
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
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self1", "9:5:0,0,0", "self2"}));
    EXPECT_EQ(m_hub.CountSubscriptions(9), 1);
    g_calls.clear();
    m_hub.Broadcast(9, false, 0, 0, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"9:5:0,0,0"}));
}

TEST_F(LogicEvents, BatchesSendBeginAndEndOnceWhenNested)
{
    for (int event : {49, 50, 51})
        m_hub.Subscribe(event, &Record, 0, 10);
    CMapChangeBatch::Begin();
    CMapChangeBatch::Begin();
    EXPECT_TRUE(IsMapChangeOpen());
    CMapChangeBatch::NotifyNodeChanged(MC_Road, CMapPos(3, 4), 1);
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
    EXPECT_EQ(Users().size(), 4u);
    EXPECT_EQ(g_calls[1].substr(0, 3), "50:");
    EXPECT_EQ(g_calls[2].substr(0, 3), "49:");
}

TEST(LogicEventHub, FreesEverySubscriptionAndClearsItsPointer)
{
    {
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
    EXPECT_TRUE(BroadcastLogicEvent(1, true, 0, 0, 0));
}
