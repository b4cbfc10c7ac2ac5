// What removed creatures leave behind: graves, cadavers and wreckage as logic landscapes, and
// dropped goods. The tribe landscapes come from the engine's graphics and the dropped goods go
// to the goods on the map; both register here. Without them nothing is left.
#pragma once

#include "logic/services/HouseGfx.h"

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

struct SCreatureRemains
{
    // The tribe's landscape graphics of a logic landscape type; -1 none.
    int (*tribeLandscapeGfx)(int tribe, int landscapeType) = nullptr;
    // Lays one good on a free place near the position; false when none is found (it is lost).
    bool (*dropGood)(int good, const CMapPos& near, int radius) = nullptr;
};
void SetCreatureRemains(const SCreatureRemains& remains);

int GetTribeLandscapeGfx(int tribe, int landscapeType);
// The ground landscape of a tribe for a house type: PickTribeHouseLandscape of the house graphics.
bool DropGoodNear(int good, const CMapPos& near, int radius);
// Places a logic landscape of a graphics on the node inside a map-change batch; false where the
// landscape may not stand.
bool PlaceRemainsLandscape(const CMapPos& node, int landscapeType, int gfx, int amount);

} // namespace NJ7Logic
