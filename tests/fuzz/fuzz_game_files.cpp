// The readers of the editor's tables and of the game's small text files on any bytes: the first
// byte picks the file (the order of kFuzzGameFiles), the rest is that file. Each input is read by
// the reader of its file over a running logic root without any other data file:
//   the editor tables: the random groups, the pattern priorities, the landscape elements and the
//   transition landscapes, all loaded and freed again;
//   a save game of the undo folder: the game root's save game list scans it and reads its
//   description; a text table; the campaign variables (which replace the game root's); an
//   option file.
#include "FuzzFile.h"

#include "base/core/StringArray.h"
#include "base/files/GameOptions.h"
#include "editor/tables/LandscapeElementTable.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tables/TransitionLandscapeTable.h"
#include "logic/Game.h"
#include "logic/missions/CampaignData.h"
#include "logic/static/TextTables.h"
#include "logic/store/SaveGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
void ReadEditorTables()
{
    NJ7Editor::CRandomGroupTables::Load();
    NJ7Editor::CLandscapeElementTable elements;
    elements.Load();
    NJ7Editor::CPatternPriorityTable priorities;
    priorities.Load();
    NJ7Editor::CTransitionLandscapeTable transitions;
    transitions.Load(elements);
    NJ7Editor::CRandomGroupTables::Free();
}

// The game root's own save game list scans the folder.
void ReadSaveGameList() { NJ7Logic::CSaveGameList::GetInstance()->Rescan(); }

void ReadTextTable() { delete NJ7Logic::LoadStringTable(kFuzzGameFiles[kFuzzTextTableFile]); }

// The game root's campaign data are made anew, reading the file.
void ReadCampaign()
{
    delete NJ7Logic::CCampaignStaticDataManager::GetInstance();
    new NJ7Logic::CCampaignStaticDataManager();
}

void ReadOptions()
{
    Grundbau::CGameOptions options;
    options.LoadFile(kFuzzGameFiles[kFuzzOptionsFile]);
}

void (*const kReaders[])() = {&ReadEditorTables, &ReadEditorTables, &ReadEditorTables, &ReadEditorTables,
                              &ReadEditorTables, &ReadEditorTables, &ReadEditorTables, &ReadSaveGameList,
                              &ReadTextTable,    &ReadCampaign,     &ReadOptions};
static_assert(sizeof kReaders / sizeof kReaders[0] == kFuzzGameFileCount);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NJ7Logic::CGame* game = []
    {
        if (::chdir(FuzzScratchFolder().c_str()) != 0)
            std::abort();
        for (const char* file : kFuzzGameFiles)
            std::filesystem::create_directories(std::filesystem::path(FuzzNative(file)).parent_path());
        return new NJ7Logic::CGame();
    }();
    (void)game;
    if (size == 0)
        return 0;
    const int which = data[0] % kFuzzGameFileCount;
    const std::string native = FuzzNative(kFuzzGameFiles[which]);
    FuzzWriteFile(native, data + 1, size - 1);
    kReaders[which]();
    std::remove(native.c_str());
    return 0;
}
