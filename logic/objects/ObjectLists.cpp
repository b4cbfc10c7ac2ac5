#include "logic/objects/ObjectLists.h"

#include "base/core/Bytes.h"
#include "logic/core/GameState.h"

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
    auto* bytes = reinterpret_cast<uint8_t*>(this);
    Grundbau::GB_PutI32(bytes + kRadiusOffset, kDefaultRadius);
    Grundbau::GB_PutI32(bytes + kDestinationGuideOffset, -1);
    Grundbau::GB_PutI32(bytes + kWaypointGuideOffset, -1);
    Grundbau::GB_PutI32(bytes + kOwnerOffset, -1);
}

// ---- lists

int CMapMoveableList::CreateMoveable(int kind, int objectIndex)
{
    int index = Allocate();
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
    if (Free(index))
        GetRecord(index)->used = 0;
}

int CHumanList::CreateHuman(int player, int tribe, int job, const CMapPos& position, int creationValue,
                            int behaviourFlags)
{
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
    if (index < 0 && player != kNaturePlayer)
    {
        // Make room: the first animal of nature in index order goes.
        for (int i = GetLowestUsed(); GetUsedCount() > 0 && i <= GetHighestUsed(); ++i)
            if (IsInUse(i) && GetRecord(i)->player == kNaturePlayer)
            {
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

int CMoveableItemList::CreateItem(int kindValue, const CMapPos& node, int carrier)
{
    if (!IsCreationNode(node))
        return -1;
    int index = Allocate();
    return l_CreateAt(index, [&](CMoveableItem& item) { return item.Create(index, kindValue, node, carrier); });
}

int CGuideList::CreateGuide(int player, const CMapPos& node)
{
    int index = Allocate();
    return l_CreateAt(index, [&](CGuide& guide) { return guide.Create(index, player, node); });
}

void CSessionSlotPool::ClearAll()
{
    if (GetUsedCount() == 0)
        return;
    for (int i = GetLowestUsed(), last = GetHighestUsed(); i <= last; ++i)
        if (Free(i))
            GetRecord(i)->used = 0;
}

} // namespace NJ7Logic
