#include "editor/overlay/Previews.h"

#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "engine/access/EngineAccess.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/render/TriangleRasterizer.h"

namespace NJ7Editor
{

namespace
{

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
    if (!record || !textures || record->mapping.texture < 0 || record->mapping.texture >= textures->GetCount())
        return;
    const Grundbau::CBitmap* texture = textures->GetBitmaps()[record->mapping.texture];
    if (!texture || texture->GetType() != Grundbau::GB_PIXEL_8 || texture->GetWidth() != 256 ||
        texture->GetHeight() < 256 || texture->GetPitch() != 256 || bitmap.GetType() == Grundbau::GB_PIXEL_8)
        return;
    NJ7Engine::CTriangleRasterizer rasterizer;
    rasterizer.target = &bitmap;
    rasterizer.texture = texture->GetPixels();
    rasterizer.palette = textures->GetPalettes()[record->mapping.texture];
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

// The landscape's sprite frames need the engine's sprite drawing, which the editor does not have
// yet: the preview shows its background only.
void DrawLandscapePreview(Grundbau::CBitmap& bitmap, int landscape, int, bool selected)
{
    l_ClearBackground(bitmap, selected, false);
    if (landscape == -1)
        l_DrawNone(bitmap);
}

bool DrawHouseGfxPreview(int houseGfx, int level, Grundbau::CBitmap& target, int x, int y, int palette, bool shadow)
{
    NJ7Engine::SHouseGfxParts parts{};
    if (houseGfx < 0 || !NJ7Engine::GetHouseGfxParts(houseGfx, level, parts) || !parts.bodyLibrary)
        return false;
    const NJ7Engine::CPaletteGraphics* palettes = NJ7Engine::CPaletteGraphics::GetInstance();
    const int index = palette >= 0 ? palette : parts.firstPalette;
    const NJ7Engine::SGfxPalette256* record = palettes ? palettes->GetPalette256(index) : nullptr;
    if (!record || !record->palette)
        return false;
    if (shadow && parts.shadowLibrary)
        parts.shadowLibrary->PrintBob_Shadow32(parts.bodyBob, target, x, y);
    parts.bodyLibrary->PrintBob(parts.bodyBob, target, x, y, record->palette.get());
    return true;
}

void DrawHousePreview(Grundbau::CBitmap& bitmap, int houseGfx, int level, bool selected)
{
    l_ClearBackground(bitmap, selected, false);
    // At the foot of the button, as a house stands on its door node.
    DrawHouseGfxPreview(houseGfx, level, bitmap, bitmap.GetWidth() / 2, bitmap.GetHeight() - 30, -1, false);
}

} // namespace NJ7Editor
