#include "logic/store/SaveGame.h"

#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "base/core/Storable.h"
#include "base/core/SystemClock.h"
#include "base/files/ArchiveMountGuard.h"
#include "base/files/File.h"
#include "base/files/FileFinder.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"
#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/ManagerList.h"
#include "logic/core/SessionMapStore.h"
#include "logic/core/StreamEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MultiplayerGoals.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/players/TradeManager.h"
#include "logic/players/TributeManager.h"
#include "logic/services/AIServices.h"
#include "logic/services/CreatureServices.h"
#include "logic/store/CurrentMapPack.h"
#include "logic/store/LandscapeMapStream.h"
#include "logic/store/SaveSnapshot.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/HandedRecords.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

using namespace Grundbau;

namespace NJ7Logic
{

namespace
{

constexpr uint32_t kFormatTag = GB_Tag("xsgv");
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kInfoTag = GB_Tag("xsgi");
constexpr uint32_t kInfoVersion = 2;
constexpr uint32_t kIdentityTag = GB_Tag("xgam");
constexpr uint32_t kIdentityVersion = 1;
constexpr int kInfoTextSize = 200;

void LocalTime(int32_t (&time)[7])
{
    Grundbau::SLocalTime local = Grundbau::GB_System_LocalTime();
    time[0] = local.year;
    time[1] = local.month;
    time[2] = local.weekday; // 0 Sunday
    time[3] = local.day;
    time[4] = local.hour;
    time[5] = local.minute;
    time[6] = local.second;
}

// Texts are cut to what the reader takes back.
void WriteStringChunk(CChunkStream& stream, uint32_t tag, const char* text)
{
    char cut[kChunkMaxReadString];
    std::size_t length = strnlen(text, sizeof(cut) - 1);
    std::memcpy(cut, text, length);
    cut[length] = 0;
    stream.BeginChunk(tag, 1);
    stream.WriteString(cut);
    stream.EndChunk();
}

// ---- the managers' chunks

template <class T>
bool Exists()
{
    return T::GetInstance() != nullptr;
}

template <class T>
void SaveManager(CChunkStream& stream)
{
    if (T* manager = T::GetInstance())
        manager->Save(stream);
}

// Managers of the computer players and creature behaviour: made by their layer's factory, then
// filled from the chunk.
template <class T>
void LoadReplaceable(CChunkStream& stream)
{
    if (T* manager = T::Create())
        manager->Load(stream);
    else
        stream.SkipChunk();
}

// The game's own managers: each builds itself from its chunk.
template <class T>
void LoadStored(CChunkStream& stream)
{
    if (!T::Load(stream))
        stream.SkipChunk();
}

template <class T>
void LoadConstructed(CChunkStream& stream)
{
    if (!new (std::nothrow) T(stream))
        stream.SkipChunk();
}

void SaveIdentity(CChunkStream& stream)
{
    SaveRawChunk(stream, kIdentityTag, kIdentityVersion, &g_GameState.identity, sizeof(g_GameState.identity));
}

// Mounts the map pack the store names for the save's map, as the current map pack.
void MountMapPackOfIdentity()
{
    CSessionMapStore* store = CSessionMapStore::GetInstance();
    const SSessionMapEntry* entry = store ? store->FindByGuid(g_GameState.identity.guid) : nullptr;
    if (!entry || !entry->userMapPack[0] || GetCurrentMapPack())
        return;
    auto archive = std::make_unique<CLibArchive>(entry->userMapPack, false);
    if (archive->IsOpen())
    {
        auto pack = std::make_unique<CArchiveMountGuard>(std::move(archive));
        if (pack->IsMounted())
        {
            SetCurrentMapPack(std::move(pack));
            return;
        }
    }
    GB_Warning("NJ7Logic::ReadGameState\n\nmap pack %s cannot be opened", entry->userMapPack);
}

// Whether the load that runs has read the identity.
bool g_identityRead = false;

bool IdentityRead() { return g_identityRead; }

void LoadIdentity(CChunkStream& stream)
{
    g_identityRead = LoadRawChunk(stream, kIdentityVersion, &g_GameState.identity, sizeof(g_GameState.identity));
    if (g_identityRead)
        MountMapPackOfIdentity();
}

// The logic map and its per-map managers travel as the layer stream of the whole game.
constexpr uint32_t kLayersTag = GB_Tag("xgma");

void LoadLayers(CChunkStream& stream) { CLandscapeMapStream::LoadWholeGame(stream); }

struct SGameChunk
{
    uint32_t tag;
    const char* manager; // as the game root names it
    void (*save)(CChunkStream& stream);
    // Builds the manager from the current chunk (its load constructor).
    void (*load)(CChunkStream& stream);
    bool (*exists)();
};

#define NJ7_STORED(T)                                                                                                  \
    SGameChunk { T::kChunkTag, #T, &SaveManager<T>, &LoadStored<T>, &Exists<T> }
#define NJ7_SERVICE(tag, T, load)                                                                                      \
    SGameChunk { GB_Tag(tag), #T, &SaveManager<T>, &load<T>, &Exists<T> }

// The save game's chunks in the writer's order; the reader dispatches through the same table.
const SGameChunk kGameChunks[] = {
    {kIdentityTag, nullptr, &SaveIdentity, &LoadIdentity, &IdentityRead},
    NJ7_STORED(CPlayerDataManager),
    {kLayersTag, "CLogicMap", &CLandscapeMapStream::WriteWholeGame, &LoadLayers, &Exists<CLogicMap>},
    NJ7_STORED(CMissionDataManager),
    NJ7_SERVICE("xdax", CAIManager, LoadReplaceable),
    NJ7_STORED(CMapMoveableList),
    NJ7_STORED(CRouteRecordPool),
    NJ7_STORED(CHumanList),
    NJ7_STORED(CTradeManager),
    NJ7_STORED(CAnimalList),
    NJ7_STORED(CVehicleList),
    NJ7_STORED(CMoveableItemList),
    NJ7_STORED(CHouseList),
    NJ7_STORED(CGuideNetManager),
    NJ7_STORED(CPlayerStatisticsManager),
    NJ7_STORED(CSessionSlotPool),
    NJ7_STORED(CTributeManager),
    NJ7_SERVICE("xdes", CSaveSnapshotManager, LoadConstructed),
    NJ7_SERVICE("xdhp", CPlayerMilitaryAssessment, LoadReplaceable),
    NJ7_STORED(CMultiplayerGoalManager),
    NJ7_SERVICE("x2am", CPlayerAutoOrderManager, LoadReplaceable),
    NJ7_STORED(CMissionInfoManager),
};

#undef NJ7_STORED
#undef NJ7_SERVICE

const SGameChunk* FindChunk(uint32_t tag)
{
    for (const SGameChunk& chunk : kGameChunks)
        if (chunk.tag == tag)
            return &chunk;
    return nullptr;
}

std::string TagText(uint32_t tag)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        char c = char(tag >> shift);
        text += c >= 32 && c <= 126 ? c : '?';
    }
    return text;
}

// Reads the managers' chunks up to 'xend'. Empty on success, else what was wrong.
std::string ReadManagerChunks(CChunkStream& stream)
{
    g_identityRead = false;
    while (stream.ReadNextChunk())
    {
        uint32_t tag = stream.GetTag();
        const SGameChunk* chunk = FindChunk(tag);
        if (!chunk)
        {
            if (stream.SkipChunk() < 0)
                break;
            continue;
        }
        if (chunk->exists())
            return "chunk '" + TagText(tag) + "' stored twice";
        chunk->load(stream);
        if (stream.IsDamaged())
            return "chunk '" + TagText(tag) + "' damaged";
        if (chunk->manager)
            TraceManager(chunk->manager, true);
    }
    if (stream.IsDamaged() || !stream.IsAtEndMarker())
        return "chunk sequence damaged";
    for (const SGameChunk& chunk : kGameChunks)
        if (!chunk.exists())
            return "chunk '" + TagText(chunk.tag) + "' missing";
    return {};
}

// What a load reads before it destroys the running game: the format mark and the information
// block, every header of the managers' sequence up to its end marker with each manager's chunk
// once, the map size of the layers and the identity's version and size, and the headers of the
// groups that follow to the end of the file. Empty when all is there, else what was wrong.
std::string CheckGameStream(CChunkStream& stream)
{
    if (ReadSaveGameInfo(stream, nullptr) < 0)
        return "no save game information";
    bool seen[std::size(kGameChunks)] = {};
    bool inLayers = false, sized = false;
    for (;;)
    {
        if (!stream.ReadNextChunk())
        {
            if (!stream.IsAtEndMarker() || stream.IsDamaged())
                return "chunk sequence damaged";
            if (!inLayers)
                break;
            inLayers = false;
            continue;
        }
        const uint32_t tag = stream.GetTag();
        if (inLayers && tag == GB_Tag("lsiz"))
        {
            int32_t w = stream.GetLength() == 8 ? stream.ReadInt() : 0;
            int32_t h = stream.GetLength() == 8 ? stream.ReadInt() : 0;
            if (!CLandscapeMapStream::IsStoredSizeValid(w, h))
                return "map size missing or out of range";
            sized = true;
            continue;
        }
        if (const SGameChunk* chunk = inLayers ? nullptr : FindChunk(tag))
        {
            bool& once = seen[size_t(chunk - kGameChunks)];
            if (once)
                return "chunk '" + TagText(tag) + "' stored twice";
            once = true;
            if (tag == kIdentityTag &&
                (stream.GetVersion() != kIdentityVersion || stream.GetLength() != sizeof(g_GameState.identity)))
                return "chunk '" + TagText(tag) + "' damaged";
            // The layers are a sequence of their own, up to their end marker.
            inLayers = tag == kLayersTag;
            sized = sized && !inLayers;
        }
        if (stream.SkipChunk() < 0)
            return "chunk sequence damaged";
    }
    for (size_t i = 0; i < std::size(kGameChunks); ++i)
        if (!seen[i])
            return "chunk '" + TagText(kGameChunks[i].tag) + "' missing";
    if (!sized)
        return "map size missing or out of range";
    if (!WalkHeaders(stream, 0))
        return "display data damaged";
    return {};
}

void ReportLoadFailure(CChunkStream& stream, const std::string& reason, int w, int h)
{
    const char* path = stream.GetFile() ? stream.GetFile()->GetPath() : "";
    GB_Warning("NJ7Logic::ReadGameState\n\nsave game %s - %s; a new game of %d x %d was created", path, reason.c_str(),
               w, h);
}

} // namespace

bool LoadGameChunk(CChunkStream& stream)
{
    const SGameChunk* chunk = stream.HasCurrentChunk() ? FindChunk(stream.GetTag()) : nullptr;
    if (!chunk)
        return false;
    chunk->load(stream);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

void WriteSaveGameInfo(CChunkStream& stream, const char* description, int slot)
{
    stream.BeginChunk(kFormatTag, kFormatVersion);
    stream.EndChunk();

    stream.BeginChunk(kInfoTag, kInfoVersion);
    WriteStringChunk(stream, GB_Tag("ICis"), description && description[0] ? description : "(no infos)");
    char mapName[kInfoTextSize] = "";
    CSessionMapStore* store = CSessionMapStore::GetInstance();
    if (const SSessionMapEntry* entry = store ? store->FindByGuid(g_GameState.identity.guid) : nullptr)
        CSessionMapStore::GetDisplayName(*entry, mapName, sizeof(mapName));
    WriteStringChunk(stream, GB_Tag("ICmn"), mapName);
    stream.BeginChunk(GB_Tag("ICsi"), 1);
    stream.WriteInt(slot);
    stream.EndChunk();
    char version[kInfoTextSize];
    GetVersionLine(version, sizeof(version));
    WriteStringChunk(stream, GB_Tag("ICen"), version);
    int32_t time[7];
    LocalTime(time);
    stream.BeginChunk(GB_Tag("ICti"), 1);
    for (int32_t value : time)
        stream.WriteInt(value);
    stream.EndChunk();
    stream.BeginChunk(GB_Tag("ICcg"), 1);
    stream.WriteBytes(g_GameState.identity.guid, sizeof(g_GameState.identity.guid));
    stream.EndChunk();
    stream.BeginChunk(GB_Tag("ICxx"), 1);
    stream.EndChunk();
    stream.EndChunk();
}

void WriteGameState(CChunkStream& stream, const char* description, int slot)
{
    WriteSaveGameInfo(stream, description, slot);
    for (const SGameChunk& chunk : kGameChunks)
        chunk.save(stream);
    stream.WriteEndMarker();
    BroadcastStreamEvent(LE_SaveGameWritten, stream);
}

namespace
{
// Opens a replacement; when that fails, the folder may have gone while the program ran and the
// cached listings still know it: they are dropped along the path, the folders are made again and
// the open is tried once more.
bool OpenReplacingRetried(CFile& file, const char* path)
{
    if (file.OpenForReplacing(false))
        return true;
    std::string folder = path;
    const size_t cut = folder.find_last_of('\\');
    if (cut == std::string::npos)
        return false;
    folder.resize(cut);
    std::string native;
    GB_ResolveNativePath(folder.c_str(), native, TNativeResolve::Create);
    for (size_t slash = native.find('/', 1); slash != std::string::npos; slash = native.find('/', slash + 1))
        GB_NativePath_NoteChanged(native.substr(0, slash));
    if (!native.empty())
        GB_NativePath_NoteChanged(native);
    GB_File_CreateDirectories(folder.c_str());
    return file.OpenForReplacing(false);
}
} // namespace

bool WriteSaveFile(const char* path, const char* description, int slot)
{
    CFile file(path, false);
    if (!OpenReplacingRetried(file, path))
    {
        GB_Warning("NJ7Logic::WriteSaveFile\n\nfile %s cannot be created", path);
        return false;
    }
    CChunkWriter stream(&file);
    WriteGameState(stream, description, slot);
    if (!stream.IsWriteOk())
    {
        GB_Warning("NJ7Logic::WriteSaveFile\n\nfile %s - the game did not fit in memory; the file was not replaced",
                   path);
        return false;
    }
    return file.Commit();
}

bool SaveGame(const char* name, const char* description, int slot)
{
    char path[GB_MAX_PATH];
    if (!CSaveGameList::MakeSavePath(name, path, sizeof(path)))
    {
        GB_Warning("NJ7Logic::SaveGame\n\nsave name \"%s\" refused", name ? name : "");
        return false;
    }
    GB_File_CreateDirectories(CSaveGameList::GetSaveFolder());
    return WriteSaveFile(path, description, slot);
}

// ---------------------------------------------------------------------------------------------
// Reading

int ReadSaveGameInfo(CChunkStream& stream, SSaveGameInfo* info)
{
    uint32_t formatVersion, length;
    if (!stream.ExpectChunk(kFormatTag, formatVersion, length))
        return -1;
    stream.SkipChunk();
    uint32_t infoVersion;
    if (!stream.ExpectChunk(kInfoTag, infoVersion, length))
        return -1;
    if (!info)
    {
        stream.SkipChunk();
        return int(formatVersion);
    }
    std::memset(info, 0, sizeof(*info));
    info->infoVersion = int32_t(formatVersion);
    info->slot = kSaveSlotNone;
    if (infoVersion <= 1)
    {
        std::snprintf(info->description, sizeof(info->description), "(no infos found)");
        stream.SkipChunk();
        return int(formatVersion);
    }
    int64_t end = stream.GetPayloadEnd();
    while (stream.GetPosition() < end && stream.ReadNextChunk())
    {
        uint32_t tag = stream.GetTag();
        int64_t chunkEnd = stream.GetPayloadEnd();
        if (chunkEnd > end)
            break;
        if (tag == GB_Tag("ICxx"))
        {
            stream.SkipChunk();
            break;
        }
        if (tag == GB_Tag("ICis"))
            std::snprintf(info->description, sizeof(info->description), "%s", stream.ReadString());
        else if (tag == GB_Tag("ICmn"))
            std::snprintf(info->mapName, sizeof(info->mapName), "%s", stream.ReadString());
        else if (tag == GB_Tag("ICsi") && stream.GetLength() >= 4)
            info->slot = stream.ReadInt();
        else if (tag == GB_Tag("ICti") && stream.GetLength() >= 28)
            for (int32_t& value : info->time)
                value = stream.ReadInt();
        else if (tag == GB_Tag("ICcg") && stream.GetLength() >= 16)
            stream.ReadBytes(info->mapGuid, sizeof(info->mapGuid));
        // Each sub-chunk ends where its header says, whatever was read of it.
        stream.SeekTo(int(chunkEnd));
        if (stream.IsDamaged())
            return -1;
    }
    // The block ends where its header says.
    stream.SeekTo(int(end));
    return stream.IsDamaged() ? -1 : int(formatVersion);
}

int ReadSaveFileInfo(const char* name, SSaveGameInfo& info)
{
    char path[GB_MAX_PATH];
    if (!CSaveGameList::MakeSavePath(name, path, sizeof(path)))
        return -1;
    CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return -1;
    CChunkStream stream;
    stream.Attach(&file);
    return ReadSaveGameInfo(stream, &info);
}

namespace
{
bool ReadGameStateKeeping(CChunkStream& stream, bool keep)
{
    IGameRoot* game = IGameRoot::GetInstance();
    if (!game)
        return false;
    // The running game goes only for a file whose headers and chunks are all there.
    const int start = stream.GetPosition();
    std::string refused = CheckGameStream(stream);
    if (!refused.empty())
    {
        GB_Warning("NJ7Logic::ReadGameState\n\nsave game %s - %s; the running game stays",
                   stream.GetFile() ? stream.GetFile()->GetPath() : "", refused.c_str());
        return false;
    }
    stream.Attach(stream.GetFile());
    stream.SeekTo(start);
    ReadSaveGameInfo(stream, nullptr);

    // A failed load leaves a fresh game of the size the running one had.
    int w = g_LogicMapData.cellWidth > 0 ? g_LogicMapData.cellWidth : 20;
    int h = g_LogicMapData.cellHeight > 0 ? g_LogicMapData.cellHeight : 20;
    // The running game is kept until the file has been read whole: damage that only shows in
    // the contents brings it back. The copy takes over the records of the map and the display
    // grid as the game goes below, instead of copying them.
    std::unique_ptr<CKeptGame> kept = keep ? std::make_unique<CKeptGame>(true, true) : nullptr;
    auto fail = [&](const std::string& reason)
    {
        // CreateGame first tears down what was built (the managers that are absent are skipped).
        g_GameState.running = 1;
        if (kept && kept->Restore())
        {
            GB_Warning("NJ7Logic::ReadGameState\n\nsave game %s - %s; the running game stays",
                       stream.GetFile() ? stream.GetFile()->GetPath() : "", reason.c_str());
            return false;
        }
        game->CreateGame(w, h, false, nullptr);
        ReportLoadFailure(stream, reason, w, h);
        return false;
    };
    game->DestroyGame();
    if (kept)
        kept->GameDestroyed();

    // The display grid made for the stored map leaves its brightness to the engine's group,
    // which holds it for every cell.
    CDisplayGridChunks::CDeferredGridData deferred;
    std::string failure = ReadManagerChunks(stream);
    if (!failure.empty())
    {
        deferred.End(false);
        return fail(failure);
    }
    g_GameState.running = 1;

    // The display engine's group follows the marker.
    BroadcastStreamEvent(LE_SaveGameRead, stream);
    deferred.End(!stream.IsDamaged());
    if (stream.IsDamaged())
        return fail("display data damaged");
    BroadcastLogicEvent(LE_GameReady, false, 0, 0, 0);
    g_GameState.loadedFromSave = 1;
    g_GameState.loadTimeMs = Grundbau::GB_System_Milliseconds();
    // The stored base time is of the session that saved; the game loop measures from now.
    g_GameState.identity.clock.baseTime = double(g_GameState.loadTimeMs);
    return true;
}
} // namespace

bool ReadGameState(CChunkStream& stream) { return ReadGameStateKeeping(stream, true); }

struct CKeptGame::SCopy
{
    CFile file;
    std::vector<uint8_t> aside;
};

namespace
{
int g_callerKeeps = 0;

// The in-memory files of kept games and the memory beside them, kept for the next copy: fresh
// ones would have every page of the copy allocated, faulted in and freed again for each load.
constexpr size_t kSpareKeptCopies = 2;
std::vector<std::unique_ptr<CKeptGame::SCopy>>& SpareKeptCopies()
{
    static std::vector<std::unique_ptr<CKeptGame::SCopy>> spares;
    return spares;
}

std::unique_ptr<CKeptGame::SCopy> TakeKeptCopy()
{
    std::vector<std::unique_ptr<CKeptGame::SCopy>>& spares = SpareKeptCopies();
    while (!spares.empty())
    {
        std::unique_ptr<CKeptGame::SCopy> copy = std::move(spares.back());
        spares.pop_back();
        if (copy->file.RewindAnonymous())
            return copy;
    }
    auto copy = std::make_unique<CKeptGame::SCopy>();
    if (!copy->file.OpenAnonymous())
        return nullptr;
    return copy;
}

void ReturnKeptCopy(std::unique_ptr<CKeptGame::SCopy> copy)
{
    std::vector<std::unique_ptr<CKeptGame::SCopy>>& spares = SpareKeptCopies();
    if (copy && spares.size() < kSpareKeptCopies)
        spares.push_back(std::move(copy));
}
} // namespace

CCallerKeepsGame::CCallerKeepsGame() { ++g_callerKeeps; }

CCallerKeepsGame::~CCallerKeepsGame() { --g_callerKeeps; }

bool CCallerKeepsGame::IsActive() { return g_callerKeeps > 0; }

CKeptGame::CKeptGame(bool holdMapIni, bool handOver)
{
    if (CCallerKeepsGame::IsActive())
    {
        m_leftToCaller = true;
        return;
    }
    if (!IsGameRunning() || !IGameRoot::GetInstance())
        return;
    m_copy = TakeKeptCopy();
    if (!m_copy)
        return;
    m_handsOver = handOver && CRecordHandOver::Begin();
    bool written;
    {
        // Read back only by Restore in this run: raw blocks, no checksums and the map's records
        // in their memory form beside the file, which only the reader of this copy takes.
        CUnpackedChunkWriter stream(&m_copy->file, &m_copy->aside);
        std::optional<CDisplayGridChunks::CWorldGoesAfterCopy> goes;
        if (m_handsOver)
            goes.emplace();
        WriteGameState(stream, nullptr, kSaveSlotNone);
        written = stream.IsWriteOk();
    }
    written = written && m_copy->file.StartReading();
    if (m_handsOver)
        CRecordHandOver::EndWriting(written);
    m_handsOver = m_handsOver && written;
    if (!written)
        return;
    m_kept = true;
    m_holdsMapIni = holdMapIni;
    if (holdMapIni)
    {
        m_mapIni = g_GameState.keptMapIni;
        g_GameState.keptMapIni = nullptr;
        std::memcpy(m_mapFolder, g_GameState.keptMapFolder, sizeof(m_mapFolder));
    }
    m_loadedFromSave = g_GameState.loadedFromSave;
    m_loadTimeMs = g_GameState.loadTimeMs;
    m_baseTime = g_GameState.identity.clock.baseTime;
}

CKeptGame::~CKeptGame()
{
    if (m_handsOver)
        CRecordHandOver::End();
    delete m_mapIni;
    ReturnKeptCopy(std::move(m_copy));
}

void CKeptGame::GameDestroyed()
{
    if (m_handsOver && !CRecordHandOver::EndDestruction())
        m_kept = false;
}

bool CKeptGame::Restore()
{
    if (!m_kept || !m_copy->file.StartReading())
        return false;
    // The reader of a game that stays is not the load's to delete.
    CIniFileReader* mapIni = m_holdsMapIni ? nullptr : g_GameState.keptMapIni;
    char mapFolder[sizeof(m_mapFolder)];
    std::memcpy(mapFolder, g_GameState.keptMapFolder, sizeof(mapFolder));
    if (!m_holdsMapIni)
        g_GameState.keptMapIni = nullptr;
    CChunkStream stream;
    stream.Attach(&m_copy->file);
    stream.SetAside(&m_copy->aside);
    const bool restored = ReadGameStateKeeping(stream, false);
    if (m_holdsMapIni)
    {
        mapIni = m_mapIni;
        m_mapIni = nullptr;
        std::memcpy(mapFolder, m_mapFolder, sizeof(mapFolder));
    }
    if (!restored)
    {
        delete mapIni;
        return false;
    }
    delete g_GameState.keptMapIni;
    g_GameState.keptMapIni = mapIni;
    std::memcpy(g_GameState.keptMapFolder, mapFolder, sizeof(mapFolder));
    g_GameState.loadedFromSave = m_loadedFromSave;
    g_GameState.loadTimeMs = m_loadTimeMs;
    g_GameState.identity.clock.baseTime = m_baseTime;
    m_kept = false;
    return true;
}

bool ReadSaveFile(const char* path)
{
    if (!GB_File_Exists(path))
        return false;
    CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return false;
    CChunkStream stream;
    stream.Attach(&file);
    return ReadGameState(stream);
}

bool LoadGame(const char* name, bool flag)
{
    // The flag only asks the list for a refresh, which it does not need.
    (void)flag;
    g_GameState.keptMapFolder[0] = 0;
    if (CSaveGameList* list = CSaveGameList::GetInstance())
        list->Refresh(false);
    char path[GB_MAX_PATH];
    if (!CSaveGameList::MakeSavePath(name, path, sizeof(path)))
    {
        GB_Warning("NJ7Logic::LoadGame\n\nsave name \"%s\" refused", name ? name : "");
        return false;
    }
    return ReadSaveFile(path);
}

void RegisterSaveGameLoaders()
{
    SGameLoaders loaders = GetGameLoaders();
    loaders.loadGame = &LoadGame;
    loaders.saveGame = [](const char* name, int slot) { return SaveGame(name, nullptr, slot); };
    SetGameLoaders(loaders);
}

// ---------------------------------------------------------------------------------------------
// The save game list

CSaveGameList::CSaveGameList() { Rescan(); }

CSaveGameList::~CSaveGameList() { Clear(); }

void CSaveGameList::Clear() { m_entries.DeleteAll(); }

void CSaveGameList::Refresh(bool force)
{
    if (!m_scanned || force)
        Rescan();
}

void CSaveGameList::Rescan()
{
    Clear();
    m_scanned = 1;
    CFileFinder finder;
    for (bool found = finder.Start(GetSaveFolder(), ".sav", false); found; found = finder.Next())
    {
        // The finder gives the folder and the name; the entry keeps the file title.
        const char* name = finder.GetName();
        const char* slash = std::strrchr(name, '\\');
        const char* title = slash ? slash + 1 : name;
        std::size_t length = std::strlen(title);
        if (length < 4 || length - 4 >= sizeof(SSaveGameEntry::name))
            continue;
        auto* entry = new (std::nothrow) SSaveGameEntry();
        if (!entry)
            break;
        std::memcpy(entry->name, title, length - 4);
        entry->name[length - 4] = 0;
        if (ReadSaveFileInfo(entry->name, entry->info) < 0)
        {
            delete entry;
            continue;
        }
        entry->id = m_nextId++;
        InsertSorted(entry);
    }
}

namespace
{
// Whether a is older than b or as old, by year, month, day, hour, minute and second.
bool IsOlderOrEqual(const SSaveGameInfo& a, const SSaveGameInfo& b)
{
    for (int field : {0, 1, 3, 4, 5, 6})
        if (a.time[field] != b.time[field])
            return a.time[field] < b.time[field];
    return true;
}

// Negative, zero or positive as a sorts before, with or after b, ignoring the case of letters.
int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        int ca = static_cast<unsigned char>(GB_AsciiLower(*a)), cb = static_cast<unsigned char>(GB_AsciiLower(*b));
        if (ca != cb || !ca)
            return ca - cb;
    }
}

bool GoesBefore(int mode, const SSaveGameEntry& entry, const SSaveGameEntry& existing)
{
    switch (mode)
    {
    case CSaveGameList::SortByMapName:
        return CompareNoCase(existing.info.mapName, entry.info.mapName) > 0;
    case CSaveGameList::SortByTime:
        return IsOlderOrEqual(existing.info, entry.info);
    case CSaveGameList::SortBySlot:
        return existing.info.slot > entry.info.slot;
    default:
        return false;
    }
}
} // namespace

void CSaveGameList::InsertSorted(SSaveGameEntry* entry)
{
    Grundbau::CListIterator it(m_entries);
    for (void* p = it.First(); p; p = it.Next())
        if (GoesBefore(m_sortMode, *entry, *static_cast<SSaveGameEntry*>(p)))
        {
            m_entries.InsertBefore(p, entry);
            return;
        }
    m_entries.AddTail(entry);
}

const SSaveGameEntry* CSaveGameList::FindById(int id) const
{
    Grundbau::CListIterator it(m_entries);
    for (void* p = it.First(); p; p = it.Next())
        if (static_cast<const SSaveGameEntry*>(p)->id == id)
            return static_cast<const SSaveGameEntry*>(p);
    return nullptr;
}

const SSaveGameEntry* CSaveGameList::GetEntry(int index) const
{
    Grundbau::CListIterator it(m_entries);
    int i = 0;
    for (void* p = it.First(); p; p = it.Next(), ++i)
        if (i == index)
            return static_cast<const SSaveGameEntry*>(p);
    return nullptr;
}

bool CSaveGameList::MakeSavePath(const char* name, char* out, std::size_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = 0;
    if (!GB_File_IsSafeName(name))
        return false;
    // Control characters make names that the list cannot show and some file systems refuse.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (*p < 0x20 || *p == 0x7F)
            return false;
    int n = std::snprintf(out, size, "%s%s.sav", GetSaveFolder(), name);
    if (n < 0 || std::size_t(n) >= size || n >= GB_MAX_PATH)
    {
        out[0] = 0;
        return false;
    }
    return true;
}

} // namespace NJ7Logic
