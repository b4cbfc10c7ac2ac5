// The whole life of a small world, soaked: random maps with the houses of four players (two of
// them computer players, each with an enemy), humans of every job, animals and vehicles, run on
// the per-tick driver for many ticks while houses, humans, animals and vehicles are removed and
// made at random, random commands reach humans, vehicles and houses, and computer players give
// their orders. After every tick everything kept in more than one place must agree: pools and
// their counts, moveables and their owners and walk requests, the sector lists, house members
// and the humans' links, the goods announced to each house and the bookings of the humans on
// their way, states in range. At the end the game saves, loads and saves again byte for byte.
//
// CI runs a short form. WORLD_SOAK_SEEDS, WORLD_SOAK_TICKS and WORLD_SOAK_FIRST ask for a long
// run: that many seeds from the first, that many ticks each.
#include "AIFixture.h"
#include "TickDriver.h"
#include "WorkedLandscapeGfx.h"

#include "ai/records/AIRecords.h"
#include "base/core/Random.h"
#include "creatures/animals/AnimalBehaviour.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/executor/GameCommandExecutor.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/mapdata/NodePassability.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseInvariant.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/objects/PoolRecords.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/StaticLandscapeTypes.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/store/SaveGame.h"
#include "logic/vehicles/VehicleCreature.h"

#include "TestSupport.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{
namespace NC = NJ7Creatures;

// The map is 48 by 48 cells. Positions of houses and creatures are counted in nodes and take their
// limits from g_LogicMapData instead.
constexpr int kSoakCells = 48;
constexpr int kSoakPlayers = 4;
constexpr int kSoakTribe = 1;

// The logic house types the soak gives the demo's one-size records, so that every worker of the
// demo data finds a house it may work in.
constexpr int kSoakHouseTypes[] = {7,  8,  10, 11, 12, 14, 15, 16, 17, 18, 20, 21,
                                   22, 24, 25, 26, 28, 29, 33, 35, 36, 42, 47, 48};
// The records of a demo set that may be given another logic type. With 24 types to hand out and
// six records here, AddHouseRecords needs four further sets.
constexpr int kOneSizeRecords[] = {DemoHouseGfx::kHeadquarters, DemoHouseGfx::kSchool, DemoHouseGfx::kWatchtower,
                                   DemoHouseGfx::kTradingPost,  DemoHouseGfx::kFarm,   DemoHouseGfx::kStatue};
constexpr int kAnimalTypes[] = {8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 25, 26, 30, 34, 35};

// An unset or empty variable gives the fallback. Text that is no number becomes 0 through atoi,
// which means no seeds at all or a run that only sets up, saves and loads.
int SoakEnv(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Builds the start of a fault message, such as "human 12: ".
std::string At(const char* what, int index) { return std::string(what) + " " + std::to_string(index) + ": "; }

// The house a human's open booking is aimed at and the good it books: a fetch books at the house
// it fetches for, a bring or a flush of a carried good at the house of its order.
struct SBooking
{
    // A house of -1 means no booking. A good of 0 means the same to CheckBookings, which counts a
    // booking only when both parts are set.
    int house = -1;
    int good = 0;
};
// Works out from the human's fields alone which announced good it answers for. CheckBookings adds
// these up and compares them with what the houses hold, so a change in where the game books a good
// has to be followed here. The house may come out as -1 when the link or the order is empty.
SBooking BookingOf(const CHumanCreature& human)
{
    switch (human.houseAction)
    {
    case NC::PA_FetchWork:
        return {human.workHouse.index, human.goodInUse};
    case NC::PA_FetchHome:
        return {human.home.index, human.goodInUse};
    case NC::PA_Bring:
        // The bring of a good fetched for the work house or the home keeps the fetch's booking
        // there while no house order names where it goes.
        if (human.GetOrderKind() == NC::OK_Position)
            return {};
        if (human.GetOrderHouse() != -1)
            return {human.GetOrderHouse(), human.goodInUse};
        // A bring to a valid vehicle announces nothing to a house. An order whose vehicle is no
        // longer valid falls through to the work house or the home.
        if (human.GetOrderKind() == NC::OK_Vehicle && human.IsOrderValid())
            return {};
        // The work house goes before the home, so a woman with a work house is counted there.
        if (human.HasWorkHouse())
            return {human.workHouse.index, human.goodInUse};
        if (human.IsWoman())
            return {human.home.index, human.goodInUse};
        return {};
    case NC::PA_Flush:
        // A flush is named by the good in the hands, while the other actions are named by
        // goodInUse. With empty hands nothing is booked.
        if (human.carriedGood != 0)
            return {human.GetOrderHouse(), human.carriedGood};
        return {};
    case NC::PA_UnEquip:
        return {human.GetOrderHouse(), human.goodInUse};
    default:
        return {};
    }
}

// The bytes of the records not in use at the last check: a record that held an object, stayed
// free since and was not made and removed again meanwhile (its serial would have changed), has
// not been written.
template <class TRecord>
class CFreedRecords
{
public:
    template <class TList>
    std::string Check(const TList* list, const char* name)
    {
        // A pool that does not exist has nothing to compare and counts as correct.
        if (!list)
            return {};
        // The comparison below runs only when the stored bytes fit this capacity. The first call
        // finds them empty and so only takes the snapshot.
        const int capacity = list->GetCapacity();
        std::string fault;
        if (int(m_bytes.size()) == capacity * int(sizeof(TRecord)))
            for (int i = 0; i < capacity && fault.empty(); ++i)
            {
                const TRecord& record = *list->GetRecord(i);
                const uint8_t* before = m_bytes.data() + size_t(i) * sizeof(TRecord);
                // A record that never held an object may be written by a creation that fails.
                uint32_t serial = 0;
                // The old record is a run of plain bytes, so its serial is copied out by offset
                // and not read through a record pointer.
                std::memcpy(&serial, before + offsetof(TRecord, serial), sizeof(serial));
                // Four kinds of record are passed over: one in use at the last check, one in use
                // now, one whose old serial was 0, and one whose serial has changed since, which
                // means it was made and removed again between the two checks.
                if (!m_free[size_t(i)] || list->IsInUse(i) || serial == 0 ||
                    std::memcmp(&record.serial, before + offsetof(TRecord, serial), sizeof(record.serial)) != 0)
                    continue;
                // The whole record is compared first. Only on a difference does the byte loop look
                // for the first changed offset, which can then be matched to a member of the
                // record.
                if (std::memcmp(&record, before, sizeof(TRecord)) != 0)
                    for (size_t b = 0; b < sizeof(TRecord); ++b)
                        if (reinterpret_cast<const uint8_t*>(&record)[b] != before[b])
                        {
                            fault = At(name, i) + "written while free, at byte " + std::to_string(b);
                            break;
                        }
            }
        // The snapshot is renewed on each call, so the next comparison covers just the time since
        // this one. Records in use are copied too, but their free flag is 0 and keeps them out of
        // the comparison.
        m_bytes.assign(size_t(capacity) * sizeof(TRecord), 0);
        m_free.assign(size_t(capacity), 0);
        for (int i = 0; i < capacity; ++i)
        {
            std::memcpy(m_bytes.data() + size_t(i) * sizeof(TRecord), list->GetRecord(i), sizeof(TRecord));
            m_free[size_t(i)] = !list->IsInUse(i);
        }
        return fault;
    }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_free;
};

class CSoakWorld
{
public:
    // The seed is spread over all bits first: the generators move seeds with few set bits.
    explicit CSoakWorld(uint32_t seed) : m_random(Spread(seed)), m_seed(seed)
    {
        // The order of the set-up matters: the map must exist before PaintMap writes its cells,
        // and the player types must be set before the computer players are created. Houses and
        // creatures follow later, in Populate.
        NJ7Creatures::RegisterCreatureServices();
        NJ7AI::RegisterAIServices();
        // The game's own generator starts from the same seed number with some bits flipped, so the
        // game and the disturbances do not begin from the same seed, yet one number still fixes
        // both.
        g_GameState.identity.random.SetSeed(Spread(seed) ^ 0x5bd1e995u);
        m_game.CreateGame(kSoakCells, kSoakCells, false, nullptr);
        PaintMap();
        AddHouseRecords();
        SetUpPlayers();
        // The statistics manager is replaced once the players have been marked present, and before
        // the computer players are created.
        delete CPlayerStatisticsManager::GetInstance();
        (void)new CPlayerStatisticsManager();
        NJ7AI::CAIManager::Get()->CreatePlayers(true);
        m_driver.SetNeedDecay(1, 3);
        // The callback holds a pointer to this world, so the world must stay at its address while
        // the driver lives. The driver is a member and goes with it.
        m_driver.OnAnimationEnd([this](CHumanCreature& human, int action) { ApplyEffect(human, action); });
    }
    // The body runs before any member is destroyed, so the graphics tables and the driver still
    // exist while the game is taken down.
    ~CSoakWorld() { m_game.DestroyGame(); }

    // Players settle first, then the animals and vehicles come. The results of the creations are
    // not looked at: a node that refuses an animal or a vehicle means one fewer, so 14 and 8 are
    // upper limits.
    void Populate()
    {
        for (int p = 0; p < kSoakPlayers; ++p)
            Settle(p);
        for (int i = 0; i < 14; ++i)
            AddAnimal();
        for (int i = 0; i < 8; ++i)
            AddVehicle();
    }

    // One tick of the game: the clock, the disturbances, the logic tick (computer players,
    // automatic orders, timers), the creatures, the vehicles and the animals.
    void Tick()
    {
        // The clock is set before the disturbances, so commands given in this tick already see its
        // number. The disturbances come before the logic tick and the creatures, which therefore
        // react to a removed house or human within the same tick.
        g_GameState.identity.clock.tick = m_tick;
        Disturb();
        BroadcastLogicEvent(LE_Tick, true, m_tick, 0, 0);
        m_driver.GameTick();
        VehicleTick();
        AnimalTick();
        ++m_tick;
    }
    // The number of the tick to run next, as Tick counts up at its end. The tick just run is one
    // less.
    int GetTick() const { return m_tick; }

    // ---- the invariants: empty when everything agrees, else the first disagreement

    std::string Check()
    {
        // The checks run from the basic to the derived and stop at the first fault. The four
        // comparisons of free records come last and renew their snapshots only when they are
        // reached; a fault before them skips that, which does no harm because the caller then ends
        // the run.
        std::string fault = CheckHouseInvariants();
        if (fault.empty())
            fault = CheckPools();
        if (fault.empty())
            fault = CheckMoveables();
        if (fault.empty())
            fault = CheckHumans();
        if (fault.empty())
            fault = CheckMembers();
        if (fault.empty())
            fault = CheckBookings();
        if (fault.empty())
            fault = CheckSectorLists();
        if (fault.empty())
            fault = CheckVehiclesAndAnimals();
        if (fault.empty())
            fault = m_freedHumans.Check(CHumanList::GetInstance(), "human");
        if (fault.empty())
            fault = m_freedHouses.Check(CHouseList::GetInstance(), "house");
        if (fault.empty())
            fault = m_freedVehicles.Check(CVehicleList::GetInstance(), "vehicle");
        if (fault.empty())
            fault = m_freedAnimals.Check(CAnimalList::GetInstance(), "animal");
        return fault;
    }

    // No check reads these tallies. Only AddHouse counts housesMade, so the headquarters and
    // dwellings that Settle places directly are not in it, while a human is counted wherever
    // AddHuman succeeds.
    struct SStats
    {
        int humansMade = 0, humansRemoved = 0, housesMade = 0, housesRemoved = 0, commands = 0, gameCommands = 0;
        int running = 0, jobSteps = 0, effects = 0;
    } stats;

private:
    // Multiplying by an odd number and adding a constant, modulo 2^32, maps different seeds to
    // different results. Seed 1 becomes 1013904234.
    static uint32_t Spread(uint32_t seed) { return seed * 2654435761u + 0x9e3779b9u; }
    // Gives 0 to n - 1. For n of 0 or less the result is 0 and the generator does not advance, so
    // the draws that follow are not shifted.
    int Draw(int n) { return n > 0 ? int(m_random.Next() % uint32_t(n)) : 0; }
    // True about once in n draws. It uses up a draw each time, so adding or moving a call changes
    // the rest of the run for a given seed.
    bool OneIn(int n) { return Draw(n) == 0; }
    // A random node in the square around the centre: a radius of 20 gives offsets from -20 to 20.
    // Nodes beyond the map are moved to the nearest permitted one, three nodes inside the edge, so
    // a centre close to the edge gets more hits there.
    CMapPos Near(const CMapPos& centre, int radius)
    {
        const int y = centre.y - radius + Draw(2 * radius + 1);
        const int x = centre.x - radius + Draw(2 * radius + 1);
        return CMapPos(std::clamp(x, 3, g_LogicMapData.nodeWidth - 4), std::clamp(y, 3, g_LogicMapData.nodeHeight - 4));
    }
    // The bases lie at the quarter points of the map: 0 upper left, 1 upper right, 2 lower left
    // and 3 lower right. The enemies 0 and 1 thus share the upper half, 2 and 3 the lower.
    CMapPos Base(int player) const
    {
        const int w = g_LogicMapData.nodeWidth, h = g_LogicMapData.nodeHeight;
        return CMapPos(player % 2 ? 3 * w / 4 : w / 4, player / 2 ? 3 * h / 4 : h / 4);
    }

    // ---- the world

    void PaintMap()
    {
        // Finds the first pattern type marked as water. The value stays 0 if there is none, and
        // the lake loop then does not run.
        int water = 0;
        for (int p = 1; p < kTrianglePatternTypeCount && !water; ++p)
            if (g_pTrianglePatternTypes[p].isWater)
                water = p;
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(AITest::kMeadow), uint8_t(AITest::kMeadow), 100};
        // A few lakes, away from the bases.
        for (int lake = 0; lake < 3 && water; ++lake)
        {
            // The centre falls on cells 6 to 41 and r is 1 to 3, so a lake is a square of 3 to 7
            // cells a side within cells 3 to 44. The declarators are evaluated from left to right,
            // which fixes the order of the draws.
            const int cx = 6 + Draw(kSoakCells - 12), cy = 6 + Draw(kSoakCells - 12), r = 1 + Draw(3);
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x)
                    if (x > 1 && y > 1 && x < kSoakCells - 2 && y < kSoakCells - 2)
                    {
                        auto& cell = g_LogicMapData.cells[y * kSoakCells + x];
                        cell.patternA = cell.patternB = uint8_t(water);
                    }
        }
        // The cells were written directly, so the data derived from them is computed anew before
        // anything is placed on the map.
        NJ7Creatures::RecomputeAllDerivedData();
        // The raw goods of the gatherers lie around: trees, stones and the like, and piles.
        CMapChangeBatch::Begin();
        for (int good = 1; good <= 15; ++good)
        {
            const SGoodTypeData& type = g_pGoodTypes[good];
            // A good may be won from a landscape, from a pile, or from both. Numbers of 1 or less
            // are skipped; each other type gets six attempts within 26 nodes of a randomly chosen
            // base.
            for (const int landscape : {type.landscapeToHarvest, type.landscapeToPickup})
                if (landscape > 1)
                    for (int k = 0; k < 6; ++k)
                    {
                        const CMapPos node = Near(Base(Draw(kSoakPlayers)), 26);
                        // Only the amount draws a random number inside this call, as the node was
                        // drawn on the line above. The order in which the arguments are evaluated
                        // therefore cannot change the run.
                        CLogicMap::PlaceLandscape(node, landscape, 1 + Draw(4), LandscapeGfx(landscape), false, -1);
                    }
        }
        CMapChangeBatch::End();
        // Links the piles of goods 1 to 55, not just those strewn above, as ApplyEffect can pile
        // up any of them during the run.
        for (int good = 1; good <= 55; ++good)
            if (g_pGoodTypes[good].landscapeType > 1)
                m_worked.LinkPile(good);
    }

    int LandscapeGfx(int type) { return m_worked.For(type); }

    void AddHouseRecords()
    {
        // The indexes of this first set are taken to be 0 upwards and its returned start is not
        // used, so it must be added to m_houseGfx before any other records.
        AddDemoHouseGfxRecords(m_houseGfx);
        for (int k = 0; k < DemoHouseGfx::kRecordCount; ++k)
            m_houseRecords.push_back(k);
        size_t next = 0;
        while (next < std::size(kSoakHouseTypes))
        {
            // Each further set supplies up to six records for retyping. The rest of its records
            // stay in the table but are not entered in m_houseRecords, so AddHouse does not draw
            // them.
            const int first = AddDemoHouseGfxRecords(m_houseGfx);
            for (const int record : kOneSizeRecords)
                if (next < std::size(kSoakHouseTypes))
                {
                    // Post-increment hands out the types in the order of the list, and each type
                    // ends up with one record of its own. The inner test stops within a set once
                    // the list is used up.
                    m_houseGfx.Record(first + record).logicTypes[0] = kSoakHouseTypes[next++];
                    m_houseRecords.push_back(first + record);
                }
        }
    }

    void SetUpPlayers()
    {
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        for (int p = 0; p < kSoakPlayers; ++p)
        {
            SPlayerData& player = *players.GetPlayer(p);
            player.present = 1;
            // Players 1 and 2 are the computer players. With the enemy pairs below, each of them
            // faces a player of the human type.
            player.type = p == 1 || p == 2 ? PT_Computer : PT_Human;
            player.tribe = kSoakTribe;
            // Every house type is allowed and enabled, so a refusal by CreateHouse does not come
            // from the player's building rights.
            for (int type = 0; type < kPlayerHouses; ++type)
                player.AllowedHouse(kSoakTribe, type) = player.EnabledHouse(kSoakTribe, type) = 1;
            // A player's relation is 4 to itself and 2 to the others. The enemy pairs are then
            // overwritten with 3, so this loop has to finish first.
            for (int q = 0; q < kSoakPlayers; ++q)
                player.relations[q] = p == q ? 4 : 2;
        }
        // 0 and 1 are enemies, and 2 and 3.
        for (auto [a, b] : {std::pair{0, 1}, std::pair{2, 3}})
        {
            // Relations are kept per direction, so both sides are written for the two players to
            // be enemies of each other.
            players.GetPlayer(a)->relations[b] = 3;
            players.GetPlayer(b)->relations[a] = 3;
        }
    }

    // Places one house of a random record near the player's base and returns its index, or -1 if
    // all 12 nodes tried are refused. The record stays the same across the attempts, so a large
    // house on crowded ground fails more often than a small one.
    int AddHouse(int player, bool finished)
    {
        const int record = m_houseRecords[size_t(Draw(int(m_houseRecords.size())))];
        for (int tries = 0; tries < 12; ++tries)
        {
            const int house = CreateHouse(player, record, 0, Near(Base(player), 20), finished, 0);
            if (house < 0)
                continue;
            ++stats.housesMade;
            if (finished)
                if (CHouse* h = FindHouse(house))
                    for (int good = 1; good <= 55; ++good)
                        if (h->GetStockSlot(good) >= 0 && OneIn(2))
                            h->AddStock(good, Draw(6), false);
            return house;
        }
        return -1;
    }

    // Collects indexes in ascending order. Demolished houses still have a record but are left out,
    // so that AddHuman binds nobody to them.
    std::vector<int> HousesOf(int player) const
    {
        std::vector<int> houses;
        CHouseList* list = CHouseList::GetInstance();
        for (int i = 0; list && i < list->GetCapacity(); ++i)
            if (const CHouse* house = FindHouse(i); house && house->player == player && !house->demolished)
                houses.push_back(i);
        return houses;
    }

    // A human of the job near the player's base, bound to a house that takes it.
    int AddHuman(int player, int job)
    {
        // A refused node gives an index for which FindHuman finds nothing. The function then
        // returns -1 and leaves no trace in the houses.
        const int index = CreateHuman(player, kSoakTribe, job, Near(Base(player), 14), 0, 0);
        CHumanCreature* human = FindHuman(index);
        if (!human)
            return -1;
        ++stats.humansMade;
        std::vector<int> houses = HousesOf(player);
        // A Fisher-Yates shuffle: with three houses it draws one of three for the last place, then
        // one of two for the middle. Without it, the houses with the lowest indexes would fill up
        // first.
        for (size_t i = houses.size(); i > 1; --i)
            std::swap(houses[i - 1], houses[size_t(Draw(int(i)))]);
        for (const int h : houses)
        {
            CHouse& house = *FindHouse(h);
            // A woman only looks for a home. The continue keeps her from reaching the worker part
            // below even when a house refuses her.
            if (job == JOB_Woman)
            {
                if (house.AddMember(index, HR_Resident))
                {
                    // AddMember enters her in the house's list and this line sets her own link.
                    // Both must be written, with the serial, as CheckMembers compares the two
                    // directions.
                    human->home = {h, uint32_t(house.serial)};
                    break;
                }
                continue;
            }
            const int role = job == JOB_Builder ? HR_Builder : HR_Worker;
            // Jobs below 7 are not bound to a work house. A man whom every house refuses remains
            // on the map without one.
            if (job >= 7 && house.AddMember(index, role))
            {
                // The human is set to execute its job, not yet started, with the door of the house
                // as its target, so the creature layer begins the work by itself in a later tick.
                human->SetWorkHouse(h);
                human->targetCell = house.door;
                human->activity = NC::HA_ExecuteJob;
                human->activityStatus = NC::TS_NeedToStart;
                break;
            }
        }
        return index;
    }

    // Houses come before humans, because AddHuman can only bind to houses that already stand. The
    // headquarters is placed first, exactly on the base, while the ground is still free of houses.
    void Settle(int player)
    {
        CreateHouse(player, DemoHouseGfx::kHeadquarters, 0, Base(player), true, 0);
        for (int k = 0; k < 3; ++k)
            AddHouse(player, true);
        for (int k = 0; k < 2; ++k)
            CreateHouse(player, DemoHouseGfx::kDwelling, 0, Near(Base(player), 16), true, 0);
        // About one in four of these ten is left as a building site, which gives the builders work
        // and the material checks something to look at.
        for (int k = 0; k < 10; ++k)
            AddHouse(player, !OneIn(4));
        // One human of each job from 1 to 47 and nine extra ones below make up to 56 for a player,
        // or 224 at the start.
        for (int job = 1; job <= 47; ++job)
            AddHuman(player, job);
        for (const int job : {5, 5, 6, 8, 8, 24, 31, 31, 34})
            AddHuman(player, job);
    }

    // Animals are made for owner 20, a number outside the 0 to 19 that CheckHumans permits for
    // humans. They are spread up to 40 nodes around the centre of the map and so reach the
    // settlements.
    void AddAnimal()
    {
        const int type = kAnimalTypes[Draw(int(std::size(kAnimalTypes)))];
        const CMapPos at = Near(CMapPos(g_LogicMapData.nodeWidth / 2, g_LogicMapData.nodeHeight / 2), 40);
        CreateAnimal(20, type, OneIn(3) ? 48 : 49, at, 0, 0);
    }

    void AddVehicle()
    {
        const int player = Draw(kSoakPlayers);
        const int type = 1 + Draw(6);
        CreateVehicle(player, kSoakTribe, type, Near(Base(player), 16), 0);
    }

    // ---- what the game's tick does besides the humans

    void VehicleTick()
    {
        // The loop runs over the whole capacity and skips free records. The driver's GameTick has
        // already run when this is called.
        CVehicleList* list = CVehicleList::GetInstance();
        for (int v = 0; list && v < list->GetCapacity(); ++v)
        {
            CVehicleCreature* vehicle = FindVehicle(v);
            if (!vehicle)
                continue;
            NC::CVehicle behaviour(*vehicle);
            CMapMoveable* moveable = FindMapMoveable(vehicle->moveable);
            const CWalkRequest* walk = moveable ? moveable->GetWalkRequest() : nullptr;
            // The vehicle still counts as walking but has no active walk request: its walk has
            // ended or was refused. Clearing the action before Update lets it choose what to do
            // next; otherwise it would count as walking for good.
            if (behaviour.IsWalking() && (!walk || !walk->IsActive()))
            {
                vehicle->atomicAction = 0;
                behaviour.Update();
            }
            // The time is advanced only while the animation runs, and the flag drops in the tick
            // in which the time reaches the length.
            if (vehicle->animationRunning && ++vehicle->animationTime >= uint32_t(behaviour.GetAnimationLength()))
                vehicle->animationRunning = 0;
            for (auto& slot : vehicle->commands)
                if (slot[0])
                {
                    // The command is copied and its slot emptied before it is carried out, so
                    // anything queued by MoveTo is not wiped afterwards. As slot refers to an
                    // array, sizeof covers the whole of it.
                    SGameCommandRecord command;
                    std::memcpy(&command, slot, sizeof(command));
                    std::memset(slot, 0, sizeof(slot));
                    CMapPos node;
                    node.SetPacked(command.values[2]);
                    // Only moves are carried out, with the packed node in the third value, after
                    // index and serial. The grid test is needed because random commands hold
                    // arbitrary numbers there. Other codes are taken out of the queue without
                    // effect.
                    if ((command.code == NC::VC_Move || command.code == NC::VC_Goto) && node.IsInNodeGrid())
                        behaviour.MoveTo(node, false);
                    // At most one command per vehicle and tick, the one in the first used slot.
                    break;
                }
        }
    }

    void AnimalTick()
    {
        CAnimalList* list = CAnimalList::GetInstance();
        for (int a = 0; list && a < list->GetCapacity(); ++a)
        {
            CAnimalCreature* animal = FindAnimal(a);
            if (!animal)
                continue;
            // The danger list is brought up to date in every tick, before the draw that lets about
            // one animal in 40 set off on a walk.
            NC::UpdateDangerList(*animal);
            if (!OneIn(40))
                continue;
            CMapMoveable* moveable = FindMapMoveable(animal->moveable);
            // An animal in the middle of a step is left alone until it stands on a node again. The
            // target may be blocked or out of reach; the result of the walk is not looked at.
            if (moveable && moveable->IsPlaced() && !moveable->stepping)
            {
                const int movement[4] = {8, 1, 0, 0};
                moveable->WalkToNode(Near(moveable->position, 6), movement);
            }
        }
    }

    // The effects of the atomic actions that move goods, where their animation ends: a pick-up
    // takes a unit from the stock or the landscape at the order's target into the hands, a
    // pile-up puts the carried good into the stock there or onto the ground, a harvest takes a
    // unit of the landscape, a production makes a unit from its inputs.
    void ApplyEffect(CHumanCreature& human, int action)
    {
        // Counts each reported end of an animation, also those that move no goods.
        ++stats.effects;
        const int good = human.goodInUse;
        if (action == NC::AA_Pickup || action == NC::AA_FetchWater || action == NC::AA_FetchHoney ||
            (action >= 24 && action <= 33))
        {
            // A human carries one good at a time. With the hands full, or without a valid good,
            // the pick-up leaves stock and landscape as they are.
            if (good <= 0 || good > 55 || human.carriedGood != 0)
                return;
            const int house = human.GetHouseAtOrderTarget();
            if (house != -1)
            {
                // The unit is taken from the house first. If the house cannot give it, the
                // function ends here, so no good appears in the hands from nothing.
                if (!FindHouse(house)->AddStock(good, -1, false))
                    return;
            }
            else
            {
                const CMapPos node = human.GetOrderCell();
                const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
                if (!record || record->kind != NK_Landscape)
                    return;
                // Type and amount are read before the removal, because record points into the map
                // and the removal changes that very node.
                const int type = record->LandscapeType(), value = record->Valency();
                CMapChangeBatch::Begin();
                CLogicMap::RemoveLandscape(node);
                // The rest is put back as a smaller pile: 3 units are removed and 2 placed again,
                // while a last unit leaves the node empty.
                if (value > 1)
                    CLogicMap::PlaceLandscape(node, type, value - 1, LandscapeGfx(type), true, -1);
                CMapChangeBatch::End();
            }
            human.SetCarriedGood(good);
            // A fetch turns into a bring once the good is in the hands. BookingOf still finds the
            // booking at the work house or the home through its bring case, so the announced
            // amount must not change here.
            if (human.houseAction == NC::PA_FetchWork || human.houseAction == NC::PA_FetchHome)
                human.houseAction = NC::PA_Bring;
            return;
        }
        if (action == NC::AA_Pileup && human.carriedGood > 0 && human.carriedGood <= 55)
        {
            const int carried = human.carriedGood;
            const int house = human.GetHouseAtOrderTarget();
            if (house != -1)
                FindHouse(house)->AddStock(carried, 1, true);
            else if (const int pile = g_pGoodTypes[carried].landscapeType; pile > 1)
            {
                const CMapPos node = human.GetOrderCell();
                const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
                // A pile of the same type on the node grows by one, so 2 becomes 3. Anything else
                // there counts as 0, and a new pile of 1 is placed.
                const int value =
                    record && record->kind == NK_Landscape && record->LandscapeType() == pile ? record->Valency() : 0;
                CMapChangeBatch::Begin();
                CLogicMap::PlaceLandscape(node, pile, value + 1, LandscapeGfx(pile), true, -1);
                CMapChangeBatch::End();
            }
            // The action is finished while the good is still in the hands, as a flush is
            // identified by carriedGood. The second call clears that field.
            GetCreatureBehaviour().FinishHouseAction(human);
            human.ClearCarriedGood();
            return;
        }
        const int current = human.currentGood;
        // The production of a good ends with the animation its type names. The work house is
        // looked up with its serial, so a new house under the same index does not receive the
        // goods of the old one.
        if (current > 0 && current < kGoodTypeCount && action == g_pGoodTypes[current].atomicForProduction)
            if (CHouse* work = FindHouse(human.workHouse.index, human.workHouse.serial))
            {
                const SGoodTypeData& type = g_pGoodTypes[current];
                // The loop is bounded by the number of inputs and by the size of the table. The
                // inputs are taken out before the single finished unit goes in.
                for (int i = 0; i < type.distinctInputCount && i < kGoodProductionInputs; ++i)
                    work->AddStock(type.distinctInputs[i], -type.distinctInputAmounts[i], false);
                work->AddStock(current, 1, false);
            }
    }

    // ---- the disturbances

    template <class TList>
    int DrawUsed(TList* list)
    {
        // Draws between the used bounds until it hits a live record, eight times at most. It
        // returns -1 for an empty pool but also when every attempt lands in a gap, so callers have
        // to cope with -1 even though objects exist.
        if (!list || list->GetUsedCount() == 0)
            return -1;
        for (int tries = 0; tries < 8; ++tries)
        {
            const int lo = list->GetLowestUsed(), hi = list->GetHighestUsed();
            const int i = lo + Draw(hi - lo + 1);
            if (list->IsInUse(i))
                return i;
        }
        return -1;
    }

    int32_t RandomArgument()
    {
        // Mixes plausible values with nonsense: small numbers, a node near a base, the index or
        // the serial of a live house, a wide number and -1. Index and serial are drawn
        // independently, so a pair made of both mostly does not belong to one house.
        switch (Draw(8))
        {
        case 0:
            return Draw(66);
        case 1:
            return Draw(56);
        case 2:
        {
            const CMapPos node = Near(Base(Draw(kSoakPlayers)), 20);
            return NJ7AI::PackNode(node.x, node.y);
        }
        case 3:
            if (const int h = DrawUsed(CHouseList::GetInstance()); h >= 0)
                return h;
            return -1;
        case 4:
            if (const int h = DrawUsed(CHouseList::GetInstance()); h >= 0)
                return FindHouse(h)->serial;
            return 0;
        case 5:
            // The subtraction turns draws below 16384 into negative numbers.
            return int32_t(m_random.Next()) - 16384;
        case 6:
            return -1;
        default:
            return Draw(4);
        }
    }

    void RandomHumanCommand()
    {
        CHumanCreature* human = FindHuman(DrawUsed(CHumanList::GetInstance()));
        if (!human)
            return;
        ++stats.commands;
        // Codes 3 to 87. The command is addressed correctly to a live human by player, index and
        // serial; only the code and the two arguments are left to chance.
        const int code = 3 + Draw(85);
        const int first = RandomArgument(), second = RandomArgument();
        NC::PostCommand(*human, code, human->player, human->index, int(human->serial), first, second);
    }

    void RandomGameCommand()
    {
        static constexpr int kOps[] = {2,   3,   4,   21,  25,  40,  79,  83,  90,  91,  92,  93,  94,  95,  96,
                                       97,  100, 101, 102, 103, 109, 110, 111, 112, 115, 117, 118, 119, 120, 121,
                                       122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134};
        const int op = kOps[Draw(int(std::size(kOps)))];
        SGameCommandRecord command{};
        command.code = uint8_t(op);
        // The player is drawn without regard to who owns the addressed object, so commands for
        // another player's objects occur as well.
        command.player = uint8_t(Draw(kSoakPlayers));
        for (int32_t& value : command.values)
            value = RandomArgument();
        // The opcodes are grouped by number: humans up to the first limit, houses up to the
        // second, vehicles up to the third. The branches rely on this order, and a new opcode in
        // kOps must fit it. Opcodes above the last limit keep their random values.
        if (op <= NC::OpLastHumanCommand)
        {
            // In about seven of eight cases the first two values are replaced by a live human's
            // index and serial. Otherwise the random ones remain, so a wrong address is tried too.
            // The houses and vehicles below are treated alike.
            if (CHumanCreature* human = FindHuman(DrawUsed(CHumanList::GetInstance())); human && !OneIn(8))
            {
                command.values[0] = human->index;
                command.values[1] = int32_t(human->serial);
            }
        }
        else if (op <= NC::OpSetDefenceMode)
        {
            if (CHouse* house = FindHouse(DrawUsed(CHouseList::GetInstance())); house && !OneIn(8))
            {
                command.values[0] = house->index;
                command.values[1] = house->serial;
            }
        }
        else if (op <= NC::OpLastVehicleCommand)
        {
            if (CVehicleCreature* vehicle = FindVehicle(DrawUsed(CVehicleList::GetInstance())); vehicle && !OneIn(8))
            {
                command.values[0] = vehicle->index;
                command.values[1] = int32_t(vehicle->serial);
            }
        }
        ++stats.gameCommands;
        // The command is executed at once and not queued, so its effects are in place before the
        // logic tick of the same game tick.
        NC::ExecuteGameCommand(command);
    }

    void Disturb()
    {
        // The rates are per tick. The short run of 300 ticks sees about one house removed, 25
        // human commands and 12 game commands. The sequence of these blocks is part of what a seed
        // stands for: reordering them gives a different run.
        if (OneIn(250))
            if (CHouse* house = FindHouse(DrawUsed(CHouseList::GetInstance())))
            {
                ++stats.housesRemoved;
                // Houses disappear in two ways: about a third through Demolish, the others through
                // removal at their position.
                if (OneIn(3))
                    house->Demolish();
                else
                    RemoveHouseAt(house->position);
            }
        // The draws are sequenced one by one: a run is the same whatever order a compiler
        // evaluates the arguments of a call in.
        if (OneIn(120))
        {
            const int player = Draw(kSoakPlayers);
            AddHouse(player, !OneIn(3));
        }
        if (OneIn(90))
            if (CHumanCreature* human = FindHuman(DrawUsed(CHumanList::GetInstance())))
            {
                ++stats.humansRemoved;
                CHumanList::GetInstance()->DeleteHuman(human->index);
            }
        if (OneIn(90))
        {
            const int player = Draw(kSoakPlayers);
            AddHuman(player, 1 + Draw(47));
        }
        if (OneIn(400))
            if (CVehicleCreature* vehicle = FindVehicle(DrawUsed(CVehicleList::GetInstance())))
                CVehicleList::GetInstance()->DeleteVehicle(vehicle->index);
        if (OneIn(400))
            AddVehicle();
        if (OneIn(150))
            if (CAnimalCreature* animal = FindAnimal(DrawUsed(CAnimalList::GetInstance())))
                CAnimalList::GetInstance()->DeleteAnimal(animal->index);
        if (OneIn(150))
            AddAnimal();
        if (OneIn(12))
            RandomHumanCommand();
        if (OneIn(25))
            RandomGameCommand();
        // The most frequent disturbance: about every ninth tick a human is broken off in whatever
        // it is doing. An interrupted fetch or bring must then give up its booking, or
        // CheckBookings reports the house.
        if (OneIn(9))
            if (CHumanCreature* human = FindHuman(DrawUsed(CHumanList::GetInstance())))
                NC::ResetToIdle(*human);
    }

    // ---- the checks

    template <class TList>
    static std::string CheckPool(const TList* list, const char* name)
    {
        if (!list)
            return {};
        // Recounts the pool from its records alone. The first free index starts at the capacity,
        // which is also the hint expected of a full pool.
        int used = 0, lowest = -1, highest = -1, firstFree = list->GetCapacity();
        for (int i = 0; i < list->GetCapacity(); ++i)
            if (list->IsInUse(i))
            {
                ++used;
                lowest = lowest < 0 ? i : lowest;
                highest = i;
            }
            else if (firstFree == list->GetCapacity())
                firstFree = i;
        if (used != list->GetUsedCount())
            return std::string(name) + " pool: used count " + std::to_string(list->GetUsedCount()) + ", records " +
                   std::to_string(used);
        // The hint has to be exact: it must name the lowest free record, not just some free one.
        if (firstFree != list->GetFirstFreeHint())
            return std::string(name) + " pool: first-free hint";
        // The used bounds may be wider than needed but must enclose the live records. With records
        // at 3 and 7, bounds of 0 and 9 pass and bounds of 4 and 9 fail.
        if (used > 0 && (lowest < list->GetLowestUsed() || highest > list->GetHighestUsed()))
            return std::string(name) + " pool: records outside the used bounds";
        return {};
    }

    static std::string CheckPools()
    {
        // The braced list is built in full before the loop starts, so all six pools are examined
        // and the first fault in this order is returned.
        for (std::string fault :
             {CheckPool(CHumanList::GetInstance(), "human"), CheckPool(CAnimalList::GetInstance(), "animal"),
              CheckPool(CVehicleList::GetInstance(), "vehicle"), CheckPool(CMapMoveableList::GetInstance(), "moveable"),
              CheckPool(CRouteRecordPool::GetInstance(), "walk request"),
              CheckPool(CMoveableItemList::GetInstance(), "item")})
            if (!fault.empty())
                return fault;
        return {};
    }

    // Every used moveable names a live owner that names it back, and holds a walk request of its
    // own; every used walk request belongs to exactly one moveable.
    static std::string CheckMoveables()
    {
        CMapMoveableList* moveables = CMapMoveableList::GetInstance();
        CRouteRecordPool* walks = CRouteRecordPool::GetInstance();
        if (!moveables || !walks)
            return {};
        // Notes which moveable holds each walk request. The value -1 means not held so far, and
        // the last loop uses it to find requests that nobody holds.
        std::vector<int> owner(size_t(walks->GetCapacity()), -1);
        for (int m = 0; m < moveables->GetCapacity(); ++m)
        {
            if (!moveables->IsInUse(m))
                continue;
            const CMapMoveable& entry = *moveables->GetRecord(m);
            // The start value -2 equals no moveable index, so an owner that is gone fails the
            // comparison below in the same way as one that names another moveable.
            int named = -2;
            switch (entry.kind)
            {
            case MMK_Human:
                if (const CHumanCreature* h = FindHuman(entry.objectIndex))
                    named = h->moveable;
                break;
            case MMK_Animal:
                if (const CAnimalCreature* a = FindAnimal(entry.objectIndex))
                    named = a->moveable;
                break;
            case MMK_Vehicle:
                if (const CVehicleCreature* v = FindVehicle(entry.objectIndex))
                    named = v->moveable;
                break;
            default:
                // Moveables of other kinds have no owner to ask, so they pass this test and only
                // their walk request is examined.
                named = m;
                break;
            }
            if (named != m)
                return At("moveable", m) + "its owner " + std::to_string(entry.objectIndex) + " of kind " +
                       std::to_string(entry.kind) + " is gone or names another";
            const int walk = entry.walkRequest;
            // A moveable may be without a walk request. Only one that names a request takes part
            // in the test for sharing.
            if (walk == -1)
                continue;
            if (!walks->IsInUse(walk))
                return At("moveable", m) + "holds walk request " + std::to_string(walk) + ", which is free";
            if (owner[size_t(walk)] != -1)
                return At("walk request", walk) + "held by two moveables";
            owner[size_t(walk)] = m;
        }
        // The opposite direction: a request in use that no moveable claimed would be lost to the
        // pool.
        for (int w = 0; w < walks->GetCapacity(); ++w)
            if (walks->IsInUse(w) && owner[size_t(w)] == -1)
                return At("walk request", w) + "in use, held by no moveable";
        return {};
    }

    // A human reference of -1 means none. Only the index is tested, without a serial, so a new
    // human under the index of a dead relative passes.
    static bool IsLiveHuman(int index) { return index == -1 || FindHuman(index) != nullptr; }

    static std::string CheckHumans()
    {
        CHumanList* list = CHumanList::GetInstance();
        // Indexed by moveable, so the indexes of human moveables have to stay below 2000.
        std::vector<int> moveableOf(2000, -1);
        for (int i = 0; list && i < list->GetCapacity(); ++i)
        {
            const CHumanCreature* h = FindHuman(i);
            if (!h)
                continue;
            const std::string at = At("human", i);
            if (h->index != i)
                return at + "holds another index";
            if (h->activity < 0 || h->activity >= NC::HA_Count)
                return at + "activity " + std::to_string(h->activity);
            if (h->activityStatus < NC::TS_NeedToStart || h->activityStatus > NC::TS_Failed)
                return at + "status " + std::to_string(h->activityStatus);
            if (h->need < 0 || h->need > 4)
                return at + "need " + std::to_string(h->need);
            if (h->houseAction < NC::PA_None || h->houseAction > NC::PA_UnEquip)
                return at + "pending action " + std::to_string(h->houseAction);
            if (h->carriedGood < 0 || h->carriedGood >= kGoodCount || h->goodInUse < 0 || h->goodInUse >= kGoodCount)
                return at + "carried or pending good out of range";
            if (h->job < 1 || h->job >= kJobCount)
                return at + "job " + std::to_string(h->job);
            if (h->player < 0 || h->player >= 20)
                return at + "player " + std::to_string(h->player);
            if (h->participants < 0 || h->participants > NC::kMaxParticipants)
                return at + "participants " + std::to_string(h->participants);
            // An empty link is fine. A set one must match in index and serial, which also catches
            // a link to a house whose record has been given to a new house.
            for (const SObjectLink* link : {&h->home, &h->workHouse})
                if (link->index != -1 && !FindHouse(link->index, link->serial))
                    return at + "names a house that is gone";
            if (h->vehicle.index != -1 && !FindVehicle(h->vehicle.index, h->vehicle.serial))
                return at + "names a vehicle that is gone";
            for (const int other : {h->father, h->mother, h->spouse, h->bondPartner, h->child})
                if (!IsLiveHuman(other))
                    return at + "names a relative or partner that is gone";
            if (h->inVehicle && !h->GetValidVehicle())
                return at + "sits in no vehicle";
            const CMapMoveable* moveable = FindMapMoveable(h->moveable);
            // The reference must hold both ways, in kind and in index. This comes before the table
            // below is used, as only a moveable that was found gives a usable index.
            if (!moveable || moveable->kind != MMK_Human || moveable->objectIndex != i)
                return at + "its moveable is not its own";
            if (moveableOf[size_t(h->moveable)] != -1)
                return at + "shares its moveable";
            moveableOf[size_t(h->moveable)] = i;
        }
        return {};
    }

    // A house lists a human as a member exactly when the human's link names the house.
    static std::string CheckMembers()
    {
        CHouseList* houses = CHouseList::GetInstance();
        for (int i = 0; houses && i < houses->GetCapacity(); ++i)
        {
            const CHouse* house = FindHouse(i);
            if (!house)
                continue;
            for (const SHouseMember& member : house->members)
            {
                // An entry without roles is an empty place in the list, whatever human it still
                // names.
                if (member.roles == 0)
                    continue;
                const CHumanCreature* h = FindHuman(member.human);
                if (!h)
                    return At("house", i) + "lists member " + std::to_string(member.human) + " (roles " +
                           std::to_string(member.roles) + "), who is gone";
                // Roles are bits, so one member can be a resident and a worker and is then tested
                // against both links. The serial is compared too, as a home of the same index may
                // be a later house.
                if ((member.roles & HR_Resident) && (h->home.index != i || h->home.serial != uint32_t(house->serial)))
                    return At("house", i) + "lists resident " + std::to_string(member.human) + ", whose home is " +
                           std::to_string(h->home.index);
                // Worker, builder and pupil share the one work house link, so any of these roles
                // is held against it.
                if ((member.roles & (HR_Worker | HR_Builder | HR_Pupil)) &&
                    (h->workHouse.index != i || h->workHouse.serial != uint32_t(house->serial)))
                    return At("house", i) + "lists worker " + std::to_string(member.human) + ", whose work house is " +
                           std::to_string(h->workHouse.index);
            }
        }
        // The second direction finds humans who name a house that does not list them, which the
        // walk over the member lists cannot see.
        CHumanList* humans = CHumanList::GetInstance();
        for (int i = 0; humans && i < humans->GetCapacity(); ++i)
        {
            const CHumanCreature* h = FindHuman(i);
            if (!h)
                continue;
            if (const CHouse* home = FindHouse(h->home.index, h->home.serial))
            {
                const int slot = home->FindMemberSlot(i);
                if (slot < 0 || !(home->members[slot].roles & HR_Resident))
                    return At("human", i) + "lives in house " + std::to_string(h->home.index) +
                           ", which does not list it";
            }
            if (const CHouse* work = FindHouse(h->workHouse.index, h->workHouse.serial))
            {
                const int slot = work->FindMemberSlot(i);
                if (slot < 0 || !(work->members[slot].roles & (HR_Worker | HR_Builder | HR_Pupil)))
                    return At("human", i) + "works in house " + std::to_string(h->workHouse.index) +
                           ", which does not list it";
            }
        }
        return {};
    }

    // The goods announced to a finished house are those of the bookings aimed at it.
    std::string CheckBookings()
    {
        // Counts open bookings by house and good. Two humans bringing the same good to one house
        // make a 2.
        std::map<std::pair<int, int>, int> booked;
        CHumanList* humans = CHumanList::GetInstance();
        for (int i = 0; humans && i < humans->GetCapacity(); ++i)
            if (const CHumanCreature* h = FindHuman(i))
                if (const SBooking b = BookingOf(*h); b.house != -1 && b.good > 0)
                    ++booked[{b.house, b.good}];
        CHouseList* houses = CHouseList::GetInstance();
        for (int i = 0; houses && i < houses->GetCapacity(); ++i)
        {
            const CHouse* house = FindHouse(i);
            if (!house)
                continue;
            for (int slot = 0; slot < kHouseStockSlots; ++slot)
                if (house->stock[slot] < 0 || house->stock[slot] > 1000 || house->incoming[slot] < 0 ||
                    house->incoming[slot] > 1000 || house->tenths[slot] < 0 || house->tenths[slot] > 9)
                    return At("house", i) + "stock slot " + std::to_string(slot) + " out of range";
            const SBuildingMaterialList& material = house->material;
            // For a building site the amounts must be in order: built in is no more than
            // delivered, delivered no more than needed. Needed 4, delivered 3 and built in 2 pass;
            // delivered 5 of 4 fails.
            for (int e = 0; e < material.count && e < kBuildingMaterialEntries; ++e)
            {
                const SBuildingMaterial& m = material.entries[e];
                if (m.delivered > m.needed || m.builtIn > m.delivered || m.booked < 0)
                    return At("house", i) + "building material entry " + std::to_string(e) + " out of range";
            }
            // The comparison of announced goods holds for finished houses only. A building site
            // keeps its bookings in the material entries.
            if (house->state != HS_Finished)
                continue;
            for (int good = 1; good < kGoodCount; ++good)
            {
                const int slot = house->GetStockSlot(good);
                // Goods the house has no slot for are passed over. For m_bookedGoods the presence
                // of the key decides, not the value stored under it.
                if (slot < 0 || house->GetStockSlot(good) != slot || !m_bookedGoods.count(good))
                    continue;
                // Several goods can share one stock slot, which has a single announced amount. The
                // bookings of all goods in the slot are therefore summed: 2 of one and 1 of
                // another must show as 3.
                int expected = 0;
                for (int g = 1; g < kGoodCount; ++g)
                    if (house->GetStockSlot(g) == slot)
                        if (auto found = booked.find({i, g}); found != booked.end())
                            expected += found->second;
                if (house->incoming[slot] != expected)
                    return At("house", i) + "good " + std::to_string(good) + " announced " +
                           std::to_string(house->incoming[slot]) + ", booked " + std::to_string(expected);
            }
        }
        return {};
    }

    // Every sector list walks from its head through live objects of its kind, player and
    // sector, as many as its count, and every placed creature stands in one.
    static std::string CheckSectorLists()
    {
        CSectorMap* sectors = CSectorMap::GetInstance();
        if (!sectors)
            return {};
        // The first part of the key is the family worked out below, 0 for humans, 1 for vehicles
        // and 2 for animals, not the list kind itself. An object may thus stand in only one of the
        // two lists of its family.
        std::map<std::pair<int, int>, int> seen; // {list kind, index}
        for (int y = 0; y < GetSectorRows(); ++y)
            for (int x = 0; x < GetSectorColumns(); ++x)
                for (int player = 0; player < kSectorPlayerSlotCount; ++player)
                    for (const int kind : {SOL_Humans, SOL_Fighters, SOL_Vehicles, SOL_Crew54Vehicles, SOL_Animals,
                                           SOL_AggressiveAnimals})
                    {
                        const SSectorObjectList* list = sectors->GetObjectList(x, y, player, kind);
                        if (!list)
                            continue;
                        int count = 0;
                        // Follows the links from object to object; at moves on at the end of the
                        // body, once the object has been examined. A list that leads back to an
                        // earlier object is caught by the count in seen.
                        for (int at = list->first; at != -1; ++count)
                        {
                            if (count > 2000)
                                return "a sector list runs in a circle";
                            const CMapMoveable* moveable = nullptr;
                            int owner = -1, next = -1;
                            if (kind == SOL_Humans || kind == SOL_Fighters)
                            {
                                const CHumanCreature* h = FindHuman(at);
                                if (!h)
                                    return "a human sector list names a human that is gone";
                                moveable = FindMapMoveable(h->moveable), owner = h->player, next = h->sectorLink;
                            }
                            else if (kind == SOL_Vehicles || kind == SOL_Crew54Vehicles)
                            {
                                const CVehicleCreature* v = FindVehicle(at);
                                if (!v)
                                    return "a vehicle sector list names a vehicle that is gone";
                                moveable = FindMapMoveable(v->moveable), owner = v->player, next = v->sectorLink;
                            }
                            else
                            {
                                const CAnimalCreature* a = FindAnimal(at);
                                if (!a)
                                    return "an animal sector list names an animal that is gone";
                                moveable = FindMapMoveable(a->moveable), owner = a->player, next = a->sectorLink;
                            }
                            // The list's sector and player must agree with what the moveable and
                            // its owner say. A creature that changed sector or owner without being
                            // moved to another list shows up here.
                            if (!moveable || !moveable->IsPlaced() || moveable->sectorX != x ||
                                moveable->sectorY != y || owner != player)
                                return At("sector list of kind", kind) + "names object " + std::to_string(at) +
                                       " of another sector or player";
                            const int family = kind == SOL_Humans || kind == SOL_Fighters           ? 0
                                               : kind == SOL_Vehicles || kind == SOL_Crew54Vehicles ? 1
                                                                                                    : 2;
                            if (++seen[{family, at}] > 1)
                                return At("sector lists of kind", kind) + "hold object " + std::to_string(at) +
                                       " twice";
                            at = next;
                        }
                        if (count != list->count)
                            return At("sector list of kind", kind) + "count " + std::to_string(list->count) +
                                   ", objects " + std::to_string(count);
                    }
        // Runs after all lists have been walked, since seen must be complete before a creature can
        // be called missing.
        CMapMoveableList* moveables = CMapMoveableList::GetInstance();
        for (int m = 0; moveables && m < moveables->GetCapacity(); ++m)
        {
            if (!moveables->IsInUse(m))
                continue;
            const CMapMoveable& entry = *moveables->GetRecord(m);
            const int family = entry.kind == MMK_Human     ? 0
                               : entry.kind == MMK_Vehicle ? 1
                               : entry.kind == MMK_Animal  ? 2
                                                           : -1;
            if (family >= 0 && entry.IsPlaced() && !seen.count({family, entry.objectIndex}))
                return At("moveable", m) + "placed, in no sector list";
        }
        return {};
    }

    static std::string CheckVehiclesAndAnimals()
    {
        CVehicleList* vehicles = CVehicleList::GetInstance();
        for (int v = 0; vehicles && v < vehicles->GetCapacity(); ++v)
        {
            const CVehicleCreature* vehicle = FindVehicle(v);
            if (!vehicle)
                continue;
            const CMapMoveable* moveable = FindMapMoveable(vehicle->moveable);
            if (!moveable || moveable->kind != MMK_Vehicle || moveable->objectIndex != v)
                return At("vehicle", v) + "its moveable is not its own";
            // A seat whose human is gone is accepted, as the lookup with the serial then finds
            // nothing. Only a live human that names a different vehicle is a fault.
            for (const SVehicleSeat& seat : vehicle->seats)
                if (seat.human != -1)
                    if (const CHumanCreature* h = FindHuman(seat.human, uint32_t(seat.serial));
                        h && (h->vehicle.index != v || h->vehicle.serial != vehicle->serial))
                        return At("vehicle", v) + "seats human " + std::to_string(seat.human) +
                               ", which names another vehicle";
        }
        CAnimalList* animals = CAnimalList::GetInstance();
        for (int a = 0; animals && a < animals->GetCapacity(); ++a)
        {
            const CAnimalCreature* animal = FindAnimal(a);
            if (!animal)
                continue;
            const CMapMoveable* moveable = FindMapMoveable(animal->moveable);
            if (!moveable || moveable->kind != MMK_Animal || moveable->objectIndex != a)
                return At("animal", a) + "its moveable is not its own";
        }
        return {};
    }

    Grundbau::CRandom m_random;
    uint32_t m_seed;
    // Members are constructed in this order, so the folder is set before the game and the tables
    // exist. m_worked refers to m_landscapes and has to be declared after it.
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
    CreatureTest::CWorkedLandscapeGfx m_worked{m_landscapes};
    std::vector<int> m_houseRecords;
    CreatureTest::CTickDriver m_driver;
    int m_tick = 0;
    // The snapshots last from one check to the next, and also across the load at the end of a run:
    // a free record that the load leaves with other bytes but the same serial is reported.
    CFreedRecords<CHumanCreature> m_freedHumans;
    CFreedRecords<CHouse> m_freedHouses;
    CFreedRecords<CVehicleCreature> m_freedVehicles;
    CFreedRecords<CAnimalCreature> m_freedAnimals;

public:
    // The goods whose bookings the check follows; every good unless narrowed.
    std::map<int, bool> m_bookedGoods = []
    {
        // To leave a good out, its key has to be erased; setting the value to false changes
        // nothing, as CheckBookings asks only whether the key is present.
        std::map<int, bool> all;
        for (int good = 1; good < kGoodCount; ++good)
            all[good] = true;
        return all;
    }();
};

// One seed: the world for that many ticks, checked after every tick, then saved, loaded and
// saved again. The first fault ends the run.
void SoakOneSeed(uint32_t seed, int ticks, const TestSupport::CTempDir& dir)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    CSoakWorld world(seed);
    world.Populate();
    // This check also takes the first snapshots of the free records, so writes in the very first
    // tick can already be noticed.
    if (std::string fault = world.Check(); !fault.empty())
    {
        ADD_FAILURE() << "after the set-up: " << fault;
        return;
    }
    for (int t = 0; t < ticks; ++t)
    {
        world.Tick();
        if (std::string fault = world.Check(); !fault.empty())
        {
            // The counter has already moved on, hence the - 1. With the seed in the trace, this
            // names the tick at which a repeated run can be stopped.
            ADD_FAILURE() << "tick " << world.GetTick() - 1 << ": " << fault;
            return;
        }
    }
    // The summary appears as soon as the variable is set, whatever its value, so the short form
    // prints nothing.
    if (std::getenv("WORLD_SOAK_SEEDS"))
    {
        const auto& st = world.stats;
        std::printf("seed %u: humans %d made %d removed, houses %d made %d removed, %d commands, %d game commands, %d "
                    "effects, %d humans %d houses %d vehicles %d animals at the end\n",
                    seed, st.humansMade, st.humansRemoved, st.housesMade, st.housesRemoved, st.commands,
                    st.gameCommands, st.effects, CHumanList::GetInstance()->GetUsedCount(),
                    CHouseList::GetInstance()->GetUsedCount(), CVehicleList::GetInstance()->GetUsedCount(),
                    CAnimalList::GetInstance()->GetUsedCount());
    }
    // A failed ASSERT returns from this function, and the world's destructor then still takes the
    // game down.
    ASSERT_TRUE(WriteSaveFile(dir.Native("soak.sav").c_str(), "soak", 1));
    const std::string saved = TestSupport::ReadNativeFile(dir.Native("soak.sav"));
    ASSERT_FALSE(saved.empty());
    // The file is loaded into the world that wrote it. A fault found afterwards is noted without a
    // return, so the second save is still compared.
    ASSERT_TRUE(ReadSaveFile(dir.Native("soak.sav").c_str()));
    if (std::string fault = world.Check(); !fault.empty())
        ADD_FAILURE() << "after the load: " << fault;
    // Saved under another file name but with the same title and number, so that these cannot make
    // the two files differ.
    ASSERT_TRUE(WriteSaveFile(dir.Native("again.sav").c_str(), "soak", 1));
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both files in full when
    // they differ.
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved);
}
} // namespace

// By default seeds 1 and 2 run for 300 ticks each. To repeat a fault seen with seed 7, set
// WORLD_SOAK_FIRST to 7 and WORLD_SOAK_SEEDS to 1, with at least as many ticks as the fault needs.
TEST(WorldSoak, ChaoticWorldsKeepEverythingTheyHoldTwiceInAgreement)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    const int seeds = SoakEnv("WORLD_SOAK_SEEDS", 2);
    const int ticks = SoakEnv("WORLD_SOAK_TICKS", 300);
    const int first = SoakEnv("WORLD_SOAK_FIRST", 1);
    // No further seed starts after a failure, so the report ends with the seed that failed. The
    // seeds share the folder and overwrite each other's two files.
    for (int s = 0; s < seeds && !::testing::Test::HasFailure(); ++s)
        SoakOneSeed(uint32_t(first + s), ticks, dir);
}
