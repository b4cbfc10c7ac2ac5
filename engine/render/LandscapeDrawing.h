// Drawing of landscape objects: the frame the value and phase choose, lit through the shade
// palettes of the object's palette (or a player's palette), with its shadow, as a black
// silhouette where the viewer cannot see the node, with a glow for the glowing types and as a
// displacement effect for effect records. Walls fill the gaps towards neighbouring wall nodes.
#pragma once

#include "logic/map/MapPos.h"

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Engine
{

class CMapView;
struct SGfxLandscape;

// Returns 0 when the record has no frame lists, -1 when none fits the value (or the chosen frame
// is not a bob of the library), else 1 once the object was handed to its blitters.
int DrawLandscapeObject(const SGfxLandscape& record, unsigned value, Grundbau::CBitmap& target, int x, int y, int phase,
                        int brightness, int player, bool centre);
// The same with the record of an index; 0 for an index outside the table.
int DrawLandscapeByIndex(int landscape, unsigned value, Grundbau::CBitmap& target, int x, int y, int phase,
                         int brightness, int player, bool centre);
// A wall node and the two connecting pieces towards each wall neighbour in directions 2, 1, 0.
void DrawWallLandscape(Grundbau::CBitmap& target, int x, int y, int phase, const CMapView& view,
                       const NJ7Logic::CMapPos& node, int player);

// The light an object's shading factor makes of a brightness: (b - 256) x factor / 256 + 256.
inline int LandscapeLight(int brightness, int shadingFactor) { return (brightness - 256) * shadingFactor / 256 + 256; }

} // namespace NJ7Engine
