// The general map of the running editor: one instance over the General Map dialog's drawing
// surface, fed with the area of every map-change batch from the logic event hub (the wrapper
// collects the area; at the batch's end the general map recolours it and redraws), drawn against
// the wrapper's map view, and the node under a point of it for clicks that centre the view.
#pragma once

#include "editor/minimap/MiniMap.h"

namespace NJ7Editor
{

// Drops a previous general map, makes one over the bitmap (not owned) and subscribes it to the
// map-change events.
CMiniMap* CreateMiniMap(Grundbau::CBitmap* bitmap);
// Unsubscribes and deletes the general map when there is one.
void DestroyMiniMap();
// Null when none exists.
CMiniMap* GetMiniMap();
// The general map redraws when it exists and the wrapper has a map view.
void DrawMiniMap();
// The node under a point of the general map, clamped into the node grid; (0, 0) and false
// without a general map or a map view.
bool MiniMapPointToNode(int x, int y, NJ7Logic::CMapPos& position);
// Centres the wrapper's map view on the node under the point; false when there is none.
bool CenterOnMiniMapPoint(int x, int y);

} // namespace NJ7Editor
