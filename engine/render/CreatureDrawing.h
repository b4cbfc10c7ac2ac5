// Humans, vehicles, animals and moveable items as sprites: the animation frame their display
// record and logic state choose, the walk between two nodes, brightness with the pulse of the
// selected, the mark outline, the player colour ring, shadow, body and head palettes, the
// effects of a house entry, and the bars and bubbles above a person.
#pragma once

#include "base/raster/Palette.h"
#include "engine/graphics/LandscapeGraphics.h"

#include <cstdint>

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Logic
{
struct CMapMoveable;
class CMapPos;
} // namespace NJ7Logic

namespace NJ7Engine
{

class CMapView;
struct SCreatureDisplayHead;

// Libraries of the bubbles above a person.
constexpr const char* kBubbleLibrary = "data\\engine2d\\bin\\bobs\\ls_gui_bubbles.bmd";

// One effect of a house-entry animation: a sprite of the house's body library (kind 3) or a
// landscape animation (kind 4), at an offset from the creature's node.
struct SCreatureEffect
{
    int kind;
    int value;
    int x, y;
};

struct SCreatureEffectList
{
    static constexpr int kCapacity = 5;
    int count = 0;
    SCreatureEffect entries[kCapacity] = {};
    void Add(const SCreatureEffect& effect)
    {
        if (count < kCapacity)
            entries[count++] = effect;
    }
};

// What the logic says a creature is doing, as the frame choice reads it.
struct SCreatureAction
{
    int tribe = 0;
    int job = 0;
    int good = 0;
    bool running = false;
    int atomicAction = 0;
    uint32_t time = 0;
    int length = 0;
    int count = 0;
};

// Everything one creature sprite is drawn with.
struct SCreatureSprite
{
    SCreatureAction action;
    Grundbau::CPalette* bodyPalette = nullptr;
    Grundbau::CPalette* headPalette = nullptr;
    int brightness = 128; // 0..256, 128 leaves colours unchanged
    int mark = 0;
    int player = 20;
    bool inside = false;
    bool forced = false;
    bool translucent = false;
    bool hasRing = false;
    Grundbau::CColor ring;
};

// The pulse of a selected creature at a millisecond time: 64..192 and back in 1024 ms.
int SelectedCreatureBrightness(uint32_t milliseconds);

// Sets the display record's body and head sprites for the creature's state; dx, dy the offset a
// composite house animation moves it by; effects (two lists, or null) what such an animation
// shows beside it. With updateWalk clear a creature that walks keeps its last frame.
void ChooseCreatureFrame(const NJ7Logic::CMapMoveable& moveable, SCreatureDisplayHead& record,
                         const SCreatureAction& action, bool inside, const CMapView* view, int& dx, int& dy,
                         SCreatureEffectList* effects);

// The creature's sprites at the screen point of its node; false when nothing was drawn.
bool DrawCreatureSprite(const NJ7Logic::CMapMoveable& moveable, SCreatureDisplayHead& record,
                        const SCreatureSprite& sprite, Grundbau::CBitmap& target, int x, int y, const CMapView* view);

// A map moveable at the screen point (x, y) of its node (view may be null); forced draws people
// inside houses or vehicles and hidden animals too, without bars and without offsets. False when
// nothing was drawn.
bool DrawMapMoveable(int moveable, Grundbau::CBitmap& target, int x, int y, const CMapView* view, bool forced,
                     int viewer);

// The sprite frames drawing the moveable would use, relative to its node's screen point.
void CollectMoveableFrames(int moveable, const CMapView* view, SBobFrameList& frames, int viewer);

// Where a stepping moveable stands between its node and the next, relative to its node's screen
// point, with the view's node shade there; no offset and shade 128 without a view.
void InterpolateMoveable(const NJ7Logic::CMapMoveable& moveable, const CMapView* view, int& dx, int& dy, int& shade);

} // namespace NJ7Engine

namespace NJ7Engine
{
// The map moveables on one node in the main pass: people outside houses and vehicles counted for
// their sounds; up to one or more than 20 drawn in the node's order, otherwise sorted by the
// screen position of their first frame so that the nearer stand before the farther.
void DrawNodeMoveables(CMapView& view, const NJ7Logic::CMapPos& node, Grundbau::CBitmap& target, int x, int y);
} // namespace NJ7Engine
