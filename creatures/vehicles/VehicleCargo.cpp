// Cargo: loaded, announced and wanted amounts per cargo slot, and the bookings of the carriers
// on their way to the vehicle.
#include "creatures/vehicles/Vehicle.h"

#include "logic/static/StaticData.h"
#include "logic/static/StaticVehicleTypes.h"

#include <algorithm>
#include <climits>

namespace NJ7Creatures
{

using NJ7Logic::SVehicleReservation;

namespace
{
int Total(const uint8_t (&amounts)[NJ7Logic::kVehicleCargoSlots])
{
    int total = 0;
    for (uint8_t amount : amounts)
        total += amount;
    return total;
}
// Stored amounts are taken as they are; sums saturate.
int32_t AddClamped(int32_t value, int64_t change)
{
    // The sum is formed in 64 bits and cut afterwards: INT32_MAX plus 1 stays INT32_MAX instead of
    // overflowing.
    return int32_t(std::clamp<int64_t>(int64_t(value) + change, INT32_MIN, INT32_MAX));
}
} // namespace

int CVehicle::GetCargoSlot(int good) const
{
    const NJ7Logic::SVehicleTypeData* data = m_v.GetTypeData();
    // Reads data untested, so it may be called only below the null check. The good is checked
    // before it indexes the table, and the slot after, because callers index the cargo arrays with
    // it.
    auto slotOf = [&](int g)
    {
        const int slot = g >= 0 && g < NJ7Logic::kGoodTypeCount ? data->cargoSlotOfGood[g] : -1;
        return slot >= 0 && slot < NJ7Logic::kVehicleCargoSlots ? slot : -1;
    };
    if (!data)
        return -1;
    const int own = slotOf(good);
    if (own >= 0)
        return own;
    // The good's own slot wins. Good 19 without one is counted in good 16's slot, so asking for
    // the amount of either then gives the same number.
    if (good == 18 || good == 19 || good == 21 || good == 22)
        return slotOf(16);
    return good == 20 ? slotOf(17) : -1;
}

int CVehicle::GetCapacity() const
{
    const NJ7Logic::SVehicleTypeData* data = m_v.GetTypeData();
    return data ? std::clamp(data->stockSlots, 0, NJ7Logic::kVehicleStockSlotsLimit) : 0;
}

int CVehicle::GetGoodAmount(int good) const
{
    const int slot = GetCargoSlot(good);
    return slot >= 0 ? m_v.cargo[slot] : 0;
}

int CVehicle::GetAnnouncedAmount(int good) const
{
    const int slot = GetCargoSlot(good);
    return slot >= 0 ? m_v.announced[slot] : 0;
}

int CVehicle::GetWantedAmount(int good) const
{
    const int slot = GetCargoSlot(good);
    return slot >= 0 ? m_v.wanted[slot] : 0;
}

int CVehicle::GetLoadTotal() const { return Total(m_v.cargo); }
int CVehicle::GetAnnouncedTotal() const { return Total(m_v.announced); }
int CVehicle::GetWantedTotal() const { return Total(m_v.wanted); }

bool CVehicle::LoadGoods(int good, int amount, int requesterSerial)
{
    const int slot = GetCargoSlot(good);
    if (slot < 0)
        return false;
    // With 5 loaded, a removal of 6 ends here before anything changes, the requester's booking
    // included; a removal of 5 leaves 0.
    if (amount < 0 && -amount > m_v.cargo[slot])
        return false;
    // The room is what all slots together leave. With capacity 20 and 18 loaded, 5 become 2; on a
    // full vehicle they become 0 and the call still returns true.
    if (amount > 0)
        amount = std::min(amount, std::max(0, GetCapacity() - GetLoadTotal()));
    // The capacity never exceeds 255, so the byte holds the result.
    m_v.cargo[slot] = uint8_t(std::clamp(m_v.cargo[slot] + amount, 0, NJ7Logic::kVehicleStockSlotsLimit));
    if (!l_HasSeatedJob(NJ7Logic::JOB_HandcartDriver))
        SetWantedAmount(good, m_v.cargo[slot]);
    // Comes after the cut, so the booking is settled with the amount really loaded. A requester
    // without a booking is no failure, hence the ignored result.
    SettleReservation(requesterSerial, amount);
    return true;
}

bool CVehicle::ReserveGoods(int good, int amount, int requesterSerial)
{
    const int slot = GetCargoSlot(good);
    if (slot < 0)
        return false;
    if (amount < 0 && -amount > m_v.announced[slot])
        return false;
    // Measured against the announced total, not the load, and cut before the booking is made, so
    // that both record the same number.
    if (amount > 0)
        amount = std::min(amount, std::max(0, GetCapacity() - GetAnnouncedTotal()));
    // A booking that finds no entry would be lost while the announced amount stays changed: the
    // reservation is refused instead.
    if (requesterSerial != -1 && !AddReservation(requesterSerial, amount))
        return false;
    m_v.announced[slot] = uint8_t(std::clamp(m_v.announced[slot] + amount, 0, NJ7Logic::kVehicleStockSlotsLimit));
    return true;
}

bool CVehicle::SetWantedAmount(int good, int amount)
{
    const int slot = GetCargoSlot(good);
    if (slot < 0)
        return false;
    // The total includes this slot, so the slot may grow to its present amount plus the room. With
    // capacity 20, 15 wanted in all and 5 of them here, a request for 12 gives 10. Lowering is not
    // limited by the room.
    const int room = std::max(0, GetCapacity() - GetWantedTotal());
    m_v.wanted[slot] =
        uint8_t(std::clamp(std::min(amount, m_v.wanted[slot] + room), 0, NJ7Logic::kVehicleStockSlotsLimit));
    return true;
}

bool CVehicle::HasReservation(int serial) const
{
    // A settled entry keeps its old serial, so the used flag must be tested too.
    return std::any_of(std::begin(m_v.reservations), std::end(m_v.reservations),
                       [&](const SVehicleReservation& r) { return r.used && r.serial == serial; });
}

bool CVehicle::AddReservation(int serial, int amount)
{
    if (HasReservation(serial))
        return SettleReservation(serial, amount);
    for (SVehicleReservation& r : m_v.reservations)
        if (!r.used)
        {
            r.used = 1;
            r.serial = serial;
            r.amount = AddClamped(r.amount, amount);
            return true;
        }
    return false;
}

bool CVehicle::SettleReservation(int serial, int amount)
{
    for (SVehicleReservation& r : m_v.reservations)
        if (r.used && r.serial == serial)
        {
            r.amount = AddClamped(r.amount, -int64_t(amount));
            r.used = 0;
            return true;
        }
    return false;
}

} // namespace NJ7Creatures
