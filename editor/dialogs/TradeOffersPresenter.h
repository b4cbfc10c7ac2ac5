// The Define Trade Offers dialog without its window: up to three offers per computer opponent
// (slots 1 to 3), each bound to one of its warehouses, as working copies that the document fills
// whenever it opens or clears a description; the warehouse list of the active player (or of all
// computer players), the three offer rows of the chosen warehouse, and the OK, which writes the
// slots into the description.
#pragma once

#include "editor/dialogs/PlayerDialogControls.h"
#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/document/MapMetaDescription.h"

#include <string>
#include <vector>

namespace NJ7Editor
{

class CTradeOffersPresenter
{
public:
    static constexpr int kRows = 3;
    static constexpr int kAnyOpponents = 21;
    static constexpr int kWarehouseList = 1068, kTribeBox = 1076, kNameBox = 1145;
    static constexpr int kAllCount = 1127, kPlayerCount = 1091;
    static constexpr int kPlayerButtonBase = 1202, kAnyButton = 1205;
    static constexpr int kDemandAmountBase = 1115, kDemandGoodBase = 1109;
    static constexpr int kSupplyAmountBase = 1118, kSupplyGoodBase = 1112;
    static constexpr int kMinAmount = 1, kMaxAmount = 10;
    static constexpr TradeOffer kEmptySlot{-1, 0, 0, 3, 3};

    CTradeOffersPresenter();

    // The document's description (opened, created or cleared) into the working slots.
    void TakeDescription(const CMapMetaDescription& description);
    // Fills the boxes, makes "Any AI Opponents" active and shows its warehouses. Slots whose
    // warehouse is gone (or no longer its player's warehouse) are emptied first.
    void Show(const CMapMetaDescription& description, const std::vector<SPlayerHouse>& houses,
              CPlayerDialogControls& controls);
    // Buttons 1202 to 1205: player 1, 2, 3 or 21 (any computer opponent) becomes active.
    void SelectPlayer(int player, CPlayerDialogControls& controls);
    // The warehouse list's choice changed (the window already chose the line in the controls).
    void OnWarehouseSelected(CPlayerDialogControls& controls, IPlayerDialogWorld& world);
    // A goods or amount box of a row changed.
    void OnRowChanged(int controlId, CPlayerDialogControls& controls, IPlayerDialogHost& host);
    // Stores the rows and writes the slots of players 1 to 3 into the description, and has the
    // game's players follow.
    void Ok(CPlayerDialogControls& controls, CMapMetaDescription& description, IPlayerDialogWorld& world,
            IPlayerDialogHost& host);

    const TradeOffer& Slot(int player, int slot) const { return m_slots[player][slot]; }
    int GetActivePlayer() const { return m_active; }
    int CountUsed(int player) const;

private:
    struct SWarehouse
    {
        int index, owner, x, y;
    };
    void l_FillWarehouses(CPlayerDialogControls& controls);
    void l_ShowPlayer(CPlayerDialogControls& controls) const;
    const SWarehouse* l_Selected(const CPlayerDialogControls& controls) const;
    void l_LoadRows(CPlayerDialogControls& controls) const;
    void l_StoreRows(CPlayerDialogControls& controls, IPlayerDialogHost& host);
    void l_ShowCounts(CPlayerDialogControls& controls) const;

    TradeOffer m_slots[kEditedPlayerSlots][kTradeOffers];
    int m_active = kAnyOpponents;
    // The description's players when the dialog was shown (whose buttons and warehouses).
    int m_controlType[kEditedPlayerSlots] = {};
    int m_tribe[kEditedPlayerSlots] = {};
    std::string m_name[kEditedPlayerSlots];
    std::vector<SPlayerHouse> m_houses;
    std::vector<SWarehouse> m_warehouses;
};

} // namespace NJ7Editor
