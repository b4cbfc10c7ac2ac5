// The bytes of a save game of the save folder by its name; empty when there is none.
#pragma once

#include "base/files/File.h"
#include "logic/store/SaveGame.h"

#include <string>

namespace LogicTest
{

inline std::string ReadSaveBytes(const char* name)
{
    char path[Grundbau::GB_MAX_PATH];
    if (!NJ7Logic::CSaveGameList::MakeSavePath(name, path, sizeof(path)))
        return {};
    Grundbau::CFile file(path, false);
    if (!file.OpenForReading(false))
        return {};
    std::string bytes(file.Size(), '\0');
    file.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

} // namespace LogicTest
