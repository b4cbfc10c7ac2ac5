// The engine's demo graphics, drawn simply but recognisably: grass is green, water blue, a tree
// looks like a tree and each tribe's houses show their own colours. Sprites are drawn with the
// indices of one palette layout that every engine palette of the demo shares: 0 transparent,
// 1..15 greys, 16..231 a 6 x 6 x 6 colour cube, 232..239 greys, 240..255 an accent ramp whose
// hue is what differs between the palettes of one kind (a tribe's roofs, a player's colour).
// The sprite numbers are those that the demo's landscapes.ini and houses.ini name.
#include "engine_data.h"

#include "creature_sprites.h"

#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace Grundbau;

namespace
{

bool g_ok = true;

void Check(bool ok, const std::string& what)
{
    if (!ok)
    {
        std::fprintf(stderr, "demo generator: cannot write %s\n", what.c_str());
        g_ok = false;
    }
}

// Indices of the shared layout.
int Cube(int r, int g, int b) { return 16 + 36 * r + 6 * g + b; }
int Accent(int level) { return 240 + (level < 0 ? 0 : level > 15 ? 15 : level); }
int Grey(int level) { return 1 + (level < 0 ? 0 : level > 14 ? 14 : level); }

// ---------------------------------------------------------------------------------------------
// Palettes

struct SHue
{
    int r, g, b;
};

// The layout above with the accent ramp in the given hue; 'tone' maps every colour (sepia).
void FillLayout(CPalette& palette, SHue accent, const std::function<CColor(CColor)>& tone)
{
    palette[0] = CColor(0, 0, 0);
    for (int i = 1; i < 16; ++i)
        palette[i] = CColor(i * 17, i * 17, i * 17);
    for (int i = 16; i < 232; ++i)
    {
        int v = i - 16;
        palette[i] = CColor(v / 36 * 51, v / 6 % 6 * 51, v % 6 * 51);
    }
    for (int i = 232; i < 240; ++i)
        palette[i] = CColor((i - 228) * 24, (i - 228) * 24, (i - 228) * 24);
    for (int l = 0; l < 16; ++l)
        palette[240 + l] = CColor(accent.r * (l + 4) / 19, accent.g * (l + 4) / 19, accent.b * (l + 4) / 19);
    if (tone)
        for (int i = 1; i < 256; ++i)
            palette[i] = tone(palette[i]);
}

const SHue kTribeHues[7] = {{200, 40, 30},  {40, 90, 200},  {220, 180, 40}, {60, 160, 60},
                            {150, 60, 170}, {230, 120, 30}, {90, 200, 200}};
const SHue kPlayerHues[10] = {{220, 30, 30},  {30, 60, 220},  {240, 220, 30},  {30, 170, 40}, {240, 130, 20},
                              {150, 40, 190}, {30, 200, 210}, {240, 240, 240}, {60, 60, 60},  {230, 100, 170}};

void WritePalette(const char* file, const CPalette& palette)
{
    // The loader keeps only the palette; the picture shows its colours as swatches.
    CBitmap swatches(16, 16, GB_PIXEL_8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            swatches.SetPixel(x, y, y * 16 + x);
    Check(GB_Picture_WritePCX(file, swatches, &palette), file);
}

void WriteLayoutPalette(const std::string& folder, const char* name, SHue accent,
                        const std::function<CColor(CColor)>& tone = nullptr)
{
    CPalette palette;
    FillLayout(palette, accent, tone);
    WritePalette((folder + "\\" + name).c_str(), palette);
}

void WritePalettes(const char* archiveSource)
{
    const std::string folder = "Data\\Engine2D\\Bin\\Palettes";
    GB_File_CreateDirectories((folder + "\\Misc").c_str());
    WriteLayoutPalette(folder, "Tree01.pcx", {60, 200, 60});
    WriteLayoutPalette(folder, "FISHES.PCX", {150, 190, 230});
    std::string archived = std::string(archiveSource) + "\\Engine2D\\Bin\\Palettes";
    GB_File_CreateDirectories(archived.c_str());
    WriteLayoutPalette(archived, "Gui_Bubbles.PCX", {250, 250, 250});
    WriteLayoutPalette(folder, "House_Sepia.pcx", {200, 150, 90},
                       [](CColor c)
                       {
                           int l = (c.red * 3 + c.green * 6 + c.blue) / 10;
                           return CColor(l, l * 4 / 5, l * 3 / 5);
                       });
    char name[40];
    for (int t = 0; t < 7; ++t)
    {
        std::snprintf(name, sizeof name, "House_Tribe%02d.pcx", t + 1);
        WriteLayoutPalette(folder, name, kTribeHues[t]);
    }
    for (int p = 0; p < 10; ++p)
    {
        std::snprintf(name, sizeof name, "Human_Player%02d.PCX", p + 1);
        WriteLayoutPalette(folder, name, kPlayerHues[p]);
        std::snprintf(name, sizeof name, "human_ship%02d.pcx", p + 1);
        WriteLayoutPalette(folder, name, kPlayerHues[p]);
    }
    WriteLayoutPalette(folder, "Human_Body01.pcx", {220, 170, 130});
    WriteLayoutPalette(folder, "Human_Head01.pcx", {230, 180, 140});
    WriteLayoutPalette(folder, "Animal01.pcx", {150, 100, 60});
    WriteLayoutPalette(folder, "Vehicle01.pcx", {140, 100, 60});
    WriteLayoutPalette(folder, "Particle01.pcx", {250, 160, 40});

    // Blocks 0..9: the player colours; 10..15: skin, cloth and hair for the random palettes.
    CPalette colours;
    const SHue blocks[16] = {kPlayerHues[0], kPlayerHues[1], kPlayerHues[2],  kPlayerHues[3],
                             kPlayerHues[4], kPlayerHues[5], kPlayerHues[6],  kPlayerHues[7],
                             kPlayerHues[8], kPlayerHues[9], {240, 200, 170}, {150, 100, 70},
                             {200, 40, 40},  {40, 160, 50},  {40, 70, 200},   {50, 35, 25}};
    for (int b = 0; b < 16; ++b)
        for (int l = 0; l < 16; ++l)
            colours[b * 16 + l] =
                CColor(blocks[b].r * (l + 4) / 19, blocks[b].g * (l + 4) / 19, blocks[b].b * (l + 4) / 19);
    WritePalette((folder + "\\Player_Colours.pcx").c_str(), colours);

    // The terrain's vertex colours: entry 0 leaves the ground as it is.
    CPalette vertex;
    for (int i = 0; i < 256; ++i)
        vertex[i] = CColor(128 + (i % 16) * 4, 128 + (i / 16) * 4, 128);
    vertex[0] = CColor(128, 128, 128);
    WritePalette((folder + "\\Misc\\VertexColors.PCX").c_str(), vertex);
}

// ---------------------------------------------------------------------------------------------
// Pattern textures: 256 x 256, 8 bits, through their own palette: a base colour with a little
// noise, water with waves.

uint32_t g_noise = 12345;
int Noise(int range)
{
    g_noise = g_noise * 214013u + 2531011u;
    return int((g_noise >> 16) & 0x7FFF) % range;
}

void WriteTexture(const std::string& path, SHue base, int texture)
{
    CPalette palette;
    for (int i = 0; i < 256; ++i)
    {
        int f = 70 + i * 60 / 255; // 70 % .. 130 %
        palette[i] =
            CColor(std::min(255, base.r * f / 100), std::min(255, base.g * f / 100), std::min(255, base.b * f / 100));
    }
    CBitmap bitmap(256, 256, GB_PIXEL_8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            int v = 128 + Noise(40) - 20;
            if (texture == 1) // waves
                v = 128 + int(40 * std::sin((x + 2 * y) * 0.15)) + Noise(16) - 8;
            else if (texture == 2) // stones
                v = ((x / 16 + y / 16) % 2 ? 150 : 100) + Noise(30);
            else if (texture == 3) // soft alpha ramp from the corner
                v = std::max(0, 255 - (x + y) / 2);
            bitmap.SetPixel(x, y, std::max(0, std::min(255, v)));
        }
    Check(GB_Picture_WritePCX(path.c_str(), bitmap, &palette), path);
}

void WriteTextures(const char* archiveSource)
{
    const std::string folder = "Data\\Engine2D\\Bin\\Textures";
    const std::string archived = std::string(archiveSource) + "\\Engine2D\\Bin\\Textures";
    GB_File_CreateDirectories(folder.c_str());
    GB_File_CreateDirectories(archived.c_str());
    WriteTexture(folder + "\\Meadow.pcx", {90, 170, 60}, 0);
    WriteTexture(folder + "\\Forest_Floor.pcx", {60, 110, 40}, 0);
    WriteTexture(folder + "\\Field_Soil.PCX", {140, 100, 60}, 0);
    WriteTexture(folder + "\\Rock.pcx", {120, 120, 115}, 2);
    WriteTexture(folder + "\\MOUNTAIN.pcx", {170, 165, 160}, 2);
    WriteTexture(archived + "\\Sand.PCX", {220, 200, 140}, 0);
    WriteTexture(folder + "\\Shallow_Water.pcx", {70, 140, 210}, 1);
    WriteTexture(folder + "\\Deep_Water.pcx", {30, 70, 160}, 1);
    WriteTexture(folder + "\\Island_Grass.pcx", {110, 190, 70}, 0);
    WriteTexture(folder + "\\Map_Border.pcx", {20, 20, 20}, 0);
    WriteTexture(folder + "\\Border.pcx", {10, 10, 10}, 0);
    WriteTexture(folder + "\\Overlay_Road.pcx", {150, 120, 80}, 2);
    WriteTexture(folder + "\\Overlay_House.pcx", {160, 150, 130}, 2);
    WriteTexture(archived + "\\Alpha_Soft.pcx", {255, 255, 255}, 3);
}

// ---------------------------------------------------------------------------------------------
// Sprites

class CCanvas
{
public:
    CCanvas(int w, int h) : m_bitmap(w, h, GB_PIXEL_8) { m_bitmap.Clear(0); }
    int W() const { return m_bitmap.GetWidth(); }
    int H() const { return m_bitmap.GetHeight(); }
    void Dot(int x, int y, int index)
    {
        if (x >= 0 && y >= 0 && x < W() && y < H())
            m_bitmap.SetPixel(x, y, index);
    }
    void Rect(int x, int y, int w, int h, int index)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Dot(i, j, index);
    }
    void Disc(int cx, int cy, int rx, int ry, int index)
    {
        for (int j = -ry; j <= ry; ++j)
            for (int i = -rx; i <= rx; ++i)
                if (rx > 0 && ry > 0 && (i * i * ry * ry + j * j * rx * rx) <= rx * rx * ry * ry)
                    Dot(cx + i, cy + j, index);
    }
    // A triangle with its apex up, from the apex height to the base line.
    void Spire(int cx, int top, int bottom, int halfWidth, int index)
    {
        for (int y = top; y <= bottom; ++y)
        {
            int half = bottom == top ? halfWidth : halfWidth * (y - top) / (bottom - top);
            for (int x = cx - half; x <= cx + half; ++x)
                Dot(x, y, index);
        }
    }
    const CBitmap& Bitmap() const { return m_bitmap; }

private:
    CBitmap m_bitmap;
};

// Objects stand on their node: the hot spot is the middle of the bottom row.
void Add(CBobEncoder& encoder, const CCanvas& canvas)
{
    encoder.AddSprite(canvas.Bitmap(), canvas.W() / 2, canvas.H() - 1, 0);
}

void Tree(CBobEncoder& encoder, int size)
{
    int h = 10 + size * 4, w = 6 + size * 2;
    CCanvas c(w * 2 + 2, h + 6);
    int cx = c.W() / 2;
    c.Rect(cx - 1, h - 4, 3, 10, Cube(2, 1, 0));
    c.Spire(cx, 0, h, w, Cube(0, 3, 0));
    c.Spire(cx, h / 3, h, w * 3 / 4, Cube(1, 4, 1));
    Add(encoder, c);
}

void Blob(CBobEncoder& encoder, int w, int h, int dark, int light)
{
    CCanvas c(w + 2, h + 2);
    c.Disc(c.W() / 2, c.H() / 2, w / 2, h / 2, dark);
    c.Disc(c.W() / 2 - w / 6, c.H() / 2 - h / 6, w / 4, h / 4, light);
    Add(encoder, c);
}

void Box(CBobEncoder& encoder, int w, int h, int body, int top)
{
    CCanvas c(w, h);
    c.Rect(0, h / 3, w, h - h / 3, body);
    c.Rect(0, 0, w, h / 3, top);
    Add(encoder, c);
}

void Strokes(CBobEncoder& encoder, int colour, int count, int height)
{
    CCanvas c(16, height);
    for (int k = 0; k < count; ++k)
        c.Rect(1 + k * 14 / count, k % 2 * 3, 1, height - k % 2 * 3, colour);
    Add(encoder, c);
}

// The colour of a good's pile: a spread over the colour cube.
int PileColour(int k) { return Cube(1 + k % 5, 1 + (k * 2) % 5, 1 + (k * 3) % 5); }

// Sprites that follow the first 78: oaks with a round crown by size (78-88), and for every good
// a small and a middling pile (89 + 2k, 90 + 2k), so that piles grow with their amount.
void AddGrowingSprites(CBobEncoder& encoder)
{
    for (int size = 0; size <= 10; ++size)
    {
        const int crown = 4 + size * 2, trunk = 4 + size;
        CCanvas c(2 * crown + 3, 2 * crown + trunk + 2);
        const int cx = c.W() / 2;
        c.Rect(cx - 1 - size / 4, 2 * crown - 2, 3 + size / 2, trunk + 4, Cube(2, 1, 0));
        c.Disc(cx, crown + 1, crown, crown, Cube(0, 2, 0));
        c.Disc(cx - crown / 4, crown - crown / 4, crown * 2 / 3, crown * 2 / 3, Cube(1, 3, 0));
        c.Disc(cx - crown / 3, crown - crown / 3, crown / 4, crown / 4, Cube(2, 4, 1));
        Add(encoder, c);
    }
    for (int k = 0; k < 34; ++k)
        for (int part = 1; part <= 2; ++part)
        {
            CCanvas c(14, 10);
            c.Spire(7, 9 - 3 * part, 9, 2 * part + 1, PileColour(k));
            c.Spire(7, 10 - 2 * part, 9, part, Grey(13));
            Add(encoder, c);
        }
}

CBobManager* BuildLandscapeSprites()
{
    CBobEncoder e(0);
    for (int size = 0; size <= 10; ++size) // 0-10: trees by size
        Tree(e, size);
    Blob(e, 14, 10, Cube(0, 3, 0), Cube(4, 0, 1)); // 11: bush with berries
    Blob(e, 8, 6, Grey(7), Grey(11));              // 12-14: stones
    Blob(e, 14, 10, Grey(7), Grey(11));
    Blob(e, 24, 16, Grey(6), Grey(10));
    Strokes(e, Cube(1, 4, 0), 6, 10); // 15: reed, grass
    {                                 // 16: flowers
        CCanvas c(14, 8);
        for (int k = 0; k < 5; ++k)
            c.Disc(2 + k * 2, 2 + k % 2 * 3, 1, 1, k % 2 ? Cube(5, 5, 0) : Cube(5, 1, 3));
        Add(e, c);
    }
    const int fields[4] = {Cube(2, 1, 0), Cube(2, 3, 0), Cube(5, 4, 0), Cube(3, 2, 1)}; // 17-20: fields
    for (int colour : fields)
    {
        CCanvas c(30, 12);
        for (int row = 0; row < 4; ++row)
            c.Rect(row, row * 3, 30 - 2 * row, 2, colour);
        Add(e, c);
    }
    for (int k = 0; k < 2; ++k) // 21-22: waves
    {
        CCanvas c(24, 6);
        for (int x = 0; x < 24; ++x)
            c.Dot(x, 2 + int(2 * std::sin((x + k * 6) * 0.5)), Cube(4, 5, 5));
        Add(e, c);
    }
    Box(e, 10, 18, Cube(2, 1, 0), Cube(3, 2, 1)); // 23: wall
    Box(e, 16, 18, Cube(2, 1, 0), Grey(4));       // 24: gate closed
    {                                             // 25: gate open
        CCanvas c(16, 18);
        c.Rect(0, 0, 3, 18, Cube(2, 1, 0));
        c.Rect(13, 0, 3, 18, Cube(2, 1, 0));
        Add(e, c);
    }
    Box(e, 12, 9, Cube(3, 2, 0), Cube(4, 4, 0)); // 26: chest
    Box(e, 14, 12, Grey(9), Grey(12));           // 27: stone block
    for (int k = 0; k < 2; ++k)                  // 28-29: fire
    {
        CCanvas c(10, 14);
        c.Spire(5, k * 2, 13, 4, Cube(5, 2, 0));
        c.Spire(5, 5 + k, 13, 2, Cube(5, 5, 1));
        Add(e, c);
    }
    Blob(e, 12, 12, Grey(9), Grey(12)); // 30: smoke
    {                                   // 31: grave
        CCanvas c(9, 12);
        c.Rect(3, 0, 3, 12, Grey(10));
        c.Rect(0, 3, 9, 2, Grey(10));
        Add(e, c);
    }
    Blob(e, 16, 7, Cube(3, 1, 1), Cube(4, 3, 3)); // 32: carcass
    Box(e, 22, 8, Cube(1, 1, 0), Cube(2, 1, 0));  // 33: wreck
    {                                             // 34: flag in the player's colour
        CCanvas c(12, 18);
        c.Rect(0, 0, 1, 18, Cube(2, 1, 0));
        c.Rect(1, 1, 10, 7, Accent(12));
        c.Rect(1, 5, 10, 3, Accent(7));
        Add(e, c);
    }
    Blob(e, 6, 6, Accent(10), Accent(15)); // 35: plan marker
    {                                      // 36: signpost
        CCanvas c(12, 16);
        c.Rect(5, 2, 2, 14, Cube(2, 1, 0));
        c.Rect(0, 2, 12, 4, Cube(3, 2, 1));
        Add(e, c);
    }
    for (int k = 0; k < 34; ++k) // 37-70: piles of the goods
    {
        CCanvas c(14, 10);
        c.Spire(7, 1, 9, 6, PileColour(k));
        c.Spire(7, 3, 9, 3, Grey(13));
        Add(e, c);
    }
    Blob(e, 8, 8, Cube(3, 3, 3), Cube(4, 4, 4)); // 71: anything else
    {                                            // 72: opened chest
        CCanvas c(12, 12);
        c.Rect(0, 5, 12, 7, Cube(3, 2, 0));
        c.Rect(0, 0, 12, 3, Cube(4, 4, 0));
        Add(e, c);
    }
    { // 73: mushroom
        CCanvas c(8, 8);
        c.Rect(3, 4, 2, 4, Grey(13));
        c.Disc(4, 3, 3, 2, Cube(5, 0, 0));
        Add(e, c);
    }
    Blob(e, 16, 6, Cube(2, 1, 0), Cube(3, 2, 1)); // 74: pit
    Blob(e, 14, 10, Grey(5), Cube(5, 3, 1));      // 75: ore
    Blob(e, 10, 4, Cube(0, 3, 1), Cube(5, 4, 5)); // 76: water plant
    Blob(e, 12, 5, Cube(2, 2, 1), Grey(6));       // 77: remains
    AddGrowingSprites(e);
    return e.Finish();
}

// A house part with a reveal time per pixel, rising from the bottom row (time 0) to the top
// (254), so that construction layers grow upwards and ruins sink.
void AddRising(CBobEncoder& encoder, const CCanvas& canvas)
{
    CBitmap times(canvas.W(), canvas.H(), GB_PIXEL_8);
    for (int y = 0; y < canvas.H(); ++y)
        for (int x = 0; x < canvas.W(); ++x)
            times.SetPixel(x, y, canvas.H() > 1 ? (canvas.H() - 1 - y) * 254 / (canvas.H() - 1) : 0);
    encoder.AddSecond(canvas.Bitmap(), times, canvas.W() / 2, canvas.H() - 1, 0);
}

CBobManager* BuildHouseSprites()
{
    CBobEncoder e(0);
    for (int type = 1; type <= 54; ++type) // 0-53: a body per house type, roof in the tribe's accent
    {
        int w = 28 + (type % 4) * 6, h = 22 + (type % 3) * 6;
        CCanvas c(w, h + w / 2);
        c.Rect(2, w / 2, w - 4, h, Cube(4, 4, 3));
        c.Rect(w / 2 - 3, w / 2 + h - 9, 6, 9, Cube(2, 1, 0));
        for (int y = 0; y < w / 2; ++y)
            c.Rect(w / 2 - y - 1, y, 2 * y + 2, 1, Accent(6 + y * 9 / (w / 2)));
        c.Rect(4, w / 2 + 4, 5, 5, Cube(1, 3, 5)); // a window
        AddRising(e, c);
    }
    { // 54: foundation
        CCanvas c(30, 6);
        c.Rect(0, 2, 30, 4, Cube(3, 2, 1));
        c.Rect(0, 0, 30, 2, Grey(8));
        AddRising(e, c);
    }
    { // 55: frame
        CCanvas c(30, 28);
        for (int x = 2; x < 30; x += 8)
            c.Rect(x, 0, 2, 28, Cube(3, 2, 1));
        c.Rect(0, 0, 30, 2, Cube(3, 2, 1));
        c.Rect(0, 13, 30, 2, Cube(3, 2, 1));
        AddRising(e, c);
    }
    Box(e, 6, 9, Grey(2), Grey(2));              // 56: open door
    Box(e, 6, 9, Cube(2, 1, 0), Cube(3, 2, 0));  // 57: closed door
    Blob(e, 6, 6, Cube(5, 3, 0), Cube(5, 5, 2)); // 58-59: working overlay
    Blob(e, 6, 6, Cube(5, 2, 0), Cube(5, 4, 1));
    return e.Finish();
}

// The signpost: 0 the post with a cap in the player's colour, 1-18 an arrow board for each
// direction of 20 degrees, sprite k pointing at the angle pi - 20 (k - 1) degrees from the
// downward axis, all with the hot spot at the foot of the post.
CBobManager* BuildGuideSprites()
{
    CBobEncoder e(0);
    {
        CCanvas c(5, 24);
        c.Rect(1, 3, 3, 21, Cube(2, 1, 0));
        c.Rect(0, 0, 5, 3, Accent(11));
        e.AddSprite(c.Bitmap(), 2, 23, 0);
    }
    for (int k = 1; k <= 18; ++k)
    {
        const double a = 3.14159265358979 - (k - 1) * 3.14159265358979 / 9;
        const double ux = std::sin(a), uy = std::cos(a) * 0.55; // boards seen from above
        CCanvas c(31, 31);
        for (int t = 0; t <= 12; ++t)
            for (int w = -1; w <= 1; ++w)
                c.Dot(15 + int(std::lround(ux * t - uy * w)), 12 + int(std::lround(uy * t + ux * w)), Cube(4, 3, 1));
        for (int w = -3; w <= 3; ++w) // the head of the arrow
            c.Dot(15 + int(std::lround(ux * 11 - uy * w)), 12 + int(std::lround(uy * 11 + ux * w)), Cube(3, 2, 0));
        e.AddSprite(c.Bitmap(), 15, 30, 0);
    }
    return e.Finish();
}

void Save(CBobManager* library, const std::string& path)
{
    std::unique_ptr<CBobManager> owned(library);
    Check(owned && owned->Storable_SaveToFile(path.c_str(), false), path);
}

void WriteSprites(const char* archiveSource)
{
    const std::string folder = "Data\\Engine2D\\Bin\\Bobs";
    const std::string archived = std::string(archiveSource) + "\\Engine2D\\Bin\\Bobs";
    GB_File_CreateDirectories(folder.c_str());
    GB_File_CreateDirectories(archived.c_str());
    Save(BuildLandscapeSprites(), folder + "\\LS_Landscapes.BMD");
    Save(BuildHouseSprites(), folder + "\\Ls_Houses.bmd");
    Save(BuildGuideSprites(), folder + "\\LS_GuidePost.bmd");
    // People, animals, carts, fish and the bubbles above people.
    Check(WriteCreatureSprites(folder, archived), "the creature sprites");
    {
        CBobEncoder e(0);
        for (int k = 0; k < 4; ++k) // 0-3 smoke, growing
            Blob(e, 4 + 2 * k, 4 + 2 * k, Grey(8 + k), Grey(12));
        Blob(e, 3, 3, Cube(5, 4, 0), Cube(5, 5, 3)); // 4-5 sparks
        Blob(e, 2, 2, Cube(5, 3, 0), Cube(5, 5, 2));
        for (int d = 0; d < 4; ++d) // 6-9 arrows by direction
        {
            CCanvas c(9, 9);
            for (int i = 0; i < 9; ++i)
                c.Dot(d % 2 ? i : 4, d % 2 ? 4 : i, Cube(2, 1, 0));
            Add(e, c);
        }
        Blob(e, 4, 4, Grey(7), Grey(10));            // 10 stone
        Blob(e, 6, 4, Cube(3, 3, 2), Cube(4, 4, 3)); // 11-12 dust
        Blob(e, 8, 5, Cube(3, 3, 2), Cube(4, 4, 3));
        Blob(e, 3, 3, Cube(4, 0, 0), Cube(5, 1, 1)); // 13 blood
        Blob(e, 5, 5, Accent(10), Accent(15));       // 14 player flag
        Save(e.Finish(), archived + "\\LS_Particles.bmd");
    }
}

} // namespace

bool WriteEngineGraphics(const char* archiveSource)
{
    WritePalettes(archiveSource);
    WriteTextures(archiveSource);
    WriteSprites(archiveSource);
    return g_ok;
}
