// Drawing of houses: the body of the house's size lit through its palette's shade palettes, the
// construction layers revealed by the build progress, the effect and landscape overlays of a
// finished house, its door, the ruin of a demolished one with its smoke, holy fire, the fire
// points of a damaged house and the flags of its households or workers.
#pragma once

#include "engine/graphics/LandscapeGraphics.h"

namespace Grundbau
{
class CBitmap;
class CBobManager;
} // namespace Grundbau

namespace NJ7Engine
{

class CMapView;

// A house at the screen point (x, y) of its position; brightness on the renderer's scale.
void DrawHouse(int house, Grundbau::CBitmap& target, int x, int y, int brightness, const CMapView& view);
// Nothing without a library or when the palette has no shade palettes (or is not in the table).
void DrawHouseBob(const Grundbau::CBobManager* library, int bob, int palette, int brightness, Grundbau::CBitmap& target,
                  int x, int y);
// The editor's preview of a record's size: its shadow when asked, then the body at brightness 256.
void DrawHouseGfxPreview(int record, int size, Grundbau::CBitmap& target, int x, int y, int palette, bool shadow);
// The body at (0, 0) and the current frame of every shown overlay at its offset.
void CollectHouseFrames(int house, SBobFrameList& list);
// Moves the house's burning fire points one step towards what its lost hit points call for.
void UpdateBurningSpots(int house);

// The flags a house shows: landscapes at offsets from its position's screen point.
struct SHouseFlag
{
    int landscape;
    int x, y;
};
struct SHouseFlagList
{
    static constexpr int kCapacity = 30;
    int count = 0;
    SHouseFlag flags[kCapacity] = {};
    void Add(int landscape, int x, int y);
};
void CollectHouseFlags(int house, SHouseFlagList& list);

} // namespace NJ7Engine
