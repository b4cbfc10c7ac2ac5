// The engine's graphics, sound and particle data readers on any bytes: the first byte picks the
// data file (the order of kFuzzEngineDataFiles), the rest is that file. Over a running logic root
// without any other data file and a sample bank without a device, the engine's data managers are
// made in the engine root's order, each reading its file (the one given, or none), and deleted
// again in reverse. The one picture the engine cannot
// do without, the vertex colour table, is there (its absence is fatal by design).
#include "FuzzFile.h"

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"
#include "base/sound/Sound.h"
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
#include "engine/particles/ParticleEffects.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/sound/SoundFXData.h"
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
        // The sound data are read only beside a sample bank that was set up.
        static Grundbau::CSampleBank bank;
        bank.Init(nullptr);
        Grundbau::CSampleBank::SetGlobal(&bank);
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
        auto sounds = std::make_unique<CSoundFXData>();
        auto transitions = std::make_unique<CPatternTransitions>();
        auto particles = std::make_unique<CParticleTypes>();
        auto animations = std::make_unique<CAnimationGraphics>();
        auto humans = std::make_unique<CHumanGraphics>();
        auto goods = std::make_unique<CGoodGraphics>();
        auto animalSounds = std::make_unique<CAnimalSounds>();
        auto links = std::make_unique<CTribeLinkData>();
        auto effects = std::make_unique<CParticleEffects>();
        auto generators = std::make_unique<CParticleGenerators>();
        auto humanSounds = std::make_unique<CHumanSounds>();
        // Deleted in reverse order of creation, as the engine root deletes them.
    }
    std::remove(native.c_str());
    return 0;
}
