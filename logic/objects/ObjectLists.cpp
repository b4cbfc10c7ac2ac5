#include "logic/objects/ObjectLists.h"

#include "logic/core/GameState.h"

#include <cstring>

namespace NJ7Logic
{

namespace
{
// Zeroes a record and marks it used; false when it was in use already.
template <class TRecord> bool TakeRecord(TRecord& record)
{
    if (record.used)
        return false;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.used = 1;
    return true;
}

// The map moveable of a creature or item; false when none is free.
bool CreateOwnMoveable(int32_t& moveable, int kind, int objectIndex)
{
    CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    moveable = moveables ? moveables->CreateMoveable(kind, objectIndex) : -1;
    return moveable != -1;
}

void DeleteOwnMoveable(int32_t& moveable)
{
    if (moveable != -1)
        if (CMapMoveableList* moveables = CMapMoveableList::GetInstance())
            moveables->DeleteMoveable(moveable);
    moveable = -1;
}

// The head every creature shares: taken, its index and a fresh serial.
template <class TCreature> bool TakeCreature(TCreature& creature, int index)
{
    if (!TakeRecord(creature))
        return false;
    creature.index = index;
    creature.serial = uint32_t(NextObjectSerial());
    return true;
}

template <class TCreature> void DestroyCreature(TCreature& creature)
{
    DeleteOwnMoveable(creature.moveable);
    creature.used = 0;
}
} // namespace

bool IsCreationNode(const CMapPos& node)
{
    return node.IsInNodeGrid() && !node.IsOnMapBorder();
}

// ---- records

bool CHouse::Create(int newIndex, int newPlayer, int newGraphicsIndex, int size, const CMapPos& position,
                    bool finished, int missionHouseId)
{
    (void)size, (void)position, (void)finished, (void)missionHouseId;
    if (!TakeRecord(*this))
        return false;
    index = newIndex;
    player = newPlayer;
    graphicsIndex = newGraphicsIndex;
    serial = NextObjectSerial();
    return true;
}

void CHouse::Destroy()
{
    used = 0;
}

bool CHumanCreature::Create(int newIndex, int newPlayer, int newTribe, int newJob, const CMapPos& position,
                            int creationValue, int behaviourFlags)
{
    (void)position, (void)creationValue, (void)behaviourFlags;
    if (!TakeCreature(*this, newIndex))
        return false;
    player = newPlayer;
    tribe = newTribe;
    job = newJob;
    return CreateOwnMoveable(moveable, MMK_Human, newIndex);
}

void CHumanCreature::Destroy()
{
    DestroyCreature(*this);
}

bool CVehicleCreature::Create(int newIndex, int newPlayer, int newTribe, int newType, const CMapPos& position,
                              int creationValue)
{
    (void)position, (void)creationValue;
    if (!TakeCreature(*this, newIndex))
        return false;
    player = newPlayer;
    tribe = newTribe;
    type = newType;
    return CreateOwnMoveable(moveable, MMK_Vehicle, newIndex);
}

void CVehicleCreature::Destroy()
{
    DestroyCreature(*this);
}

bool CAnimalCreature::Create(int newIndex, int newPlayer, int newAnimalType, int newJob,
                             const CMapPos& position, int value1, int value2)
{
    (void)position, (void)value1, (void)value2;
    if (!TakeCreature(*this, newIndex))
        return false;
    player = newPlayer;
    animalType = newAnimalType;
    job = newJob;
    return CreateOwnMoveable(moveable, MMK_Animal, newIndex);
}

void CAnimalCreature::Destroy()
{
    DestroyCreature(*this);
}

bool CMapMoveable::Create(int newIndex, int newKind, int newObjectIndex)
{
    if (!TakeRecord(*this))
        return false;
    nextOnNode = -1;
    index = uint32_t(newIndex);
    kind = newKind;
    facing = 2;
    CRouteRecordPool* walks = CRouteRecordPool::GetInstance();
    walkRequest = walks ? walks->AllocateWalkRequest() : -1;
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
    if (walkRequest != -1)
        if (CRouteRecordPool* walks = CRouteRecordPool::GetInstance())
            walks->FreeWalkRequest(walkRequest);
    walkRequest = -1;
    used = 0;
}

bool CMoveableItem::Create(int newIndex, int newKindValue, const CMapPos& node, int newCarrier)
{
    (void)node;
    if (!TakeRecord(*this))
        return false;
    index = newIndex;
    serial = NextObjectSerial();
    kindValue = newKindValue;
    carrier = newCarrier;
    return CreateOwnMoveable(moveable, MMK_Item, newIndex);
}

void CMoveableItem::Destroy()
{
    if (!used)
        return;
    DeleteOwnMoveable(moveable);
    used = 0;
}

void CWalkRequest::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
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
    return l_CreateAt(index,
                      [&](CHumanCreature& h) {
                          return h.Create(index, player, tribe, job, position, creationValue, behaviourFlags);
                      });
}

int CAnimalList::CreateAnimal(int player, int animalType, int job, const CMapPos& position, int value1,
                              int value2)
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
    return l_CreateAt(index,
                      [&](CMoveableItem& item) { return item.Create(index, kindValue, node, carrier); });
}

int CHouseList::CreateHouse(int player, int graphicsIndex, int size, const CMapPos& position, bool finished,
                            int missionHouseId)
{
    int index = Allocate();
    return l_CreateAt(
        index, [&](CHouse& house)
        { return house.Create(index, player, graphicsIndex, size, position, finished, missionHouseId); });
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
