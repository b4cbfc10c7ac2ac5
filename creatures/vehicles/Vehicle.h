// The behaviour of a vehicle over its record: cargo with loaded, announced and wanted amounts
// and the bookings of the carriers on their way, the passenger seats and the driver seat, the
// vehicles it carries and the chain of carriers it may sit in, its atomic actions and moves, how
// it frees the place it stands on, and the 22-slot command queue that game commands, carters,
// traders, builders and needs fill. The record is the logic's (stored raw in save games); this
// class keeps nothing of its own.
#pragma once

#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstdint>

namespace NJ7Creatures
{

// Vehicle command codes (a game command's opcode; arguments a, b, c, d are values 0..3).
enum TVehicleCommand : int
{
    VC_Move = 'e',      // to the packed node in c
    VC_NewOrder = 'f',  // drops the queued moves
    VC_Goto = 'g',      // a transporter to the packed node in c
    VC_SetWanted = 'm', // good in c, amount in d
    VC_ClearWanted = 'n',
    VC_StoreValue = 'o', // the value in c
    VC_Stop = 'p',
    VC_StopQuery = 's'
};

constexpr int kVehicleMoveCostLimit = 60;
// The longest chain of carriers followed; a chain that closes on itself (only a damaged file
// holds one) ends there.
constexpr int kCarrierChainLimit = 200;

enum TVehicleStatus : int
{
    VS_MayMoveWithoutDriver = 1,
    VS_CrewNotReady = 3,
    VS_DraggingAnimalMissing = 4,
    VS_StopAnswered = 6
};

// A seat's {human index, serial}: valid while it names a live human of that serial.
struct CHumanHandle
{
    int32_t index;
    int32_t serial;
    bool IsValid() const;
    NJ7Logic::CHumanCreature* Get() const;
};
bool IsVehicleSlotValid(const NJ7Logic::SVehicleSlot& slot);

class CVehicle
{
public:
    explicit CVehicle(NJ7Logic::CVehicleCreature& record) : m_v(record) {}
    NJ7Logic::CVehicleCreature& Record() { return m_v; }

    static bool IsTransporterType(int type) { return type == 3 || type == 4; }
    bool IsTransporter() const { return IsTransporterType(m_v.type); }
    bool IsDocked() const { return IsTransporter() && m_v.docked; }
    bool IsWalking() const { return m_v.atomicAction == 1; }
    int GetLogicSize() const;

    // ---- cargo
    // The type's slot of the good; goods 18, 19, 21, 22 fall back on good 16's and good 20 on
    // good 17's; -1 when it cannot carry the good.
    int GetCargoSlot(int good) const;
    bool CanCarryGood(int good) const { return GetCargoSlot(good) >= 0; }
    // The type's stock slots, never more than an 8-bit amount holds.
    int GetCapacity() const;
    int GetGoodAmount(int good) const;
    int GetAnnouncedAmount(int good) const;
    int GetWantedAmount(int good) const;
    int GetLoadTotal() const;
    int GetAnnouncedTotal() const;
    int GetWantedTotal() const;
    bool IsFull() const { return GetLoadTotal() >= GetCapacity(); }
    bool IsAnnouncedFull() const { return GetAnnouncedTotal() >= GetCapacity(); }
    // Signed: a removal of more than is loaded is refused; an addition is cut to the free room.
    bool LoadGoods(int good, int amount, int requesterSerial);
    // As above on the announced amounts; the requester's booking is recorded (-1: none). Refused,
    // with nothing changed, when the booking finds no free entry.
    bool ReserveGoods(int good, int amount, int requesterSerial);
    bool SetWantedAmount(int good, int amount);
    bool HasReservation(int serial) const;
    bool AddReservation(int serial, int amount);
    bool SettleReservation(int serial, int amount);

    // ---- seats
    bool CanDrive(const NJ7Logic::CHumanCreature& human) const;
    bool CanBoard(const NJ7Logic::CHumanCreature& human) const;
    // Takes the driver seat or the first free passenger seat, not yet aboard.
    bool AddPassenger(NJ7Logic::CHumanCreature& human);
    bool RemovePassenger(NJ7Logic::CHumanCreature& human);
    bool IsDriver(const NJ7Logic::CHumanCreature& human) const;
    int FindSeatOfHuman(int human) const;
    NJ7Logic::CHumanCreature* GetPassenger(int seat) const;
    NJ7Logic::CHumanCreature* GetDriver() const;
    int GetDriverIndex() const;
    bool HasDriver() const { return GetDriver() != nullptr; }
    int CountPassengers(bool withDriver) const;
    bool MarkPassengerAboard(NJ7Logic::CHumanCreature& human);
    bool LetPassengerOut(NJ7Logic::CHumanCreature& human);
    void PromoteDriver();
    bool HasDriverAboard() const;
    bool IsCrewReady() const;
    bool NeedsDraggingAnimal() const;
    void ResetSeats();
    void ReleaseAll(bool withDriver);
    void NotifyPassengers();

    // ---- the vehicles it carries and the chain it sits in
    bool IsAttachedToVehicle() const { return m_v.carried != 0; }
    void DetachFromCarrier();
    void PutDown(const NJ7Logic::CMapPos& node);
    int FindSlotOfVehicle(int vehicle) const;
    bool ReleaseCarriedVehicle(int vehicle);
    bool UnloadCarriedVehicle(int vehicle);
    bool AreCarriedVehiclesStowed() const;
    NJ7Logic::CMapPos GetMapPosition() const;
    void GetPosition(NJ7Logic::CMapPos& out) const { out = GetMapPosition(); }
    void GetDriverTarget(NJ7Logic::CMapPos& out) const;
    void SetTarget(const NJ7Logic::CMapPos& node) { m_v.moveTarget = node; }
    bool IsAccessPointOnLand(int distance) const;

    // ---- actions and moves
    bool StartAtomicAction(int action, int facing);
    bool CanStartNewAction() const;
    int GetAnimationLength() const;
    bool MoveTo(const NJ7Logic::CMapPos& node, bool force);
    // After creation and when put down: frees a place it may not stand on, parks away from other
    // vehicles, and stands.
    void Update();
    void ShoveHumansOffFootprint();
    bool IsNearOtherVehicle(const NJ7Logic::CMapPos& node) const;
    bool FindFreeParkingNode(NJ7Logic::CMapPos& out) const;
    bool FindDockingPlace(NJ7Logic::CMapPos& out) const;
    bool FindAttackNodeNear(const NJ7Logic::CMapPos& target, NJ7Logic::CMapPos& out, int attacker, bool check) const;
    void ChangePlayer(int player);

    // ---- the command queue
    bool QueueCommand(const NJ7Logic::SGameCommandRecord& command);
    // Queues {code, player, this vehicle's index and serial, c, d}: how humans stop their
    // vehicle ('p') or send it on ('e', 'g').
    bool PostCommand(int code, int player, int c, int d);
    bool ExecuteImmediateCommand(const NJ7Logic::SGameCommandRecord& command);
    bool HasPendingCommand() const;
    void ClearCommandQueue();
    NJ7Logic::SGameCommandRecord GetCommand(int slot) const;

    // A human command {code, player, index, serial, first, second} into the human's slot.
    static void PostHumanCommand(NJ7Logic::CHumanCreature& human, int code, int first, int second);

private:
    bool l_HasSeatedJob(int job) const;
    bool l_IsPassengerJob(int job) const;
    NJ7Logic::SVehicleSeat* l_FindSeat(const NJ7Logic::CHumanCreature& human);

    NJ7Logic::CVehicleCreature& m_v;
};

// The seat side of a human boarding a vehicle (index and serial): it takes a seat, not yet
// aboard, its vehicle link is set and it is told to resume its job (command 25). False when the
// vehicle is gone or does not take it.
bool BoardVehicle(NJ7Logic::CHumanCreature& human, int vehicle, int serial);

} // namespace NJ7Creatures
