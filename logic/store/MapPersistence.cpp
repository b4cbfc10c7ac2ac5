#include "logic/store/MapPersistence.h"

#include "base/core/Error.h"
#include "base/core/Storable.h"
#include "base/files/ArchiveMountGuard.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/SessionMapStore.h"
#include "logic/core/StreamEvents.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/map/LogicMap.h"
#include "logic/map/UnfilledNodes.h"
#include "logic/missions/MissionTextFiles.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/store/CurrentMapPack.h"
#include "logic/store/LandscapeMapStream.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace NJ7Logic
{
namespace
{
using Grundbau::CFile;
using Grundbau::GB_Tag;
using Grundbau::GB_Warning;

constexpr uint32_t kMapDataHeader = GB_Tag("logi");
constexpr uint32_t kMapDataEnd = GB_Tag("tend");
constexpr double kRunningSpeed = 0.01;
// The game the program runs when it has no map.
constexpr int kDefaultGameSize = 20;

SMapIniReaders g_iniReaders;

const char* const kIncludes[] = {"mission.inc", "staticobjects.inc", "ai.inc", "player.inc", "misc.inc"};
// The includes the exporter writes; the saver creates them empty where they are missing.
const char* const kExporterIncludes[] = {"ai.inc", "player.inc", "misc.inc"};

// "$maproot$\name".
std::string InMapRoot(const char* name) { return std::string(kMapRootAlias) + "\\" + name; }

// The longest file name of a map folder must still fit behind the folder: the alias table would
// cut a longer folder name, and the files would land elsewhere.
bool IsFolderUsable(const char* folder, const char* operation)
{
    if (std::strlen(folder) + std::strlen("\\staticobjects.inc") < size_t(Grundbau::GB_MAX_PATH))
        return true;
    GB_Warning("%s\n\nthe map folder %.60s... is longer than a path may be", operation, folder);
    return false;
}

// Sets the map root alias for the lifetime of the object and removes it however the scope ends.
class CMapRootAlias
{
public:
    explicit CMapRootAlias(const char* folder) { m_set = Grundbau::GB_File_SetPathAlias(kMapRootAlias, folder) >= 0; }
    ~CMapRootAlias() { Grundbau::GB_File_RemovePathAlias(kMapRootAlias); }
    bool IsSet() const { return m_set; }

private:
    bool m_set;
};

// Keeps the two silent flags and puts them back however the scope ends.
class CSilentFlagsKeeper
{
public:
    CSilentFlagsKeeper() : m_drops(bSilentDrops), m_remains(bSilentRemains) {}
    ~CSilentFlagsKeeper()
    {
        bSilentDrops = m_drops;
        bSilentRemains = m_remains;
    }

private:
    uint8_t m_drops, m_remains;
};

// A file written beside its target, renamed into place by Commit.
struct SPendingFile
{
    std::unique_ptr<CFile> file;
    const char* name;
};

bool OpenPending(SPendingFile& pending, const char* name)
{
    pending.name = name;
    pending.file = std::make_unique<CFile>(InMapRoot(name).c_str(), false);
    if (pending.file->OpenForReplacing(false))
        return true;
    GB_Warning("SaveMap\n\ncannot write %s of the map folder %s", name,
               Grundbau::GB_File_GetPathAliasReplacement(Grundbau::GB_File_FindPathAlias(kMapRootAlias)));
    return false;
}

bool ParseGuid(Grundbau::CIniFileReader& ini, uint8_t (&guid)[16])
{
    uint8_t bytes[16];
    for (uint8_t& b : bytes)
    {
        if (ini.PeekValueType() != Grundbau::CIniFileReader::VT_Number)
            return false;
        int value = ini.ReadInt();
        if (value < 0 || value > 255)
            return false;
        b = uint8_t(value);
    }
    std::memcpy(guid, bytes, sizeof(guid));
    return true;
}

// [logiccontrol] "mapsize": false when missing; out of range is reported.
bool ReadMapSize(Grundbau::CIniFileReader& ini, int& w, int& h, bool& inRange)
{
    inRange = false;
    if (!ini.FindSection("logiccontrol") || !ini.FindKey("mapsize"))
        return false;
    if (ini.PeekValueType() != Grundbau::CIniFileReader::VT_Number)
        return true;
    w = ini.ReadInt();
    if (ini.PeekValueType() != Grundbau::CIniFileReader::VT_Number)
        return true;
    h = ini.ReadInt();
    inRange = w > 0 && h > 0 && w <= CLandscapeMapStream::kMaxStoredSide && h <= CLandscapeMapStream::kMaxStoredSide;
    return true;
}

void ReadIdentity(Grundbau::CIniFileReader& ini)
{
    if (ini.FindSection("logiccontrol") && ini.FindKey("mapguid"))
        ParseGuid(ini, g_GameState.identity.guid);
    if (IGameRoot* game = IGameRoot::GetInstance())
        game->EnsureMapGuid();
    if (ini.FindSection("misc_maptype") && ini.FindKey("maptype") &&
        ini.PeekValueType() == Grundbau::CIniFileReader::VT_Number)
        g_GameState.identity.mapType = ini.ReadInt();
}

bool LoadPackForStart(const char* pack, bool startClock, bool keep) { return LoadMap(nullptr, pack, startClock, keep); }
bool LoadFolderForStart(const char* folder, bool startClock, bool keep)
{
    return LoadMapFromFolder(folder, startClock, keep);
}
} // namespace

void SetMapIniReaders(const SMapIniReaders& readers) { g_iniReaders = readers; }

void RegisterMapLoaders(SGameLoaders& loaders)
{
    loaders.loadMapFromPack = &LoadPackForStart;
    loaders.loadMapFromFolder = &LoadFolderForStart;
}

void WriteMapIni(CFile& file, int width, int height, const uint8_t (&guid)[16])
{
    file.Printf("// DO NOT EDIT! FILE IS GENERATED!\r\n\r\n");
    file.Printf("// Start of NJ7Logic::CGame part\r\n\r\n");
    file.Printf("[logiccontrol]\r\n");
    file.Printf("version %d\r\n", 1);
    file.Printf("mapsize %d %d\r\n", width, height);
    file.Printf("mapguid");
    for (uint8_t b : guid)
        file.Printf(" %d", b);
    file.Printf("\r\n[logiccontrolend]\r\n\r\n");
    for (const char* name : kIncludes)
        file.Printf("#include \"%s\\%s\"\r\n", kMapRootAlias, name);
    file.Printf("\r\n// End of NJ7Logic::CGame part\r\n");
}

bool WriteMapData(CFile& file)
{
    CChunkWriter stream(&file);
    stream.WriteFileHeader(kMapDataHeader, 0, 0);
    CLandscapeMapStream::WriteMapOnly(stream);
    BroadcastStreamEvent(LE_MapDataWritten, stream);
    stream.WriteFileHeader(kMapDataEnd, 0, 0);
    return stream.IsWriteOk();
}

bool CheckMapData(CFile& file, int width, int height)
{
    CChunkStream stream;
    stream.Attach(&file);
    if (!stream.ExpectFileHeader(kMapDataHeader, 0) || !stream.ExpectFileHeader(GB_Tag("lgmm"), 0))
        return false;
    while (stream.ReadNextChunk())
    {
        if (stream.GetTag() == GB_Tag("lsiz"))
        {
            if (stream.GetLength() != 8 || stream.ReadInt() != width || stream.ReadInt() != height)
                return false;
        }
        else if (stream.SkipChunk() < 0)
            return false;
    }
    bool whole =
        stream.IsAtEndMarker() && !stream.IsDamaged() && WalkHeaders(stream, kMapDataEnd) && stream.GetVersion() == 0;
    file.SeekToPosition(0);
    return whole;
}

bool ReadMapData(CFile& file)
{
    CChunkStream stream;
    stream.Attach(&file);
    if (!stream.ExpectFileHeader(kMapDataHeader, 0))
        return false;
    if (!CLandscapeMapStream::ReadMapOnly(stream))
        return false;
    BroadcastStreamEvent(LE_MapDataRead, stream);
    return !stream.IsDamaged() && stream.ExpectFileHeader(kMapDataEnd, 0) && !stream.IsDamaged();
}

bool SaveMap(const char* folder, bool reload, bool mapDatOnly, int width, int height, bool renewGuid)
{
    IGameRoot* game = IGameRoot::GetInstance();
    if (!game || !IsGameRunning() || !g_LogicMapData.nodes || !folder || !folder[0])
    {
        GB_Warning("SaveMap\n\nthere is no map to save");
        return false;
    }
    if (width == 0 && height == 0)
    {
        width = g_LogicMapData.cellWidth;
        height = g_LogicMapData.cellHeight;
    }
    // map.ini must describe the map that map.dat holds, or the map cannot be loaded again.
    if (width != g_LogicMapData.cellWidth || height != g_LogicMapData.cellHeight)
    {
        GB_Warning("SaveMap\n\nthe map is %d x %d cells, not %d x %d", g_LogicMapData.cellWidth,
                   g_LogicMapData.cellHeight, width, height);
        return false;
    }
    if (!IsFolderUsable(folder, "SaveMap"))
        return false;
    CSilentFlagsKeeper silentFlags;
    bool saved = false;
    {
        CMapRootAlias alias(folder);
        if (!alias.IsSet())
        {
            GB_Warning("SaveMap\n\nno room for the path alias of %s", folder);
            return false;
        }
        std::vector<SPendingFile> files;
        bool ok = true;
        // The world as it was (its guid, its houses and guides), for a save that fails.
        std::unique_ptr<CKeptGame> kept;
        if (!mapDatOnly)
        {
            kept = std::make_unique<CKeptGame>(false);
            // The houses and guides leave the world below: without the copy they could not come
            // back if map.dat then fails.
            if (!kept->IsKept() && !kept->IsLeftToCaller())
            {
                GB_Warning("SaveMap\n\ncannot keep the open map before saving it; nothing was saved");
                return false;
            }
            if (renewGuid)
                game->RenewMapGuid();
            else
                game->EnsureMapGuid();
            Grundbau::GB_File_CreateDirectories(kMapRootAlias);
            files.resize(3);
            ok = OpenPending(files[0], "map.ini") && OpenPending(files[1], "mission.inc") &&
                 OpenPending(files[2], "staticobjects.inc");
            if (ok)
            {
                WriteMapIni(*files[0].file, width, height, g_GameState.identity.guid);
                WriteMissionSections(*files[1].file);
                WriteStaticObjects(*files[2].file);
            }
        }
        files.emplace_back();
        ok = ok && OpenPending(files.back(), "map.dat");
        if (ok)
        {
            if (!mapDatOnly)
            {
                // The houses and guides travel in staticobjects.inc; the houses go without leaving
                // goods or remains on the ground that map.dat holds.
                bSilentDrops = bSilentRemains = 1;
                RemoveAllHouses();
                bSilentDrops = bSilentRemains = 0;
                RemoveAllGuides();
            }
            ok = WriteMapData(*files.back().file);
        }
        if (ok && !mapDatOnly)
            for (const char* name : kExporterIncludes)
                if (!Grundbau::GB_File_Exists(InMapRoot(name).c_str()))
                {
                    files.emplace_back();
                    if (!OpenPending(files.back(), name))
                    {
                        ok = false;
                        break;
                    }
                }
        // Every file is written out and synced before the first one replaces its old file, so
        // that a full disk or a size limit leaves the folder as it was.
        for (SPendingFile& pending : files)
            if (ok && !pending.file->FinishReplacement())
            {
                GB_Warning("SaveMap\n\ncannot write %s of the map folder %s", pending.name, folder);
                ok = false;
            }
        for (SPendingFile& pending : files)
            if (ok && !pending.file->Commit())
            {
                GB_Warning("SaveMap\n\ncannot replace %s of the map folder %s", pending.name, folder);
                ok = false;
            }
        if (!ok && kept && !kept->IsLeftToCaller() && !kept->Restore())
            GB_Warning("SaveMap\n\nthe open map could not be brought back as it was");
        saved = ok;
    }
    if (saved && !mapDatOnly)
        if (CSessionMapStore* store = CSessionMapStore::GetInstance())
            store->Clear();
    if (!reload)
        return saved;
    if (!saved)
        return false;
    // The copy of the folder name survives the game's destruction by the reload.
    std::string again = folder;
    bool startClock = g_GameState.identity.clock.speed > kRunningSpeed;
    if (!LoadMapFromFolder(again.c_str(), startClock, false))
    {
        GB_Warning("SaveMap\n\nthe map was saved to %s, but loading it again failed", again.c_str());
        return false;
    }
    return true;
}

namespace
{
// The running game's map pack, stepped aside while a map from another pack is read (the packs
// hold their files under the same names): it comes back when nothing was loaded, and goes with
// its game when the new map replaces it.
class CPreviousMapPack
{
public:
    explicit CPreviousMapPack(bool stepAside)
    {
        if (stepAside && (m_pack = TakeCurrentMapPack()))
            m_pack->Suspend();
    }
    ~CPreviousMapPack()
    {
        if (m_pack)
        {
            m_pack->Resume();
            SetCurrentMapPack(std::move(m_pack));
        }
    }
    CPreviousMapPack(const CPreviousMapPack&) = delete;
    CPreviousMapPack& operator=(const CPreviousMapPack&) = delete;
    void Drop() { m_pack.reset(); }

private:
    std::unique_ptr<Grundbau::CArchiveMountGuard> m_pack;
};

bool LoadMapOrFail(const char* folder, const char* mapPack, bool startClock, bool keepReader,
                   const TMapIniRead& readIni)
{
    IGameRoot* game = IGameRoot::GetInstance();
    if (!game || (!mapPack && (!folder || !folder[0] || !IsFolderUsable(folder, "LoadMap"))))
        return false;
    CPreviousMapPack previous(mapPack != nullptr);
    std::unique_ptr<Grundbau::CArchiveMountGuard> pack;
    std::unique_ptr<CMapRootAlias> alias;
    std::string iniPath, datPath;
    if (mapPack)
    {
        auto archive = std::make_unique<Grundbau::CLibArchive>(mapPack, false);
        if (!archive->IsOpen())
        {
            GB_Warning("LoadMap\n\ncannot open the map pack %s: %s", mapPack, archive->Reason().c_str());
            return false;
        }
        pack = std::make_unique<Grundbau::CArchiveMountGuard>(std::move(archive));
        if (!pack->IsMounted())
        {
            GB_Warning("LoadMap\n\ncannot open the map pack %s: no archive slot is free", mapPack);
            return false;
        }
        iniPath = std::string(kMapPackFolder) + "\\map.ini";
        datPath = std::string(kMapPackFolder) + "\\map.dat";
    }
    else
    {
        alias = std::make_unique<CMapRootAlias>(folder);
        iniPath = InMapRoot("map.ini");
        datPath = InMapRoot("map.dat");
    }
    const char* source = mapPack ? mapPack : folder;

    // Its mission.inc is read from the lines' text.
    auto ini = std::make_unique<Grundbau::CIniFileReader>(iniPath.c_str(), false,
                                                          Grundbau::CIniFileReader::TP_OnePassKeptAsText);
    int w = 0, h = 0;
    bool inRange = false;
    if (!ini->IsLoaded() || !ReadMapSize(*ini, w, h, inRange) || !inRange)
    {
        if (ini->IsLoaded() && !inRange)
            GB_Warning("LoadMap\n\nthe map %s has no valid map size", source);
        else
            GB_Warning("LoadMap\n\nthe map %s has no map.ini", source);
        return false;
    }
    // The running game stays unless map.dat is there with all its headers.
    CFile dat(datPath.c_str(), false);
    dat.SetSoftErrors(true);
    if (!dat.OpenForReading(false))
    {
        GB_Warning("LoadMap\n\nthe map %s has no map.dat; the running game stays", source);
        return false;
    }
    if (!CheckMapData(dat, w, h))
    {
        GB_Warning("LoadMap\n\nthe map.dat of %s is damaged or does not belong to its map.ini; the running game "
                   "stays",
                   source);
        return false;
    }
    // Damage inside whole chunks shows only while map.dat is read: the running game is kept
    // until then and comes back when the read fails. CreateGame destroys it first, with nothing
    // written to it since it was kept, so the copy takes over the records of the map and the
    // display grid as it goes instead of copying them.
    CKeptGame kept(true, true);
    bool read;
    {
        // map.dat brings the display grid's group after the map layers: the grid made for the
        // map leaves what the group overwrites until then.
        CDisplayGridChunks::CDeferredGridData deferred(CDisplayGridChunks::TDeferredFrom::FreshMap);
        // The map layers come first in map.dat and write every node: the map leaves its nodes
        // unfilled until then. Nothing the game's creation runs reads them (UnfilledNodes.h).
        {
            const CUnfilledMapNodes unfilled;
            game->CreateGame(w, h, false, ini.get());
        }
        kept.GameDestroyed();
        ReadIdentity(*ini);
        read = ReadMapData(dat);
        // However the read ended, no node stays unfilled.
        FillUnfilledMapNodes();
        deferred.End(true);
    }
    if (!read)
    {
        if (kept.Restore())
        {
            GB_Warning("LoadMap\n\nthe map.dat of %s is damaged or does not belong to its map.ini; the running "
                       "game stays",
                       source);
            return false;
        }
        GB_Warning("LoadMap\n\nthe map.dat of %s is damaged or does not belong to its map.ini", source);
        // No half-read map stays: an empty game of the map's size.
        previous.Drop();
        game->CreateGame(w, h, false, nullptr);
        return false;
    }
    previous.Drop();
    LoadMissionsFromMapIni(*ini);
    ReadStaticObjects(*ini);
    for (auto read : {g_iniReaders.computerPlayers, g_iniReaders.tradeAgreements, g_iniReaders.multiplayerGoals})
        if (read)
            read(*ini);
    if (readIni)
        readIni(*ini);
    if (pack)
        SetCurrentMapPack(std::move(pack));
    // The kept reader is there for the subscribers of event 22 (weather and music settings).
    if (keepReader)
    {
        std::snprintf(g_GameState.keptMapFolder, sizeof(g_GameState.keptMapFolder), "%s", folder ? folder : "");
        g_GameState.keptMapIni = ini.release();
    }
    BroadcastLogicEvent(LE_GameReady, false, 1, 0, 0);
    alias.reset();
    if (startClock)
        g_GameState.identity.clock.Reset(true);
    return true;
}

} // namespace

bool LoadMap(const char* folder, const char* mapPack, bool startClock, bool keepReader, const TMapIniRead& readIni)
{
    if (LoadMapOrFail(folder, mapPack, startClock, keepReader, readIni))
        return true;
    // A failed load never leaves the program without a game: the default one stands in.
    IGameRoot* game = IGameRoot::GetInstance();
    if (game && !IsGameRunning())
        game->CreateGame(kDefaultGameSize, kDefaultGameSize, false, nullptr);
    return false;
}

bool LoadMapFromFolder(const char* folder, bool startClock, bool keepReader)
{
    return LoadMap(folder, nullptr, startClock, keepReader);
}

} // namespace NJ7Logic
