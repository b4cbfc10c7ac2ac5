// The engine's graphics data readers on any bytes: the first byte picks the data file (the order
// of kFuzzEngineDataFiles), the rest is that file. The engine root is built over a running logic
// root without any other data file, which makes every graphics manager read its file (the one
// given, or none), and is torn down again. The one picture the engine cannot do without, the
// vertex colour table, is there (its absence is fatal by design).
#include "FuzzFile.h"

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"
#include "engine/Engine2D.h"
#include "engine/graphics/PaletteGraphics.h"
#include "logic/Game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NJ7Logic::CGame* game = []
    {
        if (::chdir(FuzzScratchFolder().c_str()) != 0)
            std::abort();
        for (const char* file : kFuzzEngineDataFiles)
            std::filesystem::create_directories(std::filesystem::path(FuzzNative(file)).parent_path());
        const char* vertexColours = NJ7Engine::CPaletteGraphics::kVertexColours;
        std::filesystem::create_directories(std::filesystem::path(FuzzNative(vertexColours)).parent_path());
        Grundbau::CBitmap bitmap(4, 4, Grundbau::GB_PIXEL_8);
        bitmap.Clear(3);
        Grundbau::CPalette palette;
        if (!Grundbau::GB_Picture_WritePCX(vertexColours, bitmap, &palette))
            std::abort();
        return new NJ7Logic::CGame();
    }();
    (void)game;
    if (size == 0)
        return 0;
    const std::string native = FuzzNative(kFuzzEngineDataFiles[data[0] % kFuzzEngineDataFileCount]);
    FuzzWriteFile(native, data + 1, size - 1);
    delete new NJ7Engine::CEngine2D();
    std::remove(native.c_str());
    return 0;
}
