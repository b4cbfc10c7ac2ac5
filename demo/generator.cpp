// Builds the binary half of the demo game root with the base library's own writers.
//
// The readable text files of the root are copied by the build; this program adds what is not
// text: for now the folders that a fresh game root holds empty. Later it draws the pictures,
// sprite libraries and fonts.
#include "base/File.h"
#include "base/LibArchive.h"
#include "base/System.h"

#include <cstdio>
#include <unistd.h>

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
    return 0;
}
