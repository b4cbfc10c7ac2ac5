/*
 * Holds the single general map in a file-local pointer and ties it to the logic's map-change
 * events. The event handler lets the wrapper gather the changed area, then passes it on and draws
 * when the batch ends. Point queries go through the same instance and fail when there is no map,
 * no view or no scale yet.
 */
#include "editor/minimap/MiniMapHost.h"

#include "editor/wrapper/GameWrapper.h"
#include "logic/core/LogicEvents.h"

#include <algorithm>

namespace NJ7Editor
{

namespace
{

std::unique_ptr<CMiniMap> g_miniMap;

constexpr int kMiniMapEvents[] = {NJ7Logic::LE_MapChangeBegin, NJ7Logic::LE_MapChangeEnd, NJ7Logic::LE_MapChanged,
                                  NJ7Logic::LE_LogicMap};

const NJ7Engine::CMapView* MainView()
{
    const CGameWrapperManager* wrapper = CGameWrapperManager::GetInstance();
    return wrapper ? wrapper->GetMapView() : nullptr;
}

// The wrapper collects the batch's area; at its end the general map takes it and redraws.
bool OnMapChange(int event, int user, int a, int b, int c)
{
    CGameWrapperManager::OnMapChangeForMiniMap(event, user, a, b, c);
    // A rectangle that still reads minX 32000 at the batch's end brings no redraw.
    if (event != NJ7Logic::LE_MapChangeEnd || !g_miniMap || g_MiniMapDirtyRect.minX == 32000)
        return true;
    const SMiniMapDirtyRect& rect = g_MiniMapDirtyRect;
    g_miniMap->AddDirtyRect(NJ7Logic::CMapPos(rect.minX, rect.minY), NJ7Logic::CMapPos(rect.maxX, rect.maxY));
    g_miniMap->SetPartialUpdate();
    g_miniMap->Draw(MainView());
    return true;
}

} // namespace

CMiniMap* CreateMiniMap(Grundbau::CBitmap* bitmap)
{
    // The old instance must go first, or the handler would be subscribed a second time.
    DestroyMiniMap();
    g_miniMap = std::make_unique<CMiniMap>(bitmap);
    for (int event : kMiniMapEvents)
        NJ7Logic::SubscribeLogicEvent(event, &OnMapChange, 0, 0);
    return g_miniMap.get();
}

void DestroyMiniMap()
{
    if (!g_miniMap)
        return;
    for (int event : kMiniMapEvents)
        NJ7Logic::UnsubscribeLogicEvent(event, &OnMapChange, 0);
    g_miniMap.reset();
}

CMiniMap* GetMiniMap() { return g_miniMap.get(); }

void DrawMiniMap()
{
    if (g_miniMap)
        g_miniMap->Draw(MainView());
}

bool MiniMapPointToNode(int x, int y, NJ7Logic::CMapPos& position)
{
    position = NJ7Logic::CMapPos(0, 0);
    // The scale is 0 until a draw has fitted it; no node can be worked out before that.
    if (!g_miniMap || !MainView() || g_miniMap->GetScale() <= 0)
        return false;
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    if (w <= 0 || h <= 0)
        return false;
    const NJ7Logic::CMapPos node = g_miniMap->PixelToNode(x, y);
    // On a map 200 nodes wide, node x 250 becomes 199 and -3 becomes 0.
    position = NJ7Logic::CMapPos(std::clamp<int>(node.x, 0, w - 1), std::clamp<int>(node.y, 0, h - 1));
    return true;
}

bool CenterOnMiniMapPoint(int x, int y)
{
    NJ7Logic::CMapPos node;
    if (!MiniMapPointToNode(x, y, node))
        return false;
    // The instance needs no test: the call above succeeds only with a map view, which comes from
    // the wrapper.
    CGameWrapperManager::GetInstance()->CenterMapViewOnNode(node);
    return true;
}

} // namespace NJ7Editor
