// What mission results hand to the layers above the logic: the game's user interface (texts,
// videos, markers, the camera) and the engine's map looks (weather, vertex colours, landscape
// graphics by name, shown names of humans, sounds). Nothing of it is part of the logic's state;
// the sink here does nothing until an upper layer registers its own.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

class CMissionResultSink
{
public:
    virtual ~CMissionResultSink() = default;

    // The user interface.
    virtual void ShowText(const char* text) { (void)text; }
    virtual void Command(const char* command, const char* argument) { (void)command, (void)argument; }
    virtual void StartEarthquake(int milliseconds) { (void)milliseconds; }
    virtual void SetGuiMarker(int houseId, const CMapPos& node) { (void)houseId, (void)node; }
    virtual void SelectHuman(int human, bool on) { (void)human, (void)on; }
    virtual void SetCameraPosition(const CMapPos& node) { (void)node; }

    // The engine.
    virtual void PlaySound(const char* wave) { (void)wave; }
    // Places the named landscape graphics (inside the open batch); false when it is unknown.
    virtual bool PlaceLandscapeAt(const CMapPos& node, const char* gfxName, int valency, bool force)
    {
        (void)node, (void)gfxName, (void)valency, (void)force;
        return false;
    }
    virtual void SetWeatherRectangle(const CMapPos& low, const CMapPos& high, bool kind, int intensity)
    {
        (void)low, (void)high, (void)kind, (void)intensity;
    }
    virtual void PaintVertexColorArea(const CMapPos& node, int radius, int value, bool landOnly)
    {
        (void)node, (void)radius, (void)value, (void)landOnly;
    }
    virtual void SetHumanNameFromMapText(int human, int textId) { (void)human, (void)textId; }
};

// Null restores the sink that does nothing; the caller keeps ownership.
void SetMissionResultSink(CMissionResultSink* sink);
CMissionResultSink& GetMissionResultSink();

// Objects a result acts on at most (removals and hand-overs collect first, then act).
constexpr int kMissionCollectLimit = 50;

} // namespace NJ7Logic
