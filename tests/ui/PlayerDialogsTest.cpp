// The player characteristics, tributes and trade offers dialogs as a person meets them: a new map
// asks for its players and lets the dialog go only through OK; then, over a map whose computer
// players have tributes and trade offers, each dialog opens from its menu command, shows what the
// description holds, and writes what was changed on OK.
#include "SessionFixture.h"

#include "editor/dialogs/PlayerCharacteristicsPresenter.h"
#include "editor/dialogs/PlayerDialogControls.h"
#include "editor/dialogs/TradeOffersPresenter.h"
#include "editor/dialogs/TributesPresenter.h"
#include "editor/operations/TerrainOperations.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/access/EngineAccess.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "ui/dialogs/PlayerDialogs.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/uiaction.h>

using namespace NJ7Editor;
using namespace NJ7Ui;
using NJ7Logic::CMapPos;
using P = CPlayerCharacteristicsPresenter;

namespace
{

constexpr int kTradeOffersMode = 9, kTributesMode = 10;

struct PlayerDialogsTest : UiTest::SessionFixture
{
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(200);
    }
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
    CPlayerDialogControls& Model(int id) { return *GetPlayerDialogControls(Dialog(id)); }
    CMapMetaDescription& Description() { return session->GetDocument()->Description(); }
    // A click on a button of a dialog, as the mouse gives it.
    void Click(CToolDialog* dialog, int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(8, 8));
        UiTest::Pump(100);
        sim.MouseClick();
        UiTest::Pump(300);
    }
    // The user picks an item of a drop-down.
    void Choose(CToolDialog* dialog, int id, int index)
    {
        auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(50);
    }

    // The map under the dialogs: meadow, warehouses of the computer players 1 and 3, and a
    // description with their names, tributes and trade offers.
    void FillMap()
    {
        CGameWrapperManager& wrapper = *session->GetTool()->GetWrapper();
        const int meadow = NJ7Engine::FindPatternGfxByName("meadow");
        ASSERT_GE(meadow, 0);
        wrapper.BeginEdit();
        for (int y = 0; y < NJ7Logic::g_MapGridSizes.cellHeight; ++y)
            for (int x = 0; x < NJ7Logic::g_MapGridSizes.cellWidth; ++x)
            {
                NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, meadow);
                NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, meadow);
                SetHeight(CMapPos(x, y), 50);
            }
        wrapper.EndEdit();
        CMapMetaDescription& d = Description();
        const char* names[] = {"Founder", "Northern Clans", "Harbour Guild", "Eastern Realm"};
        for (int p = 0; p < 4; ++p)
            d.players[p].name = names[p];
        d.players[1].controlType = 2;
        d.players[1].tribe = 2;
        d.players[2].controlType = 1;
        d.players[3].controlType = 2;
        d.players[3].tribe = 3;
        d.players[3].aiConduct.aiScript = true;
        d.players[1].diplomacy[0].relation = 3;
        d.players[3].diplomacy[0].relation = 1;
        wrapper.SetupPlayers(d);
        for (int p : {1, 3})
            for (int k = 0; k < 2; ++k)
            {
                const int house = PlaceWarehouse(20 + 40 * k, p == 1 ? 20 : 70, p);
                ASSERT_GE(house, 0);
                warehouses.push_back(house);
            }
        d.players[1].tradeOffers[0] = {warehouses[0], 16, 5, 2, 4};
        d.players[1].tradeOffers[1] = {warehouses[0], 1, 3, 10, 1};
        d.players[1].tradeOffers[2] = {warehouses[1], 2, 4, 5, 5};
        d.players[3].tradeOffers[0] = {warehouses[3], 20, 21, 3, 6};
        d.players[1].neutralTribute[0] = {16, 20};
        d.players[1].neutralTribute[1] = {5, 12};
        d.players[1].friendlyTribute[0] = {3, 40};
        d.players[3].neutralTribute[0] = {1, 99};
        d.players[3].friendlyTribute[2] = {4, 1};
        session->GetDocument()->PushDescriptionToView();
        UiTest::Pump(100);
    }
    int PlaceWarehouse(int x, int y, int player)
    {
        CGameWrapperManager& wrapper = *session->GetTool()->GetWrapper();
        const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
        for (int at = y * w + x; at < w * h; ++at)
        {
            const CMapPos node(at % w, at / w);
            if (!node.IsCellVertex() || !NJ7Logic::CanPlaceHouseAt(player, 0, 0, node, false, true))
                continue;
            wrapper.BeginEdit();
            wrapper.PlaceHouse(node, player, 0, 0, true);
            wrapper.EndEdit();
            return NJ7Logic::GetHouseIndexAt(node);
        }
        return -1;
    }

    std::vector<int> warehouses;
};

} // namespace

TEST_F(PlayerDialogsTest, ANewMapAsksForItsPlayersAndEachDialogEditsTheDescription)
{
    StartEditor();
    NewMap(100, 100);
    CToolDialog* players = Dialog(TD_PlayerCharacteristics);
    ASSERT_TRUE(players->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_PlayerCharacteristics);
    EXPECT_FALSE(players->FindWindow(wxID_CANCEL)->IsEnabled());
    // Escape and the close box do nothing until OK.
    players->SetFocus();
    UiTest::Pump(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    UiTest::Pump(200);
    players->Close();
    UiTest::Pump(100);
    EXPECT_TRUE(players->IsShown());
    Shot("dialog_156_player_characteristics_new_map");
    Click(players, wxID_OK);
    EXPECT_FALSE(players->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    EXPECT_TRUE(session->GetDocument()->IsModified());

    FillMap();
    ASSERT_EQ(warehouses.size(), 4u);

    // Player characteristics.
    Menu(CMD_PlayerSettings);
    ASSERT_TRUE(players->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_PlayerCharacteristics);
    EXPECT_TRUE(players->FindWindow(wxID_CANCEL)->IsEnabled());
    CPlayerDialogControls& pc = Model(TD_PlayerCharacteristics);
    EXPECT_EQ(pc.GetIndex(P::kControlTypeBase + 1), 2);
    EXPECT_EQ(pc.GetIndex(P::kTribeBase + 3), 2);
    EXPECT_EQ(pc.GetText(P::kNameBase + 2), "Harbour Guild");
    EXPECT_TRUE(players->FindWindow(P::kAiScriptBase + 3)->IsShown());
    EXPECT_FALSE(players->FindWindow(P::kAiScriptBase + 2)->IsShown());
    EXPECT_EQ(dynamic_cast<wxChoice*>(players->FindWindow(P::AttitudeId(1, 0)))->GetSelection(), 2);
    Shot("dialog_156_player_characteristics");
    Choose(players, P::kColourBase + 1, 3); // player 3's colour: player 3 takes player 1's
    EXPECT_EQ(dynamic_cast<wxChoice*>(players->FindWindow(P::kColourBase + 3))->GetSelection(), 1);
    Click(players, wxID_OK);
    EXPECT_FALSE(players->IsShown());
    EXPECT_EQ(Description().players[1].color, 3);
    EXPECT_EQ(Description().players[3].color, 1);
    EXPECT_EQ(Description().texts.mapType, 6);

    // Tributes.
    Menu(CMD_Tributes);
    CToolDialog* tributes = Dialog(TD_Tributes);
    ASSERT_TRUE(tributes->IsShown());
    EXPECT_EQ(session->GetEditMode(), kTributesMode);
    CPlayerDialogControls& tc = Model(TD_Tributes);
    EXPECT_EQ(tc.GetValue(CTributesPresenter::GoodId(1, 0, 0)), 16);
    EXPECT_EQ(tc.GetText(CTributesPresenter::AmountId(3, 0, 0)), "99");
    EXPECT_FALSE(tributes->FindWindow(CTributesPresenter::GoodId(2, 0, 0))->IsShown()); // human
    Shot("dialog_155_tributes");
    Choose(tributes, CTributesPresenter::GoodId(3, 1, 1), 7);
    EXPECT_TRUE(tributes->FindWindow(CTributesPresenter::AmountId(3, 1, 1))->IsShown());
    Click(tributes, wxID_OK);
    EXPECT_FALSE(tributes->IsShown());
    EXPECT_EQ(Description().players[3].friendlyTribute[1], (TributeEntry{7, 10}));
    EXPECT_EQ(Description().players[1].neutralTribute[1], (TributeEntry{5, 12}));

    // Trade offers.
    Menu(CMD_TradeOffers);
    CToolDialog* trade = Dialog(TD_TradeOffers);
    ASSERT_TRUE(trade->IsShown());
    EXPECT_EQ(session->GetEditMode(), kTradeOffersMode);
    CPlayerDialogControls& oc = Model(TD_TradeOffers);
    EXPECT_EQ(oc.Get(CTradeOffersPresenter::kWarehouseList).items.size(), 4u);
    EXPECT_EQ(oc.GetValue(CTradeOffersPresenter::kDemandGoodBase), 16);
    EXPECT_EQ(oc.GetIndex(CTradeOffersPresenter::kSupplyAmountBase), 3);
    EXPECT_EQ(oc.GetValue(CTradeOffersPresenter::kDemandGoodBase + 1), 1);
    EXPECT_EQ(oc.GetText(CTradeOffersPresenter::kAllCount), "4");
    Shot("dialog_158_trade_offers");
    Click(trade, CTradeOffersPresenter::kPlayerButtonBase + 2);
    EXPECT_EQ(oc.Get(CTradeOffersPresenter::kWarehouseList).items.size(), 2u);
    EXPECT_TRUE(trade->FindWindow(CTradeOffersPresenter::kNameBox)->IsShown());
    EXPECT_EQ(oc.GetText(CTradeOffersPresenter::kPlayerCount), "1");
    Shot("dialog_158_trade_offers_player3");
    Click(trade, wxID_OK);
    EXPECT_FALSE(trade->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    EXPECT_EQ(Description().players[1].tradeOffers[1], (TradeOffer{warehouses[0], 1, 3, 10, 1}));
    EXPECT_EQ(Description().players[3].tradeOffers[0], (TradeOffer{warehouses[3], 20, 21, 3, 6}));
}
