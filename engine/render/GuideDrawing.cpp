/*
 * Draws a signpost: one arrow per linked guide, turned towards that guide on the screen, around a
 * shared post sprite. DrawGuide checks the guide, turns each link into a sprite and a depth key
 * through AngleOf and GuideArrowSprite, and splits the arrows into those behind the post and those
 * before it. A marked guide gets its outline first, so that the lit sprites printed afterwards by
 * PrintLit cover its inside.
 */
#include "engine/render/GuideDrawing.h"

#include "base/raster/BobManager.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/ObjectPasses.h"
#include "engine/view/MapView.h"
#include "logic/guides/Guide.h"
#include "logic/objects/ObjectLists.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CBobManager;

namespace
{
constexpr double kPi = 3.14159265358979323846;

double Wrapped(double a)
{
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// The angle of an offset measured from the downward axis, 0..2 pi.
double AngleOf(double dx, double dy)
{
    double a;
    // A level offset would divide by zero, so the sign of dx settles it; an offset of (0, 0)
    // counts as pointing right.
    if (std::fabs(dy) <= 0.000001)
        a = dx >= 0 ? kPi / 2 : -kPi / 2;
    else
    {
        a = std::atan(dx / dy);
        // atan covers just the half turn around the downward axis; adding pi moves upward offsets
        // to pi/2..3 pi/2.
        if (dy < 0)
            a += kPi;
    }
    return Wrapped(a);
}

void PrintLit(const CBobManager& library, int bob, CBitmap& target, int x, int y, Grundbau::CPalette* palette,
              int brightness)
{
    if (library.GetBobType(bob) == Grundbau::GB_BOB_SECOND)
        library.PrintBob_AlphaBrightness(bob, target, x, y, palette, brightness);
    else
        library.PrintBob_Brightness(bob, target, x, y, palette, brightness);
}
} // namespace

int GuideArrowSprite(double dx, double dy)
{
    const double a = AngleOf(dx, dy);
    // The added 0.1745 is 10 degrees, half a sector, which centres each sector on its direction.
    // Straight up has a = pi and gives 10 / 20, floored to 0, hence sprite 1; straight down gives
    // 190 / 20, floored to 9, hence sprite 10.
    const int sprite = 1 + int(std::floor(Wrapped(kPi - a + 0.17453293) * 18 / (2 * kPi)));
    // Rounding in Wrapped can yield a full turn, which would otherwise come out as sprite 19.
    return std::clamp(sprite, 1, 18);
}

void DrawGuide(int index, CBitmap& target, int x, int y, int brightness, const CMapView& view)
{
    if (index < 0 || index >= NJ7Logic::CGuideList::kCapacity || !NJ7Logic::CGuideList::GetRecords())
        return;
    const NJ7Logic::CGuide& guide = NJ7Logic::CGuideList::GetRecords()[index];
    CBobManager* library = LoadBobLibrary(kGuideLibrary);
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    if (!guide.used || !library)
        return;
    struct SArrow
    {
        double cosine;
        int sprite;
    };
    std::vector<SArrow> behind, before;
    const Grundbau::CPoint own = view.NodeToMapPixel(guide.position, false);
    const int links = std::clamp(guide.linkCount, 0, NJ7Logic::CGuide::kMaxLinks);
    for (int i = 0; i < links; ++i)
    {
        const int other = guide.links[i].guide;
        if (other < 0 || other >= NJ7Logic::CGuideList::kCapacity)
            continue;
        const NJ7Logic::CGuide& linked = NJ7Logic::CGuideList::GetRecords()[other];
        if (!linked.used)
            continue;
        const Grundbau::CPoint p = view.NodeToMapPixel(linked.position, false);
        const double dx = p.x - own.x, dy = p.y - own.y;
        // The cosine is the depth key: 1 points straight down the screen, -1 straight up, and
        // negative values go behind the post.
        const double cosine = std::cos(AngleOf(dx, dy));
        (cosine < 0 ? behind : before).push_back({cosine, GuideArrowSprite(dx, dy)});
    }
    // A guide the view marks is outlined in the mark's colour: post and arrows as silhouettes one
    // pixel wider, a row above, on and below its place.
    if (const int mark = view.GetGuideMark(index); mark != 0)
    {
        const Grundbau::CColor outline = GetMarkerColor(mark, guide.player);
        for (int row = -1; row <= 1; ++row)
        {
            library->PrintBob_Silhouette(0, target, x, y + row, outline, 1);
            for (const std::vector<SArrow>* arrows : {&behind, &before})
                for (const SArrow& arrow : *arrows)
                    library->PrintBob_Silhouette(arrow.sprite, target, x, y + row, outline, 1);
        }
    }
    // A guide without a player, or whose player has no palette, falls back to a common one. If
    // that fails too, just the outline of a marked guide has been drawn.
    Grundbau::CPalette* palette = guide.player >= 0 && humans ? humans->GetPlayerHumanPalette(guide.player) : nullptr;
    if (!palette && palettes)
        palette = palettes->GetPalette(palettes->FindPalette256("tree01"));
    if (!palette)
        return;
    // Ascending cosine prints the most upward arrow first, so arrows lower on the screen cover
    // those further back.
    auto byCosine = [](const SArrow& a, const SArrow& b) { return a.cosine < b.cosine; };
    std::stable_sort(behind.begin(), behind.end(), byCosine);
    std::stable_sort(before.begin(), before.end(), byCosine);
    for (const SArrow& arrow : behind)
        PrintLit(*library, arrow.sprite, target, x, y, palette, brightness / 2);
    PrintLit(*library, 0, target, x, y, palette, brightness / 2);
    for (const SArrow& arrow : before)
        PrintLit(*library, arrow.sprite, target, x, y, palette, brightness / 2);
}

} // namespace NJ7Engine
