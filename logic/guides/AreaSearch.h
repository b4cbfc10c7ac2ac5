// The area search that the guides and the missions use: from a start node it hands every node in
// walking reach, nearest first, to a visitor until the visitor says stop. Creature behaviour
// registers its own search; until then a plain breadth-first walk over the walk directions
// serves.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

using TAreaVisitor = bool (*)(const CMapPos& node, void* user);
using TAreaSearch = bool (*)(const CMapPos& start, int maxDistance, bool skipBlocked, TAreaVisitor visitor, void* user,
                             bool weighted);
void SetAreaSearch(TAreaSearch search);

// True when the visitor stopped the search.
bool SearchArea(const CMapPos& start, int maxDistance, bool skipBlocked, TAreaVisitor visitor, void* user,
                bool weighted);

// The plain walk: the start, then rings 1 .. maxDistance - 1 of steps along walk directions.
bool SearchAreaPlain(const CMapPos& start, int maxDistance, bool skipBlocked, TAreaVisitor visitor, void* user);

} // namespace NJ7Logic
