/*
 * Builds and tears down the managers of the game logic and starts games from maps and saves. Two
 * tables drive it: the CGame constructor runs through the program-wide one, CreateGame through the
 * per-game one, which DestroyGame undoes. Maps and saves are read through the function pointers in
 * SGameLoaders, each tested before its call. RunStartRequest turns g_GameStartRequest into one
 * loader call, while EnterStoredMap and ReturnFromStoredMap form a pair that parks the current
 * game in a snapshot and brings it back.
 */
#include "logic/Game.h"

#include "logic/queries/PlayerObjects.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/ManagerList.h"
#include "logic/core/SessionMapStore.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/CampaignData.h"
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
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/TextTables.h"
#include "logic/store/CurrentMapPack.h"
#include "logic/store/EngineSaveGroup.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"
#include "logic/store/SaveSnapshot.h"

#include <cstring>

namespace NJ7Logic
{

namespace
{
// The program-wide managers, in construction order, one loading progress step each.
const SManagerEntry kProgramManagers[] = {
    NJ7_MANAGER(CLogicTextTables),
    NJ7_MANAGER(CCampaignStaticDataManager),
    NJ7_MANAGER(CSessionMapStore),
    NJ7_MANAGER(CSaveGameList),
    NJ7_MANAGER(CStaticLandscapeTypeDataManager),          // static data
    NJ7_MANAGER(CStaticTrianglePatternTypeDataManager),    // static data
    NJ7_MANAGER(CStaticGoodTypeDataManager),               // static data
    NJ7_MANAGER(CStaticHouseTypeDataManager),              // static data
    NJ7_MANAGER(CStaticVehicleTypeDataManager),            // static data
    NJ7_MANAGER(CStaticAtomicAnimationDataManager),        // static data
    NJ7_MANAGER(CStaticTribeTypeDataManager),              // static data
    NJ7_MANAGER(CStaticJobTypeDataManager),                // static data
    NJ7_MANAGER(CStaticWeaponTypeDataManager),             // static data
    NJ7_MANAGER(CStaticArmorTypeDataManager),              // static data
    NJ7_MANAGER(CStaticAnimalTypeDataManager),             // static data
    NJ7_MANAGER(CLandscapeGoodTable),                      // static data
    NJ7_MANAGER(CStaticHumanJobExperienceTypeDataManager), // static data
    // The hub comes late: no static data manager subscribes to events.
    NJ7_MANAGER(CLogicEventManager),
    NJ7_MANAGER(CMapChangeBatch),
    NJ7_REPLACEABLE_MANAGER(CGameCommandQueue),
};
// kProgramDestroyOrder refers to this table by index, so a new entry must stop the build here
// until that list is extended too.
static_assert(std::size(kProgramManagers) == 20);

// The order of deletion: the reverse of construction, except that the weapon types go before
// the armor types.
constexpr int kProgramDestroyOrder[] = {19, 18, 17, 16, 15, 14, 12, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
// Compares the lengths only. That each index occurs exactly once has to be kept by hand: 19
// deletes CGameCommandQueue first, and 12 before 13 is the weapon and armor exception.
static_assert(std::size(kProgramDestroyOrder) == std::size(kProgramManagers));

// The per-game managers, in construction order; deleted in reverse.
const SManagerEntry kGameManagers[] = {
    {"CPlayerDataManager", [](const SManagerArgs& a) { (void)new (std::nothrow) CPlayerDataManager(a.mapIni); },
     &DestroySingletonManager<CPlayerDataManager>},
    {"CLogicMap", [](const SManagerArgs& a) { (void)new (std::nothrow) CLogicMap(a.w, a.h); },
     &DestroySingletonManager<CLogicMap>},
    NJ7_MANAGER(CMissionDataManager),
    NJ7_REPLACEABLE_MANAGER(CAIManager),
    NJ7_MANAGER(CMapMoveableList),
    NJ7_MANAGER(CRouteRecordPool),
    NJ7_MANAGER(CHumanList),
    NJ7_MANAGER(CTradeManager),
    NJ7_MANAGER(CAnimalList),
    NJ7_MANAGER(CVehicleList),
    NJ7_MANAGER(CMoveableItemList),
    NJ7_MANAGER(CHouseList),
    NJ7_MANAGER(CGuideNetManager),
    NJ7_MANAGER(CPlayerStatisticsManager),
    NJ7_MANAGER(CSessionSlotPool),
    NJ7_MANAGER(CTributeManager),
    NJ7_MANAGER(CSaveSnapshotManager),
    NJ7_REPLACEABLE_MANAGER(CPlayerMilitaryAssessment),
    NJ7_MANAGER(CMultiplayerGoalManager),
    NJ7_REPLACEABLE_MANAGER(CPlayerAutoOrderManager),
    NJ7_MANAGER(CMissionInfoManager),
};

const char* const kSysContinue = "sys_continue";
// Scratch save for the trip to a stored map and back; both directions delete it after use.
const char* const kSysTemp = "sys_temp";
constexpr int kSysTempSlot = 8000;

// Does nothing when no path can be built from the name or the file does not exist.
void DeleteSaveFile(const char* name)
{
    char path[Grundbau::GB_MAX_PATH];
    if (CSaveGameList::MakeSavePath(name, path, sizeof(path)) && Grundbau::GB_File_Exists(path))
        Grundbau::GB_File_DeleteFile(path);
}

// The AI manager belongs to the running game, so it is looked up at the time of the call and not
// when the reader is registered.
void ReadComputerPlayersOfMap(Grundbau::CIniFileReader& ini)
{
    if (CAIManager* ai = CAIManager::GetInstance())
        ai->ReadAIData(ini);
}

bool GuidIsZero(const uint8_t (&guid)[16])
{
    for (uint8_t b : guid)
        if (b)
            return false;
    return true;
}
} // namespace

CGame::CGame()
{
    s_pInstance = this;
    // Must come before any manager is created, since it wipes the whole shared state. The seed and
    // the first serial are then set again because zero is not their starting value.
    std::memset(static_cast<void*>(&g_GameState), 0, sizeof(g_GameState));
    g_GameState.identity.random.SetSeed(kRandomSeed);
    g_GameState.identity.objectSerial = 1;
    // Works on a copy and writes it back, so loaders that RegisterMapLoaders leaves alone stay
    // registered.
    SGameLoaders loaders = GetGameLoaders();
    RegisterMapLoaders(loaders);
    SetGameLoaders(loaders);
    // The map loader reads the trade offers and the multiplayer goals after the map's other
    // sections.
    // The computer players read their [AIData] before them.
    SetMapIniReaders({.computerPlayers = &ReadComputerPlayersOfMap,
                      .tradeAgreements = &CTradeManager::ReadTradeAgreementsOfMap,
                      .multiplayerGoals = &CMultiplayerGoalManager::ReadGoalsOfMap});
    // Removing a player's objects goes through the pools.
    RegisterPoolObjectRemover();
    // There is no map yet, so the program-wide managers are created with the default arguments.
    SManagerArgs args;
    for (const SManagerEntry& entry : kProgramManagers)
    {
        CreateListedManager(entry, args);
        Grundbau::StepLoadingProgress();
    }
    // The display engine's save-game group, until the engine brings its own.
    (void)CEngineSaveGroup::Create();
    RegisterSaveGameLoaders();
}

CGame::~CGame()
{
    // The running game goes first: its managers still unsubscribe and broadcast in their
    // destructors, and DestroyGame empties the command queue, which is itself a program-wide
    // manager.
    DestroyGame();
    delete CEngineSaveGroup::GetInstance();
    for (int index : kProgramDestroyOrder)
        DestroyListedManager(kProgramManagers[index]);
    // Clears the pointer only while it still names this object, so a root that has since published
    // itself is left in place.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Gives every new game the same random sequence and serials from 1. The clock is reset with false
// here; CreateGame resets it again with the caller's choice once the managers are built.
void CGame::l_ResetGameState()
{
    g_GameState.identity.random.SetSeed(kRandomSeed);
    g_GameState.identity.objectSerial = 1;
    g_GameState.identity.clock.Reset(false);
}

void CGame::CreateGame(int w, int h, bool startClock, Grundbau::CIniFileReader* mapIni)
{
    if (g_GameState.running)
    {
        // DestroyGame clears the start request, yet the request may be the very reason for this
        // new game, so it is carried across the teardown.
        SGameStartRequest pending = g_GameStartRequest;
        DestroyGame();
        g_GameStartRequest = pending;
    }
    l_ResetGameState();

    SManagerArgs args;
    args.w = w;
    args.h = h;
    args.mapIni = mapIni;
    for (const SManagerEntry& entry : kGameManagers)
        CreateListedManager(entry, args);

    // A new game gets a fresh id, which also empties the session map store. A loader that knows
    // the map's own id therefore has to set it after CreateGame.
    RenewMapGuid();
    g_GameState.identity.mapType = 2;
    g_GameState.identity.clock.Reset(startClock);
    g_GameState.identity.value128 = 0;
    // Raised last, so DestroyGame does nothing until the whole table has been worked through.
    g_GameState.running = 1;
}

// Without a running game this returns at once, so the destructor and CreateGame can rely on it in
// either state.
void CGame::DestroyGame()
{
    if (!g_GameState.running)
        return;
    // Lowered before the managers go, so a nested call during their destruction returns at the
    // test above.
    g_GameState.running = 0;
    // With 21 entries this runs from index 20, CMissionInfoManager, down to 0, CPlayerDataManager.
    // The map at index 1 thus outlives the object lists.
    for (int i = int(std::size(kGameManagers)) - 1; i >= 0; --i)
        DestroyListedManager(kGameManagers[i]);

    // The game state owns this reader; the null afterwards keeps a later teardown from deleting it
    // twice.
    delete g_GameState.keptMapIni;
    g_GameState.keptMapIni = nullptr;
    ReleaseCurrentMapPack();
    g_GameStartRequest.Clear();
    // The queue outlives the game, so its commands are dropped here instead of reaching the next
    // one.
    if (CGameCommandQueue* queue = CGameCommandQueue::GetInstance())
        queue->Clear();
}

// Keeps an id that is already set; sixteen zero bytes, as the constructor leaves them, count as
// none.
void CGame::EnsureMapGuid()
{
    if (GuidIsZero(g_GameState.identity.guid))
        RenewMapGuid();
}

void CGame::RenewMapGuid()
{
    MakeNewGuid(g_GameState.identity.guid);
    if (CSessionMapStore* store = CSessionMapStore::GetInstance())
        store->Clear();
}

// Returns false when the mode is unknown, the map or save is not found, or the loader is not
// registered; otherwise the loader's own result.
bool CGame::RunStartRequest()
{
    const SGameLoaders& loaders = GetGameLoaders();
    switch (g_GameStartRequest.mode)
    {
    case 1:
    case 3:
    {
        CSessionMapStore* store = CSessionMapStore::GetInstance();
        // Modes 1 and 3 differ only in the id they search with: mapGuid for 1, setupMapGuid for 3.
        const SSessionMapEntry* entry =
            store ? store->FindByGuid(g_GameStartRequest.mode == 1 ? g_GameStartRequest.mapGuid
                                                                   : g_GameStartRequest.setupMapGuid)
                  : nullptr;
        if (!entry)
            return false;
        // A pack name takes precedence; the folder is used only when that name is empty.
        if (entry->userMapPack[0])
            return loaders.loadMapFromPack && loaders.loadMapFromPack(entry->userMapPack, true, true);
        return loaders.loadMapFromFolder && loaders.loadMapFromFolder(entry->folder, true, true);
    }
    case 2:
    {
        CSaveGameList* list = CSaveGameList::GetInstance();
        const SSaveGameEntry* entry = list ? list->FindById(g_GameStartRequest.saveGameId) : nullptr;
        if (!entry)
            return false;
        return loaders.loadGame && loaders.loadGame(entry->name, false);
    }
    // The continue save has a fixed name, so no lookup in the save list is needed.
    case 4:
        return loaders.loadGame && loaders.loadGame(kSysContinue, true);
    default:
        return false;
    }
}

// Saves the current game to the scratch file, loads the stored map, then has the snapshot manager
// take the file in. The result tells whether that snapshot was taken, and the event is sent only
// then.
bool CGame::EnterStoredMap(int key1, int key2, int playerValue)
{
    const SGameLoaders& loaders = GetGameLoaders();
    CSessionMapStore* store = CSessionMapStore::GetInstance();
    const SSessionMapEntry* entry = store ? store->FindByKeys(key1, key2) : nullptr;
    if (!entry)
        return false;
    // The entry points into the session map store, which RenewMapGuid clears, so the path is
    // copied before any loading. The last byte is forced to zero in case the name fills the array.
    char folder[sizeof(entry->folder)];
    std::memcpy(folder, entry->folder, sizeof(folder));
    folder[sizeof(folder) - 1] = 0;
    if (loaders.saveGame)
        loaders.saveGame(kSysTemp, kSysTempSlot);
    // Has to be in place before the load, during which the player data of the new map is set up.
    CPlayerDataManager::s_gameKindOverride = playerValue;
    CPlayerDataManager::s_hasGameKindOverride = true;
    if (loaders.loadMapFromFolder)
        loaders.loadMapFromFolder(folder, true, true);
    // Fetched only after the load: the snapshot manager is a per-game manager, and creating a game
    // replaces it.
    CSaveSnapshotManager* snapshot = CSaveSnapshotManager::GetInstance();
    bool taken = snapshot && snapshot->TakeFromFile(kSysTemp);
    DeleteSaveFile(kSysTemp);
    if (taken)
        BroadcastLogicEvent(LE_StoredMapEntered, true, 0, 0, 0);
    return taken;
}

// The way back from EnterStoredMap. The snapshot is written out before loading, because the load
// may tear down the manager that holds it. False means there was no snapshot to write, and the
// current game stays as it is.
bool CGame::ReturnFromStoredMap()
{
    const SGameLoaders& loaders = GetGameLoaders();
    CSaveSnapshotManager* snapshot = CSaveSnapshotManager::GetInstance();
    if (!snapshot || !snapshot->WriteToFile(kSysTemp))
        return false;
    if (loaders.loadGame)
        loaders.loadGame(kSysTemp, false);
    DeleteSaveFile(kSysTemp);
    BroadcastLogicEvent(LE_StoredMapLeft, true, 0, 0, 0);
    return true;
}

void CGame::LinkGoodTypeGraphics()
{
    // The lambda captures nothing and fixes the second argument, leaving a lookup by type alone.
    CStaticGoodTypeDataManager::LinkGraphics([](int type) { return FindLandscapeGfxByLogicType(type, true); });
}

} // namespace NJ7Logic
