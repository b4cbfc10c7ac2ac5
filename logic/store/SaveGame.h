// Save games: the whole state of a running game in one chunk-stream file, and the list of the
// save files in the save folder.
//
// A save file holds the format mark 'xsgv', the information block 'xsgi' (description, map name,
// slot, version line, time of saving, map guid), the map identity 'xgam', one chunk per manager
// of the game in a fixed order, the 'xend' marker, and after it what the subscribers of event 20
// append (the display engine's group). Loading destroys the running game and rebuilds every
// manager from its chunk. A file whose headers or chunks are not all there is refused first and
// the running game stays as it was; one whose contents turn out damaged while it is read leaves
// a fresh game of the size the old one had.
#pragma once

#include "base/core/List.h"
#include "logic/core/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Grundbau
{
class CFile;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

class CChunkStream;

constexpr int kSaveSlotNone = 10000;

struct SSaveGameInfo
{
    int32_t infoVersion; // the version of 'xsgv'
    char description[200];
    char mapName[200];
    int32_t slot; // 10000 when the file has none
    // year, month, day of week, day, hour, minute, second (local time)
    int32_t time[7];
    uint8_t mapGuid[16];
};

// Writing. SaveGame and WriteSaveFile write through a temporary file: a save that fails leaves
// the previous file of that name as it was, and is a warning, not the end of the program.
bool SaveGame(const char* name, const char* description, int slot);
bool WriteSaveFile(const char* path, const char* description, int slot);
void WriteGameState(CChunkStream& stream, const char* description, int slot);
void WriteSaveGameInfo(CChunkStream& stream, const char* description, int slot);

// Reading. LoadGame and ReadSaveFile are true after a successful read, false when the file is
// missing or its contents could not be read (then a usable game runs: the old one when the file
// was refused at its headers, else a fresh one of the old size).
bool LoadGame(const char* name, bool flag);
bool ReadSaveFile(const char* path);
// Headers and chunks are checked before the running game is destroyed: a file refused there
// leaves the running game exactly as it was.
bool ReadGameState(CChunkStream& stream);
// The version of 'xsgv', or -1 when the file does not start with 'xsgv' and 'xsgi'.
int ReadSaveFileInfo(const char* name, SSaveGameInfo& info);
// Loads the stream's current chunk (its header read) into the manager that owns its tag in the
// save game, replacing the manager that exists; false, with nothing read, for a tag the save
// game does not hold.
bool LoadGameChunk(CChunkStream& stream);
int ReadSaveGameInfo(CChunkStream& stream, SSaveGameInfo* info);

// Sets the save game calls of the game root (its start requests and stored-map switches).
void RegisterSaveGameLoaders();

// The running game kept in memory as a save game while a load or a save puts it at risk, so that
// a load that fails part way, or a save that failed after it took objects out, brings it back as
// it was. Nothing is kept when no game runs. With holdMapIni the kept map reader of the game goes
// with the copy (a load destroys the game, and the reader with it); it is deleted with the copy
// unless Restore gives it back.
//
// A caller that destroys the game right after keeping it, with nothing changed in between, may let
// the copy take over the map's and the display grid's records as the game goes instead of copying
// them (handOver, HandedRecords.h); it calls GameDestroyed once the game has gone.
class CKeptGame
{
public:
    explicit CKeptGame(bool holdMapIni, bool handOver = false);
    ~CKeptGame();
    CKeptGame(const CKeptGame&) = delete;
    CKeptGame& operator=(const CKeptGame&) = delete;

    bool IsKept() const { return m_kept; }
    // Nothing was kept because a CCallerKeepsGame lives: its owner brings the game back.
    bool IsLeftToCaller() const { return m_leftToCaller; }
    // Replaces whatever runs by the kept game; false when nothing was kept or it cannot be read.
    bool Restore();
    // The game kept with handOver has been destroyed: the copy holds its records now, or, should
    // an owner not have given them, is no copy.
    void GameDestroyed();

    // The copy: an in-memory file and the records kept beside it.
    struct SCopy;

private:
    std::unique_ptr<SCopy> m_copy;
    bool m_kept = false;
    bool m_leftToCaller = false;
    bool m_holdsMapIni = false;
    bool m_handsOver = false;
    Grundbau::CIniFileReader* m_mapIni = nullptr;
    char m_mapFolder[260] = {};
    uint8_t m_loadedFromSave = 0;
    uint32_t m_loadTimeMs = 0;
    double m_baseTime = 0;
};

// While one lives, the loads and saves inside keep no copy of the running game of their own: the
// caller holds one (a CKeptGame made before) and brings it back when they fail. Saves the cost of
// writing the whole game again for every step of a longer operation.
class CCallerKeepsGame
{
public:
    CCallerKeepsGame();
    ~CCallerKeepsGame();
    CCallerKeepsGame(const CCallerKeepsGame&) = delete;
    CCallerKeepsGame& operator=(const CCallerKeepsGame&) = delete;
    static bool IsActive();
};

struct SSaveGameEntry
{
    char name[100]; // the file title
    int32_t id;
    SSaveGameInfo info;
};

class CSaveGameList : public TSingletonManager<CSaveGameList>
{
public:
    enum TSortMode : int32_t
    {
        SortByMapName = 1,
        SortByTime = 2, // newest first
        SortBySlot = 3
    };

    CSaveGameList();
    ~CSaveGameList();

    void Refresh(bool force);
    void Rescan();
    // Takes ownership of the entry.
    void InsertSorted(SSaveGameEntry* entry);
    const SSaveGameEntry* FindById(int id) const;
    void Clear();

    void SetSortMode(int mode) { m_sortMode = mode; }
    int GetSortMode() const { return m_sortMode; }
    int GetCount() const { return m_entries.GetCount(); }
    // The entries in list order.
    const SSaveGameEntry* GetEntry(int index) const;

    // "tempedit\undosave\" + name + ".sav"; false for a name that would leave the save folder or
    // does not fit a path.
    static bool MakeSavePath(const char* name, char* out, std::size_t size);
    static const char* GetSaveFolder() { return "tempedit\\undosave\\"; }

private:
    int32_t m_nextId = 1;
    int32_t m_scanned = 0;
    int32_t m_sortMode = SortBySlot;
    Grundbau::CTypedList<SSaveGameEntry> m_entries;
};

} // namespace NJ7Logic
