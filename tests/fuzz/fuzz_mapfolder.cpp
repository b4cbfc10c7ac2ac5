// The map folder load on any bytes: map.ini with its includes and map.dat, laid out as
// kFuzzMapFolderFiles says, written to a folder and loaded into the one logic root of the
// process with the creature behaviour's services registered. Whatever the input, a game runs
// afterwards, and a load that fails leaves the running game as it was.
#include "FuzzGame.h"

#include "base/core/Bytes.h"
#include "logic/store/MapPersistence.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = []
    {
        if (::chdir(FuzzScratchFolder().c_str()) != 0)
            std::abort();
        std::filesystem::create_directories("map");
        return true;
    }();
    (void)once;
    FuzzGame();

    size_t at = 0;
    for (const char* name : kFuzzMapFolderFiles)
    {
        const std::string path = std::string("map/") + name;
        if (at >= size)
        {
            std::remove(path.c_str());
            continue;
        }
        size_t length = 0;
        if (size - at >= 4)
        {
            length = Grundbau::GB_GetU32(data + at);
            at += 4;
        }
        else
            at = size;
        if (length > size - at)
            length = size - at;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(data + at, 1, length, f);
        std::fclose(f);
        at += length;
    }
    FuzzCheckLoad(NJ7Logic::LoadMapFromFolder("map", false, false));
    return 0;
}
