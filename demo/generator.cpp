// Builds the binary half of the demo game root with the base library's own writers.
//
// The readable text files of the root are copied by the build; this program adds what is not
// text: the folders that a fresh game root holds empty, the data archive, the compiled text
// tables, the editor's palette picture, and the pictures, palettes, sprite libraries and fonts
// of the game's user interface. Names on disk differ in case from the references in the data on
// purpose, so that every run exercises the resolver; a few files exist only in the demo data
// archive.
#include "base/core/System.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"

#include "GameRootArgument.h"
#include "editor_data.h"
#include "engine_data.h"
#include "sound_data.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unistd.h>

using namespace Grundbau;

namespace
{

bool g_failed = false;

void Check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "demo generator: cannot write %s\n", what);
        g_failed = true;
    }
}

// An 8-bit bitmap cleared to 0 (the transparent index of every sprite here).
std::unique_ptr<CBitmap> NewCanvas(int width, int height)
{
    auto bitmap = std::make_unique<CBitmap>(width, height, GB_PIXEL_8);
    bitmap->Clear(0);
    return bitmap;
}

// ---------------------------------------------------------------------------------------------
// Fonts: our own 5 x 7 glyphs. Each glyph is seven rows of five bits, the leftmost pixel in bit 4.

struct SGlyph
{
    unsigned char ch;
    uint8_t rows[7];
};

const SGlyph kGlyphs[] = {
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'"', {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'\'', {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00}},
    {';', {0x00, 0x00, 0x04, 0x00, 0x04, 0x04, 0x08}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'@', {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}},
    {'\\', {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}},
    {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
    {'^', {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'`', {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'{', {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02}},
    {'|', {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'}', {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08}},
    {'~', {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}},
    // The umlauts and sharp s of the German status texts (Windows-1252).
    {0xC4, {0x0A, 0x00, 0x0E, 0x11, 0x1F, 0x11, 0x11}},
    {0xD6, {0x0A, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {0xDC, {0x0A, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {0xDF, {0x0C, 0x12, 0x12, 0x1C, 0x12, 0x12, 0x1C}},
    {0xE4, {0x0A, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {0xF6, {0x0A, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {0xFC, {0x0A, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
};

const SGlyph* FindGlyph(int ch)
{
    for (const SGlyph& g : kGlyphs)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

// Glyph pixels are 255 (full coverage, white through the font palettes); a drop shadow to the
// lower right has index 1 (black through the palettes, nearly no coverage in one colour).
constexpr uint8_t kInk = 255;
constexpr uint8_t kShadow = 1;

struct SFontStyle
{
    const char* path;
    int lineHeight;
    int scaleX, scaleY; // pixels per glyph pixel
    bool bold;          // every pixel also one to the right
    bool shadow;
};

CFont* BuildFont(const SFontStyle& style)
{
    CBobEncoder encoder(0);
    for (int ch = 32; ch < 256; ++ch)
    {
        const SGlyph* glyph = FindGlyph(ch);
        if (!glyph)
        {
            encoder.AddNone();
            continue;
        }
        const int w = 5 * style.scaleX + 2, h = 7 * style.scaleY + 1;
        auto canvas = NewCanvas(w, h);
        // The shadow first, shifted by one pixel; the ink covers it where they meet.
        for (int pass = 0; pass < 2; ++pass)
        {
            if (pass == 0 && !style.shadow)
                continue;
            const int shift = pass == 0 ? 1 : 0;
            const uint8_t value = pass == 0 ? kShadow : kInk;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                {
                    if (!(glyph->rows[row] & (0x10 >> col)))
                        continue;
                    for (int sy = 0; sy < style.scaleY; ++sy)
                        for (int sx = 0; sx < style.scaleX + (style.bold ? 1 : 0); ++sx)
                        {
                            canvas->SetPixel(col * style.scaleX + sx + shift, row * style.scaleY + sy + shift, value);
                        }
                }
        }
        // The hot spot is the top-left corner of the character cell: the pen.
        encoder.AddSprite(*canvas, 0, 0, 0);
    }
    CBobManager* glyphs = encoder.Finish();
    return glyphs ? new CFont(0, style.lineHeight, glyphs) : nullptr;
}

void WriteFont(const SFontStyle& style)
{
    std::unique_ptr<CFont> font(BuildFont(style));
    Check(font && font->Storable_SaveToFile(style.path, false), style.path);
}

// ---------------------------------------------------------------------------------------------
// Palettes: 256-colour ramps, stored as PCX pictures that show their own colours in 16 x 16
// swatches (the pixels are ignored by the palette loader).

using TRamp = std::function<CColor(int)>;

int Scale(int i, int numerator, int denominator) { return i * numerator / denominator; }

void WritePalettePicture(const char* path, const TRamp& ramp, int cell)
{
    CPalette palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = ramp(i);
    auto picture = NewCanvas(16 * cell, 16 * cell);
    for (int y = 0; y < 16 * cell; ++y)
        for (int x = 0; x < 16 * cell; ++x)
            picture->SetPixel(x, y, (y / cell) * 16 + x / cell);
    Check(GB_Picture_WritePCX(path, *picture, &palette), path);
}

// ---------------------------------------------------------------------------------------------
// Window sprites: edges of 8-bit stone through the background palette, corners with alpha through
// the frame palette, numbered as the frame styles use them.

// An edge strip: horizontal ones are length x 2, vertical ones 2 x length; the outer line bright,
// the inner one darker, with a notch every eight pixels.
void AddEdge(CBobEncoder& encoder, bool horizontal, int length, bool outerFirst)
{
    const int w = horizontal ? length : 2, h = horizontal ? 2 : length;
    auto canvas = NewCanvas(w, h);
    for (int a = 0; a < length; ++a)
        for (int b = 0; b < 2; ++b)
        {
            bool outer = (b == 0) == outerFirst;
            int value = outer ? 220 : 140;
            if (a % 8 == 7)
                value -= 60;
            canvas->SetPixel(horizontal ? a : b, horizontal ? b : a, value);
        }
    encoder.AddSprite(*canvas, 0, 0, 0);
}

// A corner ornament of the given radius around its hot spot: a disc (round) or a diamond, solid
// inside and half transparent on its rim.
void AddCorner(CBobEncoder& encoder, int radius, bool round)
{
    const int size = 2 * radius + 1;
    auto indices = NewCanvas(size, size);
    auto alpha = NewCanvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            int dx = std::abs(x - radius), dy = std::abs(y - radius);
            int d = round ? dx * dx + dy * dy : (dx + dy) * (dx + dy);
            if (d > radius * radius)
                continue;
            bool rim = d > (radius - 1) * (radius - 1);
            indices->SetPixel(x, y, rim ? 120 : 200 + 50 * (radius - dy) / (radius + 1));
            alpha->SetPixel(x, y, rim ? 128 : 255);
        }
    encoder.AddAlpha(*indices, *alpha, radius, radius);
}

CBobManager* BuildWindowSprites()
{
    CBobEncoder encoder(0);
    for (int i = 0; i < 4; ++i) // 0-3: corners of style 1
        AddCorner(encoder, 4, true);
    encoder.AddNone();                  // 4
    AddEdge(encoder, true, 16, true);   // 5: top
    AddEdge(encoder, false, 16, true);  // 6: left
    AddEdge(encoder, true, 16, false);  // 7: bottom
    AddEdge(encoder, false, 16, false); // 8: right
    for (int i = 0; i < 4; ++i)         // 9-12: corners of the other styles
        AddCorner(encoder, 2, true);
    AddEdge(encoder, true, 8, true);   // 13: top
    AddEdge(encoder, false, 8, true);  // 14: left
    AddEdge(encoder, true, 8, false);  // 15: bottom
    AddEdge(encoder, false, 8, false); // 16: right
    for (int i = 17; i < 21; ++i)
        encoder.AddNone();
    for (int i = 0; i < 4; ++i) // 21-24: corners of style 5
        AddCorner(encoder, 4, false);
    return encoder.Finish();
}

void WriteGuiResources(const char* archiveSource)
{
    char path[GB_MAX_PATH];
    GB_File_CreateDirectories("Data\\GUI\\Fonts");
    GB_File_CreateDirectories("Data\\GUI\\Palettes");
    GB_File_CreateDirectories("Data\\GUI\\Lang\\ENG\\Bobs");
    std::snprintf(path, sizeof path, "%s\\Gui\\Fonts", archiveSource);
    GB_File_CreateDirectories(path);
    std::snprintf(path, sizeof path, "%s\\Gui\\Palettes", archiveSource);
    GB_File_CreateDirectories(path);

    WriteFont({"Data\\GUI\\Fonts\\Font08.FNT", 8, 1, 1, false, true});
    WriteFont({"Data\\GUI\\Fonts\\FONT10.fnt", 10, 1, 1, true, true});
    WriteFont({"Data\\GUI\\Fonts\\Font12.Fnt", 14, 2, 2, false, true});
    std::snprintf(path, sizeof path, "%s\\Gui\\Fonts\\FontDebug.FNT", archiveSource);
    WriteFont({path, 8, 1, 1, false, false});

    WritePalettePicture(
        "Data\\GUI\\Palettes\\Font_White.PCX", [](int i) { return CColor(i, i, i); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\FONT_DIMMED.pcx",
        [](int i) { return CColor(Scale(i, 3, 5), Scale(i, 3, 5), Scale(i, 3, 5)); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\Font_Red.pcx", [](int i) { return CColor(i, Scale(i, 1, 5), Scale(i, 1, 6)); }, 1);
    std::snprintf(path, sizeof path, "%s\\Gui\\Palettes\\Font_Dark.PCX", archiveSource);
    WritePalettePicture(
        path, [](int i) { return CColor(Scale(i, 1, 3), Scale(i, 1, 3), Scale(i, 1, 4)); }, 1);

    std::unique_ptr<CBobManager> sprites(BuildWindowSprites());
    Check(sprites && sprites->Storable_SaveToFile("Data\\GUI\\Lang\\ENG\\Bobs\\LS_Gui_Window.BMD", false),
          "the window sprites");

    WritePalettePicture(
        "Data\\GUI\\Palettes\\Frame.PCX", [](int i) { return CColor(i, Scale(i, 4, 5), Scale(i, 1, 3)); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\BG_Normal.pcx", [](int i) { return CColor(Scale(i, 3, 4), Scale(i, 4, 5), i); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\Papyrus.PCX", [](int i) { return CColor(i, Scale(i, 9, 10), Scale(i, 7, 10)); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\Bar_Hitpoints.pcx", [](int i) { return CColor(255 - i, i, 0); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\BAR_STANDART.PCX", [](int i) { return CColor(Scale(i, 1, 4), Scale(i, 1, 2), i); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\bar_Disabled.pcx",
        [](int i) { return CColor(Scale(i, 1, 2), Scale(i, 1, 2), Scale(i, 1, 2)); }, 1);
    WritePalettePicture(
        "Data\\GUI\\Palettes\\iconsleft.pcx", [](int i) { return CColor(Scale(i, 1, 2), i, Scale(i, 1, 2)); }, 1);
    std::snprintf(path, sizeof path, "%s\\Gui\\Palettes\\CONTEXT.PCX", archiveSource);
    WritePalettePicture(
        path, [](int i) { return CColor(Scale(i, 2, 3), Scale(i, 1, 3), i); }, 1);
}

// The editor's palette picture: 256 colours (a grey ramp, then ramps of six hues at four
// brightnesses) shown as a 16 x 16 grid of 8 x 8 cells.
bool WriteEditorPalette()
{
    CPalette palette;
    for (int i = 0; i < 256; ++i)
    {
        if (i < 16)
            palette[i] = CColor(i * 17, i * 17, i * 17);
        else
        {
            static const int hues[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
            const int* h = hues[(i - 16) / 40];
            int level = 40 + ((i - 16) % 40) * 215 / 39;
            palette[i] = CColor(h[0] * level, h[1] * level, h[2] * level);
        }
    }
    CBitmap picture(128, 128, GB_PIXEL_8);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            picture.SetPixel(x, y, (y / 8) * 16 + x / 8);
    GB_File_CreateDirectories("Data\\Edit\\Misc");
    return GB_Picture_WritePCX("Data\\Edit\\Misc\\pal.pcx", picture, &palette);
}

} // namespace

int main(int argc, char** argv)
{
    if (int failed = EnterGameRoot(argc, argv))
        return failed;
    CSystemManager system;
    // The case differs from the references on purpose: the resolver has to find them.
    GB_File_CreateDirectories("Saves\\SinglePlayer");
    GB_File_CreateDirectories("UserMaps");
    GB_File_CreateDirectories("MapShots");
    Check(WriteEditorPalette(), "the editor palette");
    Check(WriteEditorDemoData(), "the editor's macro maps and template pictures");
    Check(WriteSoundSamples(), "the sound samples");
    // What goes under LibSource\Data exists only in the archive.
    WriteGuiResources("LibSource\\Data");
    Check(WriteEngineGraphics("LibSource\\Data"), "the engine graphics");
    // The data archive that game.ini names; its members exist only there (stored lower-cased,
    // referenced in mixed case).
    GB_File_CreateDirectories("Datax\\Libs");
    if (!GB_LibArchive_Pack("LibSource\\Data", "*.*", true, "Datax\\Libs\\Demo0001.lib", "data"))
    {
        std::fprintf(stderr, "cannot pack the demo data archive\n");
        return 1;
    }
    GB_File_DeleteDirectoryTree("LibSource");
    // The German text tables exist only compiled: the text forms are compiled and removed.
    for (const char* table :
         {"Data\\Text\\Ger\\Strings\\MainMenu\\mainmenu.ini", "Data\\Text\\Ger\\Strings\\GameObjects\\goods.ini"})
    {
        CIniFileReader compile(table, true);
        if (!compile.IsLoaded() || !GB_File_DeleteFile(table))
        {
            std::fprintf(stderr, "cannot compile the text table %s\n", table);
            return 1;
        }
    }
    return g_failed ? 1 : 0;
}
