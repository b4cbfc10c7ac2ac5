#include "editor/overlay/EditOverlay.h"

#include "editor/wrapper/GameWrapper.h"
#include "engine/view/MapView.h"

namespace NJ7Editor
{

namespace
{

bool g_realTimeAnimation = false;

} // namespace

void SetRealTimeAnimation(bool on)
{
    g_realTimeAnimation = on;
}

bool IsRealTimeAnimation()
{
    return g_realTimeAnimation;
}

void DrawEditOverlay(CGameWrapperManager&, NJ7Engine::CMapView&) {}

} // namespace NJ7Editor
