/*
 * Holds the landscape and triangle pattern tables and fills the fixed part of the landscape good
 * table. The managers allocate the two arrays and publish them through global pointers; the
 * getters return null for an index out of range or while no table exists.
 */
#include "logic/StaticData.h"

#include <cstring>
#include <new>

namespace NJ7Logic
{

SLandscapeTypeData* g_pLandscapeTypes = nullptr;
STrianglePatternTypeData* g_pTrianglePatternTypes = nullptr;

const SLandscapeAction* SLandscapeTypeData::FindAction(int action) const
{
    // Limits the stored count to the five slots of the array: -1 becomes 0 and 7 becomes 5.
    int count = actionCount < 0 ? 0 : (actionCount > 5 ? 5 : actionCount);
    for (int i = 0; i < count; ++i)
        if (actions[i].action == action)
            return &actions[i];
    return nullptr;
}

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

CStaticLandscapeTypeDataManager::CStaticLandscapeTypeDataManager()
{
    // The trailing parentheses zero every record, so only entry 0 needs values here.
    g_pLandscapeTypes = new (std::nothrow) SLandscapeTypeData[kLandscapeTypeCount]();
    if (g_pLandscapeTypes)
    {
        std::strcpy(g_pLandscapeTypes[0].name, "none");
        g_pLandscapeTypes[0].debugColour[0] = g_pLandscapeTypes[0].debugColour[1] = g_pLandscapeTypes[0].debugColour[2] = 100;
    }
}

CStaticLandscapeTypeDataManager::~CStaticLandscapeTypeDataManager()
{
    delete[] g_pLandscapeTypes;
    // Makes GetLandscapeTypeData answer null again instead of pointing into freed memory.
    g_pLandscapeTypes = nullptr;
}

CStaticTrianglePatternTypeDataManager::CStaticTrianglePatternTypeDataManager()
{
    g_pTrianglePatternTypes = new (std::nothrow) STrianglePatternTypeData[kTrianglePatternTypeCount]();
    if (g_pTrianglePatternTypes)
    {
        std::strcpy(g_pTrianglePatternTypes[0].name, "none");
        // Pattern 0 counts as border from the start, before any other pattern is filled in.
        g_pTrianglePatternTypes[0].isBorder = 1;
        g_pTrianglePatternTypes[0].debugColour[0] = g_pTrianglePatternTypes[0].debugColour[1] = g_pTrianglePatternTypes[0].debugColour[2] = 60;
    }
}

CStaticTrianglePatternTypeDataManager::~CStaticTrianglePatternTypeDataManager()
{
    delete[] g_pTrianglePatternTypes;
    g_pTrianglePatternTypes = nullptr;
}

CLandscapeGoodTable::CLandscapeGoodTable()
{
    // The harvest half is fixed by the game's rules.
    static constexpr struct { int type, good; } kHarvest[] = {
        {4, 5}, {6, 5}, {12, 2}, {13, 2}, {15, 3}, {16, 3}, {18, 6}, {19, 6}, {21, 7}, {22, 7}, {33, 13}, {34, 13}, {36, 14}};
    for (const auto& entry : kHarvest)
        m_entries[kLandscapeTypeCount + entry.type] = entry.good;
}

} // namespace NJ7Logic
