/*
 * Keeps an entry's stored node, its place in that node's occupant chain and its owner's sector
 * membership in step. PlaceOnNode undoes the old links first, because the unlinking searches by
 * the old position and sector. Sector links are made by the owner, found through kind and
 * objectIndex and asked only if its moveable field names this entry, so an owner has to store the
 * index before it places the entry. Walk orders go into a pooled walk request allocated in Create.
 * The iterator walks the same node chains or the whole pool, with -1 as the end.
 */
#include "logic/moveables/MapMoveable.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/LiveRecords.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstring>

namespace NJ7Logic
{

CMapMoveable* FindMapMoveable(int index) { return FindLiveRecord<CMapMoveableList>(index); }

bool CMapMoveable::Create(int newIndex, int newKind, int newObjectIndex)
{
    if (used)
        return false;
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    // Zero is a valid index, so the cleared link has to become -1, or the entry would seem to be
    // followed by entry 0.
    nextOnNode = -1;
    index = uint32_t(newIndex);
    used = 1;
    kind = newKind;
    facing = 2;
    CRouteRecordPool* walks = CRouteRecordPool::GetInstance();
    walkRequest = walks ? walks->AllocateWalkRequest() : -1;
    // The entry is already marked used here, so a failed Create leaves it in use without a walk
    // request, and Destroy then only has to clear used.
    if (walkRequest == -1)
        return false;
    if (newKind >= MMK_Human && newKind <= MMK_Item)
        objectIndex = newObjectIndex;
    return true;
}

void CMapMoveable::Destroy()
{
    if (!used)
        return;
    if (placed)
        RemoveFromNode();
    // ReleaseWalkRequest does nothing once used is 0, so clearing used first would leave the walk
    // request allocated.
    ReleaseWalkRequest();
    used = 0;
}

void CMapMoveable::ReleaseWalkRequest()
{
    if (!used || walkRequest == -1)
        return;
    if (CRouteRecordPool* walks = CRouteRecordPool::GetInstance())
        walks->FreeWalkRequest(walkRequest);
    walkRequest = -1;
}

bool CMapMoveable::PlaceOnNode(const CMapPos& node)
{
    // Runs before the new node is checked, so a refused node leaves the entry off the map, with
    // the old position still stored but in no chain.
    if (placed)
        RemoveFromNode();
    if (!node.IsInNodeGrid() || !g_LogicMapData.nodes)
        return false;
    nextOnNode = -1;
    position = node;
    placed = 1;
    l_LinkIntoNodeChain();
    l_LinkIntoSector();
    return true;
}

void CMapMoveable::RemoveFromNode()
{
    if (!placed)
        return;
    l_UnlinkFromNodeChain();
    l_UnlinkFromSector();
    placed = 0;
}

void CMapMoveable::SetFacing(int direction)
{
    if (turnMode == 0)
    {
        facing = direction;
        return;
    }
    // facing keeps its old value here; the new one waits in targetFacing while turnPending is set,
    // and progress starts again from 0 even if another turn was pending.
    if (direction != facing)
    {
        turnProgress = 0;
        turnPending = 1;
        targetFacing = uint32_t(direction);
    }
}

void CMapMoveable::SetMovement(int newSpeed, int newTurnMode, bool flag)
{
    speed = newSpeed;
    // 10000 divided by the speed, rounded up: speed 3000 gives 12999 / 3000 = 4, where plain
    // division would give 3. A speed of 0 or below gives 0 and avoids the division.
    stepTime = newSpeed > 0 ? (10000 + newSpeed - 1) / newSpeed : 0;
    turnMode = newTurnMode;
    movementFlag = flag ? 1 : 0;
}

void CMapMoveable::GetCurrentNode(CMapPos& out) const
{
    out = position;
    // Only the copy is moved; position stays the node whose chain holds the entry, which is what
    // the unlinking relies on.
    if (stepping && !firstHalf)
        out.Step(int(stepDirection));
}

bool CMapMoveable::WalkToNode(const CMapPos& target, const int (&movement)[4])
{
    if (stepping)
        return false;
    // With no step under way, position is the current node, so it can serve as the start.
    // movement[2] is the fast flag and is not passed on.
    if (CWalkRequest* walk = GetWalkRequest())
        walk->SetTargetCell(position, target, movement[0], false, movement[1] != 0, movement[3] != 0, false);
    return true;
}

bool CMapMoveable::WalkToMoveable(int targetMoveable, const int (&movement)[4], int range)
{
    if (stepping)
        return false;
    if (CWalkRequest* walk = GetWalkRequest())
        walk->SetTargetMoveable(position, targetMoveable, range, movement[0], false, movement[1] != 0, movement[3] != 0,
                                false);
    return true;
}

CWalkRequest* CMapMoveable::GetWalkRequest() const
{
    CRouteRecordPool* walks = CRouteRecordPool::GetInstance();
    if (!walks || !walks->IsInUse(walkRequest))
        return nullptr;
    return walks->GetRecord(walkRequest);
}

int CMapMoveable::GetObjectSerial() const
{
    const int self = int(index);
    switch (kind)
    {
    case MMK_Human:
        // The owner must name this entry in return: its slot may since have passed to another
        // object with another moveable, whose serial would be wrong here.
        if (const CHumanCreature* human = FindHuman(objectIndex); human && human->moveable == self)
            return int(human->serial);
        break;
    case MMK_Animal:
        if (const CAnimalCreature* animal = FindAnimal(objectIndex); animal && animal->moveable == self)
            return int(animal->serial);
        break;
    case MMK_Vehicle:
        if (const CVehicleCreature* vehicle = FindVehicle(objectIndex); vehicle && vehicle->moveable == self)
            return int(vehicle->serial);
        break;
    case MMK_Item:
        if (const CMoveableItem* item = FindLiveRecord<CMoveableItemList>(objectIndex); item && item->moveable == self)
            return item->serial;
        break;
    default:
        break;
    }
    return -1;
}

void CMapMoveable::l_LinkIntoNodeChain()
{
    // Pushes at the head: on a chain 7, 3 entry 9 gives 9, 7, 3. The head is stored in 16 bits, so
    // an index above 32767 would not fit.
    SLogicMapNode& node = CLogicMap::GetNode(position);
    nextOnNode = node.firstMoveable;
    node.firstMoveable = int16_t(index);
}

void CMapMoveable::l_UnlinkFromNodeChain()
{
    if (!position.IsInNodeGrid() || !g_LogicMapData.nodes)
        return;
    SLogicMapNode& node = CLogicMap::GetNode(position);
    const int self = int(index);
    if (node.firstMoveable == self)
    {
        node.firstMoveable = int16_t(nextOnNode);
        nextOnNode = -1;
        return;
    }
    // A chain read from a file may name entries that are not in use or loop: the walk stops at
    // anything that is not a live entry and after as many steps as the pool has entries.
    CMapMoveableList* list = CMapMoveableList::GetInstance();
    int current = node.firstMoveable;
    for (int steps = 0; list && steps < list->GetCapacity() && list->IsInUse(current); ++steps)
    {
        CMapMoveable* entry = list->GetRecord(current);
        if (entry->nextOnNode == self)
        {
            entry->nextOnNode = nextOnNode;
            break;
        }
        current = entry->nextOnNode;
    }
    nextOnNode = -1;
}

void CMapMoveable::l_LinkIntoSector()
{
    // The sector is stored, not just passed on, since l_UnlinkFromSector must name the same list
    // later.
    sectorX = position.x / kSectorNodeSize;
    sectorY = position.y / kSectorNodeSize;
    const int self = int(index);
    switch (kind)
    {
    case MMK_Human:
        if (CHumanCreature* human = FindHuman(objectIndex); human && human->moveable == self)
            human->LinkIntoSector(sectorX, sectorY);
        break;
    case MMK_Animal:
        if (CAnimalCreature* animal = FindAnimal(objectIndex); animal && animal->moveable == self)
            animal->LinkIntoSector(sectorX, sectorY);
        break;
    case MMK_Vehicle:
        if (CVehicleCreature* vehicle = FindVehicle(objectIndex); vehicle && vehicle->moveable == self)
            vehicle->LinkIntoSector(sectorX, sectorY);
        break;
    default: // items keep no sector list
        break;
    }
}

void CMapMoveable::l_UnlinkFromSector()
{
    const int self = int(index);
    switch (kind)
    {
    case MMK_Human:
        if (CHumanCreature* human = FindHuman(objectIndex); human && human->moveable == self)
            human->UnlinkFromSector(sectorX, sectorY);
        break;
    case MMK_Animal:
        if (CAnimalCreature* animal = FindAnimal(objectIndex); animal && animal->moveable == self)
            animal->UnlinkFromSector(sectorX, sectorY);
        break;
    case MMK_Vehicle:
        if (CVehicleCreature* vehicle = FindVehicle(objectIndex); vehicle && vehicle->moveable == self)
            vehicle->UnlinkFromSector(sectorX, sectorY);
        break;
    default:
        break;
    }
}

// ---- iterator

int CMapMoveableIterator::l_End()
{
    m_mode = Finished;
    m_index = -1;
    return -1;
}

int CMapMoveableIterator::StartAll()
{
    m_mode = All;
    CMapMoveableList* list = CMapMoveableList::GetInstance();
    if (!list || list->GetUsedCount() == 0)
        return l_End();
    m_index = list->GetLowestUsed();
    if (!list->IsInUse(m_index))
        return l_End();
    return m_index;
}

int CMapMoveableIterator::StartNode(const CMapPos& node)
{
    m_mode = Node;
    m_steps = 0;
    if (!node.IsInNodeGrid() || !g_LogicMapData.nodes)
        return l_End();
    m_index = CLogicMap::GetNode(node).firstMoveable;
    if (m_index < -1)
        m_index = -1;
    if (m_index == -1 || !FindMapMoveable(m_index))
        return l_End();
    return m_index;
}

int CMapMoveableIterator::Next()
{
    CMapMoveableList* list = CMapMoveableList::GetInstance();
    if (m_mode == Finished || m_index == -1 || !list)
        return l_End();
    if (m_mode == All)
    {
        // Goes on from the number alone, so the caller may delete the current entry during this
        // walk; in a node walk, deleting or moving it loses the link to the next one.
        for (int i = m_index + 1; i <= list->GetHighestUsed(); ++i)
            if (list->IsInUse(i))
                return m_index = i;
        return l_End();
    }
    const CMapMoveable* current = FindMapMoveable(m_index);
    // Limits the walk to as many entries as the pool holds, the first included: with a capacity of
    // 3, StartNode gives one and Next two more before m_steps reaches 3.
    if (!current || ++m_steps >= list->GetCapacity())
        return l_End();
    m_index = current->nextOnNode;
    if (m_index == -1 || !FindMapMoveable(m_index))
        return l_End();
    return m_index;
}

} // namespace NJ7Logic
