/*
 * Creates and deletes pooled game objects, and sets up and checks the walk requests. A creation
 * reserves a slot with Allocate and passes it to l_CreateAt, which runs the record's Create and
 * yields the index or -1. Walk requests and session slots have neither Create nor Destroy, so
 * their pools set and clear the used flag directly. The load constructors defined here let the
 * base class read the raw records first, then repair them or rebuild the counts derived from them.
 */
#include "logic/objects/ObjectLists.h"

#include "base/core/Bytes.h"
#include "logic/core/GameState.h"

#include <algorithm>
#include <cstring>

namespace NJ7Logic
{

namespace
{
// Zeroes a record and marks it used; false when it was in use already.
template <class TRecord>
bool TakeRecord(TRecord& record)
{
    if (record.used)
        return false;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.used = 1;
    return true;
}

} // namespace

bool IsCreationNode(const CMapPos& node) { return node.IsInNodeGrid() && !node.IsOnMapBorder(); }

// ---- records

void CWalkRequest::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    searchRadius = kDefaultRadius;
    // Zero is a valid guide index and a valid player, so "none" has to be written as -1 after the
    // memset.
    destinationGuide = -1;
    waypointGuide = -1;
    owner = -1;
}

void CWalkRequest::SetOwner(int player, int minimumSize, bool twoRows)
{
    owner = player;
    minimumSizeClass = minimumSize;
    twoRowSteps = twoRows ? 1 : 0;
}

namespace
{
void StoreWalkSettings(CWalkRequest& walk, int radius, bool weighted, bool sectors, bool guides, bool straight)
{
    walk.searchRadius = radius;
    walk.weighted = weighted ? 1 : 0;
    walk.useSectors = sectors ? 1 : 0;
    walk.useGuides = guides ? 1 : 0;
    walk.straightLine = straight ? 1 : 0;
}

// The entry while it is in use and placed, else null.
const CMapMoveable* PlacedMoveable(int index)
{
    const CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    // The bounds are tested first because GetRecord does no checking of its own.
    if (!moveables || index < 0 || index >= moveables->GetCapacity() || !moveables->IsInUse(index))
        return nullptr;
    const CMapMoveable* entry = moveables->GetRecord(index);
    return entry->IsPlaced() ? entry : nullptr;
}
} // namespace

void CWalkRequest::SetTargetCell(const CMapPos& start, const CMapPos& target, int radius, bool weightedPlan,
                                 bool sectors, bool guides, bool straight)
{
    state = start == target ? WRS_Arrived : WRS_NeedsPlan;
    targetKind = WTK_Node;
    currentNode = start;
    targetNode = target;
    StoreWalkSettings(*this, radius, weightedPlan, sectors, guides, straight);
}

void CWalkRequest::SetTargetMoveable(const CMapPos& start, int moveable, int withinRange, int radius, bool weightedPlan,
                                     bool sectors, bool guides, bool straight)
{
    state = WRS_NeedsPlan;
    targetKind = WTK_Moveable;
    currentNode = start;
    targetMoveable = moveable;
    const CMapMoveable* entry = PlacedMoveable(moveable);
    if (!entry)
    {
        // The kind, start node and moveable index are already overwritten here, while the serial,
        // range and search settings keep their earlier values.
        state = WRS_Idle;
        return;
    }
    // The index alone could later name a different object in a reused slot; GetTargetMoveableNode
    // compares this serial to notice that.
    targetSerial = entry->GetObjectSerial();
    range = withinRange;
    CMapPos node;
    entry->GetCurrentNode(node);
    // The range is inclusive: with a range of 2, a distance of 2 has arrived and a distance of 3
    // needs a plan.
    if (GetMapDistance(start, node) <= range)
        state = WRS_Arrived;
    StoreWalkSettings(*this, radius, weightedPlan, sectors, guides, straight);
}

bool CWalkRequest::GetTargetMoveableNode(CMapPos& out) const
{
    const CMapMoveable* entry = PlacedMoveable(targetMoveable);
    if (!entry || entry->GetObjectSerial() != targetSerial)
        return false;
    entry->GetCurrentNode(out);
    return true;
}

bool CWalkRequest::IsConsistent() const
{
    if (owner < -1 || owner > 20 || minimumSizeClass < 0 || minimumSizeClass > kMaxSizeClass)
        return false;
    if (escapeSteps < 0 || escapeSteps > kMaxEscapeSteps || runIndex < 0 || runIndex > kMaxRuns)
        return false;
    // Runs before runIndex are not examined, and a zero count ends the list early. A runIndex of
    // 18 checks at most entries 18 and 19, and 20 checks none; the range test above keeps the loop
    // inside the array.
    for (int i = runIndex; i < kMaxRuns && runs[i].count != 0; ++i)
        if (runs[i].direction > 7)
            return false;
    // An idle request passes without its nodes or target being examined, so those may hold
    // anything.
    if (state == WRS_Idle)
        return true;
    if (state < WRS_Idle || state > WRS_Arrived || !currentNode.IsInNodeGrid())
        return false;
    if (targetKind == WTK_Node)
        return targetNode.IsInNodeGrid();
    // SetTargetMoveable leaves targetNode alone, so the node is only required to be in the grid
    // once the state is past NeedsPlan. The moveable is checked for its index range only; whether
    // it still exists is found out by GetTargetMoveableNode.
    return targetKind == WTK_Moveable && targetMoveable >= 0 && targetMoveable < CMapMoveableList::kCapacity &&
           range >= 0 && (state == WRS_NeedsPlan || targetNode.IsInNodeGrid());
}

void CWalkRequest::MakeIdle()
{
    // Resets every field that IsConsistent tests before its early return for idle requests, so the
    // request passes afterwards. The target and search settings stay as stored.
    state = WRS_Idle;
    runIndex = 0;
    escapeSteps = 0;
    std::memset(runs, 0, sizeof(runs));
    destinationGuide = waypointGuide = -1;
    if (owner < -1 || owner > 20)
        owner = -1;
    if (minimumSizeClass < 0 || minimumSizeClass > kMaxSizeClass)
        minimumSizeClass = 0;
}

CRouteRecordPool::CRouteRecordPool(CChunkStream& stream) : TObjectList(stream) { l_IdleInconsistentRequests(); }

CRouteRecordPool::CRouteRecordPool(CChunkStream& stream, int64_t limit) : TObjectList(stream, limit)
{
    l_IdleInconsistentRequests();
}

void CRouteRecordPool::l_IdleInconsistentRequests()
{
    // Records not in use are left untouched, so a pool whose chunk was refused and which starts
    // empty is not changed.
    for (int i = 0; i < GetCapacity(); ++i)
        if (IsInUse(i) && !GetRecord(i)->IsConsistent())
            GetRecord(i)->MakeIdle();
}

// ---- lists

int CMapMoveableList::CreateMoveable(int kind, int objectIndex)
{
    int index = Allocate();
    // A negative index from a full pool may be passed on as it is: l_CreateAt returns -1 without
    // running the lambda. When Create fails, it gives the slot back.
    return l_CreateAt(index, [&](CMapMoveable& m) { return m.Create(index, kind, objectIndex); });
}

int CRouteRecordPool::AllocateWalkRequest()
{
    int index = Allocate();
    if (index >= 0)
        GetRecord(index)->Reset();
    return index;
}

void CRouteRecordPool::FreeWalkRequest(int index)
{
    // Free has to accept the index before the unchecked GetRecord is used.
    if (Free(index))
        GetRecord(index)->used = 0;
}

CHumanList::CHumanList(CChunkStream& stream) : TObjectList(stream)
{
    // Items raise a need level past its maximum of 10000 and the game keeps it there until it
    // falls, so a load keeps every level play reaches; only a level no play reaches is brought
    // down, far enough that the items' additions cannot overflow it.
    constexpr int32_t kMaxStoredNeedLevel = 1 << 30;
    if (GetUsedCount() == 0)
        return;
    for (int i = GetLowestUsed(); i <= GetHighestUsed(); ++i)
        if (IsInUse(i))
        {
            CHumanCreature* human = GetRecord(i);
            human->CheckStoredLinks();
            // The limit only lowers: 12000 stays, while 2000000000 becomes 1073741824.
            for (int32_t& level : human->needs)
                level = std::min(level, kMaxStoredNeedLevel);
        }
}

int CHumanList::CreateHuman(int player, int tribe, int job, const CMapPos& position, int creationValue,
                            int behaviourFlags)
{
    // Tested before Allocate, so a refused position leaves no reservation to give back.
    if (!IsCreationNode(position))
        return -1;
    int index = Allocate();
    return l_CreateAt(index, [&](CHumanCreature& h)
                      { return h.Create(index, player, tribe, job, position, creationValue, behaviourFlags); });
}

int CAnimalList::CreateAnimal(int player, int animalType, int job, const CMapPos& position, int value1, int value2)
{
    if (!IsCreationNode(position))
        return -1;
    int index = Allocate();
    // An animal of nature never displaces another one; with a full pool its creation simply fails.
    if (index < 0 && player != kNaturePlayer)
    {
        // Make room: the first animal of nature in index order goes.
        for (int i = GetLowestUsed(); GetUsedCount() > 0 && i <= GetHighestUsed(); ++i)
            if (IsInUse(i) && GetRecord(i)->player == kNaturePlayer)
            {
                // This is a complete deletion, including Destroy and any event, and it happens
                // before the new animal's Create has run. If that Create fails, the animal of
                // nature is gone all the same. When none is found, index stays negative and the
                // result is -1.
                DeleteAnimal(i);
                index = Allocate();
                break;
            }
    }
    return l_CreateAt(index, [&](CAnimalCreature& a)
                      { return a.Create(index, player, animalType, job, position, value1, value2); });
}

int CVehicleList::CreateVehicle(int player, int tribe, int type, const CMapPos& position, int creationValue)
{
    if (!IsCreationNode(position))
        return -1;
    int index = Allocate();
    return l_CreateAt(index, [&](CVehicleCreature& v)
                      { return v.Create(index, player, tribe, type, position, creationValue); });
}

CMoveableItemList::CMoveableItemList(CChunkStream& stream) : TObjectList(stream) { l_CountCarriers(); }

void CMoveableItemList::l_CountCarriers()
{
    // The counts are not part of the chunk, so they are rebuilt from the records. Three items in
    // use with carrier 7 give m_carriedItems[7] the value 3.
    if (GetUsedCount() == 0)
        return;
    for (int i = GetLowestUsed(); i <= GetHighestUsed(); ++i)
        if (const int carrier = GetRecord(i)->carrier; IsInUse(i) && carrier >= 0 && carrier < CHumanList::kCapacity)
            ++m_carriedItems[carrier];
}

int CMoveableItemList::CreateItem(int kindValue, const CMapPos& node, int carrier)
{
    if (!IsCreationNode(node))
        return -1;
    int index = Allocate();
    index = l_CreateAt(index, [&](CMoveableItem& item) { return item.Create(index, kindValue, node, carrier); });
    // Counted only after success, because a failed creation is undone by l_CreateAt through
    // l_Delete, which does not touch the counts. A carrier outside the human indices has no
    // counter, and MayCarry answers true for it.
    if (index != -1 && carrier >= 0 && carrier < CHumanList::kCapacity)
        ++m_carriedItems[carrier];
    return index;
}

void CMoveableItemList::DeleteItem(int index)
{
    // Without this test, deleting the same index twice would lower the count twice and could make
    // MayCarry deny an item that still exists.
    if (!IsInUse(index))
        return;
    // The carrier is read before l_Delete, which runs Destroy on the record.
    if (const int carrier = GetRecord(index)->carrier;
        carrier >= 0 && carrier < CHumanList::kCapacity && m_carriedItems[carrier] > 0)
        --m_carriedItems[carrier];
    l_Delete(index);
}

int CGuideList::CreateGuide(int player, const CMapPos& node)
{
    int index = Allocate();
    // Unlike the creatures and items, a guide's node is not tested with IsCreationNode here; the
    // result of guide.Create decides.
    return l_CreateAt(index, [&](CGuide& guide) { return guide.Create(index, player, node); });
}

void CSessionSlotPool::ClearAll()
{
    if (GetUsedCount() == 0)
        return;
    // The upper bound is taken once, before Free starts changing which slots are in use. Free's
    // result skips the gaps between used entries.
    for (int i = GetLowestUsed(), last = GetHighestUsed(); i <= last; ++i)
        if (Free(i))
            GetRecord(i)->used = 0;
}

} // namespace NJ7Logic
