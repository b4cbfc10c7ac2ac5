#include "logic/services/HouseGfx.h"

namespace NJ7Logic
{

namespace
{
SHouseGfxLookups g_lookups;
} // namespace

void SetHouseGfxLookups(const SHouseGfxLookups& lookups)
{
    g_lookups = lookups;
}

int GetHouseGfxCount()
{
    return g_lookups.count ? g_lookups.count() : 0;
}

const SGfxHouseLogic* GetHouseGfxLogicTypes(int index)
{
    return g_lookups.logic ? g_lookups.logic(index) : nullptr;
}

int FindHouseGfxByName(const char* name)
{
    return g_lookups.findByName ? g_lookups.findByName(name) : -1;
}

int FindHouseGfxForTribe(int tribeType, int houseType, int* size)
{
    return g_lookups.findForTribe ? g_lookups.findForTribe(-1, tribeType, houseType, size) : -1;
}

int FindNextHouseGfxForTribe(int start, int tribeType, int houseType, int* size)
{
    if (start == -1 || !g_lookups.findForTribe) return -1;
    return g_lookups.findForTribe(start, tribeType, houseType, size);
}

} // namespace NJ7Logic
