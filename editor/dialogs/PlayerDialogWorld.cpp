/*
 * Connects the player dialogs to the game: edits are handed to the edit tool, while names and
 * houses are read from the logic's queries. It also supplies the item lists and formatted texts
 * the dialogs show. ListPlayerHouses takes a snapshot of the houses; a caller takes one before and
 * one after an edit, and ClearVanishedHouses compares the two to repair the house references in
 * the map's description.
 */
#include "editor/dialogs/PlayerDialogWorld.h"

#include "editor/document/MapMetaDescription.h"
#include "editor/strings/EditorStrings.h"
#include "editor/tool/EditTool.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"

#include <cstdio>

namespace NJ7Editor
{

std::vector<SPlayerHouse> CToolPlayerDialogWorld::ListHouses() const
{
    return m_tool.IsMapPresent() ? ListPlayerHouses() : std::vector<SPlayerHouse>();
}

// The entries are copies, so a list taken before an edit stays usable after houses have been
// removed. Without a house list the result is empty.
std::vector<SPlayerHouse> ListPlayerHouses()
{
    std::vector<SPlayerHouse> houses;
    if (!NJ7Logic::CHouseList::GetInstance())
        return houses;
    NJ7Logic::CHouseIterator walk;
    for (int i = walk.StartAll(); i >= 0; i = walk.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(i);
        if (!house)
            continue;
        SPlayerHouse entry;
        entry.index = i;
        entry.player = house->player;
        entry.mainType = house->GetMainType();
        entry.logicType = house->logicType;
        entry.x = house->position.x;
        entry.y = house->position.y;
        // The name for the house's graphics and size comes first, then the name of its logic type;
        // with neither the entry's name is empty.
        const char* name = NJ7Logic::GetHouseNameBySize(house->graphicsIndex, house->size, 1);
        if (!name)
            name = NJ7Logic::GetHouseTypeName(house->logicType);
        entry.name = name ? name : "";
        houses.push_back(entry);
    }
    return houses;
}

void CToolPlayerDialogWorld::CenterOn(int x, int y) { m_tool.CenterMapOnNode(NJ7Logic::CMapPos(x, y)); }

void CToolPlayerDialogWorld::BeginEdit() { m_tool.BeginEdit(); }

void CToolPlayerDialogWorld::EndEdit() { m_tool.EndEdit(); }

void CToolPlayerDialogWorld::RemovePlayerObjects(int player) { m_tool.RemovePlayerObjects(player); }

void CToolPlayerDialogWorld::ChangePlayerTribe(int player, int tribe) { m_tool.ChangePlayerTribe(player, tribe); }

void CToolPlayerDialogWorld::SetupPlayers(const CMapMetaDescription& description) { m_tool.SetupPlayers(description); }

constexpr int kLastGood = 55;

// A tribe without a name in the tables still gets a label, such as "Tribe 3".
std::string GetDialogTribeName(int tribe)
{
    const char* name = NJ7Logic::GetTribeName(tribe, true);
    return name && *name ? std::string(name) : "Tribe " + std::to_string(tribe);
}

// Tries two tables before falling back to a numbered label, such as "Good 12".
std::string GetDialogGoodName(int good)
{
    const char* name = NJ7Logic::GetGoodName(good, 1);
    if (!name || !*name)
        name = NJ7Logic::GetGoodTypeName(good);
    return name && *name ? std::string(name) : "Good " + std::to_string(good);
}

// Goods 0 to 55 are listed, 56 items, and each item carries its good number, which here equals its
// position.
std::vector<SPlayerDialogItem> MakeGoodItems()
{
    std::vector<SPlayerDialogItem> items;
    for (int good = 0; good <= kLastGood; ++good)
        items.push_back({good, GetDialogGoodName(good)});
    return items;
}

std::vector<SPlayerDialogItem> MakeNumberItems(int first, int last)
{
    std::vector<SPlayerDialogItem> items;
    for (int n = first; n <= last; ++n)
        items.push_back({n, std::to_string(n)});
    return items;
}

// Replaces the placeholders "%s" in order and copies everything else, including a "%" before
// another letter. "a%sb%s" with the single text "x" gives "axb": a placeholder without a text
// vanishes, and texts left over are ignored.
std::string FormatEditorString(int id, const std::vector<std::string>& texts)
{
    const std::string format = GetEditorString(id);
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's')
        {
            if (next < texts.size())
                out += texts[next];
            ++next;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

namespace
{

const SPlayerHouse* l_Find(const std::vector<SPlayerHouse>& houses, int index)
{
    for (const SPlayerHouse& house : houses)
        if (house.index == index)
            return &house;
    return nullptr;
}

// The index the reference has now, -1 when its house is gone.
template <class TIsKind>
int l_Follow(int index, int player, const std::vector<SPlayerHouse>& before, const std::vector<SPlayerHouse>& after,
             TIsKind isKind)
{
    // The reference must have named a house of this player and of the right kind before the edit;
    // otherwise there is nothing to follow and it counts as gone.
    const SPlayerHouse* was = l_Find(before, index);
    if (!was || was->player != player || !isKind(*was))
        return -1;
    // The same index is not proof enough, as another house may hold it now, so owner, kind and
    // position must match too.
    const SPlayerHouse* is = l_Find(after, index);
    if (is && is->player == player && isKind(*is) && is->x == was->x && is->y == was->y)
        return index;
    // A house built anew at the same place may have a new index. If house 12 stood at 40, 30 and
    // the player now has one of that kind there as number 19, the answer is 19.
    for (const SPlayerHouse& house : after)
        if (house.player == player && isKind(house) && house.x == was->x && house.y == was->y)
            return house.index;
    return -1;
}

} // namespace

// Both lists must cover the same edit, one from before it and one from after. Player 0's offers
// and orders are not looked at. A reference that was already invalid before the edit is cleared as
// well and counts as a change.
bool ClearVanishedHouses(CMapMetaDescription& description, const std::vector<SPlayerHouse>& before,
                         const std::vector<SPlayerHouse>& after)
{
    auto isWarehouse = [](const SPlayerHouse& house) { return house.mainType == kWarehouseMainType; };
    auto isBarracks = [](const SPlayerHouse& house) { return house.logicType == kBarracksLogicType; };
    bool changed = false;
    for (int p = 1; p < kEditedPlayerSlots; ++p)
    {
        PlayerDescription& player = description.players[p];
        for (TradeOffer& offer : player.tradeOffers)
        {
            // An empty slot has no house to follow; skipping it keeps it from being counted as a
            // change.
            if (offer.warehouse == -1)
                continue;
            const int now = l_Follow(offer.warehouse, p, before, after, isWarehouse);
            if (now == offer.warehouse)
                continue;
            if (now < 0)
                offer = TradeOffer{-1, 0, 0, 3, 3}; // the trade dialog's empty slot
            else
                offer.warehouse = now;
            changed = true;
        }
        for (BarracksOrder& order : player.aiConduct.barracks)
        {
            if (order.barracksHouse == -1)
                continue;
            const int now = l_Follow(order.barracksHouse, p, before, after, isBarracks);
            if (now == order.barracksHouse)
                continue;
            // A lost barracks resets the whole order, while one that was found again changes its
            // house index and keeps the rest.
            if (now < 0)
                order = BarracksOrder{};
            else
                order.barracksHouse = now;
            changed = true;
        }
    }
    return changed;
}

} // namespace NJ7Editor
