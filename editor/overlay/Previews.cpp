/*
 * Renders the button pictures into bitmaps the caller owns, clearing each to its background first,
 * so a missing record leaves a plain button. Ground textures go through the triangle rasterizer,
 * while landscapes and houses are measured from their sprite rectangles before drawing. What fits
 * is drawn directly; what does not is drawn whole into a temporary bitmap and shrunk.
 * DrawHouseGfxPreview is the part shared with the map overlay and clears nothing, because it draws
 * over an existing picture.
 */
#include "editor/overlay/Previews.h"

#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "editor/operations/TerrainOperations.h"
#include "editor/tables/RandomGroupTables.h"
#include "engine/access/EngineAccess.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/render/HouseDrawing.h"
#include "engine/render/LandscapeDrawing.h"
#include "engine/render/TriangleRasterizer.h"

#include <algorithm>

namespace NJ7Editor
{

namespace
{

// Selected wins over hovered when both are set.
void l_ClearBackground(Grundbau::CBitmap& bitmap, bool selected, bool hovered)
{
    if (selected)
        bitmap.ClearRGB(Grundbau::CColor(80, 80, 80));
    else if (hovered)
        bitmap.ClearRGB(Grundbau::CColor(120, 120, 120));
    else
        bitmap.ClearRGB(Grundbau::CColor(0, 0, 0));
}

// Nothing selected: a small circle.
void l_DrawNone(Grundbau::CBitmap& bitmap) { bitmap.DrawCircle(20, 20, 10, 0); }

} // namespace

// Fills each line greedily: a word joins the line while the joined text still fits, otherwise the
// line is closed and the word opens the next. If "old oak" fits but "old oak tree" does not, the
// result is "old oak", a line break and "tree", with lines at 2.
std::string BreakPreviewLabel(const Grundbau::CFont& font, const std::string& text, int width, int& lines)
{
    std::string result, line;
    lines = 1;
    size_t at = 0;
    // The comparison includes the end position, so an empty text makes one harmless pass. After
    // the last word, at becomes size + 1 and the loop ends.
    while (at <= text.size())
    {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + ' ' + word;
        // An empty line takes its word without measuring, which is why an overlong word gets a
        // line of its own instead of an empty line before it.
        if (!line.empty() && font.GetTextWidth(longer.c_str()) > width)
        {
            result += line + '\n';
            ++lines;
            line = word;
        }
        else
            line = longer;
        at = end + 1;
    }
    return result + line;
}

void DrawPatternPreview(Grundbau::CBitmap& bitmap, int pattern, int slot, bool selected, bool hovered)
{
    l_ClearBackground(bitmap, selected, hovered);
    if (slot == -1)
    {
        l_DrawNone(bitmap);
        return;
    }
    const NJ7Engine::SGfxPattern* record = NJ7Engine::GetPatternGfxRecord(pattern);
    const NJ7Engine::CPatternTextureList* textures = NJ7Engine::CPatternTextureList::GetInstance();
    // The texture number comes from the pattern record and indexes both the bitmap and the palette
    // list, so it is checked against the count first.
    if (!record || !textures || record->mapping.texture < 0 || record->mapping.texture >= textures->GetCount())
        return;
    const Grundbau::CBitmap* texture = textures->GetBitmaps()[record->mapping.texture];
    // The rasterizer receives a bare pixel pointer with neither size nor pitch, so the layout has
    // to be settled here: 8-bit pixels, rows of exactly 256 bytes and at least 256 rows. An 8-bit
    // target is refused as well.
    if (!texture || texture->GetType() != Grundbau::GB_PIXEL_8 || texture->GetWidth() != 256 ||
        texture->GetHeight() < 256 || texture->GetPitch() != 256 || bitmap.GetType() == Grundbau::GB_PIXEL_8)
        return;
    NJ7Engine::CTriangleRasterizer rasterizer;
    rasterizer.target = &bitmap;
    rasterizer.texture = texture->GetPixels();
    rasterizer.palette = textures->GetPalettes()[record->mapping.texture];
    // Apex at the top centre, base along the bottom of a 60 by 60 square. Corner i takes the pair
    // coordsA[2i], coordsA[2i + 1], so corner 2 reads entries 4 and 5.
    const int corners[3][2] = {{30, 0}, {60, 60}, {0, 60}};
    for (int i = 0; i < 3; ++i)
    {
        rasterizer.vertices[i].x = corners[i][0];
        rasterizer.vertices[i].y = corners[i][1];
        rasterizer.vertices[i].u = record->mapping.coordsA[2 * i];
        rasterizer.vertices[i].v = record->mapping.coordsA[2 * i + 1];
        rasterizer.vertices[i].shade = 128;
    }
    rasterizer.DrawTriangle();
}

void DrawLandscapePreview(Grundbau::CBitmap& bitmap, int landscape, int amount, bool selected)
{
    l_ClearBackground(bitmap, selected, false);
    if (landscape == -1)
    {
        l_DrawNone(bitmap);
        return;
    }
    const NJ7Engine::CLandscapeGraphics* landscapes = NJ7Engine::CLandscapeGraphics::GetInstance();
    const NJ7Engine::SGfxLandscape* record = landscapes ? landscapes->GetLandscape(landscape) : nullptr;
    if (!record)
        return;
    const unsigned value = unsigned(amount);
    NJ7Engine::SBobFrameList frames;
    // With no frames there is nothing to measure, so the landscape is drawn at a fixed spot
    // instead of being centred.
    if (NJ7Engine::CollectLandscapeFrame(*record, value, 0, frames) <= 0 || frames.count == 0)
    {
        NJ7Engine::DrawLandscapeByIndex(landscape, value, bitmap, 20, 20, 0, 256, -1, false);
        return;
    }
    // The limits start inside out, so the first measured frame replaces all four. If no frame
    // yields a rectangle they stay that way, and the test after the loop leaves the button empty.
    int minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
    for (int i = 0; i < frames.count; ++i)
    {
        Grundbau::CRect rect;
        if (!frames.frames[i].library->GetBobRect(frames.frames[i].bob, rect))
            continue;
        minX = std::min(minX, rect.x + frames.frames[i].x);
        minY = std::min(minY, rect.y + frames.frames[i].y);
        maxX = std::max(maxX, rect.x + frames.frames[i].x + rect.width - 1);
        maxY = std::max(maxY, rect.y + frames.frames[i].y + rect.height - 1);
    }
    if (minX > maxX || minY > maxY)
        return;
    const int w = maxX - minX, h = maxY - minY;
    if (w <= bitmap.GetWidth() && h <= bitmap.GetHeight())
    {
        // Centres the box and takes out its offset from the hot spot. On a button 60 wide, a box
        // from -10 to 30 has w = 40, so the hot spot goes to 10 + 10 = 20 and the left edge lands
        // at 10.
        NJ7Engine::DrawLandscapeByIndex(landscape, value, bitmap, (bitmap.GetWidth() - w) / 2 - minX,
                                        (bitmap.GetHeight() - h) / 2 - minY, 0, 256, -1, false);
        return;
    }
    // Too large for the button: drawn whole into a picture of its own, then shrunk onto it.
    Grundbau::CBitmap whole(std::max(w, 1), std::max(h, 1), bitmap.GetType());
    // Needs the same background as the button, since the shrunk picture brings its own along.
    // Drawing at -minX, -minY then puts the box's top left corner at 0, 0.
    l_ClearBackground(whole, selected, false);
    NJ7Engine::DrawLandscapeByIndex(landscape, value, whole, -minX, -minY, 0, 256, -1, false);
    whole.StretchTo(bitmap);
}

// Checks the record and its body sprites before handing over. The NJ7Engine qualifier on the
// drawing call is needed: without it the function would call itself.
bool DrawHouseGfxPreview(int houseGfx, int level, Grundbau::CBitmap& target, int x, int y, int palette, bool shadow)
{
    NJ7Engine::SHouseGfxParts parts{};
    if (houseGfx < 0 || !NJ7Engine::GetHouseGfxParts(houseGfx, level, parts) || !parts.bodyLibrary)
        return false;
    // The engine draws the body through the shade palettes of the palette, at full light.
    NJ7Engine::DrawHouseGfxPreview(houseGfx, level, target, x, y, palette, shadow);
    return true;
}

void DrawHousePreview(Grundbau::CBitmap& bitmap, int houseGfx, int level, bool selected)
{
    l_ClearBackground(bitmap, selected, false);
    NJ7Engine::SHouseGfxParts parts{};
    Grundbau::CRect rect;
    // The rectangle covers the body alone, which is why both draws below leave out the shadow.
    // Empty sizes are refused before they could reach the temporary bitmap.
    if (houseGfx < 0 || !NJ7Engine::GetHouseGfxParts(houseGfx, level, parts) || !parts.bodyLibrary ||
        !parts.bodyLibrary->GetBobRect(parts.bodyBob, rect) || rect.width <= 0 || rect.height <= 0)
        return;
    if (rect.width <= bitmap.GetWidth() && rect.height <= bitmap.GetHeight())
    {
        // At the foot of the button, as a house stands on its door node.
        DrawHouseGfxPreview(houseGfx, level, bitmap, bitmap.GetWidth() / 2, bitmap.GetHeight() - 30, -1, false);
        return;
    }
    // Too large for the button: drawn whole into a picture of its own, then shrunk onto it.
    Grundbau::CBitmap whole(rect.width, rect.height, bitmap.GetType());
    l_ClearBackground(whole, selected, false);
    // The rectangle is relative to the hot spot: one starting at -40, -70 puts the hot spot at 40,
    // 70, so the body begins at 0, 0.
    DrawHouseGfxPreview(houseGfx, level, whole, -rect.x, -rect.y, -1, false);
    whole.StretchTo(bitmap);
}

} // namespace NJ7Editor
