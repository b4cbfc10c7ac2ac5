// The player characteristics, tributes and trade offers dialogs as a person meets them: a new map
// asks for its players and lets the dialog go only through OK; then, over the demo document,
// whose computer players have tributes and trade offers, each dialog opens from its menu command,
// shows what the description holds, and writes what was changed on OK.
#include "SessionFixture.h"

#include "editor/dialogs/PlayerCharacteristicsPresenter.h"
#include "editor/dialogs/PlayerDialogControls.h"
#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/dialogs/TradeOffersPresenter.h"
#include "editor/dialogs/TributesPresenter.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "logic/houses/House.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "ui/dialogs/PlayerDialogs.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace NJ7Editor;
using namespace NJ7Ui;
using NJ7Logic::CMapPos;
using P = CPlayerCharacteristicsPresenter;

namespace
{

constexpr int kTradeOffersMode = 9, kTributesMode = 10;
constexpr int kWarehouseGfx = 0; // the demo's house graphics of main type 1

struct PlayerDialogsTest : UiTest::SessionFixture
{
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(150);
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
        UiTest::Pump(50);
        sim.MouseClick();
        UiTest::Pump(150);
    }
    // The user picks an item of a drop-down.
    // A warehouse of the player at the first node from (x, y) on where it fits; its index.
    int PlaceWarehouse(int x, int y, int player)
    {
        CGameWrapperManager& wrapper = *session->GetTool()->GetWrapper();
        const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
        for (int at = y * w + x; at < w * h; ++at)
        {
            const CMapPos node(at % w, at / w);
            if (!node.IsCellVertex() || !NJ7Logic::CanPlaceHouseAt(player, kWarehouseGfx, 0, node, false, true))
                continue;
            wrapper.BeginEdit();
            wrapper.PlaceHouse(node, player, kWarehouseGfx, 0, true);
            wrapper.EndEdit();
            return NJ7Logic::GetHouseIndexAt(node);
        }
        return -1;
    }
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

    // The demo document: computer players with tributes and trade offers.
    session->GetDocument()->SetModified(false);
    OpenDemoDocument();
    EXPECT_FALSE(players->IsShown());
    // Its computer players' offers come without houses: warehouses for players 1 and 3 take them.
    const int north = PlaceWarehouse(40, 40, 1), south = PlaceWarehouse(40, 120, 3);
    ASSERT_GE(north, 0);
    ASSERT_GE(south, 0);
    for (int k = 0; k < kTradeOffers; ++k)
        Description().players[1].tradeOffers[k].warehouse = north;
    Description().players[3].tradeOffers[0].warehouse = south;
    session->GetDocument()->PushDescriptionToView();

    // Player characteristics.
    Menu(CMD_PlayerSettings);
    ASSERT_TRUE(players->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_PlayerCharacteristics);
    EXPECT_TRUE(players->FindWindow(wxID_CANCEL)->IsEnabled());
    CPlayerDialogControls& pc = Model(TD_PlayerCharacteristics);
    for (int p = 1; p < 4; ++p)
    {
        EXPECT_EQ(pc.GetIndex(P::kControlTypeBase + p), 2) << p;
        EXPECT_EQ(pc.GetIndex(P::kTribeBase + p), p % 2) << p;
        EXPECT_TRUE(players->FindWindow(P::kAiScriptBase + p)->IsShown()) << p;
    }
    EXPECT_EQ(pc.GetText(P::kNameBase + 2), "Hill Clan");
    EXPECT_TRUE(pc.IsChecked(P::kAiScriptBase + 1));
    EXPECT_FALSE(pc.IsChecked(P::kAiScriptBase + 3));
    EXPECT_EQ(dynamic_cast<wxChoice*>(players->FindWindow(P::AttitudeId(2, 0)))->GetSelection(), 2);
    EXPECT_EQ(dynamic_cast<wxChoice*>(players->FindWindow(P::AttitudeId(1, 2)))->GetSelection(), 0);
    Shot("dialog_156_player_characteristics");
    Choose(players, P::kColourBase + 1, 3); // player 3's colour: player 3 takes player 1's
    EXPECT_EQ(dynamic_cast<wxChoice*>(players->FindWindow(P::kColourBase + 3))->GetSelection(), 1);
    Choose(players, P::AttitudeId(3, 0), 2);
    Click(players, wxID_OK);
    EXPECT_FALSE(players->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    EXPECT_EQ(Description().players[1].color, 3);
    EXPECT_EQ(Description().players[3].color, 1);
    EXPECT_EQ(Description().players[3].diplomacy[0].relation, 3);
    EXPECT_TRUE(Description().players[3].diplomacy[0].relationNotChangeable); // kept
    EXPECT_EQ(Description().texts.mapType, 5);

    // Tributes.
    Menu(CMD_Tributes);
    CToolDialog* tributes = Dialog(TD_Tributes);
    ASSERT_TRUE(tributes->IsShown());
    EXPECT_EQ(session->GetEditMode(), kTributesMode);
    CPlayerDialogControls& tc = Model(TD_Tributes);
    EXPECT_EQ(tc.GetValue(CTributesPresenter::GoodId(1, 0, CTributesPresenter::TC_Neutral)), 3);
    EXPECT_EQ(tc.GetText(CTributesPresenter::AmountId(1, 0, CTributesPresenter::TC_Neutral)), "5");
    EXPECT_EQ(tc.GetValue(CTributesPresenter::GoodId(3, 2, CTributesPresenter::TC_Friendly)), 8);
    EXPECT_EQ(tc.GetText(CTributesPresenter::AmountId(3, 2, CTributesPresenter::TC_Friendly)), "30");
    Shot("dialog_155_tributes");
    Choose(tributes, CTributesPresenter::GoodId(2, 1, CTributesPresenter::TC_Neutral), 0);
    EXPECT_FALSE(tributes->FindWindow(CTributesPresenter::AmountId(2, 1, CTributesPresenter::TC_Neutral))->IsShown());
    Choose(tributes, CTributesPresenter::GoodId(2, 1, CTributesPresenter::TC_Neutral), 9);
    EXPECT_TRUE(tributes->FindWindow(CTributesPresenter::AmountId(2, 1, CTributesPresenter::TC_Neutral))->IsShown());
    Click(tributes, wxID_OK);
    EXPECT_FALSE(tributes->IsShown());
    EXPECT_EQ(Description().players[2].neutralTribute[1], (TributeEntry{9, 10}));
    EXPECT_EQ(Description().players[1].friendlyTribute[2], (TributeEntry{6, 30}));

    // Trade offers: the warehouses of every computer player, the offers of the first.
    const CMapMetaDescription before = Description();
    Menu(CMD_TradeOffers);
    CToolDialog* trade = Dialog(TD_TradeOffers);
    ASSERT_TRUE(trade->IsShown());
    EXPECT_EQ(session->GetEditMode(), kTradeOffersMode);
    CPlayerDialogControls& oc = Model(TD_TradeOffers);
    EXPECT_FALSE(oc.Get(CTradeOffersPresenter::kWarehouseList).items.empty());
    EXPECT_EQ(oc.Get(CTradeOffersPresenter::kWarehouseList).items[0].data, north);
    EXPECT_EQ(oc.GetText(CTradeOffersPresenter::kAllCount), "4");
    EXPECT_EQ(oc.GetValue(CTradeOffersPresenter::kDemandGoodBase), 3);
    EXPECT_EQ(oc.GetIndex(CTradeOffersPresenter::kDemandAmountBase + 2), 3);
    Shot("dialog_158_trade_offers");
    Click(trade, CTradeOffersPresenter::kPlayerButtonBase + 2);
    EXPECT_EQ(session->GetEditMode(), kTradeOffersMode);
    EXPECT_TRUE(trade->FindWindow(CTradeOffersPresenter::kNameBox)->IsShown());
    EXPECT_EQ(oc.GetText(CTradeOffersPresenter::kNameBox), "Sea Raiders");
    EXPECT_EQ(oc.GetText(CTradeOffersPresenter::kPlayerCount), "1");
    Shot("dialog_158_trade_offers_player3");
    Click(trade, wxID_OK);
    EXPECT_FALSE(trade->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    for (int p = 1; p < 4; ++p)
        for (int k = 0; k < kTradeOffers; ++k)
            EXPECT_EQ(Description().players[p].tradeOffers[k], before.players[p].tradeOffers[k]) << p << k;
}

// A drop-down changed in a dialog keeps what was typed and chosen in its other controls.
TEST_F(PlayerDialogsTest, TypingOutlivesADropDownChangedInTheSameDialog)
{
    StartEditor();
    OpenDemoDocument();
    const auto type = [&](CToolDialog* dialog, int id, const char* text)
    {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        edit->SelectAll();
        UiTest::Pump(50);
        wxUIActionSimulator sim;
        sim.Text(text);
        EXPECT_TRUE(UiTest::PumpUntil([&]() { return edit->GetValue() == text; }, 1000)) << id;
    };
    const auto shown = [&](CToolDialog* dialog, int id)
    { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id))->GetValue().ToStdString(); };

    Menu(CMD_PlayerSettings);
    CToolDialog* players = Dialog(TD_PlayerCharacteristics);
    ASSERT_TRUE(players->IsShown());
    type(players, P::kNameBase + 0, "Frontier");
    Choose(players, P::kControlTypeBase + 1, 1);
    EXPECT_EQ(shown(players, P::kNameBase + 0), "Frontier");
    Shot("dialog_156_typing_kept");
    Click(players, wxID_OK);
    EXPECT_FALSE(players->IsShown());
    EXPECT_EQ(Description().players[0].name, "Frontier");

    // Player 1 left the computer's hands; players 2 and 3 still pay tributes.
    Menu(CMD_Tributes);
    CToolDialog* tributes = Dialog(TD_Tributes);
    ASSERT_TRUE(tributes->IsShown());
    using T = CTributesPresenter;
    // Player 1's group is gone whole, its box and headings too; the others stand below the top.
    const auto group = [&](int p) { return tributes->FindWindow(T::GoodId(p, 0, T::TC_Neutral))->GetParent(); };
    EXPECT_FALSE(group(1)->IsShown());
    EXPECT_TRUE(group(2)->IsShown());
    EXPECT_TRUE(group(3)->IsShown());
    EXPECT_LT(group(2)->GetPosition().y, 60);
    type(tributes, T::AmountId(3, 2, T::TC_Friendly), "25");
    Choose(tributes, T::GoodId(2, 1, T::TC_Neutral), 9);
    EXPECT_EQ(shown(tributes, T::AmountId(3, 2, T::TC_Friendly)), "25");
    Shot("dialog_155_typing_kept");
    Click(tributes, wxID_OK);
    EXPECT_EQ(Description().players[3].friendlyTribute[2].amount, 25);
}
