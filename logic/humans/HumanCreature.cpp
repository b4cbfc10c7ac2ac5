/*
 * Manages the record of a human from its creation to its removal, together with the links that tie
 * it to houses, a vehicle, a trade route and relatives. Create fills a free record and puts a
 * moveable on the map for it; Destroy counts the loss, has ReleaseLinks undo the ties, drops the
 * belongings and gives the moveable back. Links to houses and vehicles hold an index and a serial,
 * while relatives are linked by index alone, so both sides must be cleared when a human goes.
 * CheckStoredLinks brings stored numbers back into range before other methods use them as indices.
 * Job changes, commands and interactions are passed on to the creature behaviour.
 */
#include "logic/humans/HumanCreature.h"

#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureRemains.h"
#include "logic/moveables/LiveRecords.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TradeManager.h"
#include "logic/services/AIServices.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>
#include <cstring>

namespace NJ7Logic
{

namespace
{
constexpr int kGraveLandscape = 87;
constexpr int kDropRadius = 10;
constexpr uint32_t kHeroFlags = 0x41;
constexpr uint32_t kHeroFlag80 = 0x80;
constexpr uint32_t kHeroFlags1800 = 0x1800;
constexpr uint32_t kNoGrave = 0x4000;
constexpr uint32_t kStartInCombatMode2 = 0x10000;
constexpr int kHouseDoorBit = 0x02;

struct SHeroKit
{
    int weapon, armour;
};
// Indexed by the job minus JOB_FirstHero, so the table needs one row for each job from
// JOB_FirstHero to JOB_LastHero, in the same order.
constexpr SHeroKit kHeroKits[6] = {{3, 1}, {6, 4}, {9, 3}, {12, 3}, {15, 3}, {18, 2}};

// Gives the weapon for a soldier job and may change the job itself: one not listed, such as 36,
// becomes 31 with weapon 1. The caller has to go on with the changed value.
int SoldierWeapon(int& job)
{
    switch (job)
    {
    case 31:
        return 1;
    case 32:
        return 4;
    case 33:
        return 5;
    case 34:
        return 7;
    case 35:
        return 8;
    case 40:
        return 16;
    case 41:
        return 17;
    default:
        job = 31;
        return 1;
    }
}

// A landscape object on the node whose graphics draws an area of kinds 0, 1 or 3 for its amount.
bool HoldsDrawnLandscape(const CMapPos& node)
{
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (record.kind != NK_Landscape)
        return false;
    const int gfx = GetNodeLandscapeGfx(node);
    if (gfx < 0)
        return false;
    // The area depends on the amount as well as on the graphics, so the same object can count at
    // one valency and not at another.
    for (int kind : {0, 1, 3})
        if (GetLandscapeGfxArea(gfx, record.Valency(), kind))
            return true;
    return false;
}

// Clears a relative's link when it names this human; a link to someone else stays.
void ClearLinkTo(int32_t& link, int human)
{
    if (link == human)
        link = -1;
}
} // namespace

// By index alone this finds whichever human holds the slot now; the overload with a serial is for
// links that must not pass to a later holder of the slot.
CHumanCreature* FindHuman(int index) { return FindLiveRecord<CHumanList>(index); }
CHumanCreature* FindHuman(int index, uint32_t serial) { return FindLiveRecord<CHumanList>(index, serial); }

// Refusals before the record is cleared leave it untouched. If placing the moveable fails later,
// the record has been overwritten and is marked free again.
bool CHumanCreature::Create(int newIndex, int newPlayer, int newTribe, int newJob, const CMapPos& position,
                            int newCreationValue, int newBehaviourFlags)
{
    if (used)
        return false;
    // Numbers that index the tables are refused here rather than read out of range later.
    if (newPlayer < 0 || newPlayer >= kPlayerSlots || !IsJobInRange(newJob) ||
        !CStaticTribeTypeDataManager::IsValidTribeType(newTribe))
        return false;
    if (!position.IsInNodeGrid() || !g_LogicMapData.nodes || GetNodeRegionKind(CLogicMap::GetNode(position)) == 0)
        return false;

    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    index = newIndex;
    // A slot is used again after a human is gone, so the new serial is what tells this human from
    // an earlier one with the same index.
    serial = uint32_t(NextObjectSerial());
    player = newPlayer;
    // The record has just been zeroed and 0 is a valid index, so each link must be set to -1 to
    // mean "none".
    home = workHouse = targetHouse = vehicle = {-1, 0};
    tradeRoute = father = mother = bondPartner = spouse = child = -1;
    sectorLink = -1;

    CMapMoveable* entry = PlaceNewMoveable(moveable, MMK_Human, newIndex, position);
    if (!entry)
    {
        // Never on the map, so never lost: the list's clean-up must not count it for the player.
        used = 0;
        return false;
    }

    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    const SLogicMapNode& node = CLogicMap::GetNode(position);
    // A human created on a node of a finished house that carries bit 0x02 enters that house at
    // once.
    if (node.kind == NK_House && (node.data2 & kHouseDoorBit) && IsHouseFinished(node.HouseIndex()))
        behaviour.EnterHouseAtDoor(*this);

    tribe = newTribe;
    ClearCarriedGood();
    targetCell = position;
    workProgress = 0;
    behaviour.UpdateTargetMarker(*this);
    wearA = wearB = 0;
    knownGoods = {};
    knownGoods.flags[0] = 1;
    std::memset(experience, 0, sizeof(experience));
    std::memset(jobQualifications, 0, sizeof(jobQualifications));
    jobPermissionLead = 0;
    std::memset(jobPermissions, 0, sizeof(jobPermissions));
    jobQualifications[newJob] = 1;
    creationValue = newCreationValue;
    behaviourFlags = uint32_t(newBehaviourFlags);

    // A copy, because SoldierWeapon may replace the job; SetJob below receives the result.
    int startJob = newJob;
    combatMode = 2;
    combatOn = 1;
    // For tribes 5 and 6 the equipment does not depend on the job. They start in combat mode 1
    // unless the creation flags contain 0x10000.
    if (newTribe == 5 || newTribe == 6)
    {
        combatMode = (behaviourFlags & kStartInCombatMode2) ? 2 : 1;
        armour = 2;
        weapon = 1;
    }
    else if (IsSoldierJob(newJob))
        weapon = SoldierWeapon(startJob);
    else if (newJob >= JOB_FirstHero && newJob <= JOB_LastHero)
    {
        const SHeroKit& kit = kHeroKits[newJob - JOB_FirstHero];
        weapon = kit.weapon;
        armour = kit.armour;
        // The experience was cleared above, so a new hero starts with 5 points, or with kNewWear
        // if that were lower.
        experience[kHeroExperience] = std::min(experience[kHeroExperience] + 5, kNewWear);
        behaviourFlags |= kHeroFlags;
        // The last hero job of tribe 2 goes without flag 0x80. The flags added here are 0x18C1 for
        // the other heroes and 0x1841 for this one, on top of those passed in.
        if (!(newTribe == 2 && newJob == JOB_LastHero))
            behaviourFlags |= kHeroFlag80;
        behaviourFlags |= kHeroFlags1800;
        itemA = 30;
        wearA = kNewWear;
    }
    else
        weapon = newJob == JOB_Woman ? 2 : 1;

    // Nothing before this stores the job in the cleared record. The maximum hit points depend on
    // the job and the tribe, so they can be read only after this call.
    behaviour.SetJob(*this, startJob);
    behaviour.UpdateJobQualifications(*this);
    InitGoodChoices();

    hitPoints = GetMaxHitPoints();
    // Each need starts between 5000 and 9999. The numbers come from the game's common random
    // sequence, so the order 0, 3, 2, 1 decides which need gets which number and must stay as it
    // is for the same sequence to give the same human.
    for (int need : {0, 3, 2, 1})
        needs[need] = 5000 + int(NextGameRandom() % 5000u);
    activity = 1;
    activityStatus = 1;
    activityStep = 0;
    behaviour.ClearCommands(*this);

    entry->SetMovement(8, 1, true);
    if (CWalkRequest* walk = entry->GetWalkRequest())
        walk->SetOwner(player, 0, true);
    if (behaviour.NeedsTargetMarker(*this))
        behaviour.CreateTargetMarker(*this);
    CLogicMap::ExploreArea(player, position, sightRadius);
    behaviour.StartAtomicAction(*this, 2, -1);
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    if (IsBaby())
    {
        idleCounter = 10;
        // Babies of the map's set-up (ticks 0 and 1) are no births.
        if (SPlayerData* record = players ? players->GetPlayer(player) : nullptr)
            if (g_GameState.identity.clock.tick > 1)
                ++record->births;
    }
    if (players && players->GetBlock().gameKind == 2 && player == 0)
        behaviourFlags |= 0x1;
    std::memset(autoOrders, 0, sizeof(autoOrders));
    autoOrders[0] = 1;
    return true;
}

void CHumanCreature::SetWorkHouse(int house)
{
    const CHouse* record = FindHouse(house);
    // An index without a live house clears the link. The house's own member list is not changed
    // here.
    workHouse = record ? SObjectLink{house, uint32_t(record->serial)} : SObjectLink{-1, 0};
    GetCreatureBehaviour().UpdateWorkState(*this);
    UpdateGoodChoice();
}

void CHumanCreature::Destroy()
{
    // A second call on a removed human does nothing.
    if (!used)
        return;
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    autoOrders[0] = 0;
    // With bSilentDrops set, the human goes without being counted as a loss and without a grave,
    // an effect or dropped goods; the links and the moveable are released all the same.
    if (!bSilentDrops)
    {
        CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        if (SPlayerData* record = players ? players->GetPlayer(player) : nullptr)
        {
            ++record->humansLost;
            if (IsSoldier())
                ++record->soldiersLost;
        }
        if (!IsSoldier())
            if (CPlayerMilitaryAssessment* assessment = CPlayerMilitaryAssessment::GetInstance())
                assessment->OnHumanRemoved(index);
    }
    // Must come before ReleaseLinks, while the links to the houses are still in place.
    behaviour.FinishHouseAction(*this);
    ReleaseLinks(true);

    const CMapMoveable* entry = GetMoveable();
    // Only a human whose moveable is placed on the map leaves anything on a node.
    if (!bSilentDrops && entry && entry->placed)
    {
        const CMapPos node = entry->position;
        BroadcastLogicEvent(LE_NodeEffect, true, 4, node.GetPacked(), 0);
        // Flag 0x4000 and job 32 of tribe 3 suppress the grave only; the belongings are still
        // dropped.
        if (!(behaviourFlags & kNoGrave) && !(job == 32 && tribe == 3))
        {
            const int grave = GetTribeLandscapeGfx(tribe, kGraveLandscape);
            // The grave gives way to landscape that draws an area here, so it does not replace
            // such an object.
            if (grave >= 0 && !HoldsDrawnLandscape(node))
                PlaceRemainsLandscape(node, kGraveLandscape, grave, 1);
        }
        DropGoodNear(carriedGood, node, kDropRadius);
        // A worn item is dropped as a whole good only while its wear value is at least 9000: at
        // 8999 it is lost. The second item must also be good 31 or 32.
        if (itemA != 0 && wearA >= 9000)
            DropGoodNear(itemA, node, kDropRadius);
        if ((itemB == 31 || itemB == 32) && wearB >= 9000)
            DropGoodNear(itemB, node, kDropRadius);
        if (HasArmor())
            DropGoodNear(GetArmorGood(), node, kDropRadius);
        if (IsSoldier())
            DropGoodNear(GetWeaponGood(), node, kDropRadius);
        // A slot holding anything but exactly one whole good leaves nothing behind, because partly
        // used goods cannot lie on the map as a unit.
        for (const SInventorySlot& slot : inventory)
            if (slot.amount == kWholeGood)
                DropGoodNear(slot.good, node, kDropRadius);
    }
    behaviour.RemoveTargetMarker(*this);
    // The calls above reach into other objects and may have removed this human already; its
    // moveable must not be deleted twice.
    if (!used)
        return;
    DeleteOwnedMoveable(moveable);
    used = 0;
}

// Undoes the ties in both directions. With unbindVehicle false, a human with a valid vehicle keeps
// the link to it, and a command is posted when that vehicle belongs to another player.
void CHumanCreature::ReleaseLinks(bool unbindVehicle)
{
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    if (HasHome())
    {
        if (CHouse* house = GetHouseChecked(home.index))
            house->RemoveMember(index, HR_Resident);
        home = {-1, 0};
    }
    if (HasWorkHouse())
    {
        // The house may already be gone, so the link is cleared below whether or not it is found.
        if (CHouse* house = GetHouseChecked(workHouse.index))
        {
            // A pupil of a school leaves it as a pupil; everyone else as builder or worker.
            if (house->GetMainType() == kHouseMainSchool && house->IsPupil(index))
                house->RemoveMember(index, HR_Pupil);
            house->RemoveMember(index, IsBuilder() ? HR_Builder : HR_Worker);
        }
        workHouse = {-1, 0};
    }
    // A builder gives the planned road or wall node at its target back to the plans.
    if (HasRoadWorkAtTarget())
    {
        // The plans are kept per player and node, so the player and the target cell must still be
        // the ones the work was planned with.
        if (CRoadPlanManager* roads = CRoadPlanManager::GetInstance())
            roads->ReleasePlannedNode(player, targetCell);
    }
    else if (HasWallWorkAtTarget())
        if (CWallPlanManager* walls = CWallPlanManager::GetInstance())
            walls->ReleasePlannedNode(player, targetCell);
    if (tradeRoute != -1)
    {
        if (CTradeManager* trade = CTradeManager::GetInstance())
            trade->FreeRoute(tradeRoute);
        tradeRoute = -1;
    }
    if (CVehicleCreature* ridden = GetValidVehicle())
    {
        if (unbindVehicle)
        {
            CMapPos access;
            // The human is set down only if the vehicle's passenger node lies on region kind 1.
            // The position is read while inVehicle is still set, so it is that of the vehicle,
            // provided the human has a seat there; clearing the flag first would give another
            // place.
            if (inVehicle && ridden->GetPassengerNode(access, 0) && GetNodeRegionKind(CLogicMap::GetNode(access)) == 1)
                behaviour.LeaveVehicleAt(*this, *GetPositionPtr());
            inVehicle = 0;
            behaviour.LeaveVehicle(*this);
        }
        else if (ridden->player != player)
            behaviour.PostCommand(*this, 39, player, index, int32_t(serial), 0, 0);
    }
    else if (unbindVehicle)
    {
        inVehicle = 0;
        vehicle = {-1, 0};
    }

    // Relatives: each side's link to this human goes, links that name a sibling stay.
    if (CHumanCreature* parent = FindHuman(father))
        ClearLinkTo(parent->child, index);
    if (CHumanCreature* parent = FindHuman(mother))
        ClearLinkTo(parent->child, index);
    father = mother = -1;
    if (CHumanCreature* kid = FindHuman(child))
    {
        // The link of this human's sex; a job change since the birth may have turned it.
        ClearLinkTo(IsFemale() ? kid->mother : kid->father, index);
        ClearLinkTo(IsFemale() ? kid->father : kid->mother, index);
    }
    child = -1;
    if (CHumanCreature* partner = FindHuman(spouse))
    {
        // The partner's links are cleared only if it names this human as its spouse, so a tie to
        // someone else is left alone.
        if (partner->spouse == index)
        {
            partner->spouse = -1;
            partner->bondPartner = -1;
        }
    }
    if (spouse != -1)
        spouse = bondPartner = -1;
    if (bondPartner != -1)
    {
        // The partner's release clears this human's link through the interaction; the link is
        // kept for this human's own release, so that the partner stops waiting as well.
        const int32_t partnerIndex = bondPartner;
        if (CHumanCreature* partner = FindHuman(partnerIndex))
            partner->ReleasePartner();
        // Example: human 5 is bound to 9. Releasing 9 ends the interaction of 5 and may set its
        // link to -1; with 9 put back, the release of 5 can still reach 9 and then clears the link
        // for good.
        bondPartner = partnerIndex;
        ReleasePartner();
    }
}

// Ends the partner's interaction and then clears the link on this side. The partner's own
// bondPartner is not written here, so both sides have to be released.
void CHumanCreature::ReleasePartner()
{
    if (bondPartner == -1)
        return;
    if (CHumanCreature* partner = FindHuman(bondPartner))
        GetCreatureBehaviour().ReleaseInteraction(*partner);
    bondPartner = -1;
}

// Uses up the pending order: kinds 1 to 5 become the current order, kinds 6 to 8 become posted
// commands. The kind is reset at the end in every case, so an order that is skipped is dropped and
// not tried again.
void CHumanCreature::ApplyPendingOrder()
{
    const SHumanOrder pending = pendingOrder;
    if (pending.kind >= 1 && pending.kind <= 5)
    {
        // Order action 0 takes no order of these kinds. Action 1 leaves out goods 16 to 23 and 56,
        // so good 15 is accepted and good 16 is not.
        const bool skipped = orderAction == 0 ||
                             (orderAction == 1 && ((pending.good >= 16 && pending.good <= 23) || pending.good == 56));
        if (!skipped)
        {
            goodInUse = pending.good;
            currentOrder = pending;
            if (orderAction == 5)
            {
                currentOrder.kind = pending.kind;
                houseAction = 5;
            }
            // The walk to the order's target is creature behaviour's.
        }
    }
    else if (pending.kind == 6)
    {
        // The serial must be that of the vehicle the human is linked to now; an order for an
        // earlier vehicle is dropped.
        if (const CVehicleCreature* ridden = GetValidVehicle();
            ridden && int32_t(ridden->serial) == pending.objectSerial)
            GetCreatureBehaviour().PostCommand(*this, 40, player, index, int32_t(serial), pending.objectIndex,
                                               pending.objectSerial);
    }
    else if (pending.kind == 7 || pending.kind == 8)
        GetCreatureBehaviour().PostCommand(*this, 4, player, index, int32_t(serial), pending.targetCell.GetPacked(), 0);
    pendingOrder.kind = 0;
}

// Checks ranges only, not whether the linked record is in use; that is left to the lookups by
// index and serial. A new link field needs a check here with the capacity of the list it points
// into.
void CHumanCreature::CheckStoredLinks()
{
    auto index = [](int32_t& link, int capacity)
    {
        // -1 means "none" and is kept. With a capacity of 100, 99 stays, while 100 and -2 become
        // -1.
        if (link < -1 || link >= capacity)
            link = -1;
    };
    auto object = [](SObjectLink& link, int capacity)
    {
        if (link.index < -1 || link.index >= capacity)
            link = {-1, 0};
    };
    index(moveable, CMapMoveableList::kCapacity);
    object(home, CHouseList::kCapacity);
    object(workHouse, CHouseList::kCapacity);
    object(targetHouse, CHouseList::kCapacity);
    object(vehicle, CVehicleList::kCapacity);
    index(tradeRoute, CTradeManager::kRouteCapacity);
    for (int32_t* relative : {&father, &mother, &bondPartner, &spouse, &child, &sectorLink})
        index(*relative, CHumanList::kCapacity);
    // The pending goods action (none .. unequip) and the order kinds (none .. moveable item).
    if (houseAction < 0 || houseAction > 6)
        houseAction = 0;
    if (savedPendingAction < 0 || savedPendingAction > 6)
        savedPendingAction = 0;
    for (SHumanOrder* order : {&currentOrder, &pendingOrder})
        if (order->kind < 0 || order->kind > 8)
            order->kind = 0;
    // The slot of the command under way names one of the slots; a slot holds its own code
    // (slot + 2) or none.
    if (currentCommand < 0 || currentCommand >= kHumanCommandSlots)
        currentCommand = 0;
    // Slot 0 may hold code 2 and slot 3 code 5; a code 4 found in slot 3 is cleared.
    for (int slot = 0; slot < kHumanCommandSlots; ++slot)
        if (commands[slot].code != 0 && commands[slot].code != slot + 2)
            commands[slot].code = 0;
    // The post is a node of the map (the searches around it read the nodes there unchecked): one
    // off the map is moved to the nearest node on it.
    if (g_MapGridSizes.nodeWidth > 0 && g_MapGridSizes.nodeHeight > 0 && !targetCell.IsInNodeGrid())
        targetCell.Clamp();
}

CMapMoveable* CHumanCreature::GetMoveable() const { return FindMapMoveable(moveable); }

// Takes the vehicle's position for a human with a seat in it, then that of its own moveable, and
// the target cell as a last resort. The result points into the live record it was taken from, so
// copy it if that record may change or go away.
const CMapPos* CHumanCreature::GetPositionPtr() const
{
    if (inVehicle)
        if (const CVehicleCreature* ridden = GetValidVehicle(); ridden && ridden->FindSeatOf(index) != -1)
            return ridden->IsDockedShip() ? &ridden->anchor : ridden->GetMapPositionPtr();
    if (const CMapMoveable* entry = GetMoveable())
        return &entry->position;
    return &targetCell;
}

void CHumanCreature::LinkIntoSector(int sectorX, int sectorY)
{
    // The list is chosen by the player and by IsFighter at the time of the call. Unlinking makes
    // the same choice again, so a human must leave its list before either of them changes, or it
    // is looked for in the wrong one.
    SSectorObjectList* list = GetSectorObjectList({sectorX, sectorY}, player, IsFighter() ? SOL_Fighters : SOL_Humans);
    PushOnSectorList<CHumanList>(list, index);
}

void CHumanCreature::UnlinkFromSector(int sectorX, int sectorY)
{
    SSectorObjectList* list = GetSectorObjectList({sectorX, sectorY}, player, IsFighter() ? SOL_Fighters : SOL_Humans);
    UnlinkFromSectorList<CHumanList>(list, index);
}

CVehicleCreature* CHumanCreature::GetValidVehicle() const
{
    // The serial is compared too, so a link to a vehicle that is gone gives null even if its slot
    // is in use again.
    return vehicle.index == -1 ? nullptr : FindVehicle(vehicle.index, vehicle.serial);
}

int CHumanCreature::GetOrderDirection() const
{
    return GetDirectionToward(currentOrder.secondCell.x, currentOrder.secondCell.y, currentOrder.targetCell.x,
                              currentOrder.targetCell.y, false);
}

// The order is one for a plain node (kind 1) unless the target is the anchor of a live house.
// Other nodes of a house stay kind 1, as only the anchor is recognised.
void CHumanCreature::SetOrderTarget(const CMapPos& target, const CMapPos& second)
{
    currentOrder.targetCell = target;
    currentOrder.secondCell = second;
    currentOrder.kind = 1;
    const SLogicMapNode* node = CLogicMap::GetNodeChecked(target);
    if (node && node->IsHouseAnchor())
        if (const CHouse* house = FindHouse(node->HouseIndex()))
        {
            currentOrder.kind = 5;
            currentOrder.objectIndex = house->index;
            currentOrder.objectSerial = house->serial;
        }
}

int CHumanCreature::GetOrderHouse() const
{
    // Checked again on each call, since the house can disappear after the order was given; the
    // order itself is not changed.
    if (currentOrder.kind != 5 || !FindHouse(currentOrder.objectIndex, uint32_t(currentOrder.objectSerial)))
        return -1;
    return currentOrder.objectIndex;
}

bool CHumanCreature::IsAtHomeDoor() const
{
    CMapPos door;
    // The order of the tests matters: the door is filled in only when the house is found, so it
    // must not be compared before that.
    return HasHome() && GetHouseDoor(home.index, door) && door == *GetPositionPtr();
}

bool CHumanCreature::IsAtWorkHouseDoor() const
{
    CMapPos door;
    return HasWorkHouse() && GetHouseDoor(workHouse.index, door) && door == *GetPositionPtr();
}

namespace
{
// Gives null without a map, off the map or on a node of another kind. The four getters below turn
// that into 0.
const SLogicMapNode* LandscapeNode(const CMapPos& at)
{
    const SLogicMapNode* node = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(at) : nullptr;
    return node && node->kind == NK_Landscape ? node : nullptr;
}
} // namespace

int CHumanCreature::GetLandscapeTypeHere() const
{
    const SLogicMapNode* node = LandscapeNode(*GetPositionPtr());
    return node ? node->LandscapeType() : 0;
}

int CHumanCreature::GetLandscapeValueHere() const
{
    const SLogicMapNode* node = LandscapeNode(*GetPositionPtr());
    return node ? node->Valency() : 0;
}

int CHumanCreature::GetLandscapeTypeAtTarget() const
{
    const SLogicMapNode* node = LandscapeNode(targetCell);
    return node ? node->LandscapeType() : 0;
}

int CHumanCreature::GetLandscapeValueAtTarget() const
{
    const SLogicMapNode* node = LandscapeNode(targetCell);
    return node ? node->Valency() : 0;
}

SLogicMapNode* CHumanCreature::GetTargetNode() const
{
    return g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(targetCell) : nullptr;
}

// The same job and tribe that leave no grave in Destroy have their own maximum here.
int CHumanCreature::GetMaxHitPoints() const { return job == 32 && tribe == 3 ? kStrongHitPoints : kNormalHitPoints; }

int CHumanCreature::GetOwnerPlayerType() const
{
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    if (!players || player < 0 || player >= kPlayerSlots)
        return 0;
    // The player number indexes the array directly, hence the range test above. A result of 0 also
    // stands for "no such player".
    return players->GetBlock().players[player].type;
}

// Announces the good on each call, even if it has not changed. Writing the field directly would
// leave listeners to the event unaware of the new good.
void CHumanCreature::SetCarriedGood(int good)
{
    carriedGood = good;
    BroadcastLogicEvent(LE_HumanGoodChanged, true, index, 1, good);
}

} // namespace NJ7Logic
