// The house graphics that the logic reads live in the engine: per graphics record the logic
// house type of each size, the tribe type, the areas, the construction goods, the door points
// and the hit points. The engine registers its lookups at start-up; without them every lookup
// finds nothing.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

class CMapArea;

constexpr int kHouseGfxSizes = 5;
constexpr int kHouseGfxConstructionGoods = 15;
constexpr int kHouseGfxArrowSlots = 3;

struct SHouseGfxArrowSlot
{
    int x, y; // from 16-bit values
    int value;
};

// The logic part of a house graphics record (owned by the engine's record).
struct SGfxHouseLogic
{
    int logicTypes[kHouseGfxSizes];
    int tribeType;
    int sizeCount; // 0..5
    CMapArea* buildBlockArea;
    CMapArea* walkBlockAreas[kHouseGfxSizes];
    CMapArea* constructionWorkAreas[kHouseGfxSizes];
    struct
    {
        int count; // 0..15
        int goods[kHouseGfxConstructionGoods];
    } constructionGoods[kHouseGfxSizes];
    CMapPos doorPoints[kHouseGfxSizes];
    int hitPoints[kHouseGfxSizes];
    int arrowSlotCount; // 0..3
    SHouseGfxArrowSlot arrowSlots[kHouseGfxArrowSlots];
};

struct SHouseGfxLookups
{
    int (*count)() = nullptr;
    // Null for an index outside the table.
    const SGfxHouseLogic* (*logic)(int index) = nullptr;
    int (*findByName)(const char* name) = nullptr;
    // The first record after 'after' (-1: from the first) of the tribe type with a size of that
    // logic house type; -1 when none. The size goes to *size.
    int (*findForTribe)(int after, int tribeType, int houseType, int* size) = nullptr;
};

void SetHouseGfxLookups(const SHouseGfxLookups& lookups);

// The lookups the logic uses; -1 or null when nothing is found or nothing is registered.
int GetHouseGfxCount();
const SGfxHouseLogic* GetHouseGfxLogicTypes(int index);
int FindHouseGfxByName(const char* name);
int FindHouseGfxForTribe(int tribeType, int houseType, int* size);
// -1 when the start index is -1, without searching.
int FindNextHouseGfxForTribe(int start, int tribeType, int houseType, int* size);

} // namespace NJ7Logic
