// What the editor writes into ai.inc is what the computer players read: every line of the
// store's [AIData] comes back through the AI manager's reader as the same values.
#include "StoreFixture.h"

#include "ai/AIRegistration.h"
#include "ai/manager/AIManager.h"
#include "base/files/IniFile.h"
#include "editor/store/AIDataWriter.h"
#include "logic/queries/LogicQueries.h"

#include <sstream>

using namespace StoreTest;
using namespace NJ7Editor;
using NJ7AI::PackNode;

namespace
{

// Human types, used both for the humans placed in the set-up and for the soldier types named in
// the barracks orders.
constexpr int kSoldier = 31;
constexpr int kArcher = 32;

// Gives the tests a small world with houses and humans, then turns a description into ai.inc text,
// lets the AI manager read it and compares the result line by line. RoundTrip drives this, Check
// splits the text and CheckLine knows the layout of each key. A new key in the writer needs its
// own branch in CheckLine, or the test fails there.
class AIDataRoundTripTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // Registered before the base set-up and withdrawn after the base tear-down, so the
        // services outlast everything the base fixture does.
        NJ7AI::RegisterAIServices();
        StoreFixture::SetUp();
        for (int p : {1, 2, 3})
            MakePlayer(p, 2);
        // The house numbers are kept because the barracks orders refer to houses by them.
        m_store = PlaceHouse(1, "headquarters 1", 12, 12, 1000);
        m_barracks = PlaceHouse(1, "barracks 1", 56, 12, 1001);
        const int tower = PlaceHouse(1, "watchtower 1", 56, 28, 1002);
        // The two humans are placed relative to the tower's door, so without a house there is no
        // position for them and they are left out.
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(tower))
        {
            NJ7Logic::CreateHuman(1, 1, kSoldier, NJ7Logic::CMapPos(house->door.x - 2, house->door.y + 2), 0, 0);
            NJ7Logic::CreateHuman(1, 1, kArcher, NJ7Logic::CMapPos(house->door.x + 2, house->door.y + 2), 0, 0);
        }
        NJ7Logic::CreateHuman(1, 1, kSoldier, NJ7Logic::CMapPos(20, 26), 0, 0);
        NJ7Logic::CreateHuman(2, 1, kSoldier, NJ7Logic::CMapPos(40, 30), 0, 0);
        m_barracks2 = PlaceHouse(2, "barracks 1", 30, 40, 1003);
    }
    void TearDown() override
    {
        StoreFixture::TearDown();
        NJ7AI::WithdrawAIServices();
    }

    // The store's lines for the description, read back by fresh computer players; every line
    // is checked against what the reader stored. The number of lines checked.
    int RoundTrip(const CMapMetaDescription& d)
    {
        NJ7AI::CAIManager* ai = NJ7AI::CAIManager::Get();
        // An ASSERT cannot be used in a function that returns a value. Returning 0 also fails the
        // caller's minimum line count.
        EXPECT_NE(ai, nullptr);
        if (!ai)
            return 0;
        // One test may call RoundTrip several times. Fresh players keep an earlier round's values
        // out, and the task check counts on the first task landing in slot 0.
        ai->CreatePlayers(true);
        SBarracksHouses barracks[20];
        for (int p = 0; p < 20; ++p)
            barracks[p] = FindBarracksHouses(d, p);
        CStoreText out;
        WriteAIInc(out, d, barracks);
        // The reader takes a path, so the text goes through a scratch file. Check gets the same
        // text from memory, so both sides work from identical lines.
        const std::string path = TestSupport::ScratchFile("roundtrip_ai.inc");
        TestSupport::WriteNativeFile(path, out.Text());
        Grundbau::CIniFileReader ini(path.c_str());
        EXPECT_TRUE(ini.IsLoaded());
        ai->ReadAIData(ini);
        return Check(*ai, out.Text());
    }

    static int Check(NJ7AI::CAIManager& ai, const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        // Task lines carry no slot number, so the n-th task line of a player is expected in that
        // player's n-th slot. The counters live here to last across lines.
        int nextTask[20] = {};
        int checked = 0;
        while (std::getline(lines, line))
        {
            // getline removes only the line feed, so a carriage return before it would stay on the
            // last word.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '[')
                continue;
            // A failed ASSERT leaves only CheckLine, so the lines after it are still checked.
            CheckLine(ai, line, nextTask);
            ++checked;
        }
        return checked;
    }

    // Splits a line into its key and integers, then compares them with the player's image.
    // "AI_UnitLimit 1 20" gives v = {1, 20}: player 1, and arg(1) = 20 must equal unitLimit.
    static void CheckLine(NJ7AI::CAIManager& ai, const std::string& line, int (&nextTask)[20])
    {
        {
            std::istringstream words(line);
            std::string key;
            words >> key;
            std::vector<int> v;
            for (int value; words >> value;)
                v.push_back(value);
            SCOPED_TRACE(line);
            ASSERT_FALSE(v.empty());
            const int p = v[0];
            NJ7AI::CAIPlayer* player = ai.GetPlayer(p);
            ASSERT_NE(player, nullptr);
            const NJ7AI::SAIPlayerImage& m = player->Image();
            // A value missing at the end of a line counts as 0, so the reader must have stored 0
            // for it too.
            auto arg = [&](size_t i) { return i < v.size() ? v[i] : 0; };
            auto condition = [&](int kind) -> const NJ7AI::SAICondition&
            {
                // The second value of a condition line is its index in the player's condition
                // table.
                const NJ7AI::SAICondition& c = m.conditions[arg(1)];
                EXPECT_EQ(c.kind, kind);
                return c;
            };
            // The values the two range conditions share: latch, node, radius, player, enemies.
            auto range = [&](const NJ7AI::SAICondition& c)
            {
                // The numbers passed to Param and ParamByte act as byte positions: integers lie
                // four apart, while single bytes such as 36 and 37 can be neighbours.
                EXPECT_EQ(c.latch, arg(2));
                EXPECT_EQ(c.ParamX(), arg(3));
                EXPECT_EQ(c.ParamY(), arg(4));
                EXPECT_EQ(c.Param(28), arg(5));
                EXPECT_EQ(c.Param(32), arg(6));
                EXPECT_EQ(c.ParamByte(36), arg(7));
            };
            // This setting is held by the player's brain, not by the image the other branches
            // compare.
            if (key == "HAI_Disable")
                EXPECT_FALSE(ai.GetBrain(p)->IsEnabled());
            else if (key == "AI_UnitLimit")
                EXPECT_EQ(m.unitLimit, arg(1));
            else if (key == "AI_SoldiersDefaultPosition")
            {
                EXPECT_TRUE(m.defaultSet);
                EXPECT_EQ(m.defaultNode.x, arg(1));
                EXPECT_EQ(m.defaultNode.y, arg(2));
                EXPECT_EQ(m.defaultRadius, arg(3));
            }
            else if (key == "AI_SetCondition_OnHouseInRange")
            {
                const NJ7AI::SAICondition& c = condition(NJ7AI::ACK_OnHouseInRange);
                range(c);
                EXPECT_EQ(c.Param(40), arg(8));
                EXPECT_EQ(c.ParamByte(44), arg(9));
            }
            else if (key == "AI_SetCondition_OnCreatureInRange")
            {
                const NJ7AI::SAICondition& c = condition(NJ7AI::ACK_OnCreatureInRange);
                range(c);
                EXPECT_EQ(c.ParamByte(37), arg(8));
            }
            else if (key == "AI_SetCondition_OnNumberOfSoldiers")
            {
                const NJ7AI::SAICondition& c = condition(NJ7AI::ACK_OnNumberOfSoldiers);
                EXPECT_EQ(c.latch, arg(2));
                EXPECT_EQ(c.Param(24), arg(3));
                EXPECT_EQ(c.Param(28), arg(4));
            }
            else if (key == "AI_SetCondition_OnConditions")
            {
                const NJ7AI::SAICondition& c = condition(NJ7AI::ACK_OnConditions);
                EXPECT_EQ(c.latch, arg(2));
                EXPECT_EQ(c.Param(24), arg(3));
                // Four values precede the list, so a line of six values must store a count of 2,
                // with v[4] at 32 and v[5] at 36. The ASSERT stops before comparing entries when
                // the count is wrong.
                ASSERT_EQ(c.Param(28), int(v.size()) - 4);
                for (size_t i = 4; i < v.size(); ++i)
                    EXPECT_EQ(c.Param(int(32 + 4 * (i - 4))), v[i]);
            }
            else if (key == "AI_SetCondition_OnTimer")
            {
                // No latch is compared here; the three timer values follow the condition index
                // directly.
                const NJ7AI::SAICondition& c = condition(NJ7AI::ACK_OnTimer);
                EXPECT_EQ(c.Param(24), arg(2));
                EXPECT_EQ(c.Param(28), arg(3));
                EXPECT_EQ(c.Param(32), arg(4));
            }
            else if (key == "AI_MainTask_Defend" || key == "AI_MainTask_Attack" || key == "AI_MainTask_CreateCreatures")
            {
                // All three task kinds share one counter per player, so their order in the text
                // decides the slot.
                ASSERT_LT(nextTask[p], NJ7AI::kAITaskSlots);
                const NJ7AI::SAITask& t = m.tasks[nextTask[p]++];
                EXPECT_EQ(t.priority, arg(1));
                EXPECT_EQ(t.conditionId, arg(2));
                // The argument order differs by kind: here first and second come before the node,
                // and value before third.
                if (key == "AI_MainTask_CreateCreatures")
                {
                    EXPECT_EQ(t.kind, NJ7AI::ATK_CreateCreatures);
                    EXPECT_EQ(t.first, arg(3));
                    EXPECT_EQ(t.second, arg(4));
                    EXPECT_EQ(t.node, PackNode(arg(5), arg(6)));
                    EXPECT_EQ(t.value, arg(7));
                    EXPECT_EQ(t.third, arg(8));
                    // Only the low byte is compared, as a flag: any non-zero argument must read
                    // back as 1. For an attack the same field holds a whole packed node.
                    EXPECT_EQ(t.rally & 0xFF, arg(9) != 0 ? 1 : 0);
                }
                else
                {
                    EXPECT_EQ(t.kind, key == "AI_MainTask_Defend" ? NJ7AI::ATK_Defend : NJ7AI::ATK_Attack);
                    EXPECT_EQ(t.node, PackNode(arg(3), arg(4)));
                    EXPECT_EQ(t.first, arg(5));
                    EXPECT_EQ(t.second, arg(6));
                    EXPECT_EQ(t.third, arg(7));
                    if (t.kind == NJ7AI::ATK_Attack)
                    {
                        EXPECT_EQ(t.rally, PackNode(arg(8), arg(9)));
                        EXPECT_EQ(t.value, arg(10));
                    }
                }
            }
            else
                ADD_FAILURE() << "a key the check does not know";
        }
    }

    int m_store = -1, m_barracks = -1, m_barracks2 = -1;
};

// The conduct of the demo document: computer players 1 to 3, scripts for 1 and 2, barracks
// orders with one and two soldier types and attack points.
TEST_F(AIDataRoundTripTest, TheDemoDocumentsConduct)
{
    CMapMetaDescription d;
    for (int p = 0; p < 4; ++p)
    {
        PlayerDescription& player = d.players[p];
        player.controlType = p == 0 ? 1 : 2;
        if (p == 0)
            continue;
        AIConduct& ai = player.aiConduct;
        ai.aiScript = p != 3;
        ai.maxSoldiers = 20 * p;
        // Every player gets the same three houses, whoever owns them. The table needs an entry for
        // each of the kBarracksOrders orders.
        const int houses[] = {m_store, m_barracks, m_barracks2};
        for (int b = 0; b < kBarracksOrders; ++b)
            ai.barracks[b] = {houses[b], {kSoldier, b > 0 ? kArcher : 0, 0}, 5 * (b + 1)};
        // Player 1 gets four points, player 2 five and player 3 six. Most fields differ within a
        // point, so swapped values show: player 1's second point is {32, 36, 9, 20, 1, 3}.
        for (int a = 0; a < kAttackPoints; ++a)
            if (a < 3 + p)
                ai.attackPoints[a] = {20 + 12 * a, 30 + 6 * p, 8 + a, 10 * (a + 1), a, 2 + a};
    }
    // The minimum keeps the test from passing on nearly empty output, where few lines would be
    // compared.
    EXPECT_GT(RoundTrip(d), 40);
}

// Each setting of the conduct dialog on its own: no limit, no barracks, no attack points, the
// largest values.
TEST_F(AIDataRoundTripTest, EachConductSetting)
{
    // Returns a new description each time, so a change made for one setting cannot reach the next.
    auto base = []
    {
        CMapMetaDescription d;
        d.players[1].controlType = 2;
        d.players[1].aiConduct.aiScript = true;
        return d;
    };
    std::vector<CMapMetaDescription> settings;
    settings.push_back(base());
    {
        CMapMetaDescription d = base();
        d.players[1].aiConduct.maxSoldiers = 0;
        settings.push_back(d);
    }
    {
        CMapMetaDescription d = base();
        // Order 1 stays at its defaults between two filled ones, and order 2 has its only soldier
        // type in the last place, after two zeros.
        d.players[1].aiConduct.barracks[0] = {m_barracks, {kSoldier, kArcher, 33}, 1};
        d.players[1].aiConduct.barracks[2] = {m_barracks, {0, 0, kArcher}, 60};
        settings.push_back(d);
    }
    {
        CMapMetaDescription d = base();
        for (int a = 0; a < kAttackPoints; ++a)
            d.players[1].aiConduct.attackPoints[a] = {10 + 5 * a, 10 + 3 * a, 1 + 10 * a, 99, 0, 120};
        settings.push_back(d);
    }
    {
        // Two scripted players in one document, the second with its first barracks order left at
        // the defaults.
        CMapMetaDescription d = base();
        d.players[1].aiConduct.maxSoldiers = 200;
        d.players[2].controlType = 2;
        d.players[2].aiConduct.aiScript = true;
        d.players[2].aiConduct.barracks[1] = {m_barracks2, {kSoldier, 0, 0}, 3};
        settings.push_back(d);
    }
    for (size_t i = 0; i < settings.size(); ++i)
    {
        // Adds the index of the setting to failure messages, since all settings run through the
        // same checks.
        SCOPED_TRACE(i);
        EXPECT_GT(RoundTrip(settings[i]), 6);
    }
}
} // namespace
