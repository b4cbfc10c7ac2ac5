/*
 * Stores the open map as a pack file and loads it again. A store first keeps the world in memory,
 * then writes a work folder, compiles its ini files, packs the folder and deletes it; on failure
 * the kept world is put back. Midway the world is reloaded from the new files, because the
 * computer players' lines need the house indices of the reloaded map. House references in the
 * description are pool indices, so they are anchored to position, owner and type before the reload
 * and looked up again afterwards.
 */
#include "editor/store/MapStore.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"
#include "editor/pack/PackArchive.h"
#include "editor/store/AIDataWriter.h"
#include "editor/store/GeneratedMissions.h"
#include "editor/store/MapFolderTexts.h"
#include "editor/store/StoreText.h"
#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/static/TextTables.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace NJ7Editor
{
namespace
{
using Grundbau::GB_Warning;

constexpr int kMinSide = 100, kMaxSide = 500, kSideStep = 20;
constexpr int kComputerControl = 2;
const char* const kFontFiles[] = {"data\\maps\\campaign_03_01\\text\\%s\\briefings\\fonts\\fonthead16bld.fnt",
                                  "data\\maps\\campaign_03_01\\text\\%s\\briefings\\fonts\\font12.fnt",
                                  "data\\maps\\campaign_03_01\\text\\%s\\briefings\\palettes\\font_dark.pcx"};
// Sources that are deleted from the work folder once map.ini is compiled, so the pack does not
// carry them.
const char* const kCompiledAway[] = {"map.ini", "ai.inc", "misc.inc", "mission.inc", "player.inc", "staticobjects.inc"};

// Creates the folder with its parents. A folder removed behind the file layer's back may still
// stand in its listing cache; the folder is then made natively and the cache told.
void MakeFolder(const std::string& folder)
{
    // The native check below is needed because this call may trust the stale listing and create
    // nothing.
    Grundbau::GB_File_CreateDirectories(folder.c_str());
    const std::string native = Grundbau::GB_File_NativePath(folder.c_str(), true);
    std::error_code error;
    if (native.empty() || std::filesystem::is_directory(native, error))
        return;
    std::filesystem::create_directories(native, error);
    // Each parent is reported as well, since any of them may have been missing and created just
    // now.
    for (std::filesystem::path p = native; !p.empty() && p != p.root_path(); p = p.parent_path())
        Grundbau::GB_NativePath_NoteChanged(p.string());
}

// Called again after each save, load, restore or new game in this code, so that the flags hold
// whatever that step left in them.
void SetSilentRemoval()
{
    NJ7Logic::bSilentDrops = 1;
    NJ7Logic::bSilentRemains = 1;
}

// The folders of one store: the work folder.
struct SStoreFolders
{
    std::string work;
    std::string InWork(const std::string& name) const { return work + "\\" + name; }
};

// Both slash kinds separate. A bare file name gives ".", so that callers can append a backslash
// and a name.
std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// Cuts only the last extension, and a name that starts with its only dot stays whole:
// "maps\two.rivers.xyz" gives "two.rivers" and ".xyz" stays ".xyz".
std::string TitleOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

const char* LanguageFolderCode()
{
    const char* code = NJ7Logic::GetLanguageCode();
    return code && code[0] ? code : "eng";
}

bool WriteText(const std::string& path, const CStoreText& text) { return WriteStoreFile(path.c_str(), text.Text()); }

// False means a read that came up short or a write that failed; a source that cannot be opened
// counts as success.
bool CopyFile(const char* from, const std::string& to)
{
    Grundbau::CFile in(from, false);
    in.SetSoftErrors(true);
    if (!in.OpenForReading(false))
        return true; // a missing font is skipped
    std::string bytes(in.Size(), '\0');
    if (!bytes.empty() && in.Read(bytes.data(), int(bytes.size())) != int(bytes.size()))
    {
        GB_Warning("StoreMap\n\ncannot read %s", from);
        return false;
    }
    return WriteStoreFile(to.c_str(), bytes);
}

// Compiles an ini file of the work folder beside itself (".cif"); false when it exists and the
// compiled file did not come out.
bool Compile(const std::string& path)
{
    if (!Grundbau::GB_File_Exists(path.c_str()))
        return true;
    // The path must end in a dot and three letters, since four characters are cut off. The old
    // compiled file goes first, so that its existence afterwards proves this run made it.
    std::string compiled = path.substr(0, path.size() - 4) + ".cif";
    Grundbau::GB_File_DeleteFile(compiled.c_str());
    bool loaded;
    {
        // The inner block ends the reader before the result is looked for.
        Grundbau::CIniFileReader reader(path.c_str(), true);
        loaded = reader.IsLoaded();
    }
    if (loaded && Grundbau::GB_File_Exists(compiled.c_str()))
        return true;
    GB_Warning("StoreMap\n\ncannot compile %s", path.c_str());
    return false;
}

// The world as it was before the store, kept in memory as a save game until the store is done
// (the store changes the missions and reloads the world from what it wrote).
class CWorldGuard
{
public:
    // Must succeed before the store touches anything; without a kept game, Restore has nothing to
    // go back to.
    bool Take(const std::string& workFolder)
    {
        MakeFolder(workFolder);
        m_kept = std::make_unique<NJ7Logic::CKeptGame>(false);
        return m_kept->IsKept();
    }
    void Restore()
    {
        if (m_kept && !m_kept->Restore())
            GB_Warning("StoreMap\n\nthe map could not be put back as it was before the store");
        SetSilentRemoval();
    }

private:
    std::unique_ptr<NJ7Logic::CKeptGame> m_kept;
};

// Fills the work folder in a fixed order: the saved map, misc.inc and player.inc, the missions, a
// reload, ai.inc, the texts, and the compile at the end. False leaves the folder half written and
// the world changed; StoreMap cleans up both.
bool WriteWorkFolder(const CMapMetaDescription& d, const SStoreRequest& request, const SStoreFolders& folders)
{
    const bool exporting = request.documentPath.empty();
    const std::string& sourceCopy = request.sourceCopyFolder;
    const char* work = folders.work.c_str();
    auto InWork = [&](const std::string& name) { return folders.InWork(name); };
    // Warehouses and house anchors are taken before SaveMap, while the description's indices still
    // match the running world.
    const STradeWarehouses warehouses = TakeTradeWarehouses(d);
    const CDescriptionHouses named(d);
    if (NJ7Logic::IGameRoot* game = NJ7Logic::IGameRoot::GetInstance())
        game->RenewMapGuid();
    // Files left from an earlier store would otherwise end up in the pack, which takes the whole
    // folder.
    Grundbau::GB_File_DeleteDirectoryTree(work);
    MakeFolder(work);
    if (!NJ7Logic::SaveMap(work, false, false, 0, 0, false))
        return false;
    SetSilentRemoval();

    NJ7Logic::CMissionDataManager* missions = NJ7Logic::CMissionDataManager::GetInstance();
    CStoreText misc;
    WriteMiscSections(misc, d, warehouses);
    misc.Append(request.keptSections);
    // The generators append to what is there, so missions of the open map or of an earlier store
    // would stay in front of the new ones.
    if (missions)
        ClearMissions(*missions);
    bool ok = true;
    // Type 6 is a multiplayer map, whose goal missions come first because they are made along with
    // misc.inc. On a single-player map, type 5, they come last. The links hold in both cases, as
    // they start from the current mission count.
    if (d.texts.mapType == 6)
        ok = WriteMultiplayerGoals(misc, missions, d);
    CStoreText player;
    WritePlayerInc(player, d);
    if (!WriteText(InWork("misc.inc"), misc) || !WriteText(InWork("player.inc"), player))
        return false;
    if (missions)
    {
        ok = CreateStartTextMission(*missions) && ok;
        ok = CreateTributeMissions(*missions, d) && ok;
        if (d.texts.mapType == 5)
            ok = CreateGoalMissions(*missions, d, false) && ok;
        // A full mission table only warns. The store goes on, and ok is assigned anew at the
        // compile step.
        if (!ok)
            GB_Warning("StoreMap\n\nthe map has more missions than the game keeps; the last ones are missing");
        Grundbau::CFile file(InWork("mission.inc").c_str(), false);
        if (!file.OpenForReplacing(false))
            return false;
        missions->WriteMissionSections(file);
        if (!file.Commit())
            return false;
    }
    // The misc, player and mission files must be complete by now, since the world is rebuilt from
    // this folder.
    if (!NJ7Logic::LoadMapFromFolder(work, false, false))
        return false;
    SetSilentRemoval();

    // The reload placed the houses again at their nodes, not necessarily at their pool indices.
    CMapMetaDescription reloaded = d;
    // Works on a copy, so the caller's description keeps its old indices. Drop turns an index that
    // named no house before the save into -1, so it cannot hit some house of the reloaded world by
    // chance.
    named.Follow(reloaded, CDescriptionHouses::TUnnamed::Drop);
    CStoreText ai;
    SBarracksHouses houses[kMetaPlayerSlots];
    for (int l = 0; l < kMetaPlayerSlots; ++l)
        houses[l] = FindBarracksHouses(reloaded, l);
    WriteAIInc(ai, reloaded, houses);
    if (!WriteText(InWork("ai.inc"), ai))
        return false;

    // The document file keeps no author: the pack beside it does, for the next open.
    if (!exporting && !WriteStoreFile(InWork(kAuthorMember).c_str(), d.texts.authorName))
        return false;
    const std::string textFolder = InWork(std::string("text\\") + LanguageFolderCode());
    if (exporting)
    {
        MakeFolder(textFolder);
        const std::string briefingFolder = textFolder + "\\briefings";
        MakeFolder(briefingFolder);
        CStoreText strings, briefings;
        WriteStringsIni(strings, d);
        WriteBriefingsTxt(briefings, d);
        if (!WriteText(textFolder + "\\strings.ini", strings) ||
            !WriteText(briefingFolder + "\\briefings.txt", briefings))
            return false;
        for (const SCutsceneFile& file : MakeCutsceneFiles(d))
            if (!WriteStoreFile((briefingFolder + "\\" + file.name).c_str(), file.bytes))
                return false;
        for (const char* format : kFontFiles)
        {
            char from[Grundbau::GB_MAX_PATH];
            std::snprintf(from, sizeof(from), format, LanguageFolderCode());
            // The part after the last backslash is the plain file name, which the cut-scene files
            // use to name their fonts and palette.
            const std::string name = std::string(from).substr(std::string(from).find_last_of('\\') + 1);
            if (!CopyFile(from, briefingFolder + "\\" + name))
                return false;
        }
    }

    // The copies are made before the compile step, which deletes these sources. Their results are
    // not looked at, so a failed copy does not fail the store.
    if (!sourceCopy.empty())
    {
        MakeFolder(sourceCopy);
        std::vector<std::string> names = {"misc.inc", "player.inc", "ai.inc", "mission.inc"};
        for (const std::string& name : names)
            CopyFile(InWork(name).c_str(), sourceCopy + "\\" + name);
        if (exporting)
        {
            CopyFile((textFolder + "\\strings.ini").c_str(), sourceCopy + "\\strings.ini");
            CopyFile((textFolder + "\\briefings\\briefings.txt").c_str(), sourceCopy + "\\briefings.txt");
            for (const SCutsceneFile& file : MakeCutsceneFiles(d))
                CopyFile((textFolder + "\\briefings\\" + file.name).c_str(), sourceCopy + "\\" + file.name);
        }
    }
    {
        // map.ini is compiled through the map root alias, which stands for the work folder just
        // for this step and is removed whether or not the compile worked.
        const int alias = Grundbau::GB_File_SetPathAlias(NJ7Logic::kMapRootAlias, work);
        ok = alias >= 0 && Compile(std::string(NJ7Logic::kMapRootAlias) + "\\map.ini");
        Grundbau::GB_File_RemovePathAlias(NJ7Logic::kMapRootAlias);
    }
    // Without an export there is no strings.ini, and Compile counts a missing source as done.
    if (!ok || !Compile(textFolder + "\\strings.ini"))
        return false;
    for (const char* name : kCompiledAway)
        Grundbau::GB_File_DeleteFile(InWork(name).c_str());
    Grundbau::GB_File_DeleteFile((textFolder + "\\strings.ini").c_str());
    return true;
}
} // namespace

// Records where the described houses stand. Build it while the indices are valid, and call Follow
// after the houses have been placed anew.
CDescriptionHouses::CDescriptionHouses(const CMapMetaDescription& d)
{
    for (int p = 0; p < kMetaPlayerSlots; ++p)
    {
        for (int o = 0; o < kTradeOffers; ++o)
            m_warehouses[p][o] = l_Take(d.players[p].tradeOffers[o].warehouse);
        for (int k = 0; k < kBarracksOrders; ++k)
            m_barracks[p][k] = l_Take(d.players[p].aiConduct.barracks[k].barracksHouse);
    }
}

// Walks the same slots as the constructor, so d must list its offers and orders in the same places
// as the description the anchors came from.
void CDescriptionHouses::Follow(CMapMetaDescription& d, TUnnamed unnamed) const
{
    for (int p = 0; p < kMetaPlayerSlots; ++p)
    {
        for (int o = 0; o < kTradeOffers; ++o)
            l_Follow(m_warehouses[p][o], d.players[p].tradeOffers[o].warehouse, unnamed);
        for (int k = 0; k < kBarracksOrders; ++k)
            l_Follow(m_barracks[p][k], d.players[p].aiConduct.barracks[k].barracksHouse, unnamed);
    }
}

CDescriptionHouses::SAnchor CDescriptionHouses::l_Take(int index)
{
    SAnchor anchor;
    // Only a house that is really found sets named; l_Follow treats the other anchors as unnamed.
    if (const NJ7Logic::CHouse* house = index >= 0 ? NJ7Logic::GetHouseChecked(index) : nullptr)
    {
        anchor.named = true;
        anchor.position = house->position;
        anchor.player = house->player;
        anchor.logicType = house->logicType;
    }
    return anchor;
}

// An unnamed anchor leaves the index alone unless Drop is asked for. A named one gives the new
// index, or -1 when the house at that position differs in position, owner or type.
void CDescriptionHouses::l_Follow(const SAnchor& anchor, int32_t& index, TUnnamed unnamed)
{
    if (!anchor.named)
    {
        if (unnamed == TUnnamed::Drop)
            index = -1;
        return;
    }
    const int found = NJ7Logic::GetHouseIndexAt(anchor.position);
    const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(found);
    const bool same = house && house->position == anchor.position && house->player == anchor.player &&
                      house->logicType == anchor.logicType;
    index = same ? found : -1;
}

// Sides run from 100 to 500 in steps of 20, and the game gets half of each: 120 by 200 becomes 60
// by 100, while 130 is refused. Nothing is created on refusal.
bool CreateMapGame(int width, int height)
{
    auto fits = [](int side) { return side >= kMinSide && side <= kMaxSide && side % kSideStep == 0; };
    NJ7Logic::IGameRoot* game = NJ7Logic::IGameRoot::GetInstance();
    if (!game || !fits(width) || !fits(height))
        return false;
    game->CreateGame(width / 2, height / 2, false, nullptr);
    SetSilentRemoval();
    return true;
}

// Storing, loading and reading the author all derive the pack's name here, so they meet at the
// same file beside the document.
std::string MapPackPathForDocument(const std::string& documentPath)
{
    return FolderOf(documentPath) + "\\" + SafeFileName(TitleOf(documentPath), kFallbackMapName) + ".j7m";
}

std::string ExportPackPath(const CMapMetaDescription& description)
{
    return std::string(kExportFolder) + "\\" + SafeFileName(description.texts.mapName, kFallbackMapName) + ".j7m";
}

namespace
{
// The kept sections of a map's ini reader, in the order ReadKeptMapSections gives them.
std::string KeptMapSectionsOf(Grundbau::CIniFileReader& ini)
{
    std::string text;
    for (const char* section : {"misc_music", "misc_weather"})
        for (const char* name = ini.IsLoaded() ? ini.FindSection(section) : nullptr; name;
             name = ini.FindNextSection(section))
        {
            text += "[" + std::string(name) + "]\r\n";
            while (const char* line = ini.NextKey())
                text += std::string(line) + "\r\n";
            text += "\r\n";
        }
    return text;
}
} // namespace

bool LoadMapPackOfDocument(const std::string& documentPath, std::string* keptSections)
{
    // The missions of the open map stay until the load stands: the loaded map comes with a game
    // of its own, whose mission data holds only the map's missions.
    const std::string pack = MapPackPathForDocument(documentPath);
    NJ7Logic::TMapIniRead readKept;
    if (keptSections)
    {
        // Cleared up front, so a load that fails before the reader is handed over leaves no
        // sections of another map.
        keptSections->clear();
        readKept = [keptSections](Grundbau::CIniFileReader& ini) { *keptSections = KeptMapSectionsOf(ini); };
    }
    const bool loaded = NJ7Logic::LoadMap(nullptr, pack.c_str(), false, false, readKept);
    SetSilentRemoval();
    return loaded;
}

// A null folder reads map.ini from the pack folder; otherwise the map root alias stands for the
// given folder during the read. If the alias cannot be set, the result is empty.
std::string ReadKeptMapSections(const char* folder)
{
    std::string text;
    const bool inPack = !folder;
    const int alias = inPack ? 0 : Grundbau::GB_File_SetPathAlias(NJ7Logic::kMapRootAlias, folder);
    if (alias < 0)
        return text;
    {
        const std::string path = std::string(inPack ? NJ7Logic::kMapPackFolder : NJ7Logic::kMapRootAlias) + "\\map.ini";
        Grundbau::CIniFileReader ini(path.c_str());
        text = KeptMapSectionsOf(ini);
    }
    if (!inPack)
        Grundbau::GB_File_RemovePathAlias(NJ7Logic::kMapRootAlias);
    return text;
}

// Takes the member's place from the archive index and reads the bytes straight from the pack file.
// On failure author stays untouched; an empty member succeeds with an empty name.
bool ReadMapPackAuthor(const std::string& documentPath, std::string& author)
{
    // No dialog takes an author of more than this; a longer member is not one the editor wrote.
    constexpr uint32_t kMaxAuthorBytes = 4096;
    const std::string pack = MapPackPathForDocument(documentPath);
    const std::string member = std::string(kMapPackRootName) + "\\" + kAuthorMember;
    Grundbau::CLibArchive archive(pack.c_str(), false);
    uint32_t offset = 0, size = 0;
    if (!archive.IsOpen() || !archive.LookupMember(member.c_str(), offset, size) || size > kMaxAuthorBytes)
        return false;
    Grundbau::CFile file(pack.c_str(), false);
    file.SetSoftErrors(true);
    // The sum is taken in 64 bits: in 32 bits, offset 4294967290 plus size 10 would wrap to 4 and
    // pass.
    if (!file.OpenForReading(false) || uint64_t(offset) + size > file.Size())
        return false;
    std::string bytes(size, '\0');
    file.SeekToPosition(int(offset));
    if (size > 0 && file.Read(bytes.data(), int(size)) != int(size))
        return false;
    author = bytes;
    return true;
}

// The node array is asked for as well, since a running game alone does not mean a loaded map.
bool IsMapPresent() { return NJ7Logic::IsGameRunning() && NJ7Logic::g_LogicMapData.nodes != nullptr; }

// An empty document path means an export; a given pack path overrides both derived names. After
// success the world is the one reloaded from the stored files, with the generated missions, so
// pool indices the caller holds may be out of date.
bool StoreMap(const CMapMetaDescription& description, const SStoreRequest& request)
{
    if (!IsMapPresent())
    {
        GB_Warning("StoreMap\n\nthere is no map to store");
        return false;
    }
    const bool exporting = request.documentPath.empty();
    const std::string pack = !request.packPath.empty() ? request.packPath
                             : exporting               ? ExportPackPath(description)
                                                       : MapPackPathForDocument(request.documentPath);
    SStoreFolders folders;
    folders.work = request.workFolder + "\\exportmap";
    CWorldGuard guard;
    if (!guard.Take(request.workFolder))
    {
        GB_Warning("StoreMap\n\ncannot keep the map before storing it; nothing was stored");
        return false;
    }
    bool written;
    {
        // The guard holds the world: the save and the reload inside keep no copies of their own.
        NJ7Logic::CCallerKeepsGame guarded;
        // The work folder only feeds the pack and is deleted afterwards: the pack is synced.
        Grundbau::CUnsyncedReplacements unsynced;
        written = WriteWorkFolder(description, request, folders);
    }
    if (written)
    {
        // The scope above has ended, so the pack itself is written with normal syncing.
        MakeFolder(FolderOf(pack));
        // ReadMapPackAuthor looks its member up under the same root name.
        written = PackArchive(folders.work.c_str(), "*.*", true, pack.c_str(), kMapPackRootName);
    }
    if (!written)
    {
        GB_Warning("StoreMap\n\nthe map pack %s could not be written; the map stays as it was", pack.c_str());
        // Covers a failed pack as well as a failed work folder, since the world has been changed
        // by then in both cases.
        guard.Restore();
    }
    Grundbau::GB_File_DeleteDirectoryTree(folders.work.c_str());
    return written;
}

} // namespace NJ7Editor
