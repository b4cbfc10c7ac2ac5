/*
 * Gives bounds-checked access to two type tables and fills the landscape good table from the
 * loaded good types plus a fixed harvest list.
 */
#include "logic/static/StaticData.h"

namespace NJ7Logic
{

const SLandscapeTypeData* GetLandscapeTypeData(int type)
{
    return (g_pLandscapeTypes && type >= 0 && type < kLandscapeTypeCount) ? &g_pLandscapeTypes[type] : nullptr;
}

const STrianglePatternTypeData* GetTrianglePatternTypeData(int pattern)
{
    return (g_pTrianglePatternTypes && pattern >= 0 && pattern < kTrianglePatternTypeCount)
               ? &g_pTrianglePatternTypes[pattern]
               : nullptr;
}

CLandscapeGoodTable::CLandscapeGoodTable()
{
    // Good types must be loaded before this runs, or the pile half stays 0.
    if (g_pGoodTypes)
    {
        for (int good = 0; good < kGoodTypeLinkedCount; ++good)
        {
            if (g_pGoodTypes[good].landscapeType != 0)
                SetPileGood(g_pGoodTypes[good].landscapeType, good);
        }
    }
    static constexpr struct
    {
        int type, good;
    } kHarvest[] = {{4, 5},  {6, 5},  {12, 2}, {13, 2},  {15, 3},  {16, 3}, {18, 6},
                    {19, 6}, {21, 7}, {22, 7}, {33, 13}, {34, 13}, {36, 14}};
    // Harvest entries follow the pile half: type 4 goes to 88 + 4 = 92.
    for (const auto& entry : kHarvest)
        m_entries[kLandscapeTypeCount + entry.type] = entry.good;
}

} // namespace NJ7Logic
