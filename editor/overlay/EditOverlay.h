// The edit overlay: what the editor draws over the map view's frame. Placement hints where the
// selected house or infrastructure element could stand, the cursor marker with the brush
// radius, a preview of the landscape element or house about to be placed (in sepia where the
// house cannot stand), and the position markers of the map's description.
#pragma once

namespace NJ7Engine
{
class CMapView;
}

namespace NJ7Editor
{

class CGameWrapperManager;

void DrawEditOverlay(CGameWrapperManager& wrapper, NJ7Engine::CMapView& view);

// Landscape animations follow the wall clock while set (the game clock stands still in the
// editor); the landscape group preview switches it off while it draws.
void SetRealTimeAnimation(bool on);
bool IsRealTimeAnimation();

} // namespace NJ7Editor
