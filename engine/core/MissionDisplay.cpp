/*
 * Carries mission results into the display: landscapes, weather, vertex colours, and the names and
 * palettes of humans. The logic reaches these functions by two routes, both set up by
 * RegisterMissionDisplay: the sink object, whose methods forward to the free functions of the same
 * name, and a pair of function pointers. UnregisterMissionDisplay must run before the logic may no
 * longer call in here.
 */
#include "engine/core/MissionDisplay.h"

#include "base/core/StringArray.h"
#include "engine/access/EngineAccess.h"
#include "engine/core/EngineLookups.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/weather/WeatherMap.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/static/TextTables.h"

#include <algorithm>
#include <memory>

namespace NJ7Engine
{

using NJ7Logic::CMapPos;

namespace
{
// Static, because the logic holds only a pointer to it between registering and unregistering.
CEngineMissionSink g_sink;
} // namespace

bool PlaceLandscapeAt(const CMapPos& node, const char* name, int valency, bool force)
{
    const int landscape = name ? LookupLandscapeGfx(name) : -1;
    // A null or unknown name ends here with false, as does a call outside a map-change batch.
    return landscape >= 0 && PlaceLandscapeInBatch(node, landscape, valency, force, 0);
}

int SetWeatherRectangle(const CMapPos& a, const CMapPos& b, bool snow, int intensity)
{
    CWeatherMap* weather = GetWeatherMap();
    if (!weather)
        return 0;
    // The map clamps the product; a huge intensity must not wrap to a small one on the way.
    const int64_t value = std::clamp<int64_t>(int64_t(intensity) * 100, -1, CWeatherMap::kMaxIntensity + 1);
    // Intensity 5 arrives as 500. Negative values arrive as -1 and huge ones as kMaxIntensity + 1,
    // just out of range, so the map's own clamp still decides and the cast cannot overflow.
    weather->SetRect(a, b, snow ? CWeatherMap::WK_Snow : CWeatherMap::WK_Rain, int(value));
    return 1;
}

int VertexColorRingRadius(int radius)
{
    // Half the radius; rings past the larger side of the map paint no cell.
    const int limit = std::max<int>(NJ7Logic::g_MapGridSizes.cellWidth, NJ7Logic::g_MapGridSizes.cellHeight) + 1;
    // Radius 9 gives 4, the cell and three rings; a negative one gives 0, the cell alone. On a map
    // of 100 by 80 cells, 5000 is held to 202 and gives 101.
    return std::clamp(radius, 0, 2 * limit) >> 1;
}

void PaintVertexColorArea(const CMapPos& node, int radius, int colour, bool landOnly)
{
    CMapPos cell;
    cell.FromNodePos(node);
    PaintVertexColorRings(cell, VertexColorRingRadius(radius), colour, landOnly);
}

void SetHumanNameFromMapText(int human, int textId)
{
    CHumanGfxTable* records = CHumanGfxTable::GetInstance();
    if (!records)
        return;
    // Loaded on each call and freed on return; the text points into it, so the name must be set
    // while it lives.
    const std::unique_ptr<Grundbau::CStringArray> texts(NJ7Logic::LoadCurrentMapStrings());
    if (const char* text = texts ? texts->GetString(textId) : nullptr)
        records->SetShownName(human, text);
}

void ApplyHumanRandomPalette(int human, const char* name)
{
    CHumanGfxTable* records = CHumanGfxTable::GetInstance();
    const CHumanGraphics* graphics = CHumanGraphics::GetInstance();
    if (records && graphics && name)
        records->ApplyRandomPalette(human, graphics->FindRandomPalette(name), false);
}

void CEngineMissionSink::SetHumanNameFromMapText(int human, int textId)
{
    // The namespace is needed: inside the class the bare name means this method, which would call
    // itself without end.
    NJ7Engine::SetHumanNameFromMapText(human, textId);
}

bool CEngineMissionSink::PlaceLandscapeAt(const CMapPos& node, const char* gfxName, int valency, bool force)
{
    return NJ7Engine::PlaceLandscapeAt(node, gfxName, valency, force);
}

void CEngineMissionSink::SetWeatherRectangle(const CMapPos& low, const CMapPos& high, bool kind, int intensity)
{
    NJ7Engine::SetWeatherRectangle(low, high, kind, intensity);
}

void CEngineMissionSink::PaintVertexColorArea(const CMapPos& node, int radius, int value, bool landOnly)
{
    NJ7Engine::PaintVertexColorArea(node, radius, value, landOnly);
}

void RegisterMissionDisplay()
{
    NJ7Logic::SetMissionResultSink(&g_sink);
    NJ7Logic::SHumanDisplaySetters setters;
    setters.setNameFromMapText = &NJ7Engine::SetHumanNameFromMapText;
    setters.applyRandomPalette = &NJ7Engine::ApplyHumanRandomPalette;
    NJ7Logic::SetHumanDisplaySetters(setters);
}

void UnregisterMissionDisplay()
{
    // A sink that someone else has set since then stays in place. The setters below are cleared in
    // any case.
    if (&NJ7Logic::GetMissionResultSink() == &g_sink)
        NJ7Logic::SetMissionResultSink(nullptr);
    NJ7Logic::SetHumanDisplaySetters({});
}

} // namespace NJ7Engine
