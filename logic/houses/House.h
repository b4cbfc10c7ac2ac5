// A house of a player standing on the logic map: a dwelling, a production house, a school or
// another kind given by its logic house type. The record of the house list; save games store it
// byte for byte, so its fields keep their order and widths. Its static data are its house
// graphics record (areas, material, door points, hit points per size) and the logic house type
// of its size (stock, workers, capacities).
#pragma once

#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

class CMapArea;
struct SGfxHouseLogic;
struct SHouseTypeData;

constexpr int kHouseMemberSlots = 20;
constexpr int kHouseStockSlots = 66;
constexpr int kHouseEffectTimers = 5;
constexpr int kHouseUserFlags = 10;
constexpr int kBuildingMaterialEntries = 10;
constexpr int kHousePlayers = 20;

// Roles of a member (bits).
enum THouseRole : uint8_t
{
    HR_Resident = 1,
    HR_Worker = 2,
    HR_Builder = 4,
    HR_Pupil = 8
};

enum THouseState : int32_t
{
    HS_UnderConstruction = 1,
    HS_Upgrading = 2,
    HS_Finished = 3
};

// The three special counters of dwellings and the production stop, in their stored order.
enum THouseSpecial : int
{
    HSP_Good29 = 0,
    HSP_Good28 = 1,
    HSP_Good15 = 2,
    HSP_OrderStop = 3
};

struct SHouseMember
{
    uint8_t roles; // THouseRole bits; 0 = free
    uint8_t spare1[3];
    int32_t human; // -1 when free
    int32_t firstSetting;
    int32_t secondSetting;
};
static_assert(sizeof(SHouseMember) == 16);

struct SBuildingMaterial
{
    int32_t good;
    int32_t needed;
    int32_t delivered;
    int32_t booked;
    int32_t builtIn;
};
static_assert(sizeof(SBuildingMaterial) == 20);

struct SBuildingMaterialList
{
    int32_t count; // at most 10
    SBuildingMaterial entries[kBuildingMaterialEntries];
    int32_t totalNeeded;
    int32_t totalDelivered;
    int32_t totalBuiltIn;
};
static_assert(sizeof(SBuildingMaterialList) == 216);

struct SHouseSpecialEntry
{
    uint8_t enabled; // the stop flag for the order entry
    uint8_t spare1[3];
    int32_t counter;
};
static_assert(sizeof(SHouseSpecialEntry) == 8);

struct CHouse
{
    static constexpr int kSize = 2016;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    int32_t serial;
    int32_t player;        // 0..19
    int32_t graphicsIndex; // house graphics record
    int32_t logicType;     // of the current size
    int32_t tribe;
    CMapPos position; // anchor, the vertex node of its cell
    int32_t size;     // 0..4
    CMapPos door;
    uint8_t placed; // stands on the map; only then does removal undo map marks
    uint8_t spare41[3];
    int32_t state; // THouseState
    int32_t buildProgress;
    int32_t buildGoal; // 30 per unit of material
    SBuildingMaterialList material;
    int32_t buildableProgress; // 30 per unit built in
    int32_t stock[kHouseStockSlots];
    int32_t tenths[kHouseStockSlots];
    int32_t incoming[kHouseStockSlots];
    int32_t shortage[kHouseStockSlots];
    int32_t reserve[kHouseStockSlots];
    SHouseMember members[kHouseMemberSlots];
    SHouseSpecialEntry specials[4]; // THouseSpecial
    int32_t sectorPrevious;         // house chain of the sector grid, -1 none
    int32_t sectorNext;
    uint32_t effectTimers[kHouseEffectTimers]; // seconds left (12 ticks each), 0 off
    uint8_t userFlags[kHouseUserFlags];
    uint8_t spare1986[2];
    int32_t hitPoints;
    int32_t missionHouseId;
    uint8_t demolished;
    uint8_t spare1997;
    int16_t ruinElapsed;
    int16_t ruinDuration;
    uint8_t spare2002[2];
    uint8_t defenceMode;
    uint8_t spare2005[3];
    uint8_t invulnerable; // bit 0: hit points cannot fall
    uint8_t spare2009[3];
    uint8_t spare2012[4];

    // ---- creation and removal (House.cpp)
    bool Create(int index, int player, int graphicsIndex, int size, const CMapPos& position, bool finished,
                int missionHouseId);
    // Starts the ruin: the house stays on the map, unusable, until it is removed.
    void Demolish();
    // Run by the house list after the removal was announced and the slot freed.
    void Destroy();
    void ChangeOwner(int newPlayer);
    void ExploreAround();
    // Blocked bits on the footprint, extra-area bits on the build block area.
    void MarkAreas() const;
    void UnmarkAreas() const;
    // 0..255: how far the ruin has faded; a duration of 0 or less has faded completely.
    int GetRuinFade() const;

    // Checked lookups of the static data; null for indices a file or command got wrong.
    const SGfxHouseLogic* GetGfx() const;
    const SHouseTypeData* GetTypeData() const;
    int GetMainType() const;
    const CMapArea* GetFootprintArea() const;
    void CopyDoorPosition(CMapPos& out) const { out = door; }
    int GetMaxHitPoints() const;

    // ---- members (HouseMembers.cpp)
    bool AddMember(int human, int role);
    bool RemoveMember(int human, int role);
    void ReleaseAllMembers();
    bool CanJoin(int human) const;
    bool CanTakeRole(int human, int role) const;
    int FindMemberSlot(int human) const;
    const SHouseMember* GetMemberSlot(int n) const;
    int GetMemberHuman(int n) const;
    int CountMembers() const;
    int CountMembersWithRole(int bits) const;
    int CountNonBuilderMembers() const;
    int CountResidentHouseholds(int32_t* out) const;
    int CountWorkersWithJob(int job) const;
    bool NeedsWorkerOfJob(int job) const;
    bool IsWorker(int human) const;
    bool IsPupil(int human) const;
    void UpdateWorkersGoodChoice() const;
    void NotifyMembersOfDoor() const;
    void SetPupilFirstSetting(int human, int value);
    void SetPupilSecondSetting(int human, int value);

    // ---- hit points, timers, flags, defence (HouseMembers.cpp)
    void ChangeHitPoints(int delta);
    void SetFullHitPoints();
    bool HasFullHitPoints() const;
    bool IsDamaged() const;
    void StartEffectTimer(int slot, int ticks);
    void StopEffectTimer(int slot);
    void StopAllEffectTimers();
    bool IsEffectTimerActive(int slot) const;
    int GetUserFlag(int n) const;
    void SetUserFlag(int n, int value);
    bool CanEnableDefenceMode() const;
    void SetDefenceMode(bool on);

    // ---- stock (HouseStock.cpp)
    int GetStockSlot(int good) const;
    bool HasStockSlot(int good, bool outputSide) const;
    int GetStock(int good, bool inputsAsZero) const;
    int PollStock(int good, bool inputsAsZero);
    float GetStockExact(int good, bool inputsAsZero) const;
    int GetSlotCapacity(int slot) const;
    int GetCapacity(int good, bool inputsAsZero) const;
    int GetFreeCapacity(int good) const;
    bool CanTakeMore(int good) const;
    bool IsStockFull(int good) const;
    bool IsIncomingFull(int good) const;
    bool AddStock(int good, int units, bool asDelivery) { return AddStockWithTenths(good, units, 0, asDelivery); }
    bool AddStockWithTenths(int good, int units, int tenths, bool asDelivery);
    bool AddIncoming(int good, int amount, bool asDelivery);
    int GetShortageCounter(int good) const;
    int GetStockReserve(int good) const;
    void SetStockReserve(int good, int value);
    bool SetStockSlotFlag(int entry, int value);
    bool ChangeSpecialCounter(int which, int units);
    void SetOrderStopped(bool on);
    void ChangeOrderCounter(int delta);
    bool HasSupplyOfKind2() const;

    // ---- building material and upgrade (HouseMaterial.cpp)
    void StartConstruction(int newSize, bool upgrade);
    void TransferBookedMaterial();
    void RecountBookedMaterial();
    bool DeliverMaterial(int good);
    bool BookMaterial(int good, int amount);
    bool IsMaterialMissing() const;
    bool NeedsMaterial(int good) const;
    bool NeedsMaterialBooking(int good) const;
    bool CanBuildInMaterial() const;
    bool BuildInMaterial();
    bool HasBuildWork() const;
    int GetBuildPercent() const;
    int GetMaxBuilders() const;
    bool CanUpgrade() const;
    bool Upgrade();
    bool CancelUpgrade();

    // ---- work places (HouseWorkPlaces.cpp)
    bool FindNearestWorkCell(const CMapPos& from, CMapPos& out, int region) const;
    bool FindNearestFreeWorkCell(const CMapPos& from, CMapPos& out, bool check, int askingHuman, int region) const;
    bool FindNearestCellBesideFootprint(const CMapPos& from, CMapPos& out, int askingHuman, bool check) const;

    // ---- sector chains (HouseSectorChains.cpp)
    void LinkIntoSectorList();
    void UnlinkFromSectorList();

private:
    void l_LevelGround() const;
    void l_DropRemains() const;
    const CMapArea* l_WorkArea() const;
    void l_ReleaseRole(SHouseMember& member, int role);
};
static_assert(sizeof(CHouse) == CHouse::kSize);
static_assert(offsetof(CHouse, index) == 4 && offsetof(CHouse, serial) == 8);
static_assert(offsetof(CHouse, player) == 12 && offsetof(CHouse, graphicsIndex) == 16);
static_assert(offsetof(CHouse, logicType) == 20 && offsetof(CHouse, tribe) == 24);
static_assert(offsetof(CHouse, position) == 28 && offsetof(CHouse, size) == 32);
static_assert(offsetof(CHouse, door) == 36 && offsetof(CHouse, placed) == 40);
static_assert(offsetof(CHouse, state) == 44 && offsetof(CHouse, buildProgress) == 48);
static_assert(offsetof(CHouse, buildGoal) == 52 && offsetof(CHouse, material) == 56);
static_assert(offsetof(CHouse, buildableProgress) == 272 && offsetof(CHouse, stock) == 276);
static_assert(offsetof(CHouse, tenths) == 540 && offsetof(CHouse, incoming) == 804);
static_assert(offsetof(CHouse, shortage) == 1068 && offsetof(CHouse, reserve) == 1332);
static_assert(offsetof(CHouse, members) == 1596 && offsetof(CHouse, specials) == 1916);
static_assert(offsetof(CHouse, sectorPrevious) == 1948 && offsetof(CHouse, sectorNext) == 1952);
static_assert(offsetof(CHouse, effectTimers) == 1956 && offsetof(CHouse, userFlags) == 1976);
static_assert(offsetof(CHouse, hitPoints) == 1988 && offsetof(CHouse, missionHouseId) == 1992);
static_assert(offsetof(CHouse, demolished) == 1996 && offsetof(CHouse, ruinElapsed) == 1998);
static_assert(offsetof(CHouse, ruinDuration) == 2000 && offsetof(CHouse, defenceMode) == 2004);
static_assert(offsetof(CHouse, invulnerable) == 2008 && offsetof(CHouse, spare2012) == 2012);

// Facades of the editor, the missions and the game commands.
int CreateHouse(int player, int graphicsIndex, int size, const CMapPos& node, bool finished, int missionHouseId);
void RemoveHouseAt(const CMapPos& node);
int FindHouseByMissionId(int id);
// The house standing on a node of kind 2 whose index names a house in use; -1 otherwise.
int GetHouseIndexAt(const CMapPos& node);
// The house in use at an index; null for any other index.
CHouse* GetHouseChecked(int index);
// The next mission house id for a house the editor places: above every id of the houses on the
// map, and at least 1000.
int GetNextMissionHouseId();

// Logic house types kept in the second chain of the sector grid.
bool IsSecondListHouseType(int logicType);

} // namespace NJ7Logic
