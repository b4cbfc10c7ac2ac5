// Builds the binary half of the demo game root with the base library's own writers.
//
// The readable text files of the root are copied by the build; this program adds what is not
// text: the folders that a fresh game root holds empty, the data archive and the editor's palette
// picture. Later it draws the other pictures, sprite libraries and fonts.
#include "base/Bitmap.h"
#include "base/File.h"
#include "base/LibArchive.h"
#include "base/PictureWriter.h"
#include "base/System.h"

#include <cstdio>
#include <unistd.h>

namespace
{
// The editor's palette picture: 256 colours (a grey ramp, then ramps of six hues at four
// brightnesses) shown as a 16 x 16 grid of 8 x 8 cells.
bool WriteEditorPalette()
{
    Grundbau::CPalette palette;
    for (int i = 0; i < 256; ++i)
    {
        if (i < 16)
            palette[i] = Grundbau::CColor(i * 17, i * 17, i * 17);
        else
        {
            static const int hues[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
            const int* h = hues[(i - 16) / 40];
            int level = 40 + ((i - 16) % 40) * 215 / 39;
            palette[i] = Grundbau::CColor(h[0] * level, h[1] * level, h[2] * level);
        }
    }
    Grundbau::CBitmap picture(128, 128, Grundbau::GB_PIXEL_8);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            picture.SetPixel(x, y, (y / 8) * 16 + x / 8);
    Grundbau::GB_File_CreateDirectories("Data\\Edit\\Misc");
    return Grundbau::GB_Picture_WritePCX("Data\\Edit\\Misc\\pal.pcx", picture, &palette);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <game root>\n", argv[0]);
        return 2;
    }
    if (::chdir(argv[1]) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    Grundbau::CSystemManager system;
    // The case differs from the references on purpose: the resolver has to find them.
    Grundbau::GB_File_CreateDirectories("Saves\\SinglePlayer");
    Grundbau::GB_File_CreateDirectories("UserMaps");
    Grundbau::GB_File_CreateDirectories("MapShots");
    // The data archive that game.ini names; its members exist only there (stored lower-cased,
    // referenced in mixed case).
    Grundbau::GB_File_CreateDirectories("Datax\\Libs");
    if (!Grundbau::GB_LibArchive_Pack("LibSource\\Data", "*.*", true, "Datax\\Libs\\Demo0001.lib", "data"))
    {
        std::fprintf(stderr, "cannot pack the demo data archive\n");
        return 1;
    }
    Grundbau::GB_File_DeleteDirectoryTree("LibSource");
    return WriteEditorPalette() ? 0 : 1;
}
