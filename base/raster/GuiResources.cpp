/*
 * Loads the GUI's fonts, palettes and window sprites into globals and draws window frames out of
 * them. Static tables pair the address of each font or palette global with its path, and the
 * constructor and destructor walk them in opposite directions. The constructor nulls the globals,
 * then loads the fonts, the font palettes, the sprite library of the language and the frame
 * palettes. DrawGuiWindowFrame works from the globals alone: edges are tiled inside a view of the
 * rectangle, corners are blended into the outermost bitmap.
 */
#include "base/raster/GuiResources.h"

#include "base/core/Rect.h"
#include "base/core/Storable.h"
#include "base/files/File.h"
#include "base/files/GameOptions.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "base/raster/Palette.h"
#include "base/raster/Picture.h"

#include <cstdio>
#include <iterator>

using namespace Grundbau;

CFont* g_pGuiFontSmall = nullptr;
CFont* g_pGuiFontMedium = nullptr;
CFont* g_pGuiFontLarge = nullptr;
CFont* g_pGuiFontDebug = nullptr;
CPalette* g_pGuiPalFontWhite = nullptr;
CPalette* g_pGuiPalFontDimmed = nullptr;
CPalette* g_pGuiPalFontRed = nullptr;
CPalette* g_pGuiPalFontDark = nullptr;
CBobManager* g_pGuiWindowBobs = nullptr;
CPalette* g_pGuiPalFrame = nullptr;
CPalette* g_pGuiPalBackground = nullptr;
CPalette* g_pGuiPalPapyrus = nullptr;
CPalette* g_pGuiPalBarHitpoints = nullptr;
CPalette* g_pGuiPalBarStandard = nullptr;
CPalette* g_pGuiPalBarDisabled = nullptr;
CPalette* g_pGuiPalIconsLeft = nullptr;
CPalette* g_pGuiPalContext = nullptr;

CGuiResources* CGuiResources::s_instance = nullptr;

namespace
{

// The palettes in the order of loading (after the four fonts and their palettes come the window
// sprites, then these).
struct SPaletteFile
{
    // The address of the global, not its value, so the table can be constant while loading and
    // freeing change the pointer behind it.
    CPalette** target;
    const char* path;
};
const SPaletteFile kFontPalettes[] = {
    {&g_pGuiPalFontWhite, "data\\gui\\palettes\\font_white.pcx"},
    {&g_pGuiPalFontDimmed, "data\\gui\\palettes\\font_dimmed.pcx"},
    {&g_pGuiPalFontRed, "data\\gui\\palettes\\font_red.pcx"},
    {&g_pGuiPalFontDark, "data\\gui\\palettes\\font_dark.pcx"},
};
const SPaletteFile kFramePalettes[] = {
    {&g_pGuiPalFrame, "data\\gui\\palettes\\frame.pcx"},
    {&g_pGuiPalBackground, "data\\gui\\palettes\\bg_normal.pcx"},
    {&g_pGuiPalPapyrus, "data\\gui\\palettes\\papyrus.pcx"},
    {&g_pGuiPalBarHitpoints, "data\\gui\\palettes\\bar_hitpoints.pcx"},
    {&g_pGuiPalBarStandard, "data\\gui\\palettes\\bar_standart.pcx"},
    {&g_pGuiPalBarDisabled, "data\\gui\\palettes\\bar_disabled.pcx"},
    {&g_pGuiPalIconsLeft, "data\\gui\\palettes\\IconsLeft.pcx"},
    {&g_pGuiPalContext, "data\\gui\\palettes\\Context.pcx"},
};
struct SFontFile
{
    CFont** target;
    const char* path;
};
const SFontFile kFonts[] = {
    {&g_pGuiFontSmall, "data\\gui\\fonts\\font08.fnt"},
    {&g_pGuiFontMedium, "data\\gui\\fonts\\font10.fnt"},
    {&g_pGuiFontLarge, "data\\gui\\fonts\\font12.fnt"},
    {&g_pGuiFontDebug, "data\\gui\\fonts\\fontdebug.fnt"},
};

const char kWindowSpriteFormat[] = "data\\gui\\lang\\%s\\bobs\\ls_gui_window.bmd";

// The caller owns the returned object. The class id has to be the one that belongs to T.
template <class T>
T* l_LoadStored(const char* path, uint32_t classId)
{
    CFile file(path, true); // a missing file is the file layer's fatal report
    T* object = GB_Storable_LoadAs<T>(file, classId);
    file.Close();
    return object;
}

// Sprite numbers of a frame style: top, left, bottom, right edges; top-left, top-right,
// bottom-right, bottom-left corners.
struct SFrameSprites
{
    int edges[4];
    int corners[4];
};
// Style 5 differs from the default only in its corners; any number other than 1 and 5 gets the
// default set, so an unknown style still draws a frame.
SFrameSprites l_FrameSprites(int style)
{
    if (style == 1)
        return {{5, 6, 7, 8}, {0, 1, 2, 3}};
    if (style == 5)
        return {{13, 14, 15, 16}, {21, 22, 23, 24}};
    return {{13, 14, 15, 16}, {9, 10, 11, 12}};
}

} // namespace

void CGuiResources::ResolveWindowSpritePath(const char* languageCode, char (&out)[260])
{
    const char* candidates[] = {languageCode, "eng", "ger"};
    for (const char* code : candidates)
    {
        // A null or empty code falls through to "eng".
        if (!code || !*code)
            continue;
        // The path is written before the check, which is why out still holds the "ger" path when
        // no file exists and the load that follows reports that one.
        std::snprintf(out, sizeof out, kWindowSpriteFormat, code);
        if (GB_File_Exists(out))
            return;
    }
}

// One set may live at a time: the globals are overwritten here without being freed, and the
// destructor deletes whatever they then point to.
CGuiResources::CGuiResources(const char* languageCode)
{
    s_instance = this;
    // All targets are nulled before the first load, so DrawGuiWindowFrame and
    // InvalidatePaletteTables, which test for null, find no stale pointer while loading is under
    // way.
    for (const SFontFile& f : kFonts)
        *f.target = nullptr;
    for (const SPaletteFile& p : kFontPalettes)
        *p.target = nullptr;
    for (const SPaletteFile& p : kFramePalettes)
        *p.target = nullptr;
    g_pGuiWindowBobs = nullptr;

    for (const SFontFile& f : kFonts)
        *f.target = l_LoadStored<CFont>(f.path, GB_CLASS_FONT);
    for (const SPaletteFile& p : kFontPalettes)
        *p.target = GB_Picture_LoadPalette(p.path);
    // This has to wait until both tables are loaded. The four fonts share the white palette
    // without owning it; ~CFont deletes only its glyph library.
    for (const SFontFile& f : kFonts)
        (*f.target)->SetPalette(g_pGuiPalFontWhite);

    // The spacing is added to every character advance (width + x + spacing + 1): a medium glyph 6
    // wide at x 0 advances 6 instead of 7, and 5 with the option below. The debug font keeps 0.
    g_pGuiFontMedium->SetExtraSpacing(-1);
    const CGameOptions* options = CGameOptions::GetInstance();
    if (options && options->Exists("font_space_small"))
    {
        g_pGuiFontSmall->SetExtraSpacing(-1);
        g_pGuiFontMedium->SetExtraSpacing(-2);
        g_pGuiFontLarge->SetExtraSpacing(-2);
    }

    char spritePath[260] = {};
    ResolveWindowSpritePath(languageCode, spritePath);
    g_pGuiWindowBobs = l_LoadStored<CBobManager>(spritePath, GB_CLASS_BOBMANAGER);

    for (const SPaletteFile& p : kFramePalettes)
        *p.target = GB_Picture_LoadPalette(p.path);
}

CGuiResources::~CGuiResources()
{
    InvalidatePaletteTables();
    // The index is signed so that the countdown can end at -1; an unsigned one would wrap around
    // and the loop would not stop.
    for (int i = static_cast<int>(std::size(kFramePalettes)) - 1; i >= 0; --i)
    {
        delete *kFramePalettes[i].target;
        *kFramePalettes[i].target = nullptr;
    }
    delete g_pGuiWindowBobs;
    g_pGuiWindowBobs = nullptr;
    // The palettes may go before the fonts that point to them, because ~CFont does not touch its
    // palette.
    for (int i = static_cast<int>(std::size(kFontPalettes)) - 1; i >= 0; --i)
    {
        delete *kFontPalettes[i].target;
        *kFontPalettes[i].target = nullptr;
    }
    for (int i = static_cast<int>(std::size(kFonts)) - 1; i >= 0; --i)
    {
        delete *kFonts[i].target;
        *kFonts[i].target = nullptr;
    }
    // A set constructed later has already replaced the pointer, which must then stay.
    if (s_instance == this)
        s_instance = nullptr;
}

// Call this after the pixel formats change: a palette keeps using a table it has already built.
// Nothing is rebuilt here; the next request for a table does that.
void CGuiResources::InvalidatePaletteTables()
{
    CPalette* palettes[] = {g_pGuiPalFontWhite, g_pGuiPalFontDimmed, g_pGuiPalFontRed, g_pGuiPalFontDark,
                            g_pGuiPalFrame,     g_pGuiPalBackground, g_pGuiPalPapyrus};
    for (CPalette* palette : palettes)
        if (palette)
            palette->InvalidateTables();
}

void DrawGuiWindowFrame(CBitmap& bitmap, const CRect& rect, int style)
{
    if (style == 0 || !g_pGuiWindowBobs)
        return;
    CBobManager& bobs = *g_pGuiWindowBobs;
    const SFrameSprites sprites = l_FrameSprites(style);
    // Drawing through a view clips the edge sprites to the rectangle and lets the positions below
    // count from its corner.
    CBitmap view(&bitmap, rect);
    // A rectangle wholly outside the bitmap makes a view of nothing, placed nowhere: no edges,
    // and no corners (they would land at the bitmap's origin).
    if (!view.GetPixels())
        return;
    // The size comes from the view and not from rect, so the edges and corners follow the area the
    // view really covers.
    const int w = view.GetWidth();
    const int h = view.GetHeight();

    // A missing sprite or one of no size still draws once, instead of stepping forever.
    CRect top, left;
    // With a top sprite 64 wide and a view 200 wide, the loop prints at 0, 64, 128 and 192, the
    // last one cut off by the view. The bottom edge uses the same step, so its sprite should be as
    // wide as the top one. Without a usable sprite the step is the whole width, which gives one
    // pass.
    const int stepX = bobs.GetBobRect(sprites.edges[0], top) && top.width > 0 ? top.width : w;
    int x = 0;
    do
    {
        bobs.PrintBob(sprites.edges[0], view, x, 0, g_pGuiPalBackground);
        bobs.PrintBob(sprites.edges[2], view, x, h - 2, g_pGuiPalBackground);
        x += stepX;
    } while (x < w && stepX > 0);

    // The same tiling downwards: the left sprite's height sets the step for the right edge too.
    const int stepY = bobs.GetBobRect(sprites.edges[1], left) && left.height > 0 ? left.height : h;
    int y = 0;
    do
    {
        bobs.PrintBob(sprites.edges[1], view, 0, y, g_pGuiPalBackground);
        bobs.PrintBob(sprites.edges[3], view, w - 2, y, g_pGuiPalBackground);
        y += stepY;
    } while (y < h && stepY > 0);

    // Corners go into the outermost bitmap at the view's absolute place, so that they may reach
    // beyond the panel.
    int ax = 0, ay = 0;
    CBitmap* outer = &view;
    // Adds up the offsets of nested views: a view at (10, 5) inside another at (100, 50) gives
    // (110, 55) in the outermost bitmap.
    while (outer->IsView() && outer->GetParent())
    {
        ax += outer->GetViewX();
        ay += outer->GetViewY();
        outer = outer->GetParent();
    }
    // The corners come after the edges, so where they overlap they are blended on top. The hot
    // spots of the right and bottom ones sit on the last column and row: with ax 110 and w 200 the
    // right corners are placed at x 309.
    bobs.PrintBob_Alpha(sprites.corners[0], *outer, ax, ay, g_pGuiPalFrame);
    bobs.PrintBob_Alpha(sprites.corners[1], *outer, ax + w - 1, ay, g_pGuiPalFrame);
    bobs.PrintBob_Alpha(sprites.corners[2], *outer, ax + w - 1, ay + h - 1, g_pGuiPalFrame);
    bobs.PrintBob_Alpha(sprites.corners[3], *outer, ax, ay + h - 1, g_pGuiPalFrame);
}
