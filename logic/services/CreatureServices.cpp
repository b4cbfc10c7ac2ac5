/*
 * Supplies the default behaviour that a logic map and its creatures run on until other
 * implementations are registered. File-scope variables hold the registered command executor, map
 * updaters, house-human behaviour and creature behaviour, and the getters fall back to the minimal
 * ones. The managers keep their state in tagged chunks. Sector counts are worked out from
 * g_LogicMapData at each call, so the map size must be set before a sector chunk is saved or
 * loaded. Where a job, owner or group decides an object's sector list, the object is unlinked
 * under the old value and linked again under the new one.
 */
#include "logic/services/CreatureServices.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/HexRing.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticData.h"
#include "logic/stream/ChunkStream.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace NJ7Logic
{
namespace
{
// Subscribing and unsubscribing must pass the same user value along with the same handler, so both
// take it from here.
constexpr int kAutoOrderUser = 12;

// Each minimal manager has its own handler, so that subscriptions of different managers never
// replace one another.
bool AutoOrderEvent(int event, int, int tick, int, int)
{
    // The manager is looked up on each tick, so a tick that arrives while no manager exists is
    // simply passed over.
    if (event == LE_Tick)
        if (CPlayerAutoOrderManager* manager = CPlayerAutoOrderManager::GetInstance())
            manager->OnTick(tick);
    return true;
}
bool ConnectivityEvent(int, int, int, int, int) { return true; }

// The order is fixed: clearance, walk directions, walking cost, regions. SetMapChangeUpdaters
// pairs entries with the defaults by index, so its own table must keep the same order.
SMapChangeUpdaters g_updaters = {{&UpdateClearanceOnMapChange, &UpdateWalkDirectionsOnMapChange,
                                  &UpdateWalkCostOnMapChange, &UpdateRegionsOnMapChange}};
} // namespace

namespace
{
// While this is null, Submit drops every command.
TGameCommandExecutor g_executor = nullptr;
} // namespace

void SetGameCommandExecutor(TGameCommandExecutor executor) { g_executor = executor; }

CGameCommandQueue::CGameCommandQueue()
{
    // The non-throwing new leaves a null entry when memory runs out, which is why Clear tests each
    // pointer.
    for (auto*& list : m_lists)
        list = new (std::nothrow) Grundbau::CTypedList<SGameCommandRecord>();
    m_flag = 0;
}

CGameCommandQueue::~CGameCommandQueue()
{
    // Inside a destructor this virtual call reaches this class's own Clear, even when a derived
    // queue overrides it. It must run before the lists are deleted below.
    Clear();
    for (auto*& list : m_lists)
    {
        delete list;
        list = nullptr;
    }
}

// Unpacks the 20 bytes into a record: byte 0 is the code, byte 1 the player, and the four
// arguments start at bytes 4, 8, 12 and 16. Bytes 2 and 3 are not read.
void CGameCommandQueue::Submit(const uint8_t (&command)[20], int flag, int value)
{
    (void)flag, (void)value;
    if (command[0] == 0 || !g_executor)
        return;
    SGameCommandRecord record = {};
    record.code = command[0];
    record.player = command[1];
    for (int i = 0; i < 4; ++i)
        record.values[i] = Grundbau::GB_GetI32(command + 4 + 4 * i);
    // The record lives on this stack frame, so an executor that needs it after returning has to
    // copy it.
    g_executor(record);
}

void CGameCommandQueue::Clear()
{
    for (auto* list : m_lists)
        if (list)
            list->DeleteAll();
}

CPlayerAutoOrderManager::CPlayerAutoOrderManager() { SubscribeLogicEvent(LE_Tick, &AutoOrderEvent, kAutoOrderUser, 1); }
CPlayerAutoOrderManager::~CPlayerAutoOrderManager() { UnsubscribeLogicEvent(LE_Tick, &AutoOrderEvent, kAutoOrderUser); }

void CPlayerAutoOrderManager::Save(CChunkStream& stream)
{
    SaveRawChunk(stream, Grundbau::GB_Tag("x2am"), kChunkVersion, m_state, kStateSize);
}

void CPlayerAutoOrderManager::Load(CChunkStream& stream) { LoadRawChunk(stream, kChunkVersion, m_state, kStateSize); }

// Rounds up, so a partly filled sector at the edge still counts: 100 cells give 10 sectors, 101
// cells give 11.
int GetSectorColumns() { return (g_LogicMapData.cellWidth + 9) / 10; }
int GetSectorRows() { return (g_LogicMapData.cellHeight + 9) / 10; }

namespace
{
// The factor 2 covers the land and the water array. A map of 11 x 10 sectors needs 2 * 11 * 10 *
// 52 = 11440 bytes. The product is formed in 64 bits.
int64_t LinkRecordBytes()
{
    return 2 * int64_t(GetSectorColumns()) * int64_t(GetSectorRows()) * CSectorConnectivity::kLinkSize;
}
} // namespace

void CSectorConnectivity::l_WriteRecords(CChunkStream& stream)
{
    // Records that do not fit the current map size are replaced by zeros of the expected length,
    // so the chunk always has the length that l_ReadRecords checks for.
    if (int64_t(m_records.size()) == LinkRecordBytes())
        stream.WriteBytes(m_records.data(), int(m_records.size()));
    else
        stream.WriteFill(0, int(LinkRecordBytes()));
}

// The parameter before is the number of payload bytes the caller has already read: 8 after the two
// counts of a saved game, 0 for the map part. The chunk length includes them.
void CSectorConnectivity::l_ReadRecords(CChunkStream& stream, int64_t before)
{
    if (int64_t(stream.GetLength()) != before + LinkRecordBytes())
    {
        stream.SkipChunk();
        return;
    }
    // Reading goes into a local buffer first, so a damaged stream leaves the present records
    // untouched.
    std::vector<uint8_t> records(static_cast<size_t>(LinkRecordBytes()));
    stream.ReadBytes(records.data(), int(records.size()));
    if (!stream.IsDamaged())
        m_records = std::move(records);
}

void CSectorConnectivity::Save(CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("sasw"), kGameChunkVersion);
    stream.WriteInt(GetSectorColumns());
    stream.WriteInt(GetSectorRows());
    l_WriteRecords(stream);
    stream.EndChunk();
}

bool CSectorConnectivity::SaveMapPart(CChunkStream& stream)
{
    // No counts are stored here, so LoadMapPart can judge the fit by the chunk length alone.
    stream.BeginChunk(Grundbau::GB_Tag("lasw"), kMapChunkVersion);
    l_WriteRecords(stream);
    stream.EndChunk();
    return true;
}

void CSectorConnectivity::Load(CChunkStream& stream)
{
    // The 8 bytes are the two counts; the length is checked before they are read.
    if (stream.GetVersion() != kGameChunkVersion || stream.GetLength() < 8)
    {
        stream.SkipChunk();
        return;
    }
    const int32_t columns = stream.ReadInt(), rows = stream.ReadInt();
    if (columns != GetSectorColumns() || rows != GetSectorRows())
    {
        stream.SkipChunk();
        return;
    }
    l_ReadRecords(stream, 8);
}

void CSectorConnectivity::LoadMapPart(CChunkStream& stream)
{
    if (stream.GetVersion() != kMapChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    l_ReadRecords(stream, 0);
}

void CSectorMap::Save(CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("saam"), kChunkVersion);
    // The size as sectors across, then sectors down; the records follow row by row.
    stream.WriteInt(GetSectorColumns());
    stream.WriteInt(GetSectorRows());
    // The reader of this map passes over the cells (Load): a copy that only this run reads back
    // holds no more than the size.
    if (stream.IsOwnCopy())
    {
        stream.EndChunk();
        return;
    }
    // Lists made for a different map size count as not kept and are written as empty ones.
    const bool kept = m_columns == GetSectorColumns() && m_rows == GetSectorRows() && !m_lists.empty();
    // A cell is 21 slots * 8 lists * 8 bytes = 1344 bytes, which makes 168 lists.
    constexpr int kListsPerCell = kCellSize / 8;
    // The cells go out in blocks: one write per block, not per cell.
    constexpr int kBlockCells = 64;
    const int n = GetSectorRows() * GetSectorColumns();
    // The direct copy holds only where integers are little-endian and the struct has no padding;
    // elsewhere the lists are encoded one by one below.
    if constexpr (std::endian::native == std::endian::little && sizeof(SObjectList) == 8)
        if (kept)
        {
            // In memory the kept lists are the stored cells already.
            for (int i = 0; i < n; i += kBlockCells)
                stream.WriteBytes(&m_lists[size_t(i) * kListsPerCell], std::min(kBlockCells, n - i) * kCellSize);
            stream.EndChunk();
            return;
        }
    // A small map gets a smaller block: 10 cells take 13440 bytes. With no cells the block is
    // empty and the write loop does not run.
    std::vector<uint8_t> block(size_t(std::min(kBlockCells, std::max(n, 0))) * kCellSize);
    // Lists never made are all empty: one block of empty lists serves every cell.
    auto putLists = [&block](int count, auto list)
    {
        // List k occupies bytes 8k to 8k + 7, the first index before the count.
        for (int k = 0; k < count; ++k)
        {
            const SObjectList stored = list(k);
            Grundbau::GB_PutI32(&block[size_t(k) * 8], stored.first);
            Grundbau::GB_PutI32(&block[size_t(k) * 8 + 4], stored.count);
        }
    };
    // Filled once here and then written repeatedly, since the loop below refills the block only
    // for kept lists.
    if (!kept)
        putLists(int(block.size() / 8), [](int) { return SObjectList{-1, 0}; });
    for (int i = 0; i < n; i += kBlockCells)
    {
        // The last block may be shorter: 150 cells go out as 64, 64 and 22.
        const int cells = std::min(kBlockCells, n - i);
        if (kept)
            putLists(cells * kListsPerCell, [&](int k) { return m_lists[size_t(i) * kListsPerCell + size_t(k)]; });
        stream.WriteBytes(block.data(), cells * kCellSize);
    }
    stream.EndChunk();
}

// Sizes the lists on first use and again whenever the sector counts differ from the stored ones.
// Resizing empties every list and invalidates pointers returned earlier, so callers should not
// hold on to them across a map change.
CSectorMap::SObjectList* CSectorMap::GetObjectList(int sectorX, int sectorY, int player, int list)
{
    if (m_columns != GetSectorColumns() || m_rows != GetSectorRows() || m_lists.empty())
    {
        m_columns = GetSectorColumns();
        m_rows = GetSectorRows();
        m_lists.assign(size_t(m_columns) * size_t(m_rows) * (kCellSize / 8), SObjectList{-1, 0});
    }
    if (sectorX < 0 || sectorY < 0 || sectorX >= m_columns || sectorY >= m_rows || player < 0 ||
        player >= kPlayerSlots || (list != kFirstHouseList && list != kSecondHouseList))
        return nullptr;
    // Cells run row by row, then by player slot, then by list. With 11 columns, sector (3, 2) is
    // cell 2 * 11 + 3 = 25; player 1, list 5 is then entry 25 * 168 + 8 + 5 = 4213.
    const size_t cell = size_t(sectorY) * size_t(m_columns) + size_t(sectorX);
    return &m_lists[cell * (kCellSize / 8) + size_t(player) * kListsPerSlot + size_t(list)];
}

void CSectorMap::Load(CChunkStream& stream) { stream.SkipChunk(); }

CSectorConnectivity::CSectorConnectivity()
{
    // Relies on the event codes from LE_MapChangeBegin to LE_MapChanged being consecutive. The
    // destructor must walk the same range.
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
    // A separate table, because g_updaters is overwritten below and could not give the defaults
    // back.
    static const SMapChangeUpdaters kMinimal = {{&UpdateClearanceOnMapChange, &UpdateWalkDirectionsOnMapChange,
                                                 &UpdateWalkCostOnMapChange, &UpdateRegionsOnMapChange}};
    // A null entry brings back the minimal updater, not the one registered before. The pointers
    // are copied, so the caller's struct may go away afterwards.
    for (int i = 0; i < 4; ++i)
        g_updaters.updaters[i] = updaters.updaters[i] ? updaters.updaters[i] : kMinimal.updaters[i];
}

const SMapChangeUpdaters& GetMapChangeUpdaters() { return g_updaters; }

namespace
{
CHouseHumanBehaviour g_minimalHouseHumans;
// Never null: it starts at the minimal object and the setter replaces null by it, so the getter
// can dereference it without a test.
CHouseHumanBehaviour* g_houseHumans = &g_minimalHouseHumans;
} // namespace

int CHouseHumanBehaviour::GetPendingJob(int human)
{
    // A missing list, an index out of range or a free record all answer job 0.
    CHumanList* humans = CHumanList::GetInstance();
    if (!humans || human < 0 || human >= humans->GetCapacity() || !humans->IsInUse(human))
        return 0;
    return humans->GetRecord(human)->job;
}

void SetHouseHumanBehaviour(CHouseHumanBehaviour* behaviour)
{
    // Only the pointer is kept, so a registered object must outlive its registration; pass null
    // before destroying it.
    g_houseHumans = behaviour ? behaviour : &g_minimalHouseHumans;
}

CHouseHumanBehaviour& GetHouseHumanBehaviour() { return *g_houseHumans; }

int GetNodeTerrainKind(const CMapPos& node)
{
    const STrianglePatternTypeData* patterns[6];
    if (!CLogicMap::GetNodeTrianglePatterns(node, patterns))
        return 0;
    // One island pattern decides for land at once, whatever the others are. Otherwise a single
    // pattern without the water flag is enough to turn the answer from 2 to 0.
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
    // The id must lie below both the map's own count and kMaxRegions, the fixed limit; -1 also
    // answers 0.
    if (region < 0 || region >= g_LogicMapData.regionCount || region >= kMaxRegions)
        return 0;
    return g_LogicMapData.regions[region].kind;
}

// ---- the minimal creature behaviour

namespace
{
CCreatureBehaviour g_minimalBehaviour;
// Null stands for the minimal behaviour; the getter makes the choice at each call.
CCreatureBehaviour* g_behaviour = nullptr;

int SightRadiusOfJob(int job)
{
    if (job == 27 || (job >= JOB_FirstHero && job <= JOB_LastHero))
        return 20;
    return job >= JOB_BabyGirl && job <= JOB_Boy ? 5 : 10;
}
} // namespace

CCreatureBehaviour& GetCreatureBehaviour() { return g_behaviour ? *g_behaviour : g_minimalBehaviour; }
void SetCreatureBehaviour(CCreatureBehaviour* behaviour) { g_behaviour = behaviour; }

void CCreatureBehaviour::SetJob(CHumanCreature& human, int job)
{
    if (!CHumanCreature::IsJobInRange(job))
        return;
    // Set before the early return, so the radius is refreshed even when the job stays the same.
    human.sightRadius = SightRadiusOfJob(job);
    const int old = human.job;
    if (old == job)
        return;
    // The fighters keep a sector list of their own.
    CMapMoveable* entry = human.GetMoveable();
    // Only a change across the fighter boundary moves a placed human. With fighter jobs 31..47,
    // going from 10 to 35 relinks, while 31 to 40 does not.
    const bool relink =
        entry && entry->placed && CHumanCreature::IsFighterJob(old) != CHumanCreature::IsFighterJob(job);
    // Must come before the job is stored, while the record still matches the list the human is in.
    if (relink)
        human.UnlinkFromSector(entry->sectorX, entry->sectorY);
    human.job = job;
    if (relink)
        human.LinkIntoSector(entry->sectorX, entry->sectorY);
    // Sent last, so listeners find the new job and the new sector list already in place.
    BroadcastLogicEvent(LE_HumanJobChanged, true, human.index, old, job);
}

bool CCreatureBehaviour::EnterVehicle(CHumanCreature& human) { return SitInHeldSeat(human); }

bool CCreatureBehaviour::FinishHouseAction(CHumanCreature& human)
{
    human.houseAction = 0;
    return true;
}

void CCreatureBehaviour::ClearCommands(CHumanCreature& human)
{
    std::memset(human.commands, 0, sizeof(human.commands));
}

void CCreatureBehaviour::PostCommand(CHumanCreature& human, int code, int player, int index, int serial, int value1,
                                     int value2)
{
    // Code n has slot n - 2, so code 5 goes to slot 3. A second command with the same code
    // overwrites the first, and codes without a slot are dropped.
    if (code < 2 || code - 2 >= kHumanCommandSlots)
        return;
    human.commands[code - 2] = MakeGameCommand(code, player, index, serial, value1, value2);
}

void CCreatureBehaviour::PostGameCommand(CHumanCreature& human, const SGameCommandRecord& command)
{
    // The four values are taken in the order index, serial, value1, value2.
    PostCommand(human, command.code, command.player, command.values[0], command.values[1], command.values[2],
                command.values[3]);
}

void CCreatureBehaviour::ChangeHumanOwner(CHumanCreature& human, int player, bool releaseLinks)
{
    if (player < 0 || player >= kPlayerSlots)
        return;
    // Off its node under the old owner and back on under the new one, so that it leaves the old
    // player's sector list; the new owner's permissions and knowledge are creature behaviour's.
    CMapMoveable* entry = human.GetMoveable();
    const bool placed = entry && entry->IsPlaced();
    // Copied before the human is taken off the map, so that it can return to the same node.
    const CMapPos node = placed ? entry->position : CMapPos();
    if (placed)
        entry->RemoveFromNode();
    human.player = player;
    if (placed)
        entry->PlaceOnNode(node);
    // Runs after the move, when the human already belongs to the new player.
    if (releaseLinks)
        human.ReleaseLinks(false);
}

void CCreatureBehaviour::ChangeVehicleOwner(CVehicleCreature& vehicle, int player) { vehicle.player = player; }

bool CCreatureBehaviour::StartAtomicAction(CHumanCreature& human, int action, int displayValue)
{
    (void)displayValue;
    // Action 1 is never started here, and a running action is not interrupted; in both cases the
    // record stays as it was.
    if (action == 1 || !IsAtomicActionDone(human))
        return false;
    human.atomicAction = action;
    human.animationTime = 0;
    // Goes up on each start, so a repeat of the same action still changes the record.
    ++human.animationCount;
    return true;
}

void CCreatureBehaviour::LeaveVehicle(CHumanCreature& human)
{
    // The lookup takes index and serial together. When it finds no vehicle there is no seat to
    // free, but the human's link is cleared all the same.
    if (CVehicleCreature* vehicle = FindVehicle(human.vehicle.index, human.vehicle.serial))
        vehicle->FreeSeat(human.index);
    human.inVehicle = 0;
    human.vehicle = {-1, 0};
}

// Leaves the seat and the vehicle link alone; UnloadAll calls LeaveVehicle afterwards for those.
void CCreatureBehaviour::LeaveVehicleAt(CHumanCreature& human, const CMapPos& node)
{
    human.activityStatus = 2;
    if (CMapMoveable* entry = human.GetMoveable())
        entry->PlaceOnNode(node);
    human.inVehicle = 0;
    human.workProgress = 0;
    // The target becomes the node the human now stands on, and it is set before the marker update
    // so that the update sees it.
    human.targetCell = node;
    UpdateTargetMarker(human);
}

// Returns whether participants remain. From 2 the count drops to 1 and the answer is true; from 1
// it drops to 0, the partner is cleared and the answer is false. A count of 0 stays 0.
bool CCreatureBehaviour::ReleaseInteraction(CHumanCreature& human)
{
    if (human.participants > 0)
        --human.participants;
    if (human.participants > 0)
        return true;
    human.bondPartner = -1;
    if (human.activity == 9)
        human.activity = 1;
    return false;
}

void CCreatureBehaviour::UnloadAll(CVehicleCreature& vehicle, bool withDriver)
{
    CMapPos access;
    // Without a passenger node nobody is let out, and all seats stay as they are.
    if (!vehicle.GetPassengerNode(access, 0))
        return;
    // The driver's seat comes after the passenger seats: if it is seat 4, the loop covers 0..4
    // with the driver and 0..3 without.
    const int last = withDriver ? vehicle.GetDriverSeat() : vehicle.GetDriverSeat() - 1;
    for (int seat = 0; seat <= last; ++seat)
    {
        SVehicleSeat& place = vehicle.seats[seat];
        if (CHumanCreature* human = FindHuman(place.human, uint32_t(place.serial)))
        {
            // A human that holds a seat but is not yet sitting in it is not moved to the node; it
            // only loses the seat. The flag is read before LeaveVehicle frees that seat.
            if (place.seated)
                LeaveVehicleAt(*human, access);
            LeaveVehicle(*human);
        }
    }
}

void CCreatureBehaviour::UpdateGroupList(CAnimalCreature& animal)
{
    // The default of a world without the creature layer (which registers the danger list with its
    // countdown): files a new grown animal of an aggressive type and leaves every other list as it is.
    const SAnimalTypeData* data = animal.GetTypeData();
    // An animal already filed is left alone, so the flag is only ever set here and never cleared.
    if (animal.inAggressiveList || animal.job != kGrownAnimalJob || !data || !data->aggressive)
        return;
    CMapMoveable* entry = animal.GetMoveable();
    const bool placed = entry && entry->placed;
    // Unlinking has to precede the flag change, because the flag tells which of the two animal
    // lists the animal is in.
    if (placed)
        animal.UnlinkFromSector(entry->sectorX, entry->sectorY);
    animal.inAggressiveList = 1;
    if (placed)
        animal.LinkIntoSector(entry->sectorX, entry->sectorY);
}

bool CCreatureBehaviour::MoveToFreeNodeNearby(CMapPos& position, bool avoidHouseNodes)
{
    // The grid and node array tests come first, since the node record may be read only after both
    // hold.
    auto free = [&](const CMapPos& node)
    {
        if (!node.IsInNodeGrid() || !g_LogicMapData.nodes)
            return false;
        const SLogicMapNode& record = CLogicMap::GetNode(node);
        return !record.IsBlocked() && !(avoidHouseNodes && record.kind == NK_House);
    };
    if (free(position))
        return true;
    if (!position.IsInNodeGrid() || !g_LogicMapData.nodes)
        return false;
    // Taken from the starting node even when that is blocked, so the search cannot carry the
    // creature into another region.
    const int region = CLogicMap::GetNode(position).region;
    // Rings are tried from the inside out, so a nearer ring wins over a farther one. The position
    // is written only on success; after nine rings without a match it is unchanged and the result
    // is false.
    for (int radius = 1; radius <= 9; ++radius)
        if (WalkHexRing(position, radius,
                        [&](const CMapPos& node)
                        {
                            if (!free(node) || CLogicMap::GetNode(node).region != region)
                                return false;
                            position = node;
                            return true;
                        }))
            return true;
    return false;
}

} // namespace NJ7Logic
