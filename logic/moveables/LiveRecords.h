// Looking up a record of a pool by index (and serial) without trusting the index: outside the
// pool, a free slot or another serial give null. Indices read from files and links between
// objects go through these before they are used.
#pragma once

#include "logic/objects/ObjectLists.h"

#include <cstdint>

namespace NJ7Logic
{

template <class TList>
typename TList::Record* FindLiveRecord(int index)
{
    TList* list = TList::GetInstance();
    return list && list->IsInUse(index) ? list->GetRecord(index) : nullptr;
}

template <class TList>
typename TList::Record* FindLiveRecord(int index, uint32_t serial)
{
    typename TList::Record* record = FindLiveRecord<TList>(index);
    return record && uint32_t(record->serial) == serial ? record : nullptr;
}

// A new map moveable of an owner, stored in its moveable field and placed on the node; null (and
// -1 stored) when none is free.
inline CMapMoveable* PlaceNewMoveable(int32_t& moveable, int kind, int objectIndex, const CMapPos& node)
{
    CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    moveable = moveables ? moveables->CreateMoveable(kind, objectIndex) : -1;
    if (moveable == -1)
        return nullptr;
    CMapMoveable* entry = moveables->GetRecord(moveable);
    entry->PlaceOnNode(node);
    return entry;
}

// Deletes an owner's map moveable and forgets it.
inline void DeleteOwnedMoveable(int32_t& moveable)
{
    if (moveable != -1)
        if (CMapMoveableList* moveables = CMapMoveableList::GetInstance())
            moveables->DeleteMoveable(moveable);
    moveable = -1;
}

} // namespace NJ7Logic
