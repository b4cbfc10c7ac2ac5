// The seats of passengers and driver, and the vehicles a vehicle carries.
#include "creatures/vehicles/Vehicle.h"

#include "creatures/commands/HumanCommandRecord.h"
#include "creatures/humans/HumanLinks.h"

#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticVehicleTypes.h"

#include <algorithm>

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;
using NJ7Logic::CVehicleCreature;
using NJ7Logic::SVehicleSeat;
using NJ7Logic::SVehicleSlot;

namespace
{
constexpr int kActivityIdle = 1;
constexpr int kCmdResumeJob = 25;
constexpr int kCmdChangeJob = 21;

CHumanHandle HandleOf(const SVehicleSeat& seat) { return {seat.human, seat.serial}; }

// The empty mark is -1 because 0 is looked up like any other index; CHumanHandle::Get answers null
// for negative ones without a search.
void FreeSeatRecord(SVehicleSeat& seat) { seat = {-1, 0, 0, {}}; }
} // namespace

bool CHumanHandle::IsValid() const { return Get() != nullptr; }

CHumanCreature* CHumanHandle::Get() const { return index < 0 ? nullptr : NJ7Logic::FindHuman(index, uint32_t(serial)); }

bool IsVehicleSlotValid(const SVehicleSlot& slot)
{
    return slot.vehicle >= 0 && NJ7Logic::FindVehicle(slot.vehicle, uint32_t(slot.serial)) != nullptr;
}

int CVehicle::GetLogicSize() const
{
    const NJ7Logic::SVehicleTypeData* data = m_v.GetTypeData();
    return data ? data->logicSize : 0;
}

bool CVehicle::l_IsPassengerJob(int job) const
{
    const NJ7Logic::SVehicleTypeData* data = m_v.GetTypeData();
    return data && job >= 0 && job < NJ7Logic::kVehicleJobFlags && data->passengerJob[job] != 0;
}

// Covers the passenger seats and, as the last one, the driver seat. The seated flag is not read,
// so a human who holds a seat but is still on the way counts as well.
bool CVehicle::l_HasSeatedJob(int job) const
{
    for (int seat = 0; seat <= m_v.GetDriverSeat(); ++seat)
        if (const CHumanCreature* human = HandleOf(m_v.seats[seat]).Get())
            if (human->job == job)
                return true;
    return false;
}

SVehicleSeat* CVehicle::l_FindSeat(const CHumanCreature& human)
{
    const int seat = FindSeatOfHuman(human.index);
    return seat >= 0 ? &m_v.seats[seat] : nullptr;
}

void CVehicle::PostHumanCommand(CHumanCreature& human, int code, int first, int second)
{
    NJ7Logic::GetCreatureBehaviour().PostGameCommand(human, MakeHumanCommand(human, code, first, second));
}

// Takes the driver seat's number too, which is how GetDriver uses it. Null for a seat out of
// range, an empty one, or one whose human is gone.
CHumanCreature* CVehicle::GetPassenger(int seat) const
{
    return m_v.IsSeatInRange(seat) ? HandleOf(m_v.seats[seat]).Get() : nullptr;
}

CHumanCreature* CVehicle::GetDriver() const { return GetPassenger(m_v.GetDriverSeat()); }

int CVehicle::GetDriverIndex() const
{
    const CHumanCreature* driver = GetDriver();
    return driver ? driver->index : -1;
}

bool CVehicle::IsDriver(const CHumanCreature& human) const
{
    const CHumanCreature* driver = GetDriver();
    return driver && driver->index == human.index;
}

int CVehicle::FindSeatOfHuman(int human) const
{
    // Empty seats hold -1, so without this test a search for -1 would return an empty seat as a
    // match.
    if (human < 0)
        return -1;
    // The driver first: its seat number is the passenger seat count.
    const int driverSeat = m_v.GetDriverSeat();
    if (m_v.seats[driverSeat].human == human)
        return driverSeat;
    for (int seat = 0; seat < driverSeat; ++seat)
        if (m_v.seats[seat].human == human)
            return seat;
    return -1;
}

// Counts seats whose human still exists, aboard or not; a seat left by a human who is gone counts
// as free, just as AddPassenger treats it.
int CVehicle::CountPassengers(bool withDriver) const
{
    int count = 0;
    for (int seat = 0; seat < m_v.GetDriverSeat(); ++seat)
        count += HandleOf(m_v.seats[seat]).IsValid();
    return count + (withDriver && HasDriver() ? 1 : 0);
}

bool CVehicle::CanDrive(const CHumanCreature& human) const { return l_IsPassengerJob(human.job) && !HasDriver(); }

bool CVehicle::CanBoard(const CHumanCreature& human) const
{
    if (human.player != m_v.player || !l_IsPassengerJob(human.job))
        return false;
    // A missing driver is enough, even with every passenger seat taken: with 4 of 4 passengers and
    // no driver the answer is true, with a driver 4 < 4 fails.
    return !HasDriver() || CountPassengers(false) < m_v.GetPassengerSeats();
}

bool CVehicle::AddPassenger(CHumanCreature& human)
{
    if (!CanBoard(human) || FindSeatOfHuman(human.index) >= 0)
        return false;
    int seat = -1;
    // A human who can drive takes the empty driver seat first. Otherwise the loop stops at the
    // lowest passenger seat without a valid human, and a stale record there is overwritten.
    if (CanDrive(human))
        seat = m_v.GetDriverSeat();
    else
        for (int s = 0; s < m_v.GetDriverSeat() && seat < 0; ++s)
            if (!HandleOf(m_v.seats[s]).IsValid())
                seat = s;
    if (seat < 0)
        return false;
    // The seat is held from here on, but its seated flag stays 0 until MarkPassengerAboard finds
    // the human at the access node.
    m_v.seats[seat] = {human.index, int32_t(human.serial), 0, {}};
    if (seat == m_v.GetDriverSeat())
        m_v.hasDriver = 1;
    return true;
}

bool CVehicle::RemovePassenger(CHumanCreature& human)
{
    SVehicleSeat* seat = l_FindSeat(human);
    if (!seat)
        return false;
    const bool driver = seat == &m_v.seats[m_v.GetDriverSeat()];
    FreeSeatRecord(*seat);
    if (driver)
        m_v.hasDriver = 0;
    // The seat is free already: the human side only lets go of its bookings and the link.
    ClearVehicle(human);
    // Must follow the freeing of the seat, since PromoteDriver returns at once while a driver is
    // found.
    if (driver)
        PromoteDriver();
    return true;
}

// Moves the lowest-numbered passenger with a suitable job into the empty driver seat. With seat 0
// empty and seats 1 and 2 taken by such humans, the one in seat 1 drives and seat 1 becomes free.
void CVehicle::PromoteDriver()
{
    if (HasDriver())
        return;
    const int driverSeat = m_v.GetDriverSeat();
    for (int seat = 0; seat < driverSeat; ++seat)
    {
        const CHumanCreature* human = HandleOf(m_v.seats[seat]).Get();
        if (human && l_IsPassengerJob(human->job))
        {
            // The whole record is copied before the old seat is wiped, so the seated flag moves
            // along and a passenger already aboard stays aboard.
            m_v.seats[driverSeat] = m_v.seats[seat];
            FreeSeatRecord(m_v.seats[seat]);
            m_v.hasDriver = 1;
            return;
        }
    }
}

bool CVehicle::LetPassengerOut(CHumanCreature& human)
{
    // A moving vehicle lets nobody out unless its hit points are used up.
    if (IsWalking() && m_v.hitPoints > 0)
        return false;
    SVehicleSeat* seat = l_FindSeat(human);
    if (!seat)
        return false;
    // Not aboard yet, so there is nobody to set down; true lets ReleaseAll go on and free the
    // seat.
    if (!seat->seated)
        return true;
    CMapPos access;
    if (!m_v.GetPassengerNode(access, 0))
        access = GetMapPosition();
    NJ7Logic::GetCreatureBehaviour().LeaveVehicleAt(human, access);
    // Ends the ride but not the claim: the human keeps the seat until RemovePassenger frees it.
    seat->seated = 0;
    return true;
}

bool CVehicle::MarkPassengerAboard(CHumanCreature& human)
{
    SVehicleSeat* seat = l_FindSeat(human);
    CMapPos access;
    // The human must stand exactly on the access node. Without such a node boarding fails, whereas
    // LetPassengerOut falls back on the vehicle's own position.
    if (!seat || !m_v.GetPassengerNode(access, 0) || *human.GetPositionPtr() != access)
        return false;
    seat->seated = 1;
    return true;
}

bool CVehicle::HasDriverAboard() const { return HasDriver() && m_v.seats[m_v.GetDriverSeat()].seated; }

// An undocked transporter passes without any check. Otherwise everyone who holds a seat must be
// aboard and every carried vehicle loaded; empty seats hold nothing up, so a missing driver is not
// noticed here.
bool CVehicle::IsCrewReady() const
{
    if (IsTransporter() && !m_v.docked)
        return true;
    for (int seat = 0; seat <= m_v.GetDriverSeat(); ++seat)
        if (HandleOf(m_v.seats[seat]).IsValid() && !m_v.seats[seat].seated)
            return false;
    return AreCarriedVehiclesStowed();
}

bool CVehicle::NeedsDraggingAnimal() const
{
    const NJ7Logic::SVehicleTypeData* data = m_v.GetTypeData();
    return data && data->draggingAnimalTribe != 0 && !m_v.draggingAnimal;
}

// Wipes the records without telling anyone: humans and carried vehicles keep their links to this
// vehicle. ReleaseAll is the way that undoes both sides.
void CVehicle::ResetSeats()
{
    for (SVehicleSeat& seat : m_v.seats)
        FreeSeatRecord(seat);
    m_v.hasDriver = 0;
    for (SVehicleSlot& slot : m_v.vehicleSlots)
        slot = {-1, 0, 0, {}};
}

void CVehicle::ReleaseAll(bool withDriver)
{
    // The driver seat has the highest number, so the driver leaves last. Leaving first, he would
    // have a passenger promoted into his seat, and the loop would then be working on shifted
    // seats.
    const int last = withDriver ? m_v.GetDriverSeat() : m_v.GetDriverSeat() - 1;
    for (int seat = 0; seat <= last; ++seat)
        if (CHumanCreature* human = HandleOf(m_v.seats[seat]).Get())
            if (LetPassengerOut(*human))
                RemovePassenger(*human);
    for (const SVehicleSlot& slot : m_v.vehicleSlots)
        if (IsVehicleSlotValid(slot))
        {
            const int carried = slot.vehicle;
            // A vehicle that cannot be unloaded, because this one is moving or has no access node
            // for it, keeps its slot.
            if (UnloadCarriedVehicle(carried))
                ReleaseCarriedVehicle(carried);
        }
}

void CVehicle::NotifyPassengers()
{
    const int driverSeat = m_v.GetDriverSeat();
    for (int seat = 0; seat <= driverSeat; ++seat)
    {
        CHumanCreature* human = HandleOf(m_v.seats[seat]).Get();
        // Humans busy with another activity get no command. An idle driver is told to resume the
        // job, an idle passenger to change to the job it already has.
        if (!human || human->activity != kActivityIdle)
            continue;
        if (seat == driverSeat)
            PostHumanCommand(*human, kCmdResumeJob, 0, 0);
        else
            PostHumanCommand(*human, kCmdChangeJob, human->job, 0);
    }
}

// ---- carried vehicles

int CVehicle::FindSlotOfVehicle(int vehicle) const
{
    const NJ7Logic::SVehicleTypeData* data = m_v.GetTypeData();
    const int slots = data ? std::clamp(data->vehicleSlots, 0, NJ7Logic::kVehicleCarrySlots) : 0;
    // The test of the number keeps -1 from matching an empty slot.
    for (int slot = 0; slot < slots && vehicle >= 0; ++slot)
        if (m_v.vehicleSlots[slot].vehicle == vehicle)
            return slot;
    return -1;
}

bool CVehicle::AreCarriedVehiclesStowed() const
{
    for (const SVehicleSlot& slot : m_v.vehicleSlots)
        if (IsVehicleSlotValid(slot) && !slot.loaded)
            return false;
    return true;
}

void CVehicle::DetachFromCarrier()
{
    const CVehicleCreature* carrier = NJ7Logic::FindVehicle(m_v.carrier);
    // A carrier that no longer exists does not stop the detaching. Only this vehicle's side of the
    // link is cleared; the carrier's slot is emptied by ReleaseCarriedVehicle.
    if (carrier && carrier->serial != m_v.carrierSerial)
        return;
    m_v.carrier = -1;
    m_v.carrierSerial = 0;
    m_v.carried = 0;
}

void CVehicle::PutDown(const CMapPos& node)
{
    Update();
    if (NJ7Logic::CMapMoveable* entry = m_v.GetMoveable())
        entry->PlaceOnNode(node);
    // The carrier and its serial stay set, because ReleaseCarriedVehicle compares them before it
    // detaches the vehicle.
    m_v.carried = 0;
    m_v.moveTarget = node;
}

bool CVehicle::ReleaseCarriedVehicle(int vehicle)
{
    const int slot = FindSlotOfVehicle(vehicle);
    if (slot < 0)
        return false;
    SVehicleSlot& record = m_v.vehicleSlots[slot];
    // Looked up before the next line wipes the slot, as record refers to the slot itself.
    CVehicleCreature* carried = NJ7Logic::FindVehicle(record.vehicle, uint32_t(record.serial));
    record = {-1, 0, 0, {}};
    // Detaches only a vehicle that names this one as its carrier, so a link to another carrier is
    // left alone.
    if (carried && carried->carrier == m_v.index && carried->carrierSerial == m_v.serial)
        CVehicle(*carried).DetachFromCarrier();
    return true;
}

bool CVehicle::UnloadCarriedVehicle(int vehicle)
{
    if (IsWalking())
        return false;
    const int slot = FindSlotOfVehicle(vehicle);
    if (slot < 0)
        return false;
    SVehicleSlot& record = m_v.vehicleSlots[slot];
    CVehicleCreature* carried = NJ7Logic::FindVehicle(record.vehicle, uint32_t(record.serial));
    if (!carried)
        return false;
    if (!record.loaded)
        return true;
    CMapPos access;
    // The node is asked for with the carried vehicle's size, where humans use 0. Without one
    // nothing has changed yet and the vehicle stays loaded.
    if (!m_v.GetPassengerNode(access, CVehicle(*carried).GetLogicSize()))
        return false;
    // Only the loaded flag goes; the slot stays taken until ReleaseCarriedVehicle, so
    // AreCarriedVehiclesStowed is false in between.
    record.loaded = 0;
    CVehicle(*carried).PutDown(access);
    return true;
}

bool BoardVehicle(CHumanCreature& human, int vehicle, int serial)
{
    CVehicleCreature* target = NJ7Logic::FindVehicle(vehicle, uint32_t(serial));
    if (!target || human.HasValidVehicle())
        return false;
    CVehicle boarding(*target);
    // Tried before the human is touched, so a refusal leaves its targets and link as they were.
    if (!boarding.AddPassenger(human))
        return false;
    // As when the human boards by command: no targets to attack, the link, and the order to go
    // on with its job, which gets it in.
    human.attackTarget = {};
    human.secondTarget = {};
    human.vehicle = {target->index, target->serial};
    CVehicle::PostHumanCommand(human, kCmdResumeJob, 0, 0);
    return true;
}

} // namespace NJ7Creatures
