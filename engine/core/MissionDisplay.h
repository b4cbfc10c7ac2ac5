// The mission actions that change what the map shows: landscape graphics placed by name, weather
// rectangles, vertex colour areas, the shown names of humans (also those of [misc_humannames]) and the random
// palettes of [misc_humangraphics]. The engine root
// registers them with the mission results while it lives; what the game's own screens would show (texts, camera, the
// earthquake's shake) stays with the sink that does nothing.
#pragma once

#include "logic/missions/MissionResults.h"

namespace NJ7Engine
{

// Places the named landscape graphic inside the open batch; false when the name is unknown or
// the placement is refused.
bool PlaceLandscapeAt(const NJ7Logic::CMapPos& node, const char* name, int valency, bool force);
// Rain (snow when the flag is set) in the node rectangle a..b at intensity x 100; 0 without a
// weather map, else 1.
int SetWeatherRectangle(const NJ7Logic::CMapPos& a, const NJ7Logic::CMapPos& b, bool snow, int intensity);
// The vertex colour in rings around the node's cell out to half the radius. A negative radius
// paints the cell alone, and no ring reaches beyond the map: a radius from a mission file cannot
// make it run on without end.
void PaintVertexColorArea(const NJ7Logic::CMapPos& node, int radius, int colour, bool landOnly);
// The ring radius PaintVertexColorArea paints with.
int VertexColorRingRadius(int radius);
// The text of that id in the current map's texts becomes the human's shown name; nothing when
// the map has no texts or none of that id.
void SetHumanNameFromMapText(int human, int textId);
// The random palette of that name on the human's body and head palettes, drawn anew; nothing
// when the human graphics know no such palette.
void ApplyHumanRandomPalette(int human, const char* name);

class CEngineMissionSink : public NJ7Logic::CMissionResultSink
{
public:
    bool PlaceLandscapeAt(const NJ7Logic::CMapPos& node, const char* gfxName, int valency, bool force) override;
    void SetWeatherRectangle(const NJ7Logic::CMapPos& low, const NJ7Logic::CMapPos& high, bool kind,
                             int intensity) override;
    void PaintVertexColorArea(const NJ7Logic::CMapPos& node, int radius, int value, bool landOnly) override;
    void SetHumanNameFromMapText(int human, int textId) override;
};

void RegisterMissionDisplay();
void UnregisterMissionDisplay();

} // namespace NJ7Engine
