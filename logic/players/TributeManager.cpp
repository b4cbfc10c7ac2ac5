/*
 * Loads the tribute slots from a saved chunk, fills them and settles them out of house stock. A
 * tribute starts with InitSlot; each accepted AddGood then adds to what is owed and marks it
 * unpaid. CanPay and Pay both count down a scratch copy of the amounts, house by house, so the
 * slot keeps what was asked. Pay runs CanPay first and touches no stock when that fails.
 */
#include "logic/players/TributeManager.h"

#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/HouseStock.h"
#include "logic/stream/StoredDamage.h"

#include <algorithm>

namespace NJ7Logic
{

CTributeManager::CTributeManager(CChunkStream& stream)
{
    // Ten slots of 60 bytes, so an old payload must be exactly 600 bytes long.
    constexpr int kOldSize = kOldSlots * int(sizeof(STributeSlot));
    if (stream.GetVersion() != kOldChunkVersion)
    {
        l_Read(stream);
        return;
    }
    if (stream.HasCurrentChunk() && stream.GetLength() == uint32_t(kOldSize))
    {
        stream.ReadBytes(m_block->slots, kOldSize);
        if (!stream.IsDamaged() && IsValidBlock(*m_block))
            return;
    }
    // An old chunk of another size, or counts beyond the slot.
    ReportStoredDamage(stream, kChunkTag, "an old payload of another size, or more goods than a slot holds");
    // The reset after this also drops whatever was already read into the first slots, so a
    // rejected chunk leaves no partly filled tributes.
    stream.SkipChunk();
    *m_block = STributeBlock();
}

bool CTributeManager::IsValidBlock(const STributeBlock& block)
{
    // Free slots are checked too. A count above 5 would point past the end of the goods array.
    for (const STributeSlot& slot : block.slots)
        if (slot.pairCount > STributeSlot::kMaxPairs)
            return false;
    return true;
}

STributeSlot* CTributeManager::GetSlot(int slot)
{
    return slot >= 0 && slot < STributeBlock::kSlots ? &m_block->slots[slot] : nullptr;
}

bool CTributeManager::InitSlot(int player, int value, int slot)
{
    STributeSlot* tribute = GetSlot(slot);
    if (!tribute)
        return false;
    *tribute = STributeSlot();
    tribute->used = 1;
    // Without goods nothing is owed yet; the first good added turns this to 0.
    tribute->paid = 1;
    tribute->player = player;
    tribute->value = value;
    tribute->textId = -1;
    return true;
}

bool CTributeManager::AddGood(int slot, int good, int amount)
{
    STributeSlot* tribute = GetSlot(slot);
    if (!tribute || !tribute->used)
        return false;
    const uint32_t pairs = std::min(tribute->pairCount, STributeSlot::kMaxPairs);
    for (uint32_t i = 0; i < pairs; ++i)
        if (tribute->goods[i][0] == good)
        {
            // Asking 10 and later 5 of the same good gives one pair of 15, and pairCount stays as
            // it is.
            tribute->goods[i][1] += amount;
            tribute->paid = 0;
            return true;
        }
    if (pairs >= STributeSlot::kMaxPairs)
        return false;
    tribute->goods[pairs][0] = good;
    tribute->goods[pairs][1] = amount;
    tribute->pairCount = pairs + 1;
    tribute->paid = 0;
    return true;
}

namespace
{
constexpr int kStoreMainType = 1;
constexpr int kProductionMainType = 3;
constexpr int kHeadquartersType = 1;

struct SWorkingAmounts
{
    int count = 0;
    int32_t good[STributeSlot::kMaxPairs] = {};
    // Wider than the slot's 32-bit amounts, since CanPay lets them sink below zero while it
    // subtracts the stock of house after house.
    int64_t amount[STributeSlot::kMaxPairs] = {};

    explicit SWorkingAmounts(const STributeSlot& slot)
    {
        count = int(std::min(slot.pairCount, STributeSlot::kMaxPairs));
        for (int i = 0; i < count; ++i)
        {
            good[i] = slot.goods[i][0];
            amount[i] = slot.goods[i][1];
        }
    }
    bool AllBelowOne() const
    {
        for (int i = 0; i < count; ++i)
            if (amount[i] >= 1)
                return false;
        return true;
    }
};
} // namespace

bool STributeSlot::CanPay() const
{
    SWorkingAmounts left(*this);
    CHouseIterator houses;
    for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
    {
        const CHouse* house = GetHouseChecked(i);
        if (!house || (house->GetMainType() != kStoreMainType && house->GetMainType() != kProductionMainType))
            continue;
        for (int k = 0; k < left.count; ++k)
        {
            int good = left.good[k];
            // With 30 asked and houses holding 20 and 15, the amount goes 30, 10, -5, and the
            // second house settles it.
            left.amount[k] -= GetStockOfGoodGroup(*house, good, false);
        }
        // Tested only after a house that counts, so a player with no such house cannot pay even a
        // tribute without goods.
        if (left.AllBelowOne())
            return true;
    }
    return false;
}

bool STributeSlot::Pay()
{
    if (!CanPay())
        return false;
    SWorkingAmounts left(*this);
    // Takes what the house can give towards each remaining amount; true once all are taken.
    auto takeFrom = [&](CHouse& house)
    {
        for (int k = 0; k < left.count; ++k)
        {
            int good = left.good[k];
            const int held = GetStockOfGoodGroup(house, good, false);
            // Never more than is still missing: with 30 asked, a house holding 20 gives 20 and the
            // next, holding 15, gives 10. A settled amount takes nothing.
            const int take = int(std::min<int64_t>(held, std::max<int64_t>(left.amount[k], 0)));
            if (take > 0 && house.AddStock(good, -take, false))
                left.amount[k] -= take;
        }
        // Rewritten after every house, so it stays 0 until the last missing good is taken.
        paid = left.AllBelowOne() ? 1 : 0;
        return paid != 0;
    };
    CHouseIterator houses;
    int first = -1;
    for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
    {
        const CHouse* house = GetHouseChecked(i);
        if (house && house->logicType == kHeadquartersType)
        {
            first = i;
            break;
        }
    }
    // This house can come up again in the passes below if its main type matches; it is then asked
    // only for what is still missing.
    if (first != -1 && takeFrom(*GetHouseChecked(first)))
        return true;
    for (int mainType : {kStoreMainType, kProductionMainType})
        for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
        {
            CHouse* house = GetHouseChecked(i);
            if (house && house->GetMainType() == mainType && takeFrom(*house))
                return true;
        }
    return false;
}

} // namespace NJ7Logic
