#include "logic/Game.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/services/AIServices.h"
#include "logic/missions/CampaignData.h"
#include "logic/services/CreatureServices.h"
#include "logic/store/CurrentMapPack.h"
#include "logic/store/EngineSaveGroup.h"
#include "logic/objects/GuideNetManager.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/core/ManagerList.h"
#include "logic/store/MapPersistence.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MultiplayerGoals.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/store/SaveGame.h"
#include "logic/store/SaveSnapshot.h"
#include "logic/store/SessionMapStore.h"
#include "logic/static/StaticData.h"
#include "logic/static/TextTables.h"
#include "logic/players/TradeManager.h"
#include "logic/players/TributeManager.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace NJ7Logic
{

SGameState g_GameState;
uint8_t bSilentDrops = 0;
uint8_t bSilentRemains = 0;
SGameStartRequest g_GameStartRequest;
CGame* CGame::s_pInstance = nullptr;

namespace
{
TManagerTrace g_trace = nullptr;
void* g_traceUser = nullptr;
SGameLoaders g_loaders;

// The program-wide managers, in construction order, one loading progress step each.
const SManagerEntry kProgramManagers[] = {
    NJ7_MANAGER(CLogicTextTables),
    NJ7_MANAGER(CCampaignStaticDataManager),
    NJ7_MANAGER(CSessionMapStore),
    NJ7_MANAGER(CSaveGameList),
    NJ7_MANAGER(CStaticLandscapeTypeDataManager),         // static data
    NJ7_MANAGER(CStaticTrianglePatternTypeDataManager),   // static data
    NJ7_MANAGER(CStaticGoodTypeDataManager),              // static data
    NJ7_MANAGER(CStaticHouseTypeDataManager),             // static data
    NJ7_MANAGER(CStaticVehicleTypeDataManager),           // static data
    NJ7_MANAGER(CStaticAtomicAnimationDataManager),       // static data
    NJ7_MANAGER(CStaticTribeTypeDataManager),             // static data
    NJ7_MANAGER(CStaticJobTypeDataManager),               // static data
    NJ7_MANAGER(CStaticWeaponTypeDataManager),            // static data
    NJ7_MANAGER(CStaticArmorTypeDataManager),             // static data
    NJ7_MANAGER(CStaticAnimalTypeDataManager),            // static data
    NJ7_MANAGER(CLandscapeGoodTable),                     // static data
    NJ7_MANAGER(CStaticHumanJobExperienceTypeDataManager),// static data
    // The hub comes late: no static data manager subscribes to events.
    NJ7_MANAGER(CLogicEventManager),
    NJ7_MANAGER(CMapChangeBatch),
    NJ7_REPLACEABLE_MANAGER(CGameCommandQueue),
};
static_assert(std::size(kProgramManagers) == 20);

// The order of deletion: the reverse of construction, except that the weapon types go before
// the armor types.
constexpr int kProgramDestroyOrder[] = {19, 18, 17, 16, 15, 14, 12, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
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
const char* const kSysTemp = "sys_temp";
constexpr int kSysTempSlot = 8000;

void DeleteSaveFile(const char* name)
{
    char path[Grundbau::GB_MAX_PATH];
    if (CSaveGameList::MakeSavePath(name, path, sizeof(path)) && Grundbau::GB_File_Exists(path))
        Grundbau::GB_File_DeleteFile(path);
}

bool GuidIsZero(const uint8_t (&guid)[16])
{
    for (uint8_t b : guid)
        if (b)
            return false;
    return true;
}
} // namespace

void SetManagerTrace(TManagerTrace trace, void* user)
{
    g_trace = trace;
    g_traceUser = user;
}

void TraceManager(const char* manager, bool created)
{
    if (g_trace)
        g_trace(manager, created, g_traceUser);
}

void SetGameLoaders(const SGameLoaders& loaders) { g_loaders = loaders; }

const SGameLoaders& GetGameLoaders() { return g_loaders; }

SGameStartRequest& SGameStartRequest::Clear()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    return *this;
}

void MakeNewGuid(uint8_t (&guid)[16])
{
    std::memset(guid, 0, sizeof(guid));
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    uint8_t bytes[16];
    ssize_t got = ::read(fd, bytes, sizeof(bytes));
    ::close(fd);
    if (got != ssize_t(sizeof(bytes)))
        return;
    // A random (version 4) identifier, as the system's generator makes them.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    std::memcpy(guid, bytes, sizeof(guid));
}

void GetVersionLine(char* out, std::size_t size)
{
    if (out && size > 0)
        std::snprintf(out, size, "%s - Version %d.%2.2d - Build date Jun 19 2003 11:00:34", "Vantrel", 1, 0);
}

CGame::CGame()
{
    s_pInstance = this;
    std::memset(static_cast<void*>(&g_GameState), 0, sizeof(g_GameState));
    g_GameState.identity.random.SetSeed(kRandomSeed);
    g_GameState.identity.objectSerial = 1;
    RegisterMapLoaders(g_loaders);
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
    DestroyGame();
    delete CEngineSaveGroup::GetInstance();
    for (int index : kProgramDestroyOrder)
        DestroyListedManager(kProgramManagers[index]);
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CGame::l_ResetGameState()
{
    g_GameState.identity.random.SetSeed(kRandomSeed);
    g_GameState.identity.objectSerial = 1;
    g_GameState.identity.clock.Reset(false);
}

void CGame::CreateGame(int w, int h, bool startClock, Grundbau::CIniFileReader* mapIni, int ignored)
{
    (void)ignored;
    if (g_GameState.running)
    {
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

    RenewMapGuid();
    g_GameState.identity.mapType = 2;
    g_GameState.identity.clock.Reset(startClock);
    g_GameState.identity.value128 = 0;
    g_GameState.running = 1;
}

void CGame::DestroyGame()
{
    if (!g_GameState.running)
        return;
    g_GameState.running = 0;
    for (int i = int(std::size(kGameManagers)) - 1; i >= 0; --i)
        DestroyListedManager(kGameManagers[i]);

    delete g_GameState.keptMapIni;
    g_GameState.keptMapIni = nullptr;
    ReleaseCurrentMapPack();
    g_GameStartRequest.Clear();
    if (CGameCommandQueue* queue = CGameCommandQueue::GetInstance())
        queue->Clear();
}

unsigned CGame::Random() { return g_GameState.identity.random.Next(); }

int CGame::NextObjectSerial() { return ++g_GameState.identity.objectSerial; }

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

bool CGame::RunStartRequest()
{
    switch (g_GameStartRequest.mode)
    {
    case 1:
    case 3:
    {
        CSessionMapStore* store = CSessionMapStore::GetInstance();
        const SSessionMapEntry* entry =
            store ? store->FindByGuid(g_GameStartRequest.mode == 1 ? g_GameStartRequest.mapGuid : g_GameStartRequest.setupMapGuid)
                  : nullptr;
        if (!entry)
            return false;
        if (entry->userMapPack[0])
            return g_loaders.loadMapFromPack && g_loaders.loadMapFromPack(entry->userMapPack, true, true);
        return g_loaders.loadMapFromFolder && g_loaders.loadMapFromFolder(entry->folder, true, true);
    }
    case 2:
    {
        CSaveGameList* list = CSaveGameList::GetInstance();
        const SSaveGameEntry* entry = list ? list->FindById(g_GameStartRequest.saveGameId) : nullptr;
        if (!entry)
            return false;
        return g_loaders.loadGame && g_loaders.loadGame(entry->name, false);
    }
    case 4:
        return g_loaders.loadGame && g_loaders.loadGame(kSysContinue, true);
    default:
        return false;
    }
}

bool CGame::EnterStoredMap(int key1, int key2, int playerValue)
{
    CSessionMapStore* store = CSessionMapStore::GetInstance();
    const SSessionMapEntry* entry = store ? store->FindByKeys(key1, key2) : nullptr;
    if (!entry)
        return false;
    char folder[sizeof(entry->folder)];
    std::memcpy(folder, entry->folder, sizeof(folder));
    folder[sizeof(folder) - 1] = 0;
    if (g_loaders.saveGame)
        g_loaders.saveGame(kSysTemp, kSysTempSlot);
    CPlayerDataManager::s_gameKindOverride = playerValue;
    CPlayerDataManager::s_hasGameKindOverride = true;
    if (g_loaders.loadMapFromFolder)
        g_loaders.loadMapFromFolder(folder, true, true);
    CSaveSnapshotManager* snapshot = CSaveSnapshotManager::GetInstance();
    bool taken = snapshot && snapshot->TakeFromFile(kSysTemp);
    DeleteSaveFile(kSysTemp);
    if (taken)
        BroadcastLogicEvent(LE_StoredMapEntered, true, 0, 0, 0);
    return taken;
}

bool CGame::ReturnFromStoredMap()
{
    CSaveSnapshotManager* snapshot = CSaveSnapshotManager::GetInstance();
    if (!snapshot || !snapshot->WriteToFile(kSysTemp))
        return false;
    if (g_loaders.loadGame)
        g_loaders.loadGame(kSysTemp, false);
    DeleteSaveFile(kSysTemp);
    BroadcastLogicEvent(LE_StoredMapLeft, true, 0, 0, 0);
    return true;
}

void CGame::LinkGoodTypeGraphics()
{
    CStaticGoodTypeDataManager::LinkGraphics([](int type) { return FindLandscapeGfxByLogicType(type, true); });
}

} // namespace NJ7Logic
