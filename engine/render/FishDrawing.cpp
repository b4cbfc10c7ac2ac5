/*
 * Draws the fish swarms near the visible nodes, each fish following a sum of sine curves around
 * its swarm's node. Positions are computed afresh from the swarm's index, coordinates and amount
 * and the game tick, so nothing is stored between frames. For each swarm the wobbling centre comes
 * first, because the node nearest to it decides the shade and whether the fish are hidden. Then
 * the fish are drawn, and last the node marker with the amount.
 */
#include "engine/render/FishDrawing.h"

#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/view/MapView.h"
#include "logic/core/GameState.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/static/TextTables.h"

#include <cmath>

namespace NJ7Engine
{

namespace
{
// The curves' constants, from this value of pi.
constexpr double kPi = 3.1415926535;
// Dividing pi by a number makes that number a half period: sin(k1 * s) repeats every 646 units of
// s. k4 and k5 are instead large factors, about 3461 and 2288, which scatter the phases of
// neighbouring fish.
const double k0 = kPi * (1.0 / 1578);
const double k1 = kPi * (1.0 / 323);
const double k2 = kPi * (1.0 / 1179);
const double k3 = kPi * (1.0 / 163);
const double k4 = 10874 / kPi;
const double k5 = 7189 / kPi;
constexpr uint32_t kViewSwarmLabels = 0x10000;

// Horizontal offset from the node at path position s, at most 110 pixels either way: a slow swing
// of 20 and a faster one of 90.
double PathX(double s)
{
    const double u = 0.2 * s + 0.01 * s;
    return 20 * std::sin(k0 * u) + 90 * std::sin((s + 8) * k1);
}

// Vertical counterpart of PathX, at most 100 pixels either way.
double PathY(double s)
{
    const double u = 0.2 * s + 0.01 * s;
    return 60 * std::sin(0.1 * s * k1) + 20 * std::sin(k2 * u) + 20 * std::sin((s + 10) * k3);
}

// The wobbling centre of a swarm: each sine term truncated on its own.
void SwarmCentre(double s, int& x, int& y)
{
    const double u = 0.2 * s + 0.01 * s;
    // Truncating per term can differ from truncating the sum: 12.7 and 5.6 give 17 here, not 18.
    x = int(20 * std::sin(k0 * u)) + int(90 * std::sin((s + 8) * k1));
    y = int(60 * std::sin(0.1 * s * k1)) + int(20 * std::sin(k2 * u)) + int(20 * std::sin((s + 10) * k3));
}
} // namespace

// Maps a direction to one of 19 sprites, with the angle counted from the positive dy axis towards
// positive dx. Angle 0 gives 18, a quarter turn 13, a half turn 9, and just under a full turn 0. A
// zero vector counts as pointing to negative dx and gives 4.
int FishDirectionSprite(double dx, double dy)
{
    double angle;
    // atan covers only half a circle, so the branch for negative dy adds pi. Near zero dy the
    // division is avoided altogether.
    if (dy > 0.000001)
        angle = std::atan(dx / dy);
    else if (dy < -0.000001)
        angle = std::atan(dx / dy) + kPi;
    else
        angle = dx > 0 ? kPi / 2 : -kPi / 2;
    while (angle < 0)
        angle += 2 * kPi;
    while (angle >= 2 * kPi)
        angle -= 2 * kPi;
    const int bob = int(18 - angle * 2.86);
    return bob < 0 ? 0 : bob > 18 ? 18 : bob;
}

void DrawFishSwarms(const CMapView& view, Grundbau::CBitmap& target)
{
    const NJ7Logic::CFishSwarmManager* swarms = NJ7Logic::CFishSwarmManager::GetInstance();
    const CBobLibraryRegistry* registry = CBobLibraryRegistry::GetInstance();
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    // Only these two are indispensable: without the fish library or a palette the fish are left
    // out, but labels and markers are still drawn.
    if (!swarms || !NJ7Logic::g_LogicMapData.nodes)
        return;
    const Grundbau::CBobManager* fishes = registry ? registry->GetFishLibrary() : nullptr;
    const SGfxPalette256* record = palettes ? palettes->GetPalette256(palettes->GetFishesIndex()) : nullptr;
    const NJ7Logic::CMapRect& visible = view.GetVisibleNodes().rect;
    const double t = double(NJ7Logic::g_GameState.identity.clock.tick);
    const uint32_t flags = view.GetDisplayFlags();
    const int watched = view.GetWatchedPlayer();
    Grundbau::CFont* font = view.GetLabelFont();
    const NJ7Logic::SFishSwarmTable& table = swarms->GetTable();
    NJ7Logic::CFishSwarmIterator it;
    for (int i = it.Start(true); i >= 0; i = it.Next())
    {
        const NJ7Logic::SFishSwarm& swarm = table.swarms[i];
        const NJ7Logic::CMapPos node(swarm.x, swarm.y);
        // The visible rows widened by three upward: fish swim above their node.
        if (swarm.x < visible.x || swarm.x >= visible.x + visible.width || swarm.y < visible.y - 3 ||
            swarm.y >= visible.y + visible.height)
            continue;
        const int n = swarm.amount;
        const int shift = i % 32;
        // Spreads the swarms along the curves by index and place: swarm 3 at (10, 20) starts at 80
        // + 160 = 240. The remainder keeps the shift below 32, and shifting as unsigned lets high
        // bits drop off without signed overflow.
        const double base =
            double(int32_t(uint32_t(int32_t(swarm.x)) << shift)) + double(int32_t(uint32_t(int32_t(swarm.y)) << shift));
        const Grundbau::CPoint p = view.NodeToScreen(node, false);
        int cx, cy;
        // Half the amount picks the middle of the swarm, since fish j sits at base + j + t.
        SwarmCentre(base + n * 0.5 + t, cx, cy);
        const Grundbau::CPoint q(p.x + cx, p.y + cy);
        // The white point is a hex ring of radius 0; only its text needs the label font. The node
        // marker drawn last covers the ring with its inner circle.
        if (flags & kViewSwarmLabels)
            view.DrawHexRingInto(target, node, 0, Grundbau::CColor(255, 255, 255));
        if ((flags & kViewSwarmLabels) && font)
            Grundbau::PrintTextColored(target, *font, Grundbau::CColor(255, 255, 255), q.x, q.y, "%d", n);
        NJ7Logic::CMapPos nearest;
        // A centre that has wandered off the map or onto its border ends this swarm here, before
        // its fish and marker.
        if (!view.FindNearestNode(view.ScreenToMapPixel(q, false), nearest) || !nearest.IsInNodeGrid() ||
            nearest.IsOnMapBorder())
            continue;
        // Hides fish only for a watched player from 0 to 15; any other value shows them
        // everywhere.
        const bool hidden = (flags & kViewExploredOnly) && watched >= 0 && watched < 16 &&
                            !NJ7Logic::CLogicMap::IsExplored(watched, nearest);
        // Without a preshaded "fishes" record the fish take the base palette.
        Grundbau::CPalette* palette = record && record->HasShades()
                                          ? record->GetShadePalette(view.GetNodeMarkLevel(nearest))
                                          : Grundbau::GB_GetDefaultPalette();
        if (!hidden && fishes && palette)
            for (int j = 0; j < n; ++j)
            {
                // a and b shift each fish by up to 30 pixels per axis. The inner sines change very
                // slowly with the tick, but the large factors turn that into a visible drift.
                const double a = std::sin((n - j + std::sin(t * kPi * 0.000002)) * k4 + 1);
                const double b = std::sin((n - j + std::sin(t * kPi * 0.0000001)) * k5);
                // Apart from that shift the fish swim in file: at tick 100 fish 4 is where fish 0
                // will be at tick 104.
                const double s = base + j + t;
                const double hx = p.x + PathX(s) + 30 * a, hy = p.y + PathY(s) + 30 * b;
                // The same curve five units earlier, with the same shift, so the difference passed
                // on depends on the path alone and points backwards from the fish.
                const double tx = p.x + PathX(s - 5) + 30 * a, ty = p.y + PathY(s - 5) + 30 * b;
                fishes->PrintBob_Alpha(FishDirectionSprite(tx - hx, ty - hy), target, int(hx), int(hy), palette);
            }
        if (font)
        {
            // Marker and text stay at the swarm's own node and do not follow the wobbling centre.
            view.DrawNodeMarkerInto(target, node, Grundbau::CColor(100, 100, 255), Grundbau::CColor(0, 0, 0), 5, false);
            const char* word = NJ7Logic::GetTextString(11, 11);
            Grundbau::PrintTextColored(target, *font, Grundbau::CColor(255, 255, 255), p.x, p.y, "%d %s", n,
                                       word ? word : "");
        }
    }
}

} // namespace NJ7Engine
