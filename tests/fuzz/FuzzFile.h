// What the fuzz targets share: the scratch folder that the loaders read their input from (they
// read through CFile, so each input is written to a file first), quiet reports, and the layouts
// of the inputs that stand for more than one file. The seed program writes its seeds in the
// same layouts.
#pragma once

#include "editor/tables/TableFiles.h"
#include "engine/graphics/AnimationGraphics.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "engine/graphics/TribeLinkData.h"
#include "engine/particles/ParticleEffects.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/sound/SoundFXData.h"
#include "logic/static/StaticDataSet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Logic
{
class CChunkStream;
}

// Writes the input to the scratch file and returns its program path.
const char* FuzzWriteInput(const uint8_t* data, size_t size);

// What a chunk stream writer puts into a file (through the scratch file), as bytes.
std::string FuzzStreamed(void (*write)(NJ7Logic::CChunkStream& stream));

// The outermost headers and chunks of a chunk stream's bytes, each with its header, as far as
// the headers' lengths lead.
struct SFuzzSpan
{
    size_t start, length;
};
std::vector<SFuzzSpan> FuzzOutermostChunks(const std::string& bytes);

// Puts a still clock and a fixed local time in the system's place, so that what a target
// compares is the same whenever it runs (a load sets the game clock's base to the system's
// milliseconds).
void FuzzFixClocks();

// The running game as a save game stores it, without the format mark and the information block
// (they hold the time of saving): a load that was refused leaves these bytes as they were.
std::string FuzzRunningGame();

// The process's own scratch folder (native form), made on first use.
const std::string& FuzzScratchFolder();

// The native form of a program path relative to the current folder.
inline std::string FuzzNative(const char* programPath)
{
    std::string native = programPath;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

// Writes the bytes to the native path (the process ends when it cannot).
void FuzzWriteFile(const std::string& native, const uint8_t* data, size_t size);

// Reports go to a listener that drops them, so that a run's log shows only its findings; the
// file-size signal is ignored, as the program ignores it. Done for every target before its
// first input.
void FuzzQuietReports();

// The static type data files, as the managers name them. The first byte of a fuzz_static input
// picks one (modulo the count); the rest of the input is that file.
inline constexpr const auto& kFuzzStaticFiles = NJ7Logic::kStaticDataFiles;
constexpr int kFuzzStaticFileCount = NJ7Logic::kStaticDataFileCount;

// The engine's graphics, sound and particle data files. The first byte of a fuzz_engine_data input picks one
// (modulo the count); the rest of the input is that file.
constexpr const char* kFuzzEngineDataFiles[] = {
    NJ7Engine::CPaletteGraphics::kFile,
    NJ7Engine::CPatternGraphics::kFile,
    NJ7Engine::CPatternTransitions::kFile,
    NJ7Engine::CLandscapeGraphics::kFile,
    NJ7Engine::CHouseGraphics::kFile,
    NJ7Engine::CAnimationGraphics::kAnimationFile,
    NJ7Engine::CAnimationGraphics::kAnimalFile,
    NJ7Engine::CAnimationGraphics::kVehicleFile,
    NJ7Engine::CHumanGraphics::kRandomPaletteFile,
    NJ7Engine::CHumanGraphics::kJobGraphicsFile,
    NJ7Engine::CGoodGraphics::kFile,
    NJ7Engine::CTribeLinkData::kFile,
    NJ7Engine::CSoundFXData::kFile,
    NJ7Engine::CParticleTypes::kFile,
    NJ7Engine::CAnimalSounds::kFile,
    NJ7Engine::CParticleEffects::kFile,
    NJ7Engine::CParticleGenerators::kFile,
    NJ7Engine::CHumanSounds::kFile,
};
constexpr int kFuzzEngineDataFileCount = int(sizeof kFuzzEngineDataFiles / sizeof kFuzzEngineDataFiles[0]);

// The editor's tables and the game's small text files, for fuzz_game_files in the same way:
// the seven editor tables, a save game of the undo folder (read by the save game list), a text
// table, the campaign variables and an option file.
constexpr const char* kFuzzGameFiles[] = {
    NJ7Editor::kLandscapeGroupsFile,
    NJ7Editor::kPatternGroupsFile,
    NJ7Editor::kLandscapeEditGroupsFile,
    NJ7Editor::kPatternEditGroupsFile,
    NJ7Editor::kPatternPrioritiesFile,
    NJ7Editor::kLandscapeElementsFile,
    NJ7Editor::kTransitionLandscapesFile,
    "tempedit\\undosave\\fuzz.sav",
    "data\\text\\eng\\strings\\gameobjects\\goods.ini",
    "saves\\singleplayer\\campaign.ini",
    "saves\\opt_glob.ini",
};
constexpr int kFuzzGameFileCount = int(sizeof kFuzzGameFiles / sizeof kFuzzGameFiles[0]);
constexpr int kFuzzSaveGameFile = 7, kFuzzTextTableFile = 8, kFuzzOptionsFile = 10;

// A map folder as one input: these files in this order, each a 32-bit little-endian length and
// its bytes. A file whose length runs past the input takes what is left; files after the end of
// the input are missing.
constexpr const char* kFuzzMapFolderFiles[] = {"map.ini",  "mission.inc", "staticobjects.inc", "ai.inc", "player.inc",
                                               "misc.inc", "map.dat"};
constexpr int kFuzzMapFolderFileCount = int(sizeof kFuzzMapFolderFiles / sizeof kFuzzMapFolderFiles[0]);
