// The wrapper's object counts and the previews of the tool dialogs' buttons.
#include "editor/wrapper/GameWrapper.h"

#include "editor/overlay/Previews.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/HouseList.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"

#include <algorithm>

namespace NJ7Editor
{

namespace
{

template <typename TIterator>
int l_CountAll()
{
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
    return std::clamp(int(NJ7Logic::g_LogicMapData.regionCount), 0, NJ7Logic::kMaxRegions);
}

int CGameWrapperManager::CountAnimals() const
{
    return l_CountAll<NJ7Logic::CAnimalIterator>();
}

int CGameWrapperManager::CountHouses() const
{
    return l_CountAll<NJ7Logic::CHouseIterator>();
}

int CGameWrapperManager::CountHumans() const
{
    return l_CountAll<NJ7Logic::CHumanIterator>();
}

int CGameWrapperManager::CountVehicles() const
{
    return l_CountAll<NJ7Logic::CVehicleIterator>();
}

int CGameWrapperManager::CountGuides() const
{
    if (!NJ7Logic::CGuideNetManager::GetInstance())
        return 0;
    NJ7Logic::CGuideIterator it;
    it.StartAll();
    int count = 0;
    while (it.Next() >= 0)
        ++count;
    return count;
}

void CGameWrapperManager::DrawPatternPreview(Grundbau::CBitmap& bitmap, int slot, bool selected, bool hovered)
{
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
