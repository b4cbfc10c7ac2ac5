// The record of one vehicle (carts, ships and the like) of a player: passengers in seats and a
// driver, goods in cargo slots, other vehicles in vehicle slots. The vehicle pool stores its
// records byte for byte in save games; the spare ranges hold creature behaviour data.
#pragma once

#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct CHumanCreature;
struct CMapMoveable;
struct SVehicleTypeData;

constexpr int kVehicleSeats = 21; // 20 passenger seats at most, then the driver seat
constexpr int kVehicleCarrySlots = 5;
constexpr int kVehicleCommandSlots = 22;
constexpr int kVehicleCargoSlots = 66;
constexpr int kCrew54 = 54; // the crew job whose vehicles keep their own sector list

struct SVehicleSeat
{
    int32_t human; // -1 empty
    int32_t serial;
    uint8_t seated;
    uint8_t spare9[3];
};
static_assert(sizeof(SVehicleSeat) == 12);

// A requester's booking of cargo (a human's serial and the amount it announced).
struct SVehicleReservation
{
    uint8_t used;
    uint8_t spare1[3];
    int32_t serial;
    int32_t amount;
};
static_assert(sizeof(SVehicleReservation) == 12);
constexpr int kVehicleReservations = 21;

struct SVehicleSlot
{
    int32_t vehicle; // -1 empty
    int32_t serial;
    uint8_t loaded;
    uint8_t spare9[3];
};
static_assert(sizeof(SVehicleSlot) == 12);

struct CVehicleCreature
{
    static constexpr int kSize = 1356;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    uint32_t serial;
    int32_t hitPoints;
    uint8_t commands[kVehicleCommandSlots][20]; // a slot is free when its first byte is 0
    uint8_t spare456[4];
    CMapPos anchor; // (-1, -1) none
    uint8_t docked;
    uint8_t spare465[5];
    CMapPos startPosition;
    uint8_t spare474[2];
    int32_t moveable; // -1 none
    int32_t player;
    int32_t tribe;
    int32_t type; // 1..6
    int32_t crewJob;
    SVehicleSeat seats[kVehicleSeats];
    uint8_t hasDriver;
    uint8_t draggingAnimal; // the animal that draws it is there
    uint8_t spare750[14];
    SVehicleSlot vehicleSlots[kVehicleCarrySlots];
    uint8_t cargo[kVehicleCargoSlots];     // loaded, by the type's cargo slot number
    uint8_t announced[kVehicleCargoSlots]; // loaded plus booked by carriers on their way
    uint8_t wanted[kVehicleCargoSlots];    // what the vehicle asks to be brought
    uint8_t spare1022[2];
    SVehicleReservation reservations[kVehicleReservations];
    int32_t atomicAction; // 2 standing, 1 moving
    uint8_t animationRunning;
    uint8_t spare1281[3];
    int32_t animation;
    uint32_t animationTime;
    int32_t animationCount;
    uint8_t spare1296[4];
    int32_t sectorLink;
    int32_t sightRadius;
    int32_t creationValue;
    int32_t status; // 3 crew not ready, 4 dragging animal missing, 1 may move without driver, 6 stop answered
    CMapPos moveTarget;
    CMapPos walkDestination;
    int32_t orderValue; // stored by command 'o'
    uint8_t spare1328[16];
    int32_t carrier; // -1 none
    uint32_t carrierSerial;
    uint8_t carried;
    uint8_t spare1353[3];

    // False when the slot is in use, the type or player is out of range or no map moveable is
    // free.
    bool Create(int index, int player, int tribe, int type, const CMapPos& position, int creationValue);
    void Destroy();

    CMapMoveable* GetMoveable() const;
    // Null for a type outside 1..6.
    const SVehicleTypeData* GetTypeData() const;
    const CMapPos& GetAnchorPosition() const { return anchor; }
    bool IsDockedShip() const { return (type == 3 || type == 4) && docked; }
    // The node of its map moveable.
    CMapPos GetPosition() const;
    // Up the chain of carriers while each still has it loaded; a docked ship answers with its
    // anchor.
    CMapPos GetMapPosition() const { return *GetMapPositionPtr(); }
    const CMapPos* GetMapPositionPtr() const;
    bool GetPassengerNode(CMapPos& out, int minimumLevel) const;
    // The passenger node the vehicle would have with that facing, whatever its own facing is.
    bool GetPassengerNodeWithFacing(CMapPos& out, int minimumLevel, int facing) const;
    bool FindFreeNodeNear(CMapPos& position, int minimumLevel) const;
    int GetPassengerSeats() const;
    // The driver seat's number (passengerslots).
    int GetDriverSeat() const { return GetPassengerSeats(); }
    // A seat number 0..driver seat; refused otherwise.
    bool IsSeatInRange(int seat) const { return seat >= 0 && seat <= GetDriverSeat(); }
    // The seat that holds the human, -1 none.
    int FindSeatOf(int human) const;
    bool FreeSeat(int human);
    // Seats a live human that rides nothing in a free seat (the driver seat sets the driver
    // flag) and links it to this vehicle; refused for a seat outside 0..driver seat.
    bool TakeSeat(int seat, int human);
    // The cargo of a good; 0 when the type does not carry it.
    int GetCargo(int good) const;
    // Refused (false) for goods the type does not carry or beyond its stock slots.
    bool SetCargo(int good, int amount);

    void LinkIntoSector(int sectorX, int sectorY);
    void UnlinkFromSector(int sectorX, int sectorY);

private:
    bool l_FindLandRegionNear(const CMapPos& position);
    void l_LeaveWreckage(const CMapPos& position);
};
static_assert(sizeof(CVehicleCreature) == CVehicleCreature::kSize);
static_assert(offsetof(CVehicleCreature, index) == 4 && offsetof(CVehicleCreature, serial) == 8);
static_assert(offsetof(CVehicleCreature, hitPoints) == 12 && offsetof(CVehicleCreature, commands) == 16);
static_assert(offsetof(CVehicleCreature, anchor) == 460 && offsetof(CVehicleCreature, docked) == 464);
static_assert(offsetof(CVehicleCreature, startPosition) == 470 && offsetof(CVehicleCreature, moveable) == 476);
static_assert(offsetof(CVehicleCreature, player) == 480 && offsetof(CVehicleCreature, tribe) == 484);
static_assert(offsetof(CVehicleCreature, type) == 488 && offsetof(CVehicleCreature, crewJob) == 492);
static_assert(offsetof(CVehicleCreature, seats) == 496 && offsetof(CVehicleCreature, hasDriver) == 748);
static_assert(offsetof(CVehicleCreature, vehicleSlots) == 764 && offsetof(CVehicleCreature, cargo) == 824);
static_assert(offsetof(CVehicleCreature, atomicAction) == 1276);
static_assert(offsetof(CVehicleCreature, animationRunning) == 1280 && offsetof(CVehicleCreature, animation) == 1284);
static_assert(offsetof(CVehicleCreature, animationTime) == 1288);
static_assert(offsetof(CVehicleCreature, animationCount) == 1292);
static_assert(offsetof(CVehicleCreature, sectorLink) == 1300 && offsetof(CVehicleCreature, sightRadius) == 1304);
static_assert(offsetof(CVehicleCreature, creationValue) == 1308 && offsetof(CVehicleCreature, carrier) == 1344);
static_assert(offsetof(CVehicleCreature, carried) == 1352);
static_assert(offsetof(CVehicleCreature, draggingAnimal) == 749 && offsetof(CVehicleCreature, announced) == 890);
static_assert(offsetof(CVehicleCreature, wanted) == 956 && offsetof(CVehicleCreature, reservations) == 1024);
static_assert(offsetof(CVehicleCreature, status) == 1312 && offsetof(CVehicleCreature, moveTarget) == 1316);
static_assert(offsetof(CVehicleCreature, walkDestination) == 1320 && offsetof(CVehicleCreature, orderValue) == 1324);

// The live vehicle of an index (and serial); null outside the pool or for a free slot.
CVehicleCreature* FindVehicle(int index);
CVehicleCreature* FindVehicle(int index, uint32_t serial);
// The human sits down in the seat it holds in its vehicle and leaves the map: it stands on no
// node while it rides. False, with nothing changed, when it holds no seat.
bool SitInHeldSeat(CHumanCreature& human);

} // namespace NJ7Logic
