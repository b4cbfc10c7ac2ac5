// The two sides of a save-game benchmark: a save game of the running game, and the same number
// of bytes written as one plain file through the same file layer (a replaced file, so that both
// pay for the same rename and flush).
#pragma once

#include "base/files/File.h"
#include "logic/store/SaveGame.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// A folder of the benchmark's own as the current folder while it lives.
struct SBenchFolder
{
    explicit SBenchFolder(const char* name)
        : path(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~SBenchFolder()
    {
        std::filesystem::current_path("/");
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

// Saves the running game and returns the file's bytes.
inline std::vector<char> SaveAndRead(const char* name)
{
    NJ7Logic::SaveGame(name, "benchmark", 1);
    char path[Grundbau::GB_MAX_PATH];
    NJ7Logic::CSaveGameList::MakeSavePath(name, path, sizeof(path));
    Grundbau::CFile file(path, false);
    file.OpenForReading(true);
    std::vector<char> bytes(file.Size());
    file.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

inline void RunRawWrite(benchmark::State& state, const char* path, const std::vector<char>& bytes)
{
    for (auto _ : state)
    {
        Grundbau::CFile file(path, false);
        file.OpenForReplacing(true);
        file.Write(bytes.data(), int(bytes.size()));
        benchmark::DoNotOptimize(file.Commit());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

inline void RunSaveGame(benchmark::State& state, const char* name, size_t bytes)
{
    for (auto _ : state)
        if (!NJ7Logic::SaveGame(name, "benchmark", 1))
            state.SkipWithError("the save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
