/*
 * Carries an animal record from creation to removal and ties it to a map moveable, the sector
 * lists, a home and a leader. Create fills the record, places the moveable and starts the first
 * atomic action; Destroy undoes this and may leave a cadaver on the map. The target reference
 * decides the rest: a valid house pins the stay point to its door, a valid vehicle freezes it, and
 * without either the animal looks for a farm house or a quieter sector. A leader holds a count of
 * its followers, so leader links change only through FollowLeader and ReleaseLeader once the
 * record is built.
 */
#include "logic/animals/AnimalCreature.h"

#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureRemains.h"
#include "logic/moveables/LiveRecords.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <climits>
#include <cstring>

namespace NJ7Logic
{

namespace
{
// Both values are landscape types, since remains are placed on the map as landscape.
constexpr int kHuntedCadaver = 79;
constexpr int kCadaver = 44;

bool IsAnimalType(int type) { return type >= kAnimalTribeFirst && type < kTribeTypeCount; }

// Houses of present players other than the animal's own counted in a sector.
int ForeignHouses(const SSectorPos& sector, int ownPlayer)
{
    // Without a player manager the count is 0, and a sector without a list adds nothing.
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    int count = 0;
    for (int p = 0; players && p < kPlayerSlots; ++p)
        if (p != ownPlayer && players->GetBlock().players[p].present)
            if (const SSectorObjectList* list = GetSectorObjectList(sector, p, SOL_Houses))
                count += list->count;
    return count;
}
} // namespace

CAnimalCreature* FindAnimal(int index) { return FindLiveRecord<CAnimalList>(index); }
CAnimalCreature* FindAnimal(int index, uint32_t serial) { return FindLiveRecord<CAnimalList>(index, serial); }

bool CAnimalCreature::Create(int newIndex, int newPlayer, int newAnimalType, int newJob, const CMapPos& position,
                             int newValue1, int newValue2)
{
    if (used)
        return false;
    // All arguments are checked before the record is touched, so a refused call leaves the slot as
    // it was.
    if (newPlayer < 0 || newPlayer > kNature || !IsAnimalType(newAnimalType) ||
        (newJob != kYoungAnimalJob && newJob != kGrownAnimalJob) || !position.IsInNodeGrid() || !g_LogicMapData.nodes)
        return false;
    // Clears the spare ranges too, which go into save games byte for byte. Links whose empty value
    // is -1 must be set again afterwards.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    index = newIndex;
    serial = uint32_t(NextObjectSerial());
    leader = -1;
    player = newPlayer;
    animalType = newAnimalType;
    job = newJob;
    sectorLink = -1;

    CMapMoveable* entry = PlaceNewMoveable(moveable, MMK_Animal, newIndex, position);
    if (!entry)
        return false;
    stayPoint = birthPoint = thirdPoint = position;
    // Reads the job and animal type set above; without type data the animal starts with 0 hit
    // points.
    hitPoints = GetMaxHitPoints();
    // Starts the counter anywhere from 0 to 399.
    lifeCounter = int32_t(NextGameRandom() % 400u);
    const SAnimalTypeData* data = GetTypeData();
    const int speed = data && data->moveSpeed > 0 ? data->moveSpeed : kAnimalDefaultMoveSpeed;
    entry->SetMovement(speed, 0, false);
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    if (CWalkRequest* walk = entry->GetWalkRequest())
        walk->SetOwner(player, 0, false);
    // Needs the job and type from above. The cleared record has no running animation, so the
    // previous action counts as done and does not block this one.
    StartAtomicAction(2, -1);
    behaviourState = behaviourSubstate = 1;
    leader = -1;
    value1 = newValue1;
    value2 = newValue2;
    variant = int32_t(NextGameRandom() % 3u);
    behaviour.UpdateGroupList(*this);
    return true;
}

void CAnimalCreature::Destroy()
{
    if (!used)
        return;
    if (IsLeaderValid())
        ReleaseLeader();
    // Must come before the moveable is deleted, because the cadaver takes its node from it.
    if (!bSilentDrops)
        l_LeaveCadaver();
    DeleteOwnedMoveable(moveable);
    used = 0;
}

void CAnimalCreature::l_LeaveCadaver()
{
    const SAnimalTypeData* data = GetTypeData();
    const CMapMoveable* entry = GetMoveable();
    if (!data || data->maximumCadaverSize == 0 || !entry || !entry->placed)
        return;
    // A maximum size of 10 leaves 10 from a hunted animal and 10 / 3 = 3 from any other; a young
    // one halves that to 5 or 1. The minimum of 1 applies before the halving.
    const int size = data->maximumCadaverSize;
    int kind = kCadaver, gfx = -1, amount = 0;
    if (stateValue == kHuntedStateValue)
    {
        kind = kHuntedCadaver;
        gfx = GetTribeLandscapeGfx(animalType, kHuntedCadaver);
        amount = size;
    }
    else
    {
        gfx = FindLandscapeGfxByLogicType(kCadaver, false);
        amount = size / 3 < 1 ? 1 : size / 3;
    }
    if (job == kYoungAnimalJob)
        amount /= 2;
    PlaceRemainsLandscape(entry->position, kind, gfx, amount);
}

CMapMoveable* CAnimalCreature::GetMoveable() const { return FindMapMoveable(moveable); }

const SAnimalTypeData* CAnimalCreature::GetTypeData() const
{
    if (!g_pAnimalTypes || !IsAnimalType(animalType))
        return nullptr;
    // The table holds animals only, so the first animal tribe type is entry 0.
    return &g_pAnimalTypes[animalType - kAnimalTribeFirst];
}

const CMapPos* CAnimalCreature::GetPosition() const
{
    // Falls back to the stay point when the moveable is gone, so the result is never null and
    // callers may dereference it.
    const CMapMoveable* entry = GetMoveable();
    return entry ? &entry->position : &stayPoint;
}

int CAnimalCreature::GetMaxHitPoints() const
{
    const SAnimalTypeData* data = GetTypeData();
    if (!data)
        return 0;
    return job == kYoungAnimalJob ? data->babyHitPoints : data->adultHitPoints;
}

bool CAnimalCreature::StartAtomicAction(int action, int displayValue)
{
    (void)displayValue; // the display value belongs to the moveable's drawing state
    // Action 1 cannot be started here; IsAtomicActionDone judges it by the moveable's step instead
    // of an animation.
    if (action == 1 || !IsAtomicActionDone() || action < 0 || action >= kAtomicActionCount || !g_pJobTypes ||
        !g_pTribeTypes)
        return false;
    // Climbs from the animal's job through its base jobs until one both allows the action and has
    // an animation for it. The depth limit ends the search even if the base jobs form a ring.
    int current = job;
    for (int depth = 0; depth < kJobTypeCount && current > 0 && current < kJobTypeCount; ++depth)
    {
        const int animationNumber = g_pTribeTypes[animalType].atomicAnimation[current][action];
        if (g_pJobTypes[current].allowedAtomic[action] && animationNumber != -1)
        {
            atomicAction = action;
            animation = animationNumber;
            animationTime = 0;
            // Counts every start, so a restart of the same animation still changes the record.
            ++animationCount;
            animationRunning = 1;
            return true;
        }
        current = g_pJobTypes[current].baseJob;
    }
    return false;
}

bool CAnimalCreature::IsAtomicActionDone() const
{
    if (atomicAction == 1)
    {
        // A missing moveable counts as done, otherwise the animal could never start another
        // action.
        const CMapMoveable* entry = GetMoveable();
        return !entry || !entry->stepping;
    }
    if (!animationRunning)
        return true;
    // An animation number outside the table cannot be looked up and does not block the next
    // action.
    if (!g_pAtomicAnimations || animation < 0 || animation >= g_AtomicAnimationCount)
        return true;
    // A running animation counts as done if it may be interrupted.
    return g_pAtomicAnimations[animation].interruptable != 0;
}

bool CAnimalCreature::IsLeaderValid() const
{
    // The serial rejects a leader whose slot has since been given to another animal.
    const CAnimalCreature* led = FindAnimal(leader, leaderSerial);
    if (!led || led->player != player || led->IsTargetVehicleValid())
        return false;
    // Both must be homeless or belong to the same house; one housed and one homeless animal do not
    // match.
    const bool mine = IsTargetHouseValid(), theirs = led->IsTargetHouseValid();
    if (!mine && !theirs)
        return true;
    return mine && theirs && target.GetEffectiveIndex() == led->target.GetEffectiveIndex();
}

void CAnimalCreature::ReleaseLeader()
{
    // Only a leader that still exists under the stored serial has its count lowered, so a newcomer
    // in the same slot keeps its own.
    if (CAnimalCreature* led = FindAnimal(leader, leaderSerial))
        --led->followers;
    leader = -1;
    leaderSerial = 0;
}

bool CAnimalCreature::FollowLeader(int newLeader)
{
    CAnimalCreature* led = FindAnimal(newLeader);
    if (!led || newLeader == index || led->player != player)
        return false;
    // Released only after the checks, so a refused call keeps the old leader. Following the same
    // leader again lowers and raises its count, leaving it unchanged.
    ReleaseLeader();
    leader = newLeader;
    leaderSerial = led->serial;
    ++led->followers;
    return true;
}

bool CAnimalCreature::IsTargetHouseValid() const { return target.GetEffectiveKind() == ORK_House && target.IsValid(); }

bool CAnimalCreature::IsTargetVehicleValid() const
{
    return target.GetEffectiveKind() == ORK_Vehicle && target.IsValid();
}

void CAnimalCreature::SetTargetHouse(int house)
{
    // An unknown house leaves the target as it is, yet the stay point is still updated. A new
    // house drops the leader, whose home may differ.
    if (const CHouse* record = FindHouse(house))
    {
        target = CObjectRef::Object(ORK_House, house, uint32_t(record->serial));
        ReleaseLeader();
    }
    UpdateStayPoint();
}

void CAnimalCreature::UpdateStayPoint()
{
    if (IsTargetVehicleValid())
        return;
    if (IsTargetHouseValid())
    {
        CMapPos door;
        // A house without a door leaves the previous stay point in force.
        if (GetHouseDoor(target.GetEffectiveIndex(), door))
            stayPoint = door;
        return;
    }
    // An owned animal is re-homed at its player's first farm house (main type 1) that stands and
    // whose anchor lies in the animal's region; its stay point follows at the next update.
    if (player != kNature)
    {
        const CMapPos* here = GetPosition();
        const SLogicMapNode* own = here ? CLogicMap::GetNodeChecked(*here) : nullptr;
        CHouseIterator houses;
        // An animal standing on no valid node has no region to compare, so the loop ends at once.
        for (int h = houses.StartPlayer(player); own && h >= 0; h = houses.Next())
        {
            const CHouse* house = FindHouse(h);
            const SLogicMapNode* anchor = house ? CLogicMap::GetNodeChecked(house->position) : nullptr;
            if (house && !house->demolished && house->GetMainType() == 1 && anchor && anchor->region == own->region)
            {
                target = CObjectRef::Object(ORK_House, h, uint32_t(house->serial));
                ReleaseLeader();
                return;
            }
        }
    }
    const SAnimalTypeData* data = GetTypeData();
    if (!data || data->ignoresHouses)
        return;
    // The stay point's sector decides whether to move at all, but the search below starts from the
    // sector the animal stands in.
    if (ForeignHouses(SSectorPos::OfNode(stayPoint), player) == 0)
        return;
    const SSectorPos here = SSectorPos::OfNode(*GetPosition());
    SSectorPos best = here;
    int fewest = ForeignHouses(here, player);
    static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int d = 0; d < 8; ++d)
    {
        const SSectorPos next{here.x + kDx[d], here.y + kDy[d]};
        if (next.x < 0 || next.y < 0 || next.x >= GetSectorColumns() || next.y >= GetSectorRows())
            continue;
        const int count = ForeignHouses(next, player);
        // Only a strictly smaller count wins: with 2 houses here and neighbours of 2, 1 and 1, the
        // first neighbour with 1 is taken. If none is lower, the animal's own sector stays the
        // best.
        if (count < fewest)
        {
            fewest = count;
            best = next;
        }
    }
    // Takes the sector's first node. Sector (0, 0) gives node (0, 0), which becomes (10, 10) if it
    // counts as map border.
    CMapPos point(best.x * kSectorNodeSize, best.y * kSectorNodeSize);
    if (point.IsOnMapBorder())
        point = CMapPos(point.x + 10, point.y + 10);
    GetCreatureBehaviour().MoveToFreeNodeNearby(point, false);
    stayPoint = point;
}

void CAnimalCreature::ChangeOwner(int newPlayer)
{
    if (newPlayer < 0 || newPlayer > kNature)
        return;
    CMapMoveable* entry = GetMoveable();
    const bool placed = entry && entry->placed;
    // The sector list is chosen by player, so the animal must leave the old owner's list before
    // the player changes and join the new one after.
    if (placed)
        UnlinkFromSector(entry->sectorX, entry->sectorY);
    target = CObjectRef();
    player = newPlayer;
    if (entry)
        if (CWalkRequest* walk = entry->GetWalkRequest())
            walk->SetOwner(player, 0, false);
    if (placed)
        LinkIntoSector(entry->sectorX, entry->sectorY);
    // A leader must have the same player, so the link cannot outlast the change.
    ReleaseLeader();
}

void CAnimalCreature::LinkIntoSector(int sectorX, int sectorY)
{
    // The player and the aggressive flag pick the list. Both must be the same at unlinking as at
    // linking, or the wrong list is searched.
    SSectorObjectList* list =
        GetSectorObjectList({sectorX, sectorY}, player, inAggressiveList ? SOL_AggressiveAnimals : SOL_Animals);
    PushOnSectorList<CAnimalList>(list, index);
}

void CAnimalCreature::UnlinkFromSector(int sectorX, int sectorY)
{
    SSectorObjectList* list =
        GetSectorObjectList({sectorX, sectorY}, player, inAggressiveList ? SOL_AggressiveAnimals : SOL_Animals);
    UnlinkFromSectorList<CAnimalList>(list, index);
}

} // namespace NJ7Logic
