// The map pack load on any bytes: the input is a map pack (the archive of one map folder under
// "currentusermap", with its compiled map.cif and its map.dat), loaded into the one logic root
// of the process with the creature behaviour's services registered, as the editor opens the
// pack of a document. Whatever the input, a game runs afterwards, and a load that fails leaves
// the running game as it was.
#include "FuzzGame.h"

#include "logic/store/MapPersistence.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGame();
    // A loaded pack stays open as the running game's: the next input goes to the other file.
    static int mounted = -1;
    const int pick = mounted == 0 ? 1 : 0;
    const std::string path = FuzzScratchFolder() + (pick == 0 ? "/first.j7m" : "/second.j7m");
    FuzzWriteFile(path, data, size);

    const bool loaded = NJ7Logic::LoadMap(nullptr, path.c_str(), false, false);
    FuzzCheckLoad(loaded);
    if (loaded)
        mounted = pick;
    return 0;
}
