#include "logic/services/CreatureServices.h"

#include "logic/store/ChunkStream.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticData.h"

namespace NJ7Logic
{
namespace
{
constexpr int kAutoOrderUser = 12;

// Each minimal manager has its own handler, so that subscriptions of different managers never
// replace one another.
bool AutoOrderEvent(int, int, int, int, int) { return true; }
bool ConnectivityEvent(int, int, int, int, int) { return true; }

SMapChangeUpdaters g_updaters = {{&UpdateClearanceOnMapChange, &UpdateWalkDirectionsOnMapChange,
                                  &UpdateWalkCostOnMapChange, &UpdateRegionsOnMapChange}};
} // namespace

void CGameCommandQueue::Submit(const uint8_t (&command)[20], int flag, int value)
{
    (void)command, (void)flag, (void)value;
}

CPlayerAutoOrderManager::CPlayerAutoOrderManager() { SubscribeLogicEvent(LE_Tick, &AutoOrderEvent, kAutoOrderUser, 1); }
CPlayerAutoOrderManager::~CPlayerAutoOrderManager() { UnsubscribeLogicEvent(LE_Tick, &AutoOrderEvent, kAutoOrderUser); }

void CPlayerAutoOrderManager::Save(CChunkStream& stream)
{
    SaveRawChunk(stream, Grundbau::GB_Tag("x2am"), kChunkVersion, m_state, kStateSize);
}

void CPlayerAutoOrderManager::Load(CChunkStream& stream) { LoadRawChunk(stream, kChunkVersion, m_state, kStateSize); }

int GetSectorColumns() { return (g_LogicMapData.cellWidth + 9) / 10; }
int GetSectorRows() { return (g_LogicMapData.cellHeight + 9) / 10; }

void CSectorConnectivity::Save(CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("sasw"), kGameChunkVersion);
    stream.WriteInt(GetSectorColumns());
    stream.WriteInt(GetSectorRows());
    stream.WriteFill(0, 2 * GetSectorColumns() * GetSectorRows() * kLinkSize);
    stream.EndChunk();
}

bool CSectorConnectivity::SaveMapPart(CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("lasw"), kMapChunkVersion);
    stream.WriteFill(0, 2 * GetSectorColumns() * GetSectorRows() * kLinkSize);
    stream.EndChunk();
    return true;
}

// Links that are not kept are rebuilt, not read.
void CSectorConnectivity::Load(CChunkStream& stream) { stream.SkipChunk(); }
void CSectorConnectivity::LoadMapPart(CChunkStream& stream) { stream.SkipChunk(); }

void CSectorMap::Save(CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("saam"), kChunkVersion);
    stream.WriteInt(GetSectorRows());
    stream.WriteInt(GetSectorColumns());
    const bool kept = m_columns == GetSectorColumns() && m_rows == GetSectorRows() && !m_lists.empty();
    uint8_t cell[kCellSize];
    for (int i = 0, n = GetSectorRows() * GetSectorColumns(); i < n; ++i)
    {
        for (int list = 0; list < kCellSize / 8; ++list)
        {
            const SObjectList stored = kept ? m_lists[size_t(i) * (kCellSize / 8) + size_t(list)] : SObjectList{-1, 0};
            Grundbau::GB_PutI32(cell + 8 * list, stored.first);
            Grundbau::GB_PutI32(cell + 8 * list + 4, stored.count);
        }
        stream.WriteBytes(cell, kCellSize);
    }
    stream.EndChunk();
}

CSectorMap::SObjectList* CSectorMap::GetObjectList(int sectorX, int sectorY, int player, int list)
{
    if (m_columns != GetSectorColumns() || m_rows != GetSectorRows() || m_lists.empty())
    {
        m_columns = GetSectorColumns();
        m_rows = GetSectorRows();
        m_lists.assign(size_t(m_columns) * size_t(m_rows) * (kCellSize / 8), SObjectList{-1, 0});
    }
    if (sectorX < 0 || sectorY < 0 || sectorX >= m_columns || sectorY >= m_rows || player < 0 ||
        player >= kPlayerSlots || list < 0 || list >= kListsPerSlot)
        return nullptr;
    const size_t cell = size_t(sectorY) * size_t(m_columns) + size_t(sectorX);
    return &m_lists[cell * (kCellSize / 8) + size_t(player) * kListsPerSlot + size_t(list)];
}

void CSectorMap::Load(CChunkStream& stream) { stream.SkipChunk(); }

CSectorConnectivity::CSectorConnectivity()
{
    for (int event = LE_MapChangeBegin; event <= LE_MapChanged; ++event)
        SubscribeLogicEvent(event, &ConnectivityEvent, 0, 5);
    SubscribeLogicEvent(LE_GameReady, &ConnectivityEvent, 0, 100);
}

CSectorConnectivity::~CSectorConnectivity()
{
    for (int event = LE_MapChangeBegin; event <= LE_MapChanged; ++event)
        UnsubscribeLogicEvent(event, &ConnectivityEvent, 0);
    UnsubscribeLogicEvent(LE_GameReady, &ConnectivityEvent, 0);
}

// The minimal updaters leave the walking bits as the map holds them.
bool UpdateClearanceOnMapChange(int, int, int, int, int) { return true; }
bool UpdateWalkDirectionsOnMapChange(int, int, int, int, int) { return true; }
bool UpdateWalkCostOnMapChange(int, int, int, int, int) { return true; }
bool UpdateRegionsOnMapChange(int, int, int, int, int) { return true; }

void SetMapChangeUpdaters(const SMapChangeUpdaters& updaters)
{
    static const SMapChangeUpdaters kMinimal = {{&UpdateClearanceOnMapChange, &UpdateWalkDirectionsOnMapChange,
                                                 &UpdateWalkCostOnMapChange, &UpdateRegionsOnMapChange}};
    for (int i = 0; i < 4; ++i)
        g_updaters.updaters[i] = updaters.updaters[i] ? updaters.updaters[i] : kMinimal.updaters[i];
}

const SMapChangeUpdaters& GetMapChangeUpdaters() { return g_updaters; }

namespace
{
CHouseHumanBehaviour g_minimalHouseHumans;
CHouseHumanBehaviour* g_houseHumans = &g_minimalHouseHumans;
} // namespace

int CHouseHumanBehaviour::GetPendingJob(int human)
{
    CHumanList* humans = CHumanList::GetInstance();
    if (!humans || human < 0 || human >= humans->GetCapacity() || !humans->IsInUse(human))
        return 0;
    return humans->GetRecord(human)->job;
}

void SetHouseHumanBehaviour(CHouseHumanBehaviour* behaviour)
{
    g_houseHumans = behaviour ? behaviour : &g_minimalHouseHumans;
}

CHouseHumanBehaviour& GetHouseHumanBehaviour() { return *g_houseHumans; }

int GetNodeTerrainKind(const CMapPos& node)
{
    const STrianglePatternTypeData* patterns[6];
    if (!CLogicMap::GetNodeTrianglePatterns(node, patterns))
        return 0;
    bool allWater = true;
    for (const STrianglePatternTypeData* pattern : patterns)
    {
        if (pattern->island)
            return 1;
        allWater &= pattern->isWater != 0;
    }
    return allWater ? 2 : 0;
}

int GetRegionKind(int region)
{
    if (region < 0 || region >= g_LogicMapData.regionCount || region >= kMaxRegions)
        return 0;
    return g_LogicMapData.regions[region].kind;
}

} // namespace NJ7Logic
