/*
 * Holds the state behind the general map dialog: a map from check box id to checked flag, and two
 * scroll bars. Check box changes land in the map, are turned into a set of layers, and reach the
 * mini map only through ApplyTo. Scrolling works on separate state and needs ResetScrollBars
 * first, because a bar starts with maximum 0 and every position would be clamped to 0.
 */
#include "editor/dialogs/GeneralMapPresenter.h"

#include <algorithm>

namespace NJ7Editor
{

CGeneralMapPresenter::CGeneralMapPresenter()
{
    for (int id : kCheckBoxes)
        m_checked[id] = true;
}

bool CGeneralMapPresenter::IsChecked(int id) const
{
    const auto it = m_checked.find(id);
    return it != m_checked.end() && it->second;
}

void CGeneralMapPresenter::SetChecked(int id, bool checked)
{
    // Looks the id up instead of using operator[], which would add an entry for an unknown id.
    if (auto it = m_checked.find(id); it != m_checked.end())
        it->second = checked;
}

SMiniMapLayers CGeneralMapPresenter::GetLayers() const
{
    SMiniMapLayers layers;
    layers.flatTerrain = !IsChecked(kUnderground);
    layers.humans = IsChecked(kHumans);
    layers.animals = IsChecked(kAnimals);
    layers.vehicles = IsChecked(kVehicles);
    layers.buildings = IsChecked(kBuildings);
    layers.signposts = IsChecked(kSignposts);
    layers.chests = IsChecked(kChests);
    layers.walls = layers.roads = IsChecked(kMiscellaneous);
    return layers;
}

void CGeneralMapPresenter::ApplyTo(CMiniMap& miniMap) const
{
    // The dialog applies its boxes before every redraw: only a change rebuilds the picture.
    const SMiniMapLayers layers = GetLayers();
    if (miniMap.Layers() == layers)
        return;
    miniMap.Layers() = layers;
    miniMap.SetRebuild();
}

int CGeneralMapPresenter::ZoomStepOf(int id)
{
    if (id == kZoomIn)
        return 1;
    if (id == kZoomOut)
        return -1;
    return 0;
}

void CGeneralMapPresenter::ResetScrollBars(int mapPixelWidth, int mapPixelHeight)
{
    // A negative size becomes 0, so the clamp in Scroll never gets an upper bound below its lower
    // one.
    m_horizontal = {std::max(mapPixelWidth, 0), 0};
    m_vertical = {std::max(mapPixelHeight, 0), 0};
}

int CGeneralMapPresenter::Scroll(bool horizontal, int code, int thumb)
{
    SScrollBar& bar = horizontal ? m_horizontal : m_vertical;
    int position = bar.position;
    switch (code)
    {
    case 1:
    case 3:
    case 7:
        position += kScrollStep;
        break;
    case 4:
    case 5:
        position = thumb;
        break;
    case 0:
    case 2:
    case 6:
        position -= kScrollStep;
        break;
    default:
        break;
    }
    // With a maximum of 1000, a step down from 950 gives 1050 and is stored as 1000; thumb
    // positions are limited in the same way.
    bar.position = std::clamp(position, 0, bar.maximum);
    return bar.position;
}

} // namespace NJ7Editor
