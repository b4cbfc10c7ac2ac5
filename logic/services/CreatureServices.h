// What the logic needs of creature behaviour: the command queue, the automatic player orders,
// the region labelling and sector map of a logic map, the four map updaters that follow map
// changes, and the node terrain and region queries. Creature behaviour registers its own
// implementations (SetFactory, SetMapChangeUpdaters); until then the minimal ones here keep the
// logic working: they publish themselves, subscribe where the game expects them and do nothing
// else.
#pragma once

#include "base/core/List.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{

class CChunkStream;

// Loading protocol of the chunks below: the reader has read the chunk's header (the stream's
// current header); Load reads the payload of a version it knows and otherwise skips the chunk
// and keeps an empty state.

struct SGameCommandRecord;

// Carries out one game command; creature behaviour registers its executor (null: none, and a
// world of the logic alone executes nothing).
using TGameCommandExecutor = void (*)(const SGameCommandRecord& command);
void SetGameCommandExecutor(TGameCommandExecutor executor);

// The game command queue of the program: a submitted command is executed at once. Its three
// lists are there for submitters that queue (player input, network), which this program has
// none of; they are only ever emptied.
class CGameCommandQueue : public TSingletonManager<CGameCommandQueue>, public TReplaceableManager<CGameCommandQueue>
{
public:
    CGameCommandQueue();
    virtual ~CGameCommandQueue();
    // Executes the command (opcode, player, four little-endian 32-bit arguments) at once when
    // its opcode is not 0; the two further values are not used.
    virtual void Submit(const uint8_t (&command)[20], int flag, int value);
    // Deletes every queued command.
    virtual void Clear();

private:
    static constexpr int kLists = 3;
    Grundbau::CTypedList<SGameCommandRecord>* m_lists[kLists] = {};
    uint8_t m_flag = 0;
};

class CPlayerAutoOrderManager : public TSingletonManager<CPlayerAutoOrderManager>,
                                public TReplaceableManager<CPlayerAutoOrderManager>
{
public:
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kStateSize = 20 * 56;

    CPlayerAutoOrderManager();
    virtual ~CPlayerAutoOrderManager();
    // Chunk 'x2am' version 1: the 1120-byte state (20 players x 56 bytes).
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);
    // A change of one player's setting (game command 133); the minimal manager keeps the state
    // as stored.
    virtual void SetValue(int player, int setting, int value) { (void)player, (void)setting, (void)value; }
    // The game tick, for the subscription to event 1 (user value 12, priority 1) that the
    // constructor makes; the minimal manager gives no orders.
    virtual void OnTick(int tick) { (void)tick; }

private:
    uint8_t m_state[kStateSize] = {};
};

// The links between the sectors of the logic map. The creature layer replaces this class with the
// one that builds and follows them; a world without that layer (the logic's own tools and tests)
// builds none and keeps the records a loaded chunk holds, byte for byte.
class CSectorConnectivity : public TSingletonManager<CSectorConnectivity>,
                            public TReplaceableManager<CSectorConnectivity>
{
public:
    static constexpr uint32_t kGameChunkVersion = 3;
    static constexpr uint32_t kMapChunkVersion = 4;
    static constexpr int kLinkSize = 52;

    CSectorConnectivity();
    virtual ~CSectorConnectivity();
    // Chunk 'sasw' version 3 (save games): sector columns and rows, then the land and the water
    // link records of every sector (52 bytes each). Records never loaded are written as not yet
    // built (all zero).
    virtual void Save(CChunkStream& stream);
    // Chunk 'lasw' version 4 (map.dat): the same two arrays without the counts.
    virtual bool SaveMapPart(CChunkStream& stream);
    // Runs before a save writes anything: an implementation that builds records when they are
    // stored builds them here, so that the node marks the building sets are saved with them.
    virtual void BuildBeforeSave() {}
    // A chunk of the known version whose counts and length fit the map is kept; any other is
    // skipped.
    virtual void Load(CChunkStream& stream);
    virtual void LoadMapPart(CChunkStream& stream);

private:
    void l_WriteRecords(CChunkStream& stream);
    void l_ReadRecords(CChunkStream& stream, int64_t before);

    std::vector<uint8_t> m_records; // the land, then the water records; empty until loaded
};

// Sectors of 10 x 10 cells (20 x 20 nodes) over the current logic map.
int GetSectorColumns();
int GetSectorRows();

// The object lists of a sector for one player slot (players 0..19, slot 20 nature), in stored
// order. The objects are chained through their own sector links.
enum TSectorObjectList : int
{
    SOL_Humans = 0,   // humans that are not fighters
    SOL_Vehicles = 1, // vehicles whose crew job is not 54
    SOL_Houses = 2,
    SOL_Fighters = 3, // humans with jobs 31..47
    SOL_Crew54Vehicles = 4,
    SOL_SecondHouses = 5,
    SOL_Animals = 6,
    SOL_AggressiveAnimals = 7
};
constexpr int kSectorObjectLists = 8;
constexpr int kSectorPlayerSlotCount = 21;
constexpr int kSectorNodeSize = 20; // a sector is 20 x 20 nodes

struct SSectorObjectList
{
    int32_t first; // object index, -1 empty
    int32_t count;
    bool operator==(const SSectorObjectList&) const = default;
};

class CSectorMap : public TSingletonManager<CSectorMap>, public TReplaceableManager<CSectorMap>
{
public:
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kCellSize = kSectorPlayerSlotCount * kSectorObjectLists * 8;

    static constexpr int kPlayerSlots = 21; // players 0..19, slot 20 nature
    static constexpr int kListsPerSlot = 8;
    // The lists of a player slot the logic keeps itself.
    static constexpr int kFirstHouseList = 2;
    static constexpr int kSecondHouseList = 5;

    using SObjectList = SSectorObjectList;

    CSectorMap() = default;
    virtual ~CSectorMap() = default;
    // Chunk 'saam' version 1: the sector rows and columns, then every sector cell. The creature
    // layer registers the sector map that keeps every list; in a world without it only the lists
    // the logic links itself into (the house chains) are kept, and every other list is written
    // empty (first -1, count 0).
    virtual void Save(CChunkStream& stream);
    // Without the creature layer the chunk is skipped: the house list restores its chains from the
    // houses it loads.
    virtual void Load(CChunkStream& stream);
    // The list of a sector (0 .. columns - 1, 0 .. rows - 1), player slot and list number; null
    // outside. An implementation that keeps its own cells answers with them; the minimal one
    // keeps only the house chains and answers null for the creatures' lists.
    virtual SObjectList* GetObjectList(int sectorX, int sectorY, int player, int list);

private:
    std::vector<SObjectList> m_lists; // the minimal lists, sized on first use
    int m_columns = 0, m_rows = 0;
};

// The four updaters the logic map subscribes to events 49, 50 and 51 (priorities 10, 20, 30,
// 40): clearance, walk directions, walking cost, regions. The minimal ones return true.
bool UpdateClearanceOnMapChange(int event, int user, int a, int b, int c);
bool UpdateWalkDirectionsOnMapChange(int event, int user, int a, int b, int c);
bool UpdateWalkCostOnMapChange(int event, int user, int a, int b, int c);
bool UpdateRegionsOnMapChange(int event, int user, int a, int b, int c);
struct SMapChangeUpdaters
{
    TLogicEventCallback updaters[4];
};
// Takes effect for the next logic map; null entries keep the minimal ones.
void SetMapChangeUpdaters(const SMapChangeUpdaters& updaters);
const SMapChangeUpdaters& GetMapChangeUpdaters();

class CMapPos;

// What the houses need of the behaviour of their humans: members leaving a house, humans on a
// door told to stop what they do there, and the human values the admission rules read.
// Creature behaviour registers its implementation; the minimal one keeps nothing of its own and
// reads only the human record's head (its job), which is all a stored game needs.
class CHouseHumanBehaviour
{
public:
    virtual ~CHouseHumanBehaviour() = default;
    virtual void AbortHouseActivity(int human) { (void)human; }
    virtual void ClearHomeHouse(int human) { (void)human; }
    virtual void ClearWorkHouse(int human) { (void)human; }
    // The human re-chooses the good it works with.
    virtual void UpdateGoodChoice(int human) { (void)human; }
    // The human aims its house marker at the door of its work house or home.
    virtual void AimAtHouseDoor(int human, int house, bool home) { (void)human, (void)house, (void)home; }
    // The job the human is about to take; the minimal one answers its present job.
    virtual int GetPendingJob(int human);
    // Father, mother, child or spouse.
    virtual bool AreRelatives(int human, int other)
    {
        (void)human, (void)other;
        return false;
    }
    // True with the node when the human stands on the map.
    virtual bool GetPlacedNode(int human, CMapPos& node)
    {
        (void)human, (void)node;
        return false;
    }
    // The good the human carries or works with (0 none) and the good that choice maps to.
    virtual int GetCurrentGood(int human)
    {
        (void)human;
        return 0;
    }
    virtual int MapGoodChoice(int good) { return good; }
    virtual int GetAtomicAction(int human)
    {
        (void)human;
        return 0;
    }
    // The house action pending for the human (0 none; 4 take out, 5 enter) with its good and
    // the target of its order.
    virtual int GetPendingHouseAction(int human, int& good, CMapPos& target)
    {
        (void)human, (void)good, (void)target;
        return 0;
    }
};

// Null restores the minimal behaviour.
void SetHouseHumanBehaviour(CHouseHumanBehaviour* behaviour);
CHouseHumanBehaviour& GetHouseHumanBehaviour();

// 0 when the six triangle patterns around the node are not all present; 1 (land) when one has
// the island flag; 2 (water) when all six have the iswater flag; else 0.
int GetNodeTerrainKind(const CMapPos& node);
// The kind of a region record of the logic map; 0 when the id is not below the region count.
int GetRegionKind(int region);

struct CHumanCreature;
struct CVehicleCreature;
struct CAnimalCreature;
struct CWalkRequest;
struct SGameCommandRecord;

// The behaviour of humans, vehicles and animals that creating, removing and linking them calls:
// state machines, work states, walks and atomic actions. Creature behaviour registers its own
// (SetCreatureBehaviour); the minimal one here stores what the records must hold and nothing
// more.
class CCreatureBehaviour
{
public:
    virtual ~CCreatureBehaviour() = default;

    // Humans.
    // Stores the job and its sight radius (20 for job 27 and heroes, 10 for other adults, 5 for
    // children and babies); a changed job is announced with event 31 (index, old job, new job)
    // and moves the human between the fighters' and the others' sector lists. The minimal one
    // stands in for creature behaviour's: no membership, trade route, weapon or learning.
    virtual void SetJob(CHumanCreature& human, int job);
    // The job permissions after the human's experience or its player's allow tables changed; the
    // minimal one keeps them.
    virtual void UpdateJobQualifications(CHumanCreature& human) { (void)human; }
    // Re-decides the human's job state after its work house changed; the minimal one keeps it.
    virtual void UpdateWorkState(CHumanCreature& human) { (void)human; }
    // Sets the inside-house flag when the human stands at a finished house's door; the minimal
    // one knows no house states and leaves it outside.
    virtual bool EnterHouseAtDoor(CHumanCreature& human)
    {
        (void)human;
        return false;
    }
    // Settles the pending goods booking of a walk to a house; the minimal one books nothing.
    virtual bool FinishHouseAction(CHumanCreature& human);
    virtual bool NeedsTargetMarker(const CHumanCreature& human)
    {
        (void)human;
        return false;
    }
    virtual void UpdateTargetMarker(CHumanCreature& human) { (void)human; }
    virtual void CreateTargetMarker(CHumanCreature& human) { (void)human; }
    virtual int RemoveTargetMarker(CHumanCreature& human)
    {
        (void)human;
        return -1;
    }
    // Empties the 87 command slots.
    virtual void ClearCommands(CHumanCreature& human);
    // A command for the human of that index and serial (as the poster wrote them) from the
    // player. The minimal one, for a world without creature behaviour, only stores codes 2..88 in
    // their slots; creature behaviour's has the side effects of posting.
    virtual void PostCommand(CHumanCreature& human, int code, int player, int index, int serial, int value1,
                             int value2);
    // Stores the atomic action (an animation the minimal one does not pick).
    virtual bool StartAtomicAction(CHumanCreature& human, int action, int displayValue);
    virtual bool IsAtomicActionDone(const CHumanCreature& human)
    {
        (void)human;
        return true;
    }
    // Frees the human's seat in its vehicle and clears the vehicle link.
    virtual void LeaveVehicle(CHumanCreature& human);
    // Puts a human leaving its vehicle onto the node.
    virtual void LeaveVehicleAt(CHumanCreature& human, const CMapPos& node);
    // Lowers the participants; at 0 the bond partner goes and waiting for a partner ends.
    virtual bool ReleaseInteraction(CHumanCreature& human);
    virtual bool FindJobChangePlace(CHumanCreature& human, int job, bool anyPlayer)
    {
        (void)human, (void)job, (void)anyPlayer;
        return false;
    }
    // Whether a pile or a house of the human's player with the good is in reach; the minimal one
    // searches nothing and finds none.
    virtual bool HasGoodSource(const CHumanCreature& human, int good)
    {
        (void)human, (void)good;
        return false;
    }

    // Vehicles.
    // A vehicle just put on the map finds its place and stands; that is the creature layer's
    // vehicle update, and a world without it leaves the vehicle as it was made.
    virtual void SettleOnMap(CVehicleCreature& vehicle) { (void)vehicle; }
    // Lets every seated passenger (and the driver when asked) out onto the passenger node.
    virtual void UnloadAll(CVehicleCreature& vehicle, bool withDriver);
    // The vehicle it is coupled to; false when it is not coupled (the minimal one couples none).
    virtual bool GetCoupledVehicle(const CVehicleCreature& vehicle, int& index, int& serial)
    {
        (void)vehicle, (void)index, (void)serial;
        return false;
    }

    // Animals.
    // Keeps the animal in the right one of its sector's two animal lists (a grown animal of an
    // aggressive type, or one still angry, in the aggressive list). The minimal one only files a
    // grown animal of an aggressive type there.
    virtual void UpdateGroupList(CAnimalCreature& animal);
    // Keeps an unblocked node, else the first unblocked node of its region nearby.
    virtual bool MoveToFreeNodeNearby(CMapPos& position, bool avoidHouseNodes);

    // Orders of mission results. A whole command record is posted to the human (PostCommand).
    virtual void PostGameCommand(CHumanCreature& human, const SGameCommandRecord& command);
    // The vehicle's command queue with its rules, its seats and boarding are creature
    // behaviour's: without it a vehicle takes no orders and no passengers.
    virtual bool QueueVehicleCommand(CVehicleCreature& vehicle, const SGameCommandRecord& command)
    {
        (void)vehicle, (void)command;
        return false;
    }
    // Whether the action is offered for the human (12 board, 13 leave a vehicle); without
    // creature behaviour none is.
    virtual bool IsActionOffered(const CHumanCreature& human, int action)
    {
        (void)human, (void)action;
        return false;
    }
    // The same owner, a job that may ride the vehicle and a free seat.
    virtual bool CanTakeHuman(const CVehicleCreature& vehicle, const CHumanCreature& human)
    {
        (void)vehicle, (void)human;
        return false;
    }
    // Gives the human a seat (not yet aboard); false when it cannot board.
    virtual bool BoardVehicle(CHumanCreature& human, int vehicle, int serial)
    {
        (void)human, (void)vehicle, (void)serial;
        return false;
    }
    // A boarded human gets in: it sits in the seat it holds and leaves the map; false when it
    // holds none. Creature behaviour also wants it at the vehicle's access node and settles its
    // orders and station marker.
    virtual bool EnterVehicle(CHumanCreature& human);
    // The owner changes: the human leaves the old player's sector list for the new one's (its
    // links released when asked). The minimal one leaves permissions and knowledge as they are.
    virtual void ChangeHumanOwner(CHumanCreature& human, int player, bool releaseLinks);
    virtual void ChangeVehicleOwner(CVehicleCreature& vehicle, int player);
};

// The registered behaviour, else the minimal one.
CCreatureBehaviour& GetCreatureBehaviour();
// Null restores the minimal one; the caller keeps ownership.
void SetCreatureBehaviour(CCreatureBehaviour* behaviour);

} // namespace NJ7Logic
