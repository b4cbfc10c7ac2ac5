// The wrapper's object counts and the previews of the tool dialogs' buttons.
#include "editor/wrapper/GameWrapper.h"

#include "editor/overlay/Previews.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/HouseList.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"

#include <algorithm>

namespace NJ7Editor
{

namespace
{

// Counts by walking the iterator from start to end. StartAll must already yield the first index,
// and a negative value ends the walk: 3, 7, -1 counts 2, and a negative start counts 0.
template <typename TIterator>
int l_CountAll()
{
    // Tested before the iterator is made, so that no walk starts without a map.
    if (!NJ7Logic::CLogicMap::GetInstance())
        return 0;
    TIterator it;
    int count = 0;
    for (int i = it.StartAll(); i >= 0; i = it.Next())
        ++count;
    return count;
}

} // namespace

int CGameWrapperManager::CountRegions() const
{
    if (!NJ7Logic::CLogicMap::GetInstance())
        return 0;
    // The stored count is forced into 0 to kMaxRegions, so a caller may size or index by it.
    return std::clamp(int(NJ7Logic::g_LogicMapData.regionCount), 0, NJ7Logic::kMaxRegions);
}

int CGameWrapperManager::CountAnimals() const { return l_CountAll<NJ7Logic::CAnimalIterator>(); }

int CGameWrapperManager::CountHouses() const { return l_CountAll<NJ7Logic::CHouseIterator>(); }

int CGameWrapperManager::CountHumans() const { return l_CountAll<NJ7Logic::CHumanIterator>(); }

int CGameWrapperManager::CountVehicles() const { return l_CountAll<NJ7Logic::CVehicleIterator>(); }

int CGameWrapperManager::CountGuides() const
{
    if (!NJ7Logic::CGuideNetManager::GetInstance())
        return 0;
    NJ7Logic::CGuideIterator it;
    // This iterator is used differently from those in l_CountAll: the result of StartAll is not
    // counted, and the first guide comes from Next. The shared template therefore does not fit
    // here.
    it.StartAll();
    int count = 0;
    while (it.Next() >= 0)
        ++count;
    return count;
}

void CGameWrapperManager::DrawPatternPreview(Grundbau::CBitmap& bitmap, int slot, bool selected, bool hovered)
{
    // The slot is turned into its pattern here, and both are passed on to the drawing.
    NJ7Editor::DrawPatternPreview(bitmap, GetTextureSlotPattern(slot), slot, selected, hovered);
}

void CGameWrapperManager::DrawLandscapePreview(Grundbau::CBitmap& bitmap, int landscape, int amount, bool selected)
{
    NJ7Editor::DrawLandscapePreview(bitmap, landscape, amount, selected);
}

void CGameWrapperManager::DrawHousePreview(Grundbau::CBitmap& bitmap, int houseGfx, int level, bool selected)
{
    NJ7Editor::DrawHousePreview(bitmap, houseGfx, level, selected);
}

} // namespace NJ7Editor

namespace NJ7Editor
{

// The area a map-change batch touched, for the general map: emptied when a batch begins, widened
// by every changed node, grown by 4 nodes and clamped to the grid when the batch ends (the
// general map itself redraws it once it exists).
bool CGameWrapperManager::OnMapChangeForMiniMap(int event, int, int, int b, int)
{
    SMiniMapDirtyRect& rect = g_MiniMapDirtyRect;
    // The minimum starts above and the maximum at the bottom of the node range, so the first
    // changed node sets the minimum. A minX still at 32000 at the end means that no node changed,
    // and the rectangle is then left as it is.
    if (event == NJ7Logic::LE_MapChangeBegin)
        rect = {32000, 32000, 0, 0};
    else if (event == NJ7Logic::LE_MapChanged)
    {
        // The node comes packed in one int, x in the low 16 bits and y in the high 16: 0x00030005
        // is x 5, y 3.
        const int x = int16_t(b & 0xFFFF), y = int16_t(uint32_t(b) >> 16);
        rect.minX = int16_t(std::min<int>(rect.minX, x));
        rect.minY = int16_t(std::min<int>(rect.minY, y));
        rect.maxX = int16_t(std::max<int>(rect.maxX, x));
        rect.maxY = int16_t(std::max<int>(rect.maxY, y));
    }
    else if (event == NJ7Logic::LE_MapChangeEnd && rect.minX != 32000)
    {
        // The last valid node indices. On an empty grid they would be -1, and the std::max below
        // keeps the upper bound from falling under the lower one, which std::clamp does not allow.
        const int w = NJ7Logic::g_MapGridSizes.nodeWidth - 1, h = NJ7Logic::g_MapGridSizes.nodeHeight - 1;
        // On a grid 100 nodes wide, changes from x 2 to 98 grow to -2 and 102 and are clamped to 0
        // and 99.
        rect.minX = int16_t(std::clamp(rect.minX - 4, 0, std::max(w, 0)));
        rect.minY = int16_t(std::clamp(rect.minY - 4, 0, std::max(h, 0)));
        rect.maxX = int16_t(std::clamp(rect.maxX + 4, 0, std::max(w, 0)));
        rect.maxY = int16_t(std::clamp(rect.maxY + 4, 0, std::max(h, 0)));
    }
    return true;
}

} // namespace NJ7Editor
