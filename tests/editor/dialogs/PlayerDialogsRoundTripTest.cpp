// The player dialogs over a real document and game world: every field they reach edited through
// the presenters, saved, opened again and read back through the presenters gives the same values
// and the same document bytes; and the OK's removal of placed objects is one batch and one undo
// step for every player it takes away.
#include "editor/dialogs/PlayerCharacteristicsPresenter.h"
#include "editor/dialogs/TradeOffersPresenter.h"
#include "editor/dialogs/TributesPresenter.h"

#include "PlayerDialogFakes.h"

#include "TestSupport.h"
#include "base/core/System.h"
#include "base/core/SystemClock.h"
#include "editor/document/EditorDocument.h"
#include "editor/operations/TerrainOperations.h"
#include "editor/undo/UndoRing.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/access/EngineAccess.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NJ7Editor;
using namespace PlayerDialogTest;
using NJ7Logic::CMapPos;
namespace fs = std::filesystem;
using P = CPlayerCharacteristicsPresenter;

namespace
{

constexpr int kHeadquarters = 0; // demo house graphics of main type 1
constexpr int kHut = 1;

// Milliseconds handed to the system in place of real time. The value stands still unless a test
// adds to it, so whether an edit is due for an undo snapshot does not depend on how long the test
// runs.
uint32_t g_clock = 1;
uint32_t TestClock() { return g_clock; }

// The demo root's data through links, with folders of its own for what the editor writes.
class CScratchRoot
{
public:
    // Links the top-level entries of the demo root into a temporary folder, so the editor finds
    // the game data without a copy being made.
    CScratchRoot()
    {
        for (const auto& entry : fs::directory_iterator(DEMO_ROOT_DIR))
        {
            const std::string name = entry.path().filename().string();
            // Folders that the editor writes to are not linked, or a save would go through the
            // link into the shared demo data. Both spellings of the maps folder are named because
            // they are two entries on a case-sensitive file system.
            if (name != "UserMaps" && name != "MapShots" && name != "tempedit" && name != "usermaps")
                fs::create_symlink(entry.path(), m_dir.Native(name));
        }
        // A real folder, not a link: the round trip saves its maps here and reads their bytes back
        // through Native().
        fs::create_directories(m_dir.Native("UserMaps"));
    }
    std::string Native(const std::string& relative) const { return m_dir.Native(relative); }

private:
    TestSupport::CTempDir m_dir;
};

// Stands in for the new map dialog, so that NewDocument() runs without a window: 100 x 100, no
// template.
class CNewMapHost : public IEditorDocumentHost
{
public:
    int RunCreateNewMapDialog(int& w, int& h, bool& templateChosen) override
    {
        w = h = 100;
        templateChosen = false;
        return 1;
    }
};

// The dialogs' world over the wrapper alone (the view does not move without a window).
class CWrapperWorld : public IPlayerDialogWorld
{
public:
    // Keeps a reference only, so the wrapper has to outlive this world.
    explicit CWrapperWorld(CGameWrapperManager& wrapper) : m_wrapper(wrapper) {}
    // Reads the houses from the game and not from a list kept here, so what an edit through the
    // wrapper places or removes shows at the next call.
    std::vector<SPlayerHouse> ListHouses() const override { return ListPlayerHouses(); }
    void CenterOn(int, int) override {}
    void BeginEdit() override { m_wrapper.BeginEdit(); }
    void EndEdit() override { m_wrapper.EndEdit(); }
    void RemovePlayerObjects(int player) override { m_wrapper.RemovePlayerObjects(player); }
    void ChangePlayerTribe(int player, int tribe) override { m_wrapper.ChangePlayerTribe(player, tribe); }
    void SetupPlayers(const CMapMetaDescription& description) override { m_wrapper.SetupPlayers(description); }

private:
    CGameWrapperManager& m_wrapper;
};

class PlayerDialogsRoundTripTest : public ::testing::Test
{
protected:
    PlayerDialogsRoundTripTest()
    {
        // Set before the wrapper is built, so that any time read during its start already comes
        // from the test clock.
        Grundbau::GB_System_SetMillisecondSource(&TestClock);
        SWrapperStart start;
        // This folder is one of those the scratch root does not link, so the work files stay in
        // the temporary folder.
        start.workFolder = m_root.Native("tempedit");
        m_wrapper = std::make_unique<CGameWrapperManager>(start);
        m_document = std::make_unique<CEditorDocument>(*m_wrapper, m_host);
        m_world = std::make_unique<CWrapperWorld>(*m_wrapper);
    }
    // Takes the test clock out again so that it does not stay installed for later tests. The
    // members are destroyed after this body has run.
    ~PlayerDialogsRoundTripTest() override { Grundbau::GB_System_SetMillisecondSource(nullptr); }

    // A new document of 100 x 100 nodes, all meadow at height 50.
    void NewMeadowMap()
    {
        // The ASSERT macros need a function returning void, and a failing one leaves this helper
        // only.
        ASSERT_TRUE(m_document->NewDocument());
        const int meadow = NJ7Engine::FindPatternGfxByName("meadow");
        ASSERT_GE(meadow, 0);
        // One bracket around the whole grid makes the fill a single edit instead of one for each
        // cell.
        m_wrapper->BeginEdit();
        const int w = NJ7Logic::g_MapGridSizes.cellWidth, h = NJ7Logic::g_MapGridSizes.cellHeight;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, meadow);
                NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, meadow);
                SetHeight(CMapPos(x, y), 50);
            }
        m_wrapper->EndEdit();
    }
    // At the first node from (x, y) on where the house fits; its index.
    int PlaceHouse(int x, int y, int player, int gfx)
    {
        // Nodes are numbered row by row, so the search runs to the end of row y and goes on at the
        // start of the next one. With a width of 100, (20, 20) is number 2020, and 2020 % 100 and
        // 2020 / 100 give the node back. Nodes before the start are not tried.
        const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
        for (int at = y * w + x; at < w * h; ++at)
        {
            const CMapPos node(at % w, at / w);
            // The vertex test comes first, so the placement rules are asked only about nodes that
            // pass it.
            if (!node.IsCellVertex() || !NJ7Logic::CanPlaceHouseAt(player, gfx, 0, node, false, true))
                continue;
            m_wrapper->BeginEdit();
            m_wrapper->PlaceHouse(node, player, gfx, 0, true);
            m_wrapper->EndEdit();
            // Looked up after the bracket has closed. The trade offers name their warehouse by
            // this index.
            return NJ7Logic::GetHouseIndexAt(node);
        }
        // No node from the start on would take the house; a caller that needs the index has to
        // check for this.
        return -1;
    }
    // Counts what stands in the game, not what the description says, so it shows whether a removal
    // or an undo really reached the world.
    static int CountHouses(int player)
    {
        int count = 0;
        for (const SPlayerHouse& house : ListPlayerHouses())
            count += house.player == player;
        return count;
    }

    // The order of these members matters: they are destroyed from the last to the first. The world
    // and the document refer to the wrapper and so come after it, and the scratch root with the
    // work folder comes before it.
    Grundbau::CSystemManager m_system;
    CScratchRoot m_root;
    TestSupport::CReportCapture m_reports;
    CNewMapHost m_host;
    std::unique_ptr<CGameWrapperManager> m_wrapper;
    std::unique_ptr<CEditorDocument> m_document;
    std::unique_ptr<CWrapperWorld> m_world;
    // Without scripted answers this host says no to each question, so a test that expects a yes
    // has to fill the answers first.
    CFakeHost m_questions;
};

// Everything the three dialogs show, as one text to compare.
std::string Shown(const CMapMetaDescription& description, const std::vector<SPlayerHouse>& houses)
{
    std::string out;
    // Each dialog gets a new presenter and new controls, so the text depends on the arguments
    // alone and not on anything left over from editing.
    CPlayerDialogControls players;
    P characteristics;
    characteristics.Show(description, players);
    for (int p = 0; p < 4; ++p)
    {
        out += std::to_string(players.GetValue(P::kControlTypeBase + p)) + ",";
        out += std::to_string(players.GetValue(P::kTribeBase + p)) + ",";
        out += players.GetText(P::kNameBase + p) + ",";
        out += std::to_string(players.GetValue(P::kColourBase + p)) + ",";
        out += std::to_string(players.GetValue(P::kAiScriptBase + p)) + ",";
        // A player has no attitude towards itself, which leaves three values for each of the four
        // players.
        for (int q = 0; q < 4; ++q)
            if (q != p)
                out += std::to_string(players.GetValue(P::AttitudeId(p, q)));
        out += ";";
    }
    CPlayerDialogControls tributeControls;
    CTributesPresenter tributes;
    tributes.Show(description, tributeControls);
    // Tributes and trade offers are read for players 1 to 3 only; player 0 is left out of both.
    for (int p = 1; p <= 3; ++p)
        for (int line = 0; line < 3; ++line)
            for (int column = 0; column < 2; ++column)
                out += std::to_string(tributeControls.GetValue(CTributesPresenter::GoodId(p, line, column))) + "x" +
                       tributeControls.GetText(CTributesPresenter::AmountId(p, line, column)) + ",";
    CPlayerDialogControls tradeControls;
    CTradeOffersPresenter trade;
    // The presenter has to take the description before it shows it. The offers are then read from
    // its slots and not from the controls, which covers all three players without choosing each
    // player and warehouse in turn.
    trade.TakeDescription(description);
    trade.Show(description, houses, tradeControls);
    for (int p = 1; p <= 3; ++p)
        for (int k = 0; k < kTradeOffers; ++k)
        {
            const TradeOffer& o = trade.Slot(p, k);
            out += std::to_string(o.warehouse) + ":" + std::to_string(o.demandGood) + ":" +
                   std::to_string(o.supplyGood) + ":" + std::to_string(o.demandAmount) + ":" +
                   std::to_string(o.supplyAmount) + ",";
        }
    // The map type is added because it is part of what the OK of the characteristics dialog is
    // expected to leave in the description.
    return out + "map type " + std::to_string(description.texts.mapType);
}

} // namespace

// The three dialogs are worked through one after the other on the same description, and each OK
// copies into it, so a later dialog starts from what the earlier ones wrote. The result is then
// compared as shown text, as a description and as file bytes.
TEST_F(PlayerDialogsRoundTripTest, EveryFieldTheDialogsReachSurvivesASaveAndAnOpenByteForByte)
{
    NewMeadowMap();
    CMapMetaDescription& description = m_document->Description();
    for (int p = 1; p < 4; ++p)
        description.players[p].controlType = 2;
    // The game has to know the players before houses are placed for them.
    m_wrapper->SetupPlayers(description);
    // These two houses serve as the warehouses of the trade offers below, one for player 1 and one
    // for player 3.
    const int warehouse1 = PlaceHouse(20, 20, 1, kHeadquarters);
    const int warehouse3 = PlaceHouse(60, 60, 3, kHeadquarters);
    ASSERT_GE(warehouse1, 0);
    ASSERT_GE(warehouse3, 0);
    // A flag the dialogs do not reach survives them too.
    description.players[1].diplomacy[3].relationHide = true;

    CPlayerDialogControls players;
    P characteristics;
    characteristics.Show(description, players);
    auto choose = [&](int id, int value) { players.Select(id, value); };
    choose(P::kControlTypeBase + 1, 2);
    choose(P::kControlTypeBase + 2, 1);
    choose(P::kControlTypeBase + 3, 2);
    // Select() only stores a value. With no window to send notifications, the test calls the
    // handler itself.
    characteristics.OnControlTypeChanged(players);
    choose(P::kTribeBase + 1, 3);
    choose(P::kTribeBase + 3, 6);
    // The second name holds a byte outside ASCII, which must come back unchanged. The empty third
    // entry is not used: player 2 gets 30 letters instead.
    const char* names[] = {"Founder", "North \xE9", "", "East"};
    for (int p = 0; p < 4; ++p)
        players.SetText(P::kNameBase + p, p == 2 ? std::string(30, 'w') : std::string(names[p]));
    for (int p = 0; p < 4; ++p)
    {
        // The colours become 9, 8, 7 and 6, so no two players end with the same one.
        choose(P::kColourBase + p, 9 - p);
        characteristics.OnColourChanged(p, players);
    }
    // The counter runs over the twelve pairs, so each player's three attitudes become 1, 2 and 3
    // in turn. The two directions of a pair can differ: player 0 has 2 towards player 2, who has 1
    // towards player 0. Mixing up the directions would therefore show.
    int relation = 0;
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q)
            if (p != q)
                choose(P::AttitudeId(p, q), 1 + relation++ % 3);
    players.SetChecked(P::kAiScriptBase + 1, true);
    players.SetChecked(P::kAiScriptBase + 3, true);
    ASSERT_EQ(characteristics.Ok(players, description, *m_world, m_questions), P::OK_Applied);
    EXPECT_EQ(description.texts.mapType, 6);
    EXPECT_EQ(description.players[1].tribe, 3);
    // 9 - 2, from the colour loop above.
    EXPECT_EQ(description.players[2].color, 7);

    CPlayerDialogControls tradeControls;
    CTradeOffersPresenter trade;
    trade.TakeDescription(description);
    trade.Show(description, m_world->ListHouses(), tradeControls);
    // The order is player, then warehouse, then rows: each choice decides what the next one
    // applies to.
    trade.SelectPlayer(1, tradeControls);
    tradeControls.Select(CTradeOffersPresenter::kWarehouseList, warehouse1);
    trade.OnWarehouseSelected(tradeControls, *m_world);
    for (int r = 0; r < 2; ++r)
    {
        // Row 0 asks for 1 of good 5 and gives 10 of good 55; row 1 asks for 10 of good 6 and
        // gives 1 of good 54. All values differ within a row, so swapped fields cannot go
        // unnoticed.
        tradeControls.Select(CTradeOffersPresenter::kDemandAmountBase + r, 1 + 9 * r);
        tradeControls.Select(CTradeOffersPresenter::kDemandGoodBase + r, 5 + r);
        tradeControls.Select(CTradeOffersPresenter::kSupplyAmountBase + r, 10 - 9 * r);
        tradeControls.Select(CTradeOffersPresenter::kSupplyGoodBase + r, 55 - r);
        // Called once the four controls of the row are set, so the presenter does not see a
        // half-filled row.
        trade.OnRowChanged(CTradeOffersPresenter::kSupplyGoodBase + r, tradeControls, m_questions);
    }
    // Under this choice the warehouse of player 3 can be picked without choosing player 3.
    trade.SelectPlayer(CTradeOffersPresenter::kAnyOpponents, tradeControls);
    tradeControls.Select(CTradeOffersPresenter::kWarehouseList, warehouse3);
    trade.OnWarehouseSelected(tradeControls, *m_world);
    // The third row is filled here, yet the offer is expected as the first one of player 3: it
    // goes to the owner of the warehouse, and the row number is not kept.
    tradeControls.Select(CTradeOffersPresenter::kDemandAmountBase + 2, 4);
    tradeControls.Select(CTradeOffersPresenter::kDemandGoodBase + 2, 16);
    tradeControls.Select(CTradeOffersPresenter::kSupplyAmountBase + 2, 7);
    tradeControls.Select(CTradeOffersPresenter::kSupplyGoodBase + 2, 1);
    trade.OnRowChanged(CTradeOffersPresenter::kSupplyGoodBase + 2, tradeControls, m_questions);
    trade.Ok(tradeControls, description, *m_world, m_questions);
    EXPECT_EQ(description.players[1].tradeOffers[1], (TradeOffer{warehouse1, 6, 54, 10, 1}));
    EXPECT_EQ(description.players[3].tradeOffers[0], (TradeOffer{warehouse3, 16, 1, 4, 7}));

    CPlayerDialogControls tributeControls;
    CTributesPresenter tributes;
    tributes.Show(description, tributeControls);
    int n = 0;
    for (int p : {1, 3})
        for (int line = 0; line < 3; ++line)
            for (int column = 0; column < 2; ++column)
            {
                ++n;
                // n runs from 1 to 12, six entries for player 1 and six for player 3. Every fourth
                // entry names no good but still has an amount, so 4, 8 and 12 become good 0 with
                // 32, 64 and 96.
                tributeControls.Select(CTributesPresenter::GoodId(p, line, column), n % 4 == 0 ? 0 : n);
                tributeControls.SetText(CTributesPresenter::AmountId(p, line, column), std::to_string(n * 8));
            }
    ASSERT_TRUE(tributes.Ok(tributeControls, description, *m_world, m_questions));
    EXPECT_EQ(description.players[3].friendlyTribute[1], (TributeEntry{n - 2, (n - 2) * 8}));
    EXPECT_EQ(description.players[3].friendlyTribute[2], (TributeEntry{0, n * 8})); // beside no good
    EXPECT_TRUE(m_questions.messages.empty());

    // The houses, the shown text and a copy of the description are taken before the second
    // document opens its map over the same wrapper.
    const std::vector<SPlayerHouse> houses = ListPlayerHouses();
    const std::string shown = Shown(description, houses);
    const CMapMetaDescription written = description;
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Players.j7e"));
    const std::string bytes = TestSupport::ReadNativeFile(m_root.Native("UserMaps/Players.j7e"));

    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Players.j7e"));
    EXPECT_EQ(Shown(opened.Description(), ListPlayerHouses()), shown);
    EXPECT_TRUE(opened.Description() == written);
    // Checked by itself because the text from Shown() does not contain this flag.
    EXPECT_TRUE(opened.Description().players[1].diplomacy[3].relationHide);
    ASSERT_TRUE(opened.SaveAs("UserMaps\\Again.j7e"));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole map files.
    EXPECT_TRUE(TestSupport::ReadNativeFile(m_root.Native("UserMaps/Again.j7e")) == bytes);
}

TEST_F(PlayerDialogsRoundTripTest, RemovingSeveralPlayersIsOneBatchAndOneUndoStep)
{
    NewMeadowMap();
    CMapMetaDescription& description = m_document->Description();
    for (int p = 1; p < 4; ++p)
    {
        description.players[p].controlType = 2;
        description.players[p].edited = true;
    }
    m_wrapper->SetupPlayers(description);
    for (int p = 1; p < 4; ++p)
    {
        // Two houses for each player, in columns 20, 40 and 60, far enough apart to tell the
        // players' losses from each other.
        PlaceHouse(20 * p, 20, p, kHeadquarters);
        PlaceHouse(20 * p, 50, p, kHut);
    }
    ASSERT_EQ(CountHouses(2), 2);
    CPlayerDialogControls players;
    P characteristics;
    characteristics.Show(description, players);
    // Players 2 and 3 are taken away. Player 1 stays, so the test also shows that the removal
    // leaves other players' houses alone.
    players.Select(P::kControlTypeBase + 2, 0);
    players.Select(P::kControlTypeBase + 3, 0);
    characteristics.OnControlTypeChanged(players);
    // Static because the listener is a lambda without captures and can still reach such a
    // variable. The initial value is set only once per process, so the separate assignment resets
    // the count when the test is repeated.
    static int batches = 0;
    batches = 0;
    auto count = [](int, int, int, int, int)
    {
        ++batches;
        return true;
    };
    g_clock += 60000; // the next edit is due for a snapshot
    // The count is taken after the houses are placed, since those edits may have added snapshots
    // of their own.
    const int snapshots = m_wrapper->GetUndoRing().GetCount();
    // One yes only. A second question would be answered with no, and the number of questions below
    // would give it away.
    m_questions.answers = {true};
    // Subscribed only around the OK, so the batches of the setup are not counted.
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChangeEnd, count, 0, 0);
    ASSERT_EQ(characteristics.Ok(players, description, *m_world, m_questions), P::OK_Applied);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapChangeEnd, count, 0);
    EXPECT_EQ(m_questions.questions.size(), 1u);
    // Two players are removed but one map change ends, so both removals have to lie inside one
    // outer bracket.
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(m_wrapper->GetUndoRing().GetCount(), snapshots + 1);
    EXPECT_EQ(CountHouses(2) + CountHouses(3), 0);
    EXPECT_EQ(CountHouses(1), 2);
    // A single undo has to bring back the houses of both players.
    m_wrapper->Undo();
    EXPECT_EQ(CountHouses(2), 2);
    EXPECT_EQ(CountHouses(3), 2);
}
