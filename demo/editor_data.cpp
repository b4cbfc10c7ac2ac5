// The binary half of the editor's demo data: the macro map that exists only in compiled form and
// the template pictures of the Create New Map dialog. The editor's text tables and macro maps
// are readable files under root/Data/Edit; the palette picture is drawn with the GUI data.
#include "editor_data.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/Picture.h"
#include "base/raster/PictureWriter.h"

#include <cstdio>
#include <memory>
#include <vector>

using namespace Grundbau;

namespace
{

// The palette index of pattern edit group slot g (see random_groups_patterns_edit_external.ini).
constexpr int GroupColor(int g) { return 16 + 10 * g; }

// The compiled stamp keeps its text name: the ini reader recognises the compiled form by its
// content, and the macro map folder lists ini names.
bool CompileOnly(const char* textPath)
{
    {
        CIniFileReader compile(textPath, true);
        if (!compile.IsLoaded())
            return false;
    }
    char compiled[GB_MAX_PATH];
    std::snprintf(compiled, sizeof compiled, "%s", textPath);
    if (!CIniFileReader::MakeCompiledName(compiled))
        return false;
    std::vector<char> bytes;
    {
        CFile in(compiled, false);
        if (!in.OpenForReading(false))
            return false;
        bytes.resize(in.Size());
        if (!bytes.empty() && in.Read(bytes.data(), int(bytes.size())) != int(bytes.size()))
            return false;
    }
    CFile out(textPath, false);
    if (!out.OpenForReplacing(false))
        return false;
    out.Write(bytes.data(), int(bytes.size()));
    return out.Commit() && GB_File_DeleteFile(compiled);
}

// A template picture: areas of the pattern edit groups' palette indices.
std::unique_ptr<CBitmap> Template(int width, int height, int shape)
{
    auto bitmap = std::make_unique<CBitmap>(width, height, GB_PIXEL_8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int dx = x - width / 2, dy = y - height / 2;
            const int d2 = dx * dx + dy * dy, r = width / 2;
            int group;
            if (shape == 0) // an island: water, beach, meadow, a mountain in the middle
                group = d2 > r * r ? 4 : d2 > (r - 6) * (r - 6) ? 3 : d2 < (r / 3) * (r / 3) ? 11 : 0;
            else // a river valley of meadow and fields between two rocky ranges
                group = (x + y / 3) % width < 10 ? 4 : y < height / 5 || y > height * 4 / 5 ? 10 : (x / 16) % 2 ? 1 : 0;
            bitmap->SetPixel(x, y, GroupColor(group));
        }
    return bitmap;
}

} // namespace

bool WriteEditorDemoData()
{
    if (!CompileOnly("Data\\Edit\\MacroMaps\\compiled.ini"))
        return false;
    std::unique_ptr<CPalette> palette(GB_Picture_LoadPalette("Data\\Edit\\Misc\\pal.pcx"));
    if (!palette)
        return false;
    GB_File_CreateDirectories("Editor\\Premaps");
    bool ok = GB_Picture_WritePCX("Editor\\Premaps\\Island.pcx", *Template(96, 96, 0), palette.get());
    ok = GB_Picture_WritePCX("Editor\\Premaps\\River_Valley.PCX", *Template(128, 64, 1), palette.get()) && ok;
    // The browser offers bitmaps too: the island once more as a 24-bit picture.
    std::unique_ptr<CBitmap> island = Template(64, 64, 0);
    CBitmap colours(64, 64, GB_PIXEL_32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            colours.SetPixelRGB(x, y, (*palette)[island->GetPixel8(x, y)]);
    return GB_Picture_WriteBMP24("Editor\\Premaps\\small_island.bmp", colours) && ok;
}
