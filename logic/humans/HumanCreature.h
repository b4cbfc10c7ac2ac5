// The record of one person of the world: a villager, worker, soldier or hero of a player. The
// human pool stores its records byte for byte in save games, so every field sits at its stored
// offset; the ranges named spare hold creature behaviour data and are zero at creation. Links to
// houses, vehicles, trade routes and other humans are indices (with serials where they can
// outlive their target), never pointers.
#pragma once

#include "logic/map/MapPos.h"
#include "logic/moveables/ObjectRef.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct CMapMoveable;
struct CVehicleCreature;
struct SLogicMapNode;

// Job numbers and their groups.
enum TJobTypes : int32_t
{
    JOB_None = 0,
    JOB_BabyGirl = 1,
    JOB_BabyBoy = 2,
    JOB_Girl = 3,
    JOB_Boy = 4,
    JOB_Woman = 5,
    JOB_Builder = 7,
    JOB_FirstCraft = 8,
    JOB_HandcartDriver = 24,
    JOB_LastWorker = 30,
    JOB_FirstSoldier = 31,
    JOB_LastSoldier = 41,
    JOB_FirstHero = 42,
    JOB_LastHero = 47,
    JOB_Last = 55
};
constexpr int kJobCount = 56;
constexpr int kGoodCount = 66;
constexpr int kExperienceCount = 78;
constexpr int kHumanCommandSlots = 87;
constexpr int kInventorySlots = 4;
constexpr int kWholeGood = 100;
constexpr int kNewWear = 10000;
constexpr int kTrainingExperience = 77;
constexpr int kHeroExperience = 70;

// A lead byte and one flag per good 0..65.
struct CGoodFlagSet
{
    uint8_t lead;
    uint8_t flags[kGoodCount];
};
static_assert(sizeof(CGoodFlagSet) == 67);

// A game command: code, player and four values.
struct SGameCommandRecord
{
    uint8_t code;
    uint8_t player;
    uint8_t spare2[2];
    int32_t values[4];
};
static_assert(sizeof(SGameCommandRecord) == 20);

// A command {code, player, a, b, c, d}; for a human or vehicle command a and b hold the
// object's index and serial.
inline SGameCommandRecord MakeGameCommand(int code, int player, int a, int b, int c, int d)
{
    SGameCommandRecord command = {};
    command.code = uint8_t(code);
    command.player = uint8_t(player);
    command.values[0] = a;
    command.values[1] = b;
    command.values[2] = c;
    command.values[3] = d;
    return command;
}

// What a human walks to: kind 0 none, 1 a cell, 2 a landscape object, 3 and 4 always valid,
// 5 a house, 6 a vehicle, 7 another human, 8 a moveable item.
struct SHumanOrder
{
    int32_t kind;
    CMapPos targetCell; // the cell of the thing the order is about
    CMapPos secondCell; // where the human stands while it carries the order out
    int32_t expectedLandscape;
    int32_t good;
    int32_t objectIndex;
    int32_t objectSerial;

    // Whether the thing the order is about is still there as the order names it (kind 8 names
    // an animal); kinds outside 1..8 are never valid.
    bool IsStillValid() const;
};
static_assert(sizeof(SHumanOrder) == 28);

struct SObjectLink
{
    int32_t index; // -1 none
    uint32_t serial;
};

// The four need levels in the record's need array.
enum TNeedLevel : int
{
    NL_Food = 0,
    NL_Stamina = 1,
    NL_Social = 2,
    NL_Religion = 3
};

struct SInventorySlot
{
    int32_t good;
    int32_t amount; // 0..100, 100 is one whole good
};

struct CHumanCreature
{
    static constexpr int kSize = 3160;
    static constexpr int kNormalHitPoints = 5000;
    static constexpr int kStrongHitPoints = 20000;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    uint32_t serial;
    int32_t moveable; // -1 none
    int32_t player;
    int32_t tribe;
    int32_t job;
    int32_t currentGood;  // 0 none
    int32_t gatheredGood; // the good of the landscape a gatherer found last, 0 none
    int32_t experience[kExperienceCount];
    uint8_t jobQualifications[kJobCount];
    CGoodFlagSet knownGoods;
    uint8_t spare471[8];
    uint8_t jobPermissionLead;
    uint8_t jobPermissions[kJobCount];
    int32_t goodChoiceCursor;
    int32_t goodChoice[kGoodCount];
    // The equipment goods 0..55 the human knows how to use, and whether it may use equipment at
    // all (adult males that are not heroes).
    uint8_t knownEquipment[kJobCount];
    uint8_t mayUseEquipment;
    uint8_t spare861[11];
    int32_t activity;       // 1 idle, 2 walking, 7 needs, 9 waiting for a partner, 24..29 pastimes
    int32_t activityStatus; // 1 running, 2 done
    int32_t activityStep;
    int32_t need; // the need being fulfilled: 0 none, 1 food, 2 stamina, 3 social, 4 religion
    int32_t participants;
    int32_t idleCounter;
    int32_t failureReason; // why the last activity failed
    int32_t failCounter;   // activities failed in a row
    int32_t jobRetryCountdown;
    int32_t workProgress;
    SGameCommandRecord commands[kHumanCommandSlots];
    int32_t currentCommand;
    uint8_t commandTakenThisTick; // the human took a command in this step
    uint8_t needsCheckedThisTick; // the human looked at its needs in this step
    uint8_t spare2658[2];
    int32_t savedPendingAction; // the pending action kept with the pending order
    SHumanOrder currentOrder;
    SHumanOrder pendingOrder;
    int32_t hitPoints;
    int32_t startValue;
    int32_t needs[4]; // the need levels, 0..10000: food, stamina, social, religion (TNeedLevel)
    int32_t atomicAction;
    uint8_t animationRunning;
    uint8_t spare2749[3];
    int32_t animation;
    uint32_t animationTime;
    uint32_t animationCount;
    int32_t houseAction; // the pending action: the goods booking of the walk under way (0 none)
    int32_t goodInUse;   // the pending good: the good that booking is about
    int32_t carriedGood;
    int32_t orderAction;
    int32_t wearA, wearB;
    int32_t weapon;
    int32_t armour;
    int32_t itemA, itemB;
    SInventorySlot inventory[kInventorySlots];
    int32_t father, mother;
    int32_t bondPartner;
    int32_t spouse;
    int32_t child;
    SObjectLink home;
    CMapPos targetCell;
    SObjectLink workHouse;
    SObjectLink targetHouse;
    int32_t tradeRoute;
    SObjectLink vehicle;
    uint8_t insideHouse;
    uint8_t inVehicle;
    uint8_t spare2898[6];
    int32_t sectorLink;
    int32_t combatMode;
    uint8_t combatOn;
    uint8_t spare2913[3];
    CObjectRef attackTarget;
    CObjectRef secondTarget;
    int32_t sightRadius;
    int32_t creationValue;
    uint32_t behaviourFlags;
    uint8_t autoOrders[208]; // first byte 1 while the human lives

    // ---- creation and removal
    // False when the slot is in use, the player, tribe or job is out of range, the node belongs
    // to no region or no map moveable is free.
    bool Create(int index, int player, int tribe, int job, const CMapPos& position, int creationValue,
                int behaviourFlags);
    void Destroy();
    void ReleaseLinks(bool unbindVehicle);
    void ReleasePartner();
    void ApplyPendingOrder();
    // After a load: every stored index of a link that lies outside its pool becomes none (-1,
    // serial 0), and the behaviour's small numbers outside their ranges become 0.
    void CheckStoredLinks();

    // ---- map and sectors
    CMapMoveable* GetMoveable() const;
    void GetPosition(CMapPos& out) const { out = *GetPositionPtr(); }
    const CMapPos* GetPositionPtr() const;
    void LinkIntoSector(int sectorX, int sectorY);
    void UnlinkFromSector(int sectorX, int sectorY);

    // ---- links
    bool HasHome() const { return home.index != -1; }
    bool HasWorkHouse() const { return workHouse.index != -1; }
    // Links the house (index and serial; -1 or a house not in use clears the link), then lets the
    // human re-decide its work and its good choice.
    void SetWorkHouse(int house);
    // Called by the human command handlers after a change; nothing listens to it.
    void NotifyChanged(int value) { (void)value; }
    bool HasTargetHouse() const { return targetHouse.index != -1; }
    bool HasFiance() const { return bondPartner != -1; }
    bool HasPartner() const { return spouse != -1; }
    bool HasChild() const { return child != -1; }
    // The vehicle when its slot is used with the stored serial; else null.
    CVehicleCreature* GetValidVehicle() const;
    bool HasValidVehicle() const { return GetValidVehicle() != nullptr; }
    bool IsInsideHouseOrVehicle() const { return insideHouse || inVehicle; }
    bool IsAtTargetCell() const { return *GetPositionPtr() == targetCell; }

    // ---- orders
    int GetOrderKind() const { return currentOrder.kind; }
    void SetOrderKind(int kind) { currentOrder.kind = kind; }
    bool HasOrder() const { return currentOrder.kind != 0; }
    void ClearOrder() { currentOrder.kind = 0; }
    void ClearPendingOrder() { pendingOrder.kind = 0; }
    const CMapPos& GetOrderCell() const { return currentOrder.targetCell; }
    const CMapPos& GetOrderSecondCell() const { return currentOrder.secondCell; }
    void SetOrderSecondCell(const CMapPos& cell) { currentOrder.secondCell = cell; }
    int GetOrderDirection() const;
    // Both cells; a house whose origin is the target makes it a house order (kind 5).
    void SetOrderTarget(const CMapPos& target, const CMapPos& second);
    // The house of a house order while it is the same house; -1 otherwise.
    int GetOrderHouse() const;
    // The order is still valid, or it names the vehicle the human sits in.
    bool IsOrderValid() const;
    // A valid order whose place the human has reached (kinds 7 and 8 always).
    bool HasReachedOrderTarget() const;
    // The house (not demolished) standing on the order's target cell; -1 none.
    int GetHouseAtOrderTarget() const;
    // The house (not demolished) of the human's player standing on the node; -1 none.
    int GetOwnHouseAt(const CMapPos& position) const;
    // The anchor node of a finished house that is not demolished, is the human's home or no
    // dwelling, and is of logic type 1 or has a supply of good 15.
    bool IsUsableHouseAt(const CMapPos& node) const;
    bool IsTargetUsableHouse() const { return IsUsableHouseAt(targetCell); }
    bool IsTargetPlantable() const;
    // The house in defence mode the human stands on, else the one of its house order while that
    // one is in defence mode; -1 none.
    int GetHouseAtPosition() const;
    // Non-fighters sheltering at a house in defence mode (GetHouseAtPosition): any such house
    // for -1, else that house. A house that is not defended is passed through, not entered.
    bool IsAtHouse(int house) const;
    bool IsAtHomeDoor() const;
    bool IsAtWorkHouseDoor() const;

    // ---- the landscape where it stands and at its target (0 when the node holds none)
    int GetLandscapeTypeHere() const;
    int GetLandscapeValueHere() const;
    int GetLandscapeTypeAtTarget() const;
    int GetLandscapeValueAtTarget() const;
    // Null outside the node grid.
    SLogicMapNode* GetTargetNode() const;

    // ---- combat and state
    int GetCombatMode() const { return combatMode; }
    bool GetCombatFlag() const { return combatOn != 0; }
    int GetMaxHitPoints() const;
    int GetOwnerPlayerType() const;
    int GetCarriedGood() const { return carriedGood; }
    void SetCarriedGood(int good);
    void ClearCarriedGood() { SetCarriedGood(0); }

    // ---- goods (the good choice)
    int InitGoodChoices();
    int UpdateGoodChoice();
    bool SelectNextGood();
    void AdvanceToNextGood();
    // Out-of-range goods read as unknown (12) and are not written.
    int GetGoodChoice(int good) const;
    void SetGoodChoice(int good, int value);
    void ChangeGoodChoice(int good, int steps);
    bool IsGoodSwitchedOff(int good) const { return IsGoodInRange(good) && goodChoice[good] == 0; }
    bool HasSeveralGoodChoices() const;
    bool HasNoCurrentGood() const { return currentGood == 0; }
    bool IsCurrentGoodOfGroup16To23() const;
    bool IsCurrentGood59To63() const { return currentGood >= 59 && currentGood <= 63; }
    bool KnowsGood(int good) const { return IsGoodInRange(good) && knownGoods.flags[good] != 0; }
    bool IsGoodEnabledForJob(int good) const;
    bool CanWorkOnGood(int good) const;
    // Good 0 always; otherwise the human must know the good as equipment and a source of it
    // must be in reach (creature behaviour's search).
    bool CanObtainGood(int good, bool anyPlayer) const;
    // The flag the job type gives: the user may change what the human produces.
    bool MayUserChangeProduction() const { return knownGoods.lead != 0; }
    static bool IsGoodInRange(int good) { return good >= 0 && good < kGoodCount; }

    // ---- skills
    bool MeetsNeedForJob(int job) const;
    // MeetsNeedForJob of the jobs first .. last (at most 64 of them) at once: bit job - first.
    uint64_t GetJobsWithNeedMet(int firstJob, int lastJob) const;
    bool MeetsNeedForGood(int good) const;
    bool MeetsNeedForHouse(int houseType) const;
    bool MeetsNeedForEquipment(int good) const;
    bool IsTrainedForJob(int job) const;
    bool IsTrainedForGood(int good) const;
    bool CanTakeSoldierJob(int job) const;
    bool CanChangeToJob(int job, bool anyPlayer);

    // ---- equipment
    bool HasItemA() const { return itemA != 0 && wearA != 0; }
    bool HasItemB() const { return itemB != 0 && wearB != 0; }
    int GetItemA() const { return itemA; }
    int GetItemB() const { return itemB; }
    void SetItemA(int good) { itemA = good; }
    void SetItemB(int good) { itemB = good; }
    void ClearItemA() { itemA = 0; }
    void ClearItemB() { itemB = 0; }
    int GetItemBWearPercent() const;
    int GetWeaponGood() const;
    bool HasWeaponGood() const { return GetWeaponGood() != 0; }
    int GetWeaponType() const { return weapon; }
    bool HasArmor() const { return armour != 0; }
    int GetArmorType() const { return armour; }
    int GetArmorGood() const;
    // Types outside the tables are refused.
    void SetArmorType(int type);
    void ClearArmor() { SetArmorType(0); }
    void SetWeaponType(int type);
    bool HoldsGood(int good, int slot) const;
    bool CanEquipGood(int good) const;
    // 0 for a slot outside 0..3.
    int GetInventoryGood(int slot) const;
    void UnequipGood(int good);
    static int GetEquipmentClass(int good);

    // ---- job, age and sex
    bool IsFemale() const;
    bool IsMale() const { return !IsFemale(); }
    bool IsBaby() const { return job >= 1 && job <= 2; }
    bool IsChild() const { return job >= 3 && job <= 4; }
    bool IsAdult() const { return !(job >= 1 && job <= 4); }
    bool IsWoman() const { return job == JOB_Woman; }
    bool IsJob6() const { return job == 6; }
    bool IsBuilder() const { return job == JOB_Builder; }
    bool IsJob15() const { return job == 15; }
    bool IsJob16() const { return job == 16; }
    bool IsJob27() const { return job == 27; }
    bool IsHandcartDriver() const { return job == JOB_HandcartDriver; }
    bool IsOxcartDriver() const { return job == 25 || job == 26; }
    bool IsJob22Or23() const { return job == 22 || job == 23; }
    bool IsCraftJob() const { return job >= 8 && job <= 30; }
    bool IsWorkerJob() const { return job >= 7 && job <= 30; }
    bool IsSoldier() const { return IsSoldierJob(job); }
    bool IsHero() const { return job >= JOB_FirstHero && job <= JOB_LastHero; }
    bool IsFighter() const { return IsFighterJob(job); }
    bool IsNonFighter() const { return !IsFighter(); }
    bool IsCivilianJob() const { return IsAdult() && !IsFighter(); }
    bool IsAdultMale() const { return IsMale() && IsAdult(); }
    static bool IsSoldierJob(int job) { return job >= JOB_FirstSoldier && job <= JOB_LastSoldier; }
    static bool IsFighterJob(int job) { return job >= JOB_FirstSoldier && job <= JOB_LastHero; }
    static bool IsJobInRange(int job) { return job >= 0 && job < kJobCount; }
    // The jobs a human may hold: 1..47 and the vehicle crews 50..55 (0 is none; 48 and 49 are
    // the ages of animals).
    static bool IsHumanJob(int job) { return (job >= 1 && job <= JOB_LastHero) || (job >= 50 && job < kJobCount); }

    bool JobNeedsReligion() const;
    bool JobIgnoresHomeHouse() const;
    bool JobCanHaveWorkHouse() const;
    bool JobMustHaveWorkHouse() const;
    bool JobMustHaveFinishedWorkHouse() const;
    bool JobAllowsAtomic(int action) const;
    bool JobAllowsEatSlotCandy() const { return JobAllowsAtomic(11); }
    bool JobAllowsPray() const { return JobAllowsAtomic(12); }
    bool JobAllowsTalk() const { return JobAllowsAtomic(14); }
    bool JobAllowsEnjoy() const { return JobAllowsAtomic(17); }

    // ---- builders
    bool HasRoadWorkAtTarget() const;
    // The wall plan holds the target, or a wall or gate of the player there still grows.
    bool HasWallWorkAtTarget() const;
    bool HasBuildWork() const;
    // The work house is a school that lists the human as pupil.
    bool IsEnrolledAtSchool() const;

    // ---- activity and family
    bool IsActivityInterruptible() const { return activityStatus != 1 || activity == 1; }
    bool IsInGoodieActivity() const { return activity >= 24 && activity <= 29; }
    bool IsMoving() const;
    bool CanListenNow() const;
    bool IsIdleAndFree() const;
    bool IsMarriageable() const;
    bool CanMarryNow() const { return IsMarriageable() && !inVehicle && activity != 7; }
    bool IsFreeToMarry() const { return CanMarryNow() && carriedGood == 0; }
    bool CanHaveChild() const;
};
static_assert(sizeof(CHumanCreature) == CHumanCreature::kSize);
static_assert(offsetof(CHumanCreature, index) == 4 && offsetof(CHumanCreature, serial) == 8);
static_assert(offsetof(CHumanCreature, moveable) == 12 && offsetof(CHumanCreature, player) == 16);
static_assert(offsetof(CHumanCreature, tribe) == 20 && offsetof(CHumanCreature, job) == 24);
static_assert(offsetof(CHumanCreature, currentGood) == 28 && offsetof(CHumanCreature, experience) == 36);
static_assert(offsetof(CHumanCreature, gatheredGood) == 32);
static_assert(offsetof(CHumanCreature, jobQualifications) == 348 && offsetof(CHumanCreature, knownGoods) == 404);
static_assert(offsetof(CHumanCreature, jobPermissionLead) == 479);
static_assert(offsetof(CHumanCreature, goodChoiceCursor) == 536 && offsetof(CHumanCreature, goodChoice) == 540);
static_assert(offsetof(CHumanCreature, activity) == 872 && offsetof(CHumanCreature, activityStatus) == 876);
static_assert(offsetof(CHumanCreature, activityStep) == 880 && offsetof(CHumanCreature, participants) == 888);
static_assert(offsetof(CHumanCreature, idleCounter) == 892 && offsetof(CHumanCreature, workProgress) == 908);
static_assert(offsetof(CHumanCreature, need) == 884 && offsetof(CHumanCreature, failureReason) == 896);
static_assert(offsetof(CHumanCreature, failCounter) == 900 && offsetof(CHumanCreature, jobRetryCountdown) == 904);
static_assert(offsetof(CHumanCreature, commands) == 912 && offsetof(CHumanCreature, currentCommand) == 2652);
static_assert(offsetof(CHumanCreature, commandTakenThisTick) == 2656 &&
              offsetof(CHumanCreature, needsCheckedThisTick) == 2657);
static_assert(offsetof(CHumanCreature, savedPendingAction) == 2660);
static_assert(offsetof(CHumanCreature, currentOrder) == 2664 && offsetof(CHumanCreature, pendingOrder) == 2692);
static_assert(offsetof(CHumanCreature, hitPoints) == 2720 && offsetof(CHumanCreature, startValue) == 2724);
static_assert(offsetof(CHumanCreature, needs) == 2728 && offsetof(CHumanCreature, atomicAction) == 2744);
static_assert(offsetof(CHumanCreature, animationRunning) == 2748 && offsetof(CHumanCreature, animation) == 2752);
static_assert(offsetof(CHumanCreature, animationTime) == 2756 && offsetof(CHumanCreature, animationCount) == 2760);
static_assert(offsetof(CHumanCreature, houseAction) == 2764 && offsetof(CHumanCreature, goodInUse) == 2768);
static_assert(offsetof(CHumanCreature, carriedGood) == 2772 && offsetof(CHumanCreature, orderAction) == 2776);
static_assert(offsetof(CHumanCreature, wearA) == 2780 && offsetof(CHumanCreature, wearB) == 2784);
static_assert(offsetof(CHumanCreature, weapon) == 2788 && offsetof(CHumanCreature, armour) == 2792);
static_assert(offsetof(CHumanCreature, itemA) == 2796 && offsetof(CHumanCreature, itemB) == 2800);
static_assert(offsetof(CHumanCreature, inventory) == 2804 && offsetof(CHumanCreature, father) == 2836);
static_assert(offsetof(CHumanCreature, mother) == 2840 && offsetof(CHumanCreature, bondPartner) == 2844);
static_assert(offsetof(CHumanCreature, spouse) == 2848 && offsetof(CHumanCreature, child) == 2852);
static_assert(offsetof(CHumanCreature, home) == 2856 && offsetof(CHumanCreature, targetCell) == 2864);
static_assert(offsetof(CHumanCreature, workHouse) == 2868 && offsetof(CHumanCreature, targetHouse) == 2876);
static_assert(offsetof(CHumanCreature, tradeRoute) == 2884 && offsetof(CHumanCreature, vehicle) == 2888);
static_assert(offsetof(CHumanCreature, insideHouse) == 2896 && offsetof(CHumanCreature, inVehicle) == 2897);
static_assert(offsetof(CHumanCreature, sectorLink) == 2904 && offsetof(CHumanCreature, combatMode) == 2908);
static_assert(offsetof(CHumanCreature, combatOn) == 2912 && offsetof(CHumanCreature, sightRadius) == 2940);
static_assert(offsetof(CHumanCreature, creationValue) == 2944 && offsetof(CHumanCreature, behaviourFlags) == 2948);
static_assert(offsetof(CHumanCreature, autoOrders) == 2952);
static_assert(offsetof(CHumanCreature, knownEquipment) == 804 && offsetof(CHumanCreature, mayUseEquipment) == 860);
static_assert(offsetof(CHumanCreature, attackTarget) == 2916 && offsetof(CHumanCreature, secondTarget) == 2928);

// The live human of an index; null outside the pool or for a free slot.
CHumanCreature* FindHuman(int index);
// The live human of an index with the serial; null otherwise.
CHumanCreature* FindHuman(int index, uint32_t serial);

// A plant may be set on the node: inside the map, neither extra-area nor road mark, no
// landscape object with a type and no guide, and all six triangles around it of patterns that
// take plants.
bool IsNodePlantable(const CMapPos& node);

} // namespace NJ7Logic
