// The engine's graphics data readers on any bytes: the first byte picks the data file (the order
// of kFuzzEngineDataFiles), the rest is that file. Over a running logic root without any other
// data file, the engine's graphics managers are made in the engine root's order, each reading its
// file (the one given, or none), and deleted again in reverse. The one picture the engine cannot
// do without, the vertex colour table, is there (its absence is fatal by design).
#include "FuzzFile.h"

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/AnimationGraphics.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"
#include "engine/graphics/TribeLinkData.h"
#include "logic/Game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
    {
        using namespace NJ7Engine;
        auto bobs = std::make_unique<CBobLibraryRegistry>();
        auto textures = std::make_unique<CPatternTextureList>();
        auto palettes = std::make_unique<CPaletteGraphics>();
        auto landscapes = std::make_unique<CLandscapeGraphics>();
        auto houses = std::make_unique<CHouseGraphics>();
        auto patterns = std::make_unique<CPatternGraphics>();
        auto transitions = std::make_unique<CPatternTransitions>();
        auto animations = std::make_unique<CAnimationGraphics>();
        auto humans = std::make_unique<CHumanGraphics>();
        auto goods = std::make_unique<CGoodGraphics>();
        auto links = std::make_unique<CTribeLinkData>();
        // Deleted in reverse order of creation, as the engine root deletes them.
    }
    std::remove(native.c_str());
    return 0;
}
