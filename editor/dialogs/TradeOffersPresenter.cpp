/*
 * Edits trade offers in working slots that belong to a player and are shared by that player's
 * warehouses; an offer names its warehouse by house index, and -1 marks a free slot.
 * TakeDescription must fill the slots before Show, which reads the players' control type, tribe
 * and name from the description but not their offers. Choosing a player rebuilds the warehouse
 * list, and the chosen warehouse decides which slots the rows show. A row change goes straight
 * from the controls back into the slots, and Ok copies the slots into the description.
 */
#include "editor/dialogs/TradeOffersPresenter.h"

#include "editor/strings/EditorStrings.h"

#include <cstdio>

namespace NJ7Editor
{
namespace
{

constexpr int kComputer = 2;
constexpr int kStringTooManyOffers = 168, kStringWarehouseLine = 186;

// Also guards array indexing: slot 0 and the value 21 for any opponent both fail, so a player that
// passes can index m_slots, m_tribe and m_name.
bool l_IsOpponent(int player) { return player >= 1 && player < kEditedPlayerSlots; }

} // namespace

CTradeOffersPresenter::CTradeOffersPresenter()
{
    // Slot 0 is cleared too, although the loops that load and save offers start at player 1.
    for (auto& player : m_slots)
        for (TradeOffer& slot : player)
            slot = kEmptySlot;
}

// Replaces the working slots without touching the controls. Since Show does not reload offers,
// edits that were never confirmed stay in the slots until this runs again.
void CTradeOffersPresenter::TakeDescription(const CMapMetaDescription& description)
{
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (int k = 0; k < kTradeOffers; ++k)
            m_slots[p][k] = description.players[p].tradeOffers[k];
}

// Sums the used slots of one opponent, or of players 1 and up for kAnyOpponents, whatever their
// control type. Any other number, such as 0, matches no player and gives 0.
int CTradeOffersPresenter::CountUsed(int player) const
{
    int count = 0;
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        if (player == kAnyOpponents || player == p)
            for (const TradeOffer& slot : m_slots[p])
                count += slot.warehouse != -1;
    return count;
}

void CTradeOffersPresenter::Show(const CMapMetaDescription& description, const std::vector<SPlayerHouse>& houses,
                                 CPlayerDialogControls& controls)
{
    // Kept as a copy because l_FillWarehouses goes through the houses again on each later change
    // of player.
    m_houses = houses;
    for (int p = 0; p < kEditedPlayerSlots; ++p)
    {
        m_controlType[p] = description.players[p].controlType;
        m_tribe[p] = description.players[p].tribe;
        m_name[p] = description.players[p].name;
    }
    // An offer bound to a house that is gone is void: it is not kept as a stale index.
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (TradeOffer& slot : m_slots[p])
        {
            // A free slot counts as found from the start. Otherwise index, owner and main type
            // must all match: an offer of player 2 for house 7 is emptied when house 7 now belongs
            // to player 1. The description keeps the old offer until Ok.
            bool found = slot.warehouse == -1;
            for (const SPlayerHouse& house : m_houses)
                found = found ||
                        (house.index == slot.warehouse && house.player == p && house.mainType == kWarehouseMainType);
            if (!found)
                slot = kEmptySlot;
        }
    // The boxes need their items before SelectPlayer below, because l_LoadRows selects goods and
    // amounts in them.
    const std::vector<SPlayerDialogItem> goods = MakeGoodItems();
    const std::vector<SPlayerDialogItem> amounts = MakeNumberItems(kMinAmount, kMaxAmount);
    for (int r = 0; r < kRows; ++r)
    {
        controls.SetItems(kDemandGoodBase + r, goods);
        controls.SetItems(kSupplyGoodBase + r, goods);
        controls.SetItems(kDemandAmountBase + r, amounts);
        controls.SetItems(kSupplyAmountBase + r, amounts);
    }
    // Player 1 has button 1202 and player 3 has 1204, just below kAnyButton at 1205.
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        controls.Enable(kPlayerButtonBase + p - 1, m_controlType[p] == kComputer);
    controls.Enable(kAnyButton, true);
    SelectPlayer(kAnyOpponents, controls);
}

// Makes a player active and refreshes everything that depends on it. A number that is neither an
// opponent nor kAnyOpponents is ignored and leaves the dialog as it was.
void CTradeOffersPresenter::SelectPlayer(int player, CPlayerDialogControls& controls)
{
    if (player != kAnyOpponents && !l_IsOpponent(player))
        return;
    // Set before the helpers run, since the warehouse list, the name boxes and the player count
    // read it.
    m_active = player;
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        controls.SetChecked(kPlayerButtonBase + p - 1, player == p);
    controls.SetChecked(kAnyButton, player == kAnyOpponents);
    l_FillWarehouses(controls);
    l_ShowPlayer(controls);
    // The rows follow the newly chosen warehouse at once: rows still showing another warehouse's
    // offers would be written into this one by the next change.
    l_LoadRows(controls);
    l_ShowCounts(controls);
}

// Rebuilds the visible list and m_warehouses together, so that a chosen line can be traced back to
// its owner and position. The first line is chosen at once; an empty list gets index -1.
void CTradeOffersPresenter::l_FillWarehouses(CPlayerDialogControls& controls)
{
    m_warehouses.clear();
    std::vector<SPlayerDialogItem> lines;
    for (const SPlayerHouse& house : m_houses)
    {
        if (house.mainType != kWarehouseMainType || !l_IsOpponent(house.player))
            continue;
        // With any opponent active, the houses of computer players are listed. With a single
        // player active the owner alone decides, and the control type is not looked at.
        const bool listed =
            m_active == kAnyOpponents ? m_controlType[house.player] == kComputer : house.player == m_active;
        if (!listed)
            continue;
        char line[160];
        // The format string must take the index, name, x and y in this order and with these types.
        // A line too long for the buffer is cut off, not overrun.
        std::snprintf(line, sizeof line, GetEditorString(kStringWarehouseLine), house.index, house.name.c_str(),
                      house.x, house.y);
        // The item's value is the house index, not the line number; l_Selected relies on this when
        // it looks the choice up.
        lines.push_back({house.index, line});
        m_warehouses.push_back({house.index, house.player, house.x, house.y});
    }
    controls.SetItems(kWarehouseList, lines);
    controls.SelectIndex(kWarehouseList, lines.empty() ? -1 : 0);
}

void CTradeOffersPresenter::l_ShowPlayer(CPlayerDialogControls& controls) const
{
    const bool single = l_IsOpponent(m_active);
    controls.Show(kTribeBox, single);
    controls.Show(kNameBox, single);
    // The condition must come before the array access: m_active can be 21, which is far outside
    // m_tribe and m_name.
    controls.SetText(kTribeBox, single ? GetDialogTribeName(m_tribe[m_active]) : std::string());
    controls.SetText(kNameBox, single ? m_name[m_active] : std::string());
}

// Finds the chosen warehouse by house index, or gives null when nothing is chosen or the index is
// not listed. The pointer goes into m_warehouses and is invalid after the next l_FillWarehouses.
const CTradeOffersPresenter::SWarehouse* CTradeOffersPresenter::l_Selected(const CPlayerDialogControls& controls) const
{
    if (!controls.HasChoice(kWarehouseList))
        return nullptr;
    const int index = controls.GetValue(kWarehouseList);
    for (const SWarehouse& warehouse : m_warehouses)
        if (warehouse.index == index)
            return &warehouse;
    return nullptr;
}

// Does not store the rows: the list already points at the new warehouse, so storing here would
// give it the offers of the previous one. OnRowChanged has saved those already.
void CTradeOffersPresenter::OnWarehouseSelected(CPlayerDialogControls& controls, IPlayerDialogWorld& world)
{
    if (const SWarehouse* warehouse = l_Selected(controls))
        world.CenterOn(warehouse->x, warehouse->y);
    l_LoadRows(controls);
}

void CTradeOffersPresenter::l_LoadRows(CPlayerDialogControls& controls) const
{
    // Every row goes back to no good and amount 1 first, so rows without an offer do not keep
    // values from another warehouse.
    for (int r = 0; r < kRows; ++r)
    {
        controls.Select(kDemandGoodBase + r, 0);
        controls.Select(kSupplyGoodBase + r, 0);
        controls.Select(kDemandAmountBase + r, 1);
        controls.Select(kSupplyAmountBase + r, 1);
    }
    const SWarehouse* selected = l_Selected(controls);
    const bool shown = !m_warehouses.empty() && selected;
    if (shown && l_IsOpponent(selected->owner))
    {
        int row = 0;
        // Offers are packed from the top: if slots 0 and 2 belong to this warehouse, they appear
        // in rows 0 and 1. A row number is therefore not a slot number.
        for (const TradeOffer& slot : m_slots[selected->owner])
            if (slot.warehouse == selected->index && row < kRows)
            {
                controls.Select(kDemandGoodBase + row, slot.demandGood);
                controls.Select(kSupplyGoodBase + row, slot.supplyGood);
                controls.Select(kDemandAmountBase + row, slot.demandAmount);
                controls.Select(kSupplyAmountBase + row, slot.supplyAmount);
                ++row;
            }
    }
    // Runs after the selections above because the amount boxes depend on the goods now chosen;
    // good 0 means none and hides the amount beside it.
    for (int r = 0; r < kRows; ++r)
    {
        controls.Offer(kDemandGoodBase + r, shown);
        controls.Offer(kSupplyGoodBase + r, shown);
        controls.Offer(kDemandAmountBase + r, shown && controls.GetValue(kDemandGoodBase + r) != 0);
        controls.Offer(kSupplyAmountBase + r, shown && controls.GetValue(kSupplyGoodBase + r) != 0);
    }
}

// Writes the rows into the owner's slots by freeing this warehouse's slots and adding its complete
// rows anew. If another warehouse holds two of three slots, the first complete row here takes the
// last one and a second is refused with a message.
void CTradeOffersPresenter::l_StoreRows(CPlayerDialogControls& controls, IPlayerDialogHost& host)
{
    const SWarehouse* selected = l_Selected(controls);
    if (selected && l_IsOpponent(selected->owner))
    {
        TradeOffer(&slots)[kTradeOffers] = m_slots[selected->owner];
        // Freed before adding, otherwise each change would store the same offers again and use up
        // the player's slots.
        for (TradeOffer& slot : slots)
            if (slot.warehouse == selected->index)
                slot = kEmptySlot;
        for (int r = 0; r < kRows; ++r)
        {
            const TradeOffer row{selected->index, controls.GetValue(kDemandGoodBase + r),
                                 controls.GetValue(kSupplyGoodBase + r), controls.GetValue(kDemandAmountBase + r),
                                 controls.GetValue(kSupplyAmountBase + r)};
            // A row still missing a good or an amount is skipped silently. It stays on screen, but
            // an offer stored from it earlier is gone.
            if (row.demandGood == 0 || row.supplyGood == 0 || row.demandAmount <= 0 || row.supplyAmount <= 0)
                continue;
            TradeOffer* free = nullptr;
            for (TradeOffer& slot : slots)
                if (!free && slot.warehouse == -1)
                    free = &slot;
            if (free)
            {
                *free = row;
                continue;
            }
            host.ShowMessage(GetEditorString(kStringTooManyOffers));
            // With its goods back at 0, the refused row counts as incomplete, so the next store
            // skips it without repeating the message.
            controls.Select(kDemandGoodBase + r, 0);
            controls.Select(kSupplyGoodBase + r, 0);
            controls.Show(kDemandAmountBase + r, false);
            controls.Show(kSupplyAmountBase + r, false);
        }
    }
    l_ShowCounts(controls);
}

void CTradeOffersPresenter::l_ShowCounts(CPlayerDialogControls& controls) const
{
    controls.SetText(kAllCount, std::to_string(CountUsed(kAnyOpponents)));
    // With any opponent active, both counts are the same total.
    controls.SetText(kPlayerCount, std::to_string(CountUsed(m_active)));
}

void CTradeOffersPresenter::OnRowChanged(int controlId, CPlayerDialogControls& controls, IPlayerDialogHost& host)
{
    // Stores first, since a refused row has its goods set to 0; the loop below then reads that 0
    // and keeps the amount box hidden.
    l_StoreRows(controls, host);
    for (int r = 0; r < kRows; ++r)
    {
        if (controlId == kDemandGoodBase + r)
            controls.Offer(kDemandAmountBase + r, controls.GetValue(controlId) != 0);
        if (controlId == kSupplyGoodBase + r)
            controls.Offer(kSupplyAmountBase + r, controls.GetValue(controlId) != 0);
    }
}

// Stores the rows once more before copying. A row refused for lack of a free slot shows its
// message but does not stop the copy.
void CTradeOffersPresenter::Ok(CPlayerDialogControls& controls, CMapMetaDescription& description,
                               IPlayerDialogWorld& world, IPlayerDialogHost& host)
{
    l_StoreRows(controls, host);
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (int k = 0; k < kTradeOffers; ++k)
            description.players[p].tradeOffers[k] = m_slots[p][k];
    // Comes after the copy, so that the world is given the new offers.
    world.SetupPlayers(description);
}

} // namespace NJ7Editor
