/*
 * Draws the toolbar pictures and the program's picture from character art held in the code, so no
 * image files are loaded. Each character is looked up in a colour table and painted as a square
 * block of pixels, opaque for a known key and transparent for the rest. The tool pictures are
 * found by command id and drawn at their own size, while the program's picture can be enlarged by
 * a whole factor and had as an image, a bitmap or an icon. A list of the commands that have a
 * picture is also given out, through an array kept here.
 */
#include "ui/frame/Icons.h"

#include "editor/app/Commands.h"

#include <wx/image.h>

#include <cstring>
#include <iterator>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// Pixel art, one character a pixel: '.' is transparent.
struct SColourKey
{
    // Case matters: 'g' is light grey and 'G' dark grey.
    char key;
    unsigned char r, g, b;
};
// Keys must be unique, since the search in l_ImageFromArt does not stop at the first match and a
// later duplicate would win. The '.' has no entry on purpose: not being found is what makes a
// pixel transparent, so a mistyped key shows as a hole in the picture.
constexpr SColourKey kColours[] = {
    {'k', 0, 0, 0},      {'w', 255, 255, 255}, {'g', 192, 192, 192}, {'G', 112, 112, 112},
    {'r', 214, 40, 32},  {'R', 140, 20, 16},   {'y', 250, 210, 40},  {'Y', 190, 140, 20},
    {'b', 50, 100, 220}, {'B', 20, 40, 130},   {'e', 70, 170, 60},   {'E', 30, 110, 30},
    {'n', 150, 95, 45},  {'N', 95, 55, 25},    {'s', 240, 190, 150}, {'c', 90, 170, 230},
};

// The size shared by the pictures in kToolArt. The height also fixes the number of row strings in
// SToolArt, so changing it means redrawing each entry.
constexpr int kToolWidth = 16;
constexpr int kToolHeight = 15;

struct SToolArt
{
    int command;
    // An entry needs all its rows: one with fewer strings still compiles, but leaves null pointers
    // that strlen cannot take.
    const char* rows[kToolHeight];
};

// One entry per command, top row first; MakeToolBitmap takes the first entry that matches. In the
// first row of CMD_FileNew, "..kkkkkkkk......", two clear pixels are followed by eight black and
// six clear ones. A new entry needs no other change here, as the lookup, the command list and its
// array all take their size from this table.
constexpr SToolArt kToolArt[] = {
    {CMD_FileNew,
     {"..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...", "..kwwwwwwwwwk...",
      "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
      "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................"}},
    {CMD_FileOpen,
     {"................", "................", ".kkkk...........", "kyyyyk..........", "kyyyyykkkkkkk...",
      "kyyyyyyyyyyyk...", "kyyykkkkkkkkkkk.", "kyykYYYYYYYYYYk.", "kyykYYYYYYYYYk..", "kykYYYYYYYYYYk..",
      "kykYYYYYYYYYk...", "kkYYYYYYYYYYk...", "kkkkkkkkkkkk....", "................", "................"}},
    {CMD_FileSave,
     {".kkkkkkkkkkkkk..", ".kbbwwwwwwwwbk..", ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.",
      ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.", ".kbbgggggggbbbk.", ".kbbggGGgggbbbk.", ".kbbggGGgggbbbk.",
      ".kbbggGGgggbbbk.", ".kbbgggggggbbbk.", ".kkkkkkkkkkkkkk.", "................", "................"}},
    {CMD_Export,
     {"................", "..........k.....", "..........kk....", "..kkkkkkkkkek...", "..keeeeeeeeeek..",
      "..kkkkkkkkkek...", "..........kk....", "kkkkkkkk..k.....", "knnnnnnk........", "knnnnnnk........",
      "kNNNNNNk........", "knnnnnnk........", "knnnnnnk........", "kkkkkkkk........", "................"}},
    {CMD_GroundTextures,
     {"kkkkkkkkkkkkkkk.", "keeeeeeknnnnnnk.", "keEeeEeknNnnNnk.", "keeeeeeknnnnnnk.", "keeEeeeknnnNnnk.",
      "keeeeEeknNnnnnk.", "keeeeeeknnnnnnk.", "kkkkkkkkkkkkkkk.", "kyyyyyykcccccck.", "kyYyyYykcbcccck.",
      "kyyyyyykccccbck.", "kyyYyyykcccccck.", "kyyyyYykcbcccck.", "kkkkkkkkkkkkkkk.", "................"}},
    {CMD_Altitudes,
     {"................", "......kk........", ".....kwwk.......", "....kwwwwk......", "....kwGwwk......",
      "...kGGgwGGk.....", "...kGggGGGk..k..", "..kGGggGGGGkkGk.", "..kGgggGGGGGGGGk", ".kGGggGGGGGgGGGk",
      ".kGgggGGGGggGGGk", "kGGggGGGGggGGGGk", "kEEEEEEEEEEEEEEk", "kkkkkkkkkkkkkkkk", "................"}},
    {CMD_Landscapes,
     {"......kkkk......", "....kkeeeekk....", "...keeeEeeeek...", "..keeEeeeeEeek..", "..keeeeeEeeeek..",
      ".keeEeeeeeeEeek.", ".keeeeeEeeeeeek.", ".keEeeeeeeEeeek.", "..keeeEeeeeeek..", "...kkeeeeeekk...",
      ".....kknnkk.....", "......knnk......", "......knnk......", "....kkNnnNkk....", "................"}},
    {CMD_Buildings,
     {".......kk.......", "......krrk......", ".....krrrrk.....", "....krrRrrrk....", "...krrrrrRrrk...",
      "..krrRrrrrrrrk..", ".kkkkkkkkkkkkkk.", "..kwwwwwwwwwwk..", "..kwbbwwwwbbwk..", "..kwbbwnnwbbwk..",
      "..kwwwwnnwwwwk..", "..kwwwwnnwwwwk..", "..kwwwwnnwwwwk..", "..kkkkkkkkkkkk..", "................"}},
    {CMD_Roads,
     {"eeeeeekGGkeeeeee", "eeeeeekGGkeeeeee", "eeeeekGwGGkeeeee", "eeeeekGGGGkeeeee", "eeeekGGwGGGkeeee",
      "eeeekGGGGGGkeeee", "eeekGGGwGGGGkeee", "eeekGGGGGGGGkeee", "eekGGGGwGGGGGkee", "eekGGGGGGGGGGkee",
      "ekGGGGGwGGGGGGke", "ekGGGGGGGGGGGGke", "kGGGGGGwGGGGGGGk", "kGGGGGGGGGGGGGGk", "kkkkkkkkkkkkkkkk"}},
    {CMD_Humans,
     {"......kkkk......", ".....kssssk.....", ".....kssssk.....", ".....kssssk.....", "......kssk......",
      "....kkbbbbkk....", "...kbbbbbbbbk...", "...kbkbbbbkbk...", "...kbkbbbbkbk...", "...kskbbbbksk...",
      "....kkbbbbkk....", ".....knkknk.....", ".....knkknk.....", ".....knkknk.....", "....kkk..kkk...."}},
    {CMD_Vehicles,
     {"................", "................", "................", "..kkkkkkkkkkk...", "..knnnnnnnnnk...",
      "..knNnnNnnNnk...", "..knnnnnnnnnkkkk", "..kkkkkkkkkkk...", "...kkk...kkk....", "..kgGgk.kgGgk...",
      "..kGkGk.kGkGk...", "..kgGgk.kgGgk...", "...kkk...kkk....", "................", "................"}},
    {CMD_Animals,
     {"................", "................", "............kk..", "...........kGGk.", "..kkkkkkkkkkGkGk",
      ".kwwwwwwwwwkGGk.", "kwwwwwwwwwwwkk..", "kwwwwwwwwwwwk...", "kwwwwwwwwwwwk...", ".kwwwwwwwwwk....",
      ".kGkkGk..kGkkGk.", ".kGkkGk..kGkkGk.", ".kGkkGk..kGkkGk.", ".kkkkkk..kkkkkk.", "................"}},
    {CMD_PlayerSettings,
     {"..kk............", "..kGkkkkkkkk....", "..kGkrrrrrrrk...", "..kGkrrrrrrrrk..", "..kGkrrwwrrrrk..",
      "..kGkrrwwrrrk...", "..kGkrrrrrrrrk..", "..kGkrrrrrrrrk..", "..kGkkkkkkkkk...", "..kGk...........",
      "..kGk...........", "..kGk...........", "..kGk...........", ".kkGkk..........", "kGGGGGk........."}},
    {CMD_Tributes,
     {"................", "....kkkkkk......", "...kyyyyyyk.....", "..kyYyyyyYyk....", "..kyyyyyyyyk....",
      "..kYyyyyyyyYk...", "...kYYYYYYk.....", "..kyyyyyyyyk....", "..kYYYYYYYYk....", "..kyyyyyyyyk....",
      "..kYYYYYYYYk....", "..kyyyyyyyyk....", "..kYYYYYYYYk....", "...kkkkkkkk.....", "................"}},
    {CMD_TradeOffers,
     {"................", "..........k.....", "..........kk....", "..kkkkkkkkkek...", "..keeeeeeeeeek..",
      "..kkkkkkkkkek...", "..........kk....", "......k...k.....", ".....kk.........", "....krkkkkkkkkk.",
      "...krrrrrrrrrrk.", "....krkkkkkkkkk.", ".....kk.........", "......k.........", "................"}},
    {CMD_AIConduct,
     {"..............kk", ".............kgk", "............kgk.", "...........kgk..", "..........kgk...",
      ".........kgk....", "........kgk.....", "..kk...kgk......", "..kYk.kgk.......", "...kYkgk........",
      "....kYk.........", "...kYkYk........", "..knk.kYk.......", ".knk...kk.......", "kkk............."}},
    {CMD_Texts,
     {"..kkkkkkkkkkk...", "..kwwwwwwwwwk...", "..kwkkkkkkwwk...", "..kwwwwwwwwwk...", "..kwkkkkkkkwk...",
      "..kwwwwwwwwwk...", "..kwkkkkkwwwk...", "..kwwwwwwwwwk...", "..kwkkkkkkkwk...", "..kwwwwwwwwwk...",
      "..kwkkkkkkwwk...", "..kwwwwwwwwwk...", "..kwkkkwwwwwk...", "..kwwwwwwwwwk...", "..kkkkkkkkkkk..."}},
    {CMD_VictoryConditions,
     {"...kkkkkkkkkk...", ".kkkyyyyyyyykkk.", "ky.kyyyyyyyyk.yk", "ky.kyyyyyyyyk.yk", ".kykyyyyyyyykyk.",
      "..kkyyyyyyyykk..", "....kyyyyyyk....", ".....kyyyyk.....", "......kyyk......", "......kYYk......",
      "......kyyk......", ".....kYYYYk.....", "....kyyyyyyk....", "....kkkkkkkk....", "................"}},
    {CMD_GeneralMap,
     {"kkkkkkkkkkkkkkkk", "kcccceeeeeecccck", "kccceeeeEeeeccck", "kcceerrrrrreeeck", "kcceereeeereeeck",
      "kceeereEeereeeck", "kceeereeeereeeck", "kceeerrrrrreeeck", "kcceeeeeeeeeecck", "kcccceeEeeeeccck",
      "kccccceeeeeeccck", "kcccccceeeecccck", "kcccccccccccccck", "kkkkkkkkkkkkkkkk", "................"}},
    {CMD_BrushShape,
     {"................", ".....kkkkkk.....", "....kggggggk....", "...kggGGGGggk...", "..kggGGGGGGggk..",
      ".kggGGGkkGGGggk.", ".kgGGGkkkkGGGgk.", ".kgGGGkkkkGGGgk.", ".kggGGGkkGGGggk.", "..kggGGGGGGggk..",
      "...kggGGGGggk...", "....kggggggk....", ".....kkkkkk.....", "................", "................"}},
    {CMD_MapFeatures,
     {".....kkkkkk.....", "...kkbbbbbbkk...", "..kbbbbwwbbbbk..", ".kbbbbbwwbbbbbk.", ".kbbbbbbbbbbbbk.",
      "kbbbbbwwwbbbbbbk", "kbbbbbbwwbbbbbbk", "kbbbbbbwwbbbbbbk", "kbbbbbbwwbbbbbbk", "kbbbbbbwwbbbbbbk",
      ".kbbbbwwwwbbbbk.", ".kbbbbbbbbbbbbk.", "..kbbbbbbbbbbk..", "...kkbbbbbbkk...", ".....kkkkkk....."}},
};

// The program's picture: an island of the hexagonal map with a house on it.
constexpr const char* kProgramArt[16] = {
    ".....kkkkkk.....", "....keeeeeek....", "...keeerreeek...", "..keeerrrreeek..",
    ".keeerrrrrreeek.", "keeekwwwwwwkeeek", "keeekwbwwnwkeeek", "keeekwwwwnwkeeek",
    "keeekkkkkkkkeeek", ".keeeeeeeeeeeek.", "..keecceeeeeek..", "...kccccceeek...",
    "....kccccck.....", ".....kkkkkk.....", "................", "................",
};

// Paints the art into an image of width * scale by height * scale pixels. Each pixel gets its
// colour and its alpha set, so nothing depends on what a new image holds. The rows array must have
// at least height strings, and scale must be 1 or more, which the callers see to.
wxImage l_ImageFromArt(const char* const* rows, int width, int height, int scale)
{
    wxImage image(width * scale, height * scale);
    // SetAlpha needs an alpha channel, and a new wxImage has none until this call.
    image.InitAlpha();
    for (int y = 0; y < height; ++y)
    {
        const std::size_t length = std::strlen(rows[y]);
        for (int x = 0; x < width; ++x)
        {
            // A row shorter than the width is filled up with transparent pixels instead of being
            // read past its end; characters beyond the width are ignored.
            const char key = x < static_cast<int>(length) ? rows[y][x] : '.';
            const SColourKey* colour = nullptr;
            for (const SColourKey& c : kColours)
                if (c.key == key)
                    colour = &c;
            // One character becomes a block of scale by scale pixels, which keeps hard edges. At
            // scale 2 the character at x 3, y 5 fills columns 6 and 7 of rows 10 and 11.
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx)
                {
                    const int px = x * scale + sx;
                    const int py = y * scale + sy;
                    if (colour)
                    {
                        image.SetRGB(px, py, colour->r, colour->g, colour->b);
                        image.SetAlpha(px, py, 255);
                    }
                    else
                    {
                        // The black under a clear pixel is not seen while alpha is respected; it
                        // just gives the pixel a definite value.
                        image.SetRGB(px, py, 0, 0, 0);
                        image.SetAlpha(px, py, 0);
                    }
                }
        }
    }
    return image;
}

// The alpha channel goes along into the bitmap, so the clear pixels let the background show
// through.
wxBitmap l_FromArt(const char* const* rows, int width, int height, int scale)
{
    return wxBitmap(l_ImageFromArt(rows, width, height, scale));
}

// Filled by GetToolBitmapCommands and all zero before its first call. It lives as long as the
// program, which is why a pointer to it can be handed out.
int g_commands[std::size(kToolArt)];

} // namespace

// Gives the picture at its drawn size of 16 by 15 pixels. For a command with no art the result is
// an empty bitmap whose IsOk() is false, so callers should test that before drawing it.
wxBitmap MakeToolBitmap(int command)
{
    for (const SToolArt& art : kToolArt)
        if (art.command == command)
            return l_FromArt(art.rows, kToolWidth, kToolHeight, 1);
    return wxBitmap();
}

// A scale below 1 counts as 1, so 0 gives 16 by 16 pixels and 3 gives 48 by 48. This also keeps a
// zero or negative size away from wxImage.
wxImage MakeProgramImage(int scale) { return l_ImageFromArt(kProgramArt, 16, 16, scale < 1 ? 1 : scale); }

wxBitmap MakeProgramBitmap(int scale) { return l_FromArt(kProgramArt, 16, 16, scale < 1 ? 1 : scale); }

// Goes through the bitmap, so it has the same limit on scale and the same transparent pixels.
wxIcon MakeProgramIcon(int scale)
{
    wxIcon icon;
    icon.CopyFromBitmap(MakeProgramBitmap(scale));
    return icon;
}

// Points commands at the ids of the tools that have a picture, in table order, and returns how
// many there are. The ids are copied out because in kToolArt they stand between the row pointers
// and do not form a plain int array. Each call writes the same values again, so pointers from
// earlier calls stay good; the caller must not free the array.
int GetToolBitmapCommands(const int*& commands)
{
    for (std::size_t i = 0; i < std::size(kToolArt); ++i)
        g_commands[i] = kToolArt[i].command;
    commands = g_commands;
    return static_cast<int>(std::size(kToolArt));
}

} // namespace NJ7Ui
