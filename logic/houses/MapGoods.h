// Goods lying on the map: piles, landscape objects of the good's own pile landscape type whose
// valency is the number of units. Units are put on one node, or spread ring by ring around a
// centre; they are counted and taken around a centre the same way.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

bool CanDropGoodAt(int good, const CMapPos& node);
bool DropOneGoodAt(int good, const CMapPos& node, bool checkAreas);
// The units go to the centre while it takes them, then ring by ring (rings 1 .. radius - 1) to
// nodes of the centre's region; false when the rings are exhausted (the rest is lost).
bool DropGoodsNear(int good, int count, const CMapPos& centre, int radius, bool checkAreas);
// Units of the good lying on the centre and the rings 1 .. radius - 1.
int CountGoodsNear(int good, const CMapPos& centre, int radius);
// Takes up to count units from the piles around the centre, nearest rings first; the number
// taken.
int TakeGoodsNear(int good, int count, const CMapPos& centre, int radius);

// Units of a good put around a centre (the centre, then the rings 1 .. radius): on a stock node
// of a finished house of the player that keeps the good, into its stock first when intoHouse is
// set, then onto the node as a pile while it takes them. The units that found no place.
int AddGoodsAroundPosition(int good, int amount, const CMapPos& centre, int radius, bool intoHouse, int player);
// The same walk taking units away: out of the output side of such a house's stock when fromHouse
// is set, then from a pile of the good on the node. The units that were not there to take.
int RemoveGoodsAroundPosition(int good, int amount, const CMapPos& centre, int radius, bool fromHouse, int player);

// The pile landscape type and graphics of a good; false when the good cannot lie on the map.
bool GetGoodPile(int good, int& landscapeType, int& gfx);

} // namespace NJ7Logic
