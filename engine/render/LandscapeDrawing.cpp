/*
 * Draws a single landscape object and the wall pieces between nodes. DrawLandscapeByIndex looks
 * the record up and hands it to DrawLandscapeObject, which chooses a bob, prints the shadow and
 * then takes one of several ways: displacement, black silhouette, player palette, shade palette,
 * colour table or plain palette. The detail mode decides whether blending and displacement are
 * used. DrawWallLandscape builds on the same path and fills the gap between neighbouring wall
 * nodes with interpolated pieces.
 */
#include "engine/render/LandscapeDrawing.h"

#include "base/raster/BobManager.h"
#include "engine/core/DetailMode.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/view/MapView.h"
#include "logic/map/LogicMap.h"

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CBobManager;
using Grundbau::CColor;
using Grundbau::CPalette;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
constexpr int kGlowFirst = 73, kGlowLast = 78;

// Without a detail mode object the full effects are allowed; DisplaceAllowed follows the same
// rule.
bool AlphaAllowed()
{
    const CGraphicsDetailMode* mode = CGraphicsDetailMode::GetInstance();
    return !mode || mode->AllowsAlphaBlending();
}

bool DisplaceAllowed()
{
    const CGraphicsDetailMode* mode = CGraphicsDetailMode::GetInstance();
    return !mode || mode->AllowsDisplaceEffects();
}

// A palette's own colours with the brightness blitters where the light is not neutral.
void DrawGeneric(const CBobManager& library, int bob, int type, CBitmap& target, int x, int y, CPalette* palette,
                 int light)
{
    // The brightness blitters take half the light, so 254..258 becomes 127..129 around the neutral
    // 128, and the plain blitters can stand in for them.
    const bool neutral = light >= 254 && light <= 258;
    if (type == Grundbau::GB_BOB_8BIT)
    {
        if (neutral)
            library.PrintBob(bob, target, x, y, palette);
        else
            library.PrintBob_Brightness(bob, target, x, y, palette, light / 2);
    }
    else if (type == Grundbau::GB_BOB_SECOND)
    {
        // With blending switched off the light is not applied to this bob type.
        if (!AlphaAllowed())
            library.PrintBob_NoAlpha(bob, target, x, y, palette);
        else if (neutral)
            library.PrintBob_Alpha(bob, target, x, y, palette);
        else
            library.PrintBob_AlphaBrightness(bob, target, x, y, palette, light / 2);
    }
}

// Through a shade palette: the plain blitters, the lighting is in the palette.
void DrawShaded(const CBobManager& library, int bob, int type, CBitmap& target, int x, int y, CPalette* shade)
{
    if (type == Grundbau::GB_BOB_8BIT)
        library.PrintBob(bob, target, x, y, shade);
    else if (type == Grundbau::GB_BOB_SECOND)
    {
        if (AlphaAllowed())
            library.PrintBob_Alpha(bob, target, x, y, shade);
        else
            library.PrintBob_NoAlpha(bob, target, x, y, shade);
    }
}
} // namespace

// Returns 0 for a record without frame lists, -1 when no bob is chosen and 1 otherwise, even if a
// missing library or palette means that nothing was printed.
int DrawLandscapeObject(const SGfxLandscape& record, unsigned value, CBitmap& target, int x, int y, int phase,
                        int brightness, int player, bool centre)
{
    if (record.frameLists.empty())
        return 0;
    const int bob = ChooseLandscapeBob(record, value, phase, true);
    if (bob < 0)
        return -1;
    CBobManager* library = record.bobLibrary;
    if (centre && library)
    {
        Grundbau::CRect rect;
        if (library->GetBobRect(bob, rect))
        {
            // Moves the bob's middle onto the given point: a rectangle with x = -10 and width 40
            // has its middle at 10, so x shrinks by 10. The shadow below uses the shifted point
            // too.
            x -= rect.x + rect.width / 2;
            y -= rect.y + rect.height / 2;
        }
    }
    // The shadow needs no body library, but an object that the viewer cannot see casts none.
    if (record.shadowLibrary && brightness != 0)
        record.shadowLibrary->PrintBob_Shadow(bob, target, x, y);
    if (!library)
        return 1;
    if (record.userEffect)
    {
        // Such an object shifts the picture under it and has no colours of its own, so it ends
        // here. drawVoidEver keeps the effect even where the detail mode forbids it.
        if (brightness != 0 && (DisplaceAllowed() || record.drawVoidEver))
            library->PrintBob_Displace(bob, target, x, y);
        return 1;
    }
    const int type = library->GetBobType(bob);
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    CPalette* black = palettes ? palettes->GetBlackPalette() : nullptr;
    if (brightness == 0)
    {
        // Not visible to the viewer: a black silhouette.
        if (!black)
            return 1;
        if (type == Grundbau::GB_BOB_8BIT)
            library->PrintBob(bob, target, x, y, black);
        else if (type == Grundbau::GB_BOB_SECOND)
        {
            if (AlphaAllowed())
                library->PrintBob_Alpha(bob, target, x, y, black);
            else
                library->PrintBob_NoAlpha(bob, target, x, y, black);
        }
        return 1;
    }
    // The glow is laid under the object: four faint copies 4 pixels away, then four stronger ones
    // on the diagonals 2 pixels away, so it thins out towards the edge.
    if (record.logicType >= kGlowFirst && record.logicType <= kGlowLast)
    {
        const CColor glow(0, 0, 128);
        const int wide[4][2] = {{-4, 0}, {4, 0}, {0, -4}, {0, 4}};
        const int close[4][2] = {{-2, -2}, {-2, 2}, {2, -2}, {2, 2}};
        for (const auto& d : wide)
            library->PrintBob_ColorOverlay(bob, target, x + d[0], y + d[1], glow, 40);
        for (const auto& d : close)
            library->PrintBob_ColorOverlay(bob, target, x + d[0], y + d[1], glow, 64);
    }
    const int light = LandscapeLight(brightness, record.shadingFactor);
    // With a player given, the record's own palette is ignored. If the player's palette is
    // missing, the black one takes its place.
    if (player != -1)
    {
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        CPalette* own = humans ? humans->GetPlayerHumanPalette(player) : nullptr;
        if (!own)
            own = black;
        if (own)
            DrawGeneric(*library, bob, type, target, x, y, own, light);
        return 1;
    }
    // A palette index from the data is checked: without a palette the lit object is not drawn.
    const SGfxPalette256* palette = palettes ? palettes->GetPalette256(record.palette) : nullptr;
    if (!palette || !palette->palette)
        return 1;
    // Shade palettes come first, then a colour table into another palette's shades; a palette with
    // neither goes through the brightness blitters.
    if (palette->HasShades())
        DrawShaded(*library, bob, type, target, x, y, palette->GetShadePalette(light / 2));
    else if (palette->remap && palette->remapTarget)
    {
        // The colour table serves the 8 bit bobs alone; the other type uses the palette's own
        // colours.
        if (type == Grundbau::GB_BOB_8BIT)
            library->PrintBob_ColorTable(bob, target, x, y, palette->remapTarget->GetShadePalette(light / 2),
                                         palette->remap->GetTable());
        else if (type == Grundbau::GB_BOB_SECOND)
        {
            if (AlphaAllowed())
                library->PrintBob_AlphaBrightness(bob, target, x, y, palette->palette.get(), light / 2);
            else
                library->PrintBob_NoAlpha(bob, target, x, y, palette->palette.get());
        }
    }
    else
        DrawGeneric(*library, bob, type, target, x, y, palette->palette.get(), light);
    return 1;
}

// Returns 0 without drawing when there is no landscape table or no such record, so callers can
// pass an index unchecked.
int DrawLandscapeByIndex(int landscape, unsigned value, CBitmap& target, int x, int y, int phase, int brightness,
                         int player, bool centre)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    const SGfxLandscape* record = landscapes ? landscapes->GetLandscape(landscape) : nullptr;
    return record ? DrawLandscapeObject(*record, value, target, x, y, phase, brightness, player, centre) : 0;
}

namespace
{
// value is written just when the node carries a wall; otherwise the caller's value stays.
bool IsWallNode(const CMapPos& node, int& value)
{
    const NJ7Logic::SLogicMapNode* logic = CLogicMap::GetNodeChecked(node);
    if (!logic || logic->kind != NJ7Logic::NK_Landscape || logic->LandscapeType() != CLandscapeGraphics::kWallLogicType)
        return false;
    value = logic->Valency();
    return true;
}
} // namespace

void DrawWallLandscape(CBitmap& target, int x, int y, int phase, const CMapView& view, const CMapPos& node, int player)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    if (!landscapes)
        return;
    const NJ7Logic::SLogicMapNode* own = CLogicMap::GetNodeChecked(node);
    // A node that is not a landscape counts with value 0.
    const int a = own && own->kind == NJ7Logic::NK_Landscape ? own->Valency() : 0;
    const int light = view.GetSpriteShade(node);
    DrawLandscapeByIndex(landscapes->GetWall(phase), unsigned(a), target, x, y, 0, light, player, false);
    // Counts on with each piece printed, so successive pieces ask for successive wall entries.
    int counter = phase + 1;
    const int directions[3] = {2, 1, 0};
    const Grundbau::CPoint p = view.NodeToMapPixel(node, false);
    for (int direction : directions)
    {
        CMapPos next = node;
        next.Step(direction);
        int b = 0;
        // The grid test comes before the neighbour's node, shade and pixel are looked up.
        if (!next.IsInNodeGrid() || !IsWallNode(next, b))
            continue;
        const int m = view.GetSpriteShade(next);
        const Grundbau::CPoint q = view.NodeToMapPixel(next, false);
        // Two pieces stand at one and two thirds of the way, with value, place and light
        // interpolated alike. Values 30 and 60 give 40 and 50; light 256 towards an unseen
        // neighbour at 0 gives 171 and 86. The neighbour's own piece is not drawn here.
        for (int k = 1; k <= 2; ++k)
        {
            DrawLandscapeByIndex(landscapes->GetWall(counter++), unsigned(a + k * (b - a) / 3), target,
                                 x + k * (q.x - p.x) / 3, y + k * (q.y - p.y) / 3, 0, light + k * (m - light) / 3,
                                 player, false);
        }
    }
}

} // namespace NJ7Engine
