// The stock of a house: which goods it keeps in which slot, how many, the special counters of
// dwellings and the production stop with its order counter.
#include "logic/houses/HouseStock.h"

#include "logic/houses/HousePlayerRules.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace NJ7Logic
{

namespace
{
// Upper bound for the stock and the incoming units of any slot, independent of the capacity of the
// house type.
constexpr int kStockLimit = 1000;
// Counter value for orders without a limit. ChangeOrderCounter treats everything above 10 as such.
constexpr int kNoLimitOrders = 1000000;

// Sums of stored values (which a file may hold at any size) kept within int32.
int32_t Clamped(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool IsGood(int good) { return good >= 0 && good < kHouseStockSlots; }

// The special counter that keeps the good in this house instead of a stock slot; -1 none.
int SpecialOf(const CHouse& house, int good)
{
    // Goods with a special counter bypass the slots in most methods below, which therefore ask
    // this function first.
    if (house.GetMainType() == kHouseMainDwelling)
        return good == 29 ? HSP_Good29 : good == 28 ? HSP_Good28 : good == 15 ? HSP_Good15 : -1;
    if (house.logicType == 37 && good == 15)
        return HSP_Good15;
    return -1;
}

bool IsDwelling(const CHouse& house) { return house.GetMainType() == kHouseMainDwelling; }

bool IsInputSlot(const SHouseTypeData* type, int slot)
{
    return type && slot >= 0 && slot < type->stockCount && type->stock[slot].isInput;
}
} // namespace

bool IsGoodOfSet16To23Or56(int good) { return (good >= 16 && good <= 23) || good == 56; }

int CHouse::GetStockSlot(int good) const
{
    const SHouseTypeData* type = GetTypeData();
    if (!type || !IsGood(good))
        return -1;
    int slot = type->stockSlotOfGood[good];
    // A good without a slot of its own shares the slot of its group: 18, 19, 21 and 22 use that of
    // good 16, and 20 uses that of 17. Goods 23 and 56 have no such substitute.
    if (slot == -1)
    {
        if (good == 18 || good == 19 || good == 21 || good == 22)
            slot = type->stockSlotOfGood[16];
        else if (good == 20)
            slot = type->stockSlotOfGood[17];
    }
    return slot >= 0 && slot < type->stockCount && slot < kHouseStockSlots ? slot : -1;
}

bool CHouse::HasStockSlot(int good, bool outputSide) const
{
    if (const int special = SpecialOf(*this, good); special >= 0)
    {
        if (outputSide)
            return false;
        // House type 37 keeps good 15 unconditionally. A dwelling keeps a special good only while
        // its row is enabled, and good 15 only from size 2 on.
        if (!IsDwelling(*this))
            return true;
        return specials[special].enabled && (good != 15 || size >= 2);
    }
    const int slot = GetStockSlot(good);
    if (slot < 0)
        return false;
    // Only production houses separate the sides: an input slot answers for outputSide false, an
    // output slot for true. In other houses a slot serves both sides.
    if (GetMainType() == kHouseMainProduction)
        return IsInputSlot(GetTypeData(), slot) != outputSide;
    return true;
}

int CHouse::GetStock(int good, bool inputsAsZero) const
{
    if (!IsGood(good))
        return 0;
    // With inputsAsZero the special counters are passed over too, and only a real slot can give an
    // amount.
    if (!inputsAsZero)
    {
        if (SpecialOf(*this, good) >= 0)
            return specials[SpecialOf(*this, good)].counter;
        if (good == 15 && logicType == 1)
            return specials[HSP_Good15].counter;
    }
    const int slot = GetStockSlot(good);
    if (slot < 0)
        return 0;
    if (inputsAsZero && GetMainType() == kHouseMainProduction && IsInputSlot(GetTypeData(), slot))
        return 0;
    return stock[slot];
}

// Reads like GetStock but also updates the shortage counter: one up for each poll that finds
// nothing, ten down for each that finds stock. A counter of 25 thus falls to 15, 5 and 0 in three
// successful polls. Use GetStock where the counter must not change.
int CHouse::PollStock(int good, bool inputsAsZero)
{
    const int amount = GetStock(good, inputsAsZero);
    if (const int slot = GetStockSlot(good); slot >= 0)
        shortage[slot] = amount > 0 ? std::max(0, shortage[slot] - 10) : shortage[slot] + 1;
    return amount;
}

float CHouse::GetStockExact(int good, bool inputsAsZero) const
{
    const int whole = GetStock(good, inputsAsZero);
    const int slot = GetStockSlot(good);
    // Special counters have no tenths, so the fraction is added only for slot goods: 3 units and 4
    // tenths give 3.4.
    const bool special = SpecialOf(*this, good) >= 0 || (good == 15 && logicType == 1);
    return float(whole) + (slot >= 0 && !special ? float(tenths[slot]) * 0.1f : 0.0f);
}

int CHouse::GetSlotCapacity(int slot) const
{
    const SHouseTypeData* type = GetTypeData();
    if (!type || slot < 0 || slot >= type->stockCount || slot >= kHouseStockSlots)
        return 0;
    const int kind = GetPlayerGameKind();
    // A capacity of 8 becomes 16 in game kind 1 and 40 in kind 2.
    const int factor = kind == 1 ? 2 : kind == 2 ? 5 : 1;
    return type->stock[slot].capacity * factor;
}

int CHouse::GetCapacity(int good, bool inputsAsZero) const
{
    const int slot = GetStockSlot(good);
    if (slot < 0)
        return 0;
    if (inputsAsZero && GetMainType() == kHouseMainProduction && IsInputSlot(GetTypeData(), slot))
        return 0;
    return GetSlotCapacity(slot);
}

bool CHouse::CanTakeMore(int good) const { return GetFreeCapacity(good) > 0; }

int CHouse::GetFreeCapacity(int good) const
{
    if (const int special = SpecialOf(*this, good); special >= 0)
    {
        // Results for special goods may be negative, because the counter can stand above the mark
        // used here: good 15 at 4000 in an enabled dwelling of size 2 gives -1000. Test for more
        // than 0, as CanTakeMore does, not for a nonzero value.
        const SHouseSpecialEntry& entry = specials[special];
        if (!IsDwelling(*this))
            return Clamped(1 - int64_t(entry.counter));
        if (good == 15)
            return entry.enabled && size >= 2 ? Clamped(3000 - int64_t(entry.counter)) : 0;
        return entry.enabled ? Clamped(100 - int64_t(entry.counter)) : 0;
    }
    const int slot = GetStockSlot(good);
    if (slot < 0)
        return 0;
    // Output slots of a production house offer no room to others; house types 12 and 34 are
    // exempt.
    if (GetMainType() == kHouseMainProduction && !IsInputSlot(GetTypeData(), slot) && logicType != 12 &&
        logicType != 34)
        return 0;
    return std::max(0, Clamped(int64_t(GetSlotCapacity(slot)) - stock[slot]));
}

namespace
{
// The full test of a finished house for stock or incoming units: the special rows, else the
// slot's amount against its capacity.
bool IsSlotFull(const CHouse& house, int good, const int32_t* amounts)
{
    if (const int special = SpecialOf(house, good); special >= 0)
    {
        if (!IsDwelling(house))
            return false;
        // A dwelling's special good counts as full only when its row is disabled or, for good 15,
        // the house is too small. The counter itself plays no part.
        return !(house.specials[special].enabled && (good != 15 || house.size >= 2));
    }
    if (good == 15 && house.logicType == 1)
        return false;
    const int slot = house.GetStockSlot(good);
    return slot < 0 || amounts[slot] >= house.GetSlotCapacity(slot);
}
} // namespace

bool CHouse::IsStockFull(int good) const
{
    // Before the house is finished, being full means that the construction no longer needs the
    // good, so slots and capacities are not consulted.
    return state != HS_Finished ? !NeedsMaterial(good) : IsSlotFull(*this, good, stock);
}

bool CHouse::IsIncomingFull(int good) const
{
    return state != HS_Finished ? !NeedsMaterialBooking(good) : IsSlotFull(*this, good, incoming);
}

// Only the sign of units matters. A positive value adds 1000 to the good 15 counter or 100 to the
// others, up to 5000 and 500; zero or less takes 3 or 5. A counter of 4 for good 28 refuses the
// withdrawal and stays at 4.
bool CHouse::ChangeSpecialCounter(int which, int units)
{
    if (which < HSP_Good29 || which > HSP_Good15)
        return false;
    int32_t& counter = specials[which].counter;
    const bool kind15 = which == HSP_Good15;
    if (units > 0)
    {
        counter = int32_t(std::min<int64_t>(int64_t(counter) + (kind15 ? 1000 : 100), kind15 ? 5000 : 500));
        return true;
    }
    const int taken = kind15 ? 3 : 5;
    if (int64_t(counter) - taken < 0)
        return false;
    counter -= taken;
    return true;
}

bool CHouse::AddStockWithTenths(int good, int units, int addedTenths, bool asDelivery)
{
    if (!IsGood(good))
        return false;
    // A single whole unit delivered to an unfinished house is construction material and goes to
    // DeliverMaterial, not into a slot.
    if (asDelivery && state != HS_Finished && units == 1 && addedTenths == 0)
        return DeliverMaterial(good);
    if (IsDwelling(*this))
    {
        if (good == 15 || good == 28 || good == 29)
            return ChangeSpecialCounter(SpecialOf(*this, good), units);
        // Each addition of such a good to a dwelling uses up 5 of the good 28 counter, if it has
        // them, and yields one extra unit: 1 unit arrives as 2.
        if (units > 0 && IsGoodOfSet16To23Or56(good) && ChangeSpecialCounter(HSP_Good28, -1))
            ++units;
    }
    else if (logicType == 37 && good == 15)
        return ChangeSpecialCounter(HSP_Good15, units);
    const int slot = GetStockSlot(good);
    if (slot < 0)
        return false;
    int64_t t = int64_t(tenths[slot]) + addedTenths;
    int64_t u = int64_t(stock[slot]) + units;
    // Keeps the tenths within 0 to 9. Adding 5 to 7 gives 12, so one unit is carried and 2 remain.
    if (t >= 10)
    {
        u += t / 10;
        t %= 10;
    }
    else if (t < 0)
    {
        // Borrows just enough units to bring the tenths back to 0 or above: -1 borrows one and
        // leaves 9, -10 borrows one and leaves 0, -11 borrows two and leaves 9.
        const int64_t k = (-1 - t) / 10 + 1;
        t += 10 * k;
        u -= k;
    }
    // Tested before the slot is written, so a withdrawal beyond the stock leaves its units and
    // tenths as they were.
    if (u < 0)
        return false;
    // A slot never holds more than the limit: what goes beyond it is dropped, not refused.
    if (u >= kStockLimit)
    {
        u = kStockLimit;
        t = 0;
    }
    stock[slot] = int32_t(u);
    tenths[slot] = int32_t(t);
    return true;
}

bool CHouse::AddIncoming(int good, int amount, bool asDelivery)
{
    if (!IsGood(good))
        return false;
    // If BookMaterial declines, the booking is tried as an ordinary one below.
    if (asDelivery && state != HS_Finished && (amount == 1 || amount == -1) && BookMaterial(good, amount))
        return true;
    // Nothing is counted as incoming for goods with a special counter; the booking is simply
    // accepted.
    if (SpecialOf(*this, good) >= 0)
        return true;
    const int slot = GetStockSlot(good);
    if (slot < 0)
        return false;
    const int64_t next = int64_t(incoming[slot]) + amount;
    if (next < 0)
        return false;
    incoming[slot] = int32_t(std::min<int64_t>(next, kStockLimit));
    return true;
}

int CHouse::GetShortageCounter(int good) const
{
    const int slot = GetStockSlot(good);
    return slot >= 0 ? shortage[slot] : 0;
}

int CHouse::GetStockReserve(int good) const
{
    const int slot = GetStockSlot(good);
    return slot >= 0 ? reserve[slot] : 0;
}

void CHouse::SetStockReserve(int good, int value)
{
    if (const int slot = GetStockSlot(good); slot >= 0)
        reserve[slot] = value;
}

// The entry is a row of the special counters, not a stock slot. True is returned only when the
// flag really changed.
bool CHouse::SetStockSlotFlag(int entry, int value)
{
    if (entry < 0 || entry > HSP_OrderStop)
        return false;
    const uint8_t flag = value ? 1 : 0;
    if (specials[entry].enabled == flag)
        return false;
    specials[entry].enabled = flag;
    return true;
}

void CHouse::SetOrderStopped(bool on)
{
    SHouseSpecialEntry& order = specials[HSP_OrderStop];
    order.enabled = on ? 1 : 0;
    // Lifting the stop with a used-up counter would leave no orders to work off, so the counter is
    // set to the unlimited value. A positive remainder is kept.
    if (!on && order.counter <= 0)
        order.counter = kNoLimitOrders;
}

void CHouse::ChangeOrderCounter(int delta)
{
    SHouseSpecialEntry& order = specials[HSP_OrderStop];
    // The cast makes a negative counter look large, so it takes this branch too. Above 10 an
    // increase changes nothing and a decrease drops straight to 10: from 1000000, two calls with
    // -1 give 10 and then 9.
    if (uint32_t(order.counter) > 10)
    {
        if (delta < 0)
            order.counter = 10;
    }
    else
        order.counter = Clamped(int64_t(order.counter) + delta);
    // Running out of orders sets the stop.
    if (order.counter <= 0)
    {
        order.counter = 0;
        order.enabled = 1;
    }
    // Any call that does not lower the counter lifts the stop again. From 0, a delta of 2 leaves 2
    // orders; a delta of 0 ends at the unlimited value through SetOrderStopped.
    if (delta >= 0 && order.enabled)
        SetOrderStopped(false);
}

bool CHouse::HasSupplyOfKind2() const
{
    return state == HS_Finished && !demolished && specials[HSP_Good15].counter > 0;
}

int GetStockOfGoodGroup(const CHouse& house, int& good, bool outputSide)
{
    const bool groupA = good == 16 || good == 18 || good == 19 || good == 21 || good == 22 || good == 23 || good == 56;
    const bool groupB = good == 17 || good == 20;
    if (groupA || groupB)
    {
        // The lowest kept number of the group wins, even over the good asked for: a request for 22
        // in a house with slots for 18 and 22 only returns the stock of 18 and sets good to 18. If
        // none is kept, good stays unchanged.
        for (int member = 16; member <= 23; ++member)
        {
            const bool memberA = member != 17 && member != 20;
            if (memberA == groupA && house.HasStockSlot(member, outputSide))
            {
                good = member;
                return house.GetStock(member, false);
            }
        }
        return 0;
    }
    return house.HasStockSlot(good, outputSide) ? house.GetStock(good, false) : 0;
}

void ComputeBuildingMaterial(int graphicsIndex, int size, bool upgrade, SBuildingMaterialList& out)
{
    // Cleared first, so an unknown graphics index yields an empty list.
    std::memset(&out, 0, sizeof(out));
    const SGfxHouseLogic* gfx = GetHouseGfxLogicTypes(graphicsIndex);
    if (!gfx)
        return;
    // The last size is also held within the record and the table. An upgrade to a size beyond that
    // gives an empty list.
    const int last = std::min({size, gfx->sizeCount - 1, kHouseSizeCount - 1});
    for (int s = upgrade ? size : 0; s >= 0 && s <= last; ++s)
    {
        const SConstructionGoods& goods = gfx->constructionGoods[s];
        for (int i = 0; i < std::clamp(int(goods.count), 0, kConstructionGoodsPerSize); ++i)
        {
            const int good = goods.goods[i];
            SBuildingMaterial* entry = nullptr;
            for (int e = 0; e < out.count; ++e)
                if (out.entries[e].good == good)
                    entry = &out.entries[e];
            if (!entry && out.count < kBuildingMaterialEntries)
            {
                entry = &out.entries[out.count++];
                entry->good = good;
            }
            // Every listing of a good adds one to its entry, so goods 1, 1, 2 give needs of 2 and
            // 1 and a total of 3. A good that found no entry is not added to the total, which thus
            // equals the sum of the entries.
            if (entry)
            {
                ++entry->needed;
                ++out.totalNeeded;
            }
        }
    }
}

} // namespace NJ7Logic
