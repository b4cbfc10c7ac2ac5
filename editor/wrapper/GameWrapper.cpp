// The game world wrapper's start-up, shut-down, work folder and edit bracket.
#include "editor/wrapper/GameWrapper.h"

#include "editor/operations/EngineEditorGraphics.h"

#include "ai/AIRegistration.h"
#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/files/GameOptions.h"
#include "base/raster/GuiResources.h"
#include "creatures/CreatureRegistration.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/macromaps/MacroMapRebuild.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/operations/EngineEditorGraphics.h"
#include "editor/undo/UndoRing.h"
#include "engine/Engine2D.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/static/TextTables.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace NJ7Editor
{

// Set first in the constructor and cleared last in the destructor, so code that runs during
// start-up and shut-down can already, or still, reach the wrapper.
CGameWrapperManager* CGameWrapperManager::s_pInstance = nullptr;
SMiniMapDirtyRect g_MiniMapDirtyRect = {};

namespace
{

namespace fs = std::filesystem;

CMacroMaps* g_pMacroMaps = nullptr;

void l_CreateMacroMaps() { g_pMacroMaps = new CMacroMaps(); }

// Clearing the pointer makes a second call harmless, since deleting null does nothing.
void l_DestroyMacroMaps()
{
    delete g_pMacroMaps;
    g_pMacroMaps = nullptr;
}

// Whether a file can be made in the folder (made first when missing).
bool l_IsWritableFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // The error code decides, not the return value of create_directories, which is also false when
    // the folder already exists.
    if (error || !fs::is_directory(folder, error))
        return false;
    const fs::path probe = folder / ".editor-write-probe";
    {
        // The inner block closes the stream before the probe file is removed.
        std::ofstream file(probe, std::ios::binary);
        if (!file || !(file << 'x'))
            return false;
    }
    fs::remove(probe, error);
    return true;
}

// The user's cache folder for the editor's work folders.
fs::path l_UserCacheFolder()
{
    // A relative XDG_CACHE_HOME is ignored, as the work folder must not depend on the current
    // folder.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return fs::path(cache) / "j7editor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "j7editor";
    return fs::temp_directory_path() / "j7editor";
}

// Deletes a folder tree. A symbolic link is removed as a link, never followed: nothing outside
// the tree is touched.
void l_DeleteTree(const fs::path& path)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and is removed.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return;
    if (fs::is_symlink(status) || !fs::is_directory(status))
    {
        fs::remove(path, error);
        return;
    }
    fs::remove_all(path, error);
}

} // namespace

// The order matters: the archives need the options, the text tables and GUI resources come after
// the language is set, and InitUndo needs the ring object. The final clearing removes what an
// earlier run left in the work folder.
CGameWrapperManager::CGameWrapperManager(const SWrapperStart& start)
{
    s_pInstance = this;
    g_MiniMapDirtyRect = {};
    m_startFolder = start.startFolder.empty() ? fs::current_path().string() : start.startFolder;
    l_ResolveWorkFolder(start);

    l_LoadOptionsAndArchives();
    Grundbau::GB_File_SetPathAlias("$gameroot$", ".");
    if (m_options->Exists("set_language"))
        NJ7Logic::SetLanguageIndex(m_options->GetNumber("set_language"));
    m_textTables = std::make_unique<NJ7Logic::CTextStringTables>();
    m_guiResources = std::make_unique<CGuiResources>(NJ7Logic::GetLanguageCode());
    CreateRoots();
    l_SetSilentRemoval();
    m_undo = std::make_unique<CUndoRing>(*this);
    InitUndo();
    ClearWorkFolders();
}

// Takes the view and the game down before the roots they depend on. Resetting the hooks leaves the
// engine no pointers to this file's functions.
CGameWrapperManager::~CGameWrapperManager()
{
    DestroyMapView();
    DestroyGame();
    DestroyRoots();
    m_guiResources.reset();
    m_textTables.reset();
    ClearWorkFolders();
    m_archives.reset();
    m_options.reset();
    m_undo.reset();
    NJ7Engine::SetEditorManagerHooks({});
    s_pInstance = nullptr;
}

void CGameWrapperManager::l_LoadOptionsAndArchives()
{
    m_options = std::make_unique<Grundbau::CGameOptions>();
    m_options->LoadAll();
    m_options->LoadFile("game.ini");
    m_options->ApplyDefaults();
    m_archives = std::make_unique<Grundbau::CGameDataArchives>();
    m_archives->Mount(*m_options);
}

void CGameWrapperManager::l_ResolveWorkFolder(const SWrapperStart& start)
{
    // A given work folder is taken as it is, without a write test. ClearWorkFolders deletes it
    // with all its contents at start-up and at exit, so it must be a folder of the editor's own.
    if (!start.workFolder.empty())
    {
        m_workFolder = start.workFolder;
        return;
    }
    // Resolved once: later changes of the current folder do not move it.
    fs::path root = fs::absolute(fs::path(m_startFolder));
    if (l_IsWritableFolder(root))
    {
        m_workFolder = (root / "tempedit").string();
        return;
    }
    // With HOME=/home/u and neither a cache folder given nor XDG_CACHE_HOME set, the result is
    // /home/u/.cache/j7editor/tempedit. A given cache folder gets only "tempedit" appended.
    const fs::path cache = start.cacheFolder.empty() ? l_UserCacheFolder() : fs::path(start.cacheFolder);
    m_workFolder = (cache / "tempedit").string();
    m_workInCache = true;
    Grundbau::GB_Warning("The game folder %s cannot be written; the editor keeps its work folders in %s.",
                         root.string().c_str(), m_workFolder.c_str());
}

std::string CGameWrapperManager::WorkPath(const char* relative) const
{
    // The native folder keeps its own separators: the file layer reads both forms.
    std::string path = m_workFolder;
    // Null or empty gives the work folder itself. With /g/tempedit, "undosave\x.sav" becomes
    // "/g/tempedit/undosave\x.sav".
    if (relative && *relative)
        path += std::string("/") + relative;
    return path;
}

void CGameWrapperManager::ClearWorkFolders()
{
    // If the work folder is itself a link, the first two calls clear the two sub-folders in its
    // target and the last removes just the link.
    const fs::path work(m_workFolder);
    l_DeleteTree(work / "exportmap");
    l_DeleteTree(work / "undosave");
    l_DeleteTree(work);
}

// Roots and game have separate flags: after DestroyGame alone, another call keeps the roots and
// only creates a new default game.
void CGameWrapperManager::CreateRoots()
{
    if (!m_rootsCreated)
    {
        NJ7Engine::SetEditorManagerHooks({&l_CreateMacroMaps, &l_DestroyMacroMaps, &RebuildMapFromMacroSnapshot});
        // Creature behaviour keeps the logic map's derived data (regions, walking costs) current.
        NJ7Creatures::RegisterCreatureServices();
        // The computer players read the map's [AIData] and keep their state in the game's chunks.
        NJ7AI::RegisterAIServices();
        m_game = std::make_unique<NJ7Logic::CGame>();
        // The editor's tables and macro maps find the engine's graphics by name: registered before
        // the engine root, whose start loads the macro maps, and answered once its data are loaded.
        m_editorGraphics = std::make_unique<CEngineEditorGraphics>();
        // The engine root registers its services with the logic itself.
        m_engine = std::make_unique<NJ7Engine::CEngine2D>();
        // Runs only now because both the logic root and the engine root must exist.
        m_game->LinkGoodTypeGraphics();
        m_rootsCreated = true;
    }
    if (!m_gameExists)
    {
        m_game->CreateGame(kDefaultMapCells, kDefaultMapCells, false, nullptr);
        m_gameExists = true;
    }
}

// The game goes first, while the logic and engine are still there, then the roots in the reverse
// order of their creation.
void CGameWrapperManager::DestroyRoots()
{
    if (!m_rootsCreated)
        return;
    DestroyGame();
    m_editorGraphics.reset();
    m_engine.reset();
    m_game.reset();
    m_rootsCreated = false;
}

void CGameWrapperManager::DestroyGame()
{
    if (!m_gameExists)
        return;
    GameMap_Destroy();
}

// The flag is cleared even when no game was running, so CreateRoots can create one again. The
// logic root m_game itself stays.
void CGameWrapperManager::GameMap_Destroy()
{
    if (m_game && NJ7Logic::IsGameRunning() && NJ7Logic::CLogicMap::GetInstance())
        m_game->DestroyGame();
    m_gameExists = false;
}

// These are globals of the logic, set once after the default game exists and not restored by the
// wrapper.
void CGameWrapperManager::l_SetSilentRemoval()
{
    NJ7Logic::bSilentDrops = 1;
    NJ7Logic::bSilentRemains = 1;
}

// The pointer leads into the wrapper's own array: callers must not free it or keep it beyond the
// wrapper's life.
SEditMarker* CGameWrapperManager::AttackPointMarker(int player, int point)
{
    if (player < 0 || player >= kAttackPlayers || point < 0 || point >= kAttackPoints)
        return nullptr;
    return &m_attackMarkers[player][point];
}

void CGameWrapperManager::SetMarkersFromDescription(const CMapMetaDescription& description, bool withRanges)
{
    const VictoryConditions& victory = description.victory;
    const MapTexts& texts = description.texts;
    // Leaves the range alone, so without withRanges a marker keeps the range it had.
    auto set = [](SEditMarker& marker, int x, int y, bool visible)
    {
        marker.position = NJ7Logic::CMapPos(x, y);
        marker.visible = visible;
    };
    set(m_goalMarker, victory.goalLocationX, victory.goalLocationY, victory.goalLocationEnabled);
    set(m_locationAMarker, texts.locationAX, texts.locationAY, texts.locationAEnabled);
    set(m_locationBMarker, texts.locationBX, texts.locationBY, texts.locationBEnabled);
    m_aiConductMarker.visible = false;
    // Only the edited player slots are written; the attack markers of higher players keep their
    // state.
    for (int p = 0; p < kEditedPlayerSlots; ++p)
        for (int k = 0; k < kAttackPoints; ++k)
        {
            const AttackPoint& point = description.players[p].aiConduct.attackPoints[k];
            // Measured against the current map's grid, so the map must be in place before this
            // call. On the default 20 x 20 cells the node grid is 40 x 40: x = 39 is shown, x = 40
            // hidden. A hidden marker still receives the position.
            const bool onGrid = point.attackX >= 0 && point.attackY >= 0 &&
                                point.attackX < NJ7Logic::g_MapGridSizes.nodeWidth &&
                                point.attackY < NJ7Logic::g_MapGridSizes.nodeHeight;
            set(m_attackMarkers[p][k], point.attackX, point.attackY, onGrid);
            if (withRanges)
                m_attackMarkers[p][k].range = 0;
        }
    if (!withRanges)
        return;
    m_goalMarker.range = victory.goalLocationRange;
    m_locationAMarker.range = texts.locationARange;
    m_locationBMarker.range = texts.locationBRange;
    m_aiConductMarker.range = 0;
}

void CGameWrapperManager::BeginEdit()
{
    // The snapshot must come before the batch opens, because the ring takes none while a map
    // change is open. Edits less than 10 seconds after the last snapshot get none of their own, so
    // one undo can take back several edits.
    TakeUndoSnapshotIfDue();
    NJ7Logic::BeginMapChange();
}

// Must follow each BeginEdit: as long as the batch stays open, the undo ring skips its snapshots.
void CGameWrapperManager::EndEdit() { NJ7Logic::EndMapChange(); }

} // namespace NJ7Editor
