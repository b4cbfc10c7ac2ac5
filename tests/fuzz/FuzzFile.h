// What the fuzz targets share: the scratch folder that the loaders read their input from (they
// read through CFile, so each input is written to a file first), quiet reports, and the layouts
// of the inputs that stand for more than one file. The seed program writes its seeds in the
// same layouts.
#pragma once

#include "logic/static/StaticDataSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NJ7Logic
{
class CChunkStream;
}

// Writes the input to the scratch file and returns its program path.
const char* FuzzWriteInput(const uint8_t* data, size_t size);

// What a chunk stream writer puts into a file (through the scratch file), as bytes.
std::string FuzzStreamed(void (*write)(NJ7Logic::CChunkStream& stream));

// The process's own scratch folder (native form), made on first use.
const std::string& FuzzScratchFolder();

// Reports go to a listener that drops them, so that a run's log shows only its findings; the
// file-size signal is ignored, as the program ignores it. Done for every target before its
// first input.
void FuzzQuietReports();

// The static type data files, as the managers name them. The first byte of a fuzz_static input
// picks one (modulo the count); the rest of the input is that file.
inline constexpr const auto& kFuzzStaticFiles = NJ7Logic::kStaticDataFiles;
constexpr int kFuzzStaticFileCount = NJ7Logic::kStaticDataFileCount;

// A map folder as one input: these files in this order, each a 32-bit little-endian length and
// its bytes. A file whose length runs past the input takes what is left; files after the end of
// the input are missing.
constexpr const char* kFuzzMapFolderFiles[] = {"map.ini",  "mission.inc", "staticobjects.inc", "ai.inc", "player.inc",
                                               "misc.inc", "map.dat"};
constexpr int kFuzzMapFolderFileCount = int(sizeof kFuzzMapFolderFiles / sizeof kFuzzMapFolderFiles[0]);
