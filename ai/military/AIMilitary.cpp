/*
 * Plans the military of one computer player: it rates map sectors by threat, recruits and
 * re-equips soldiers, and guards or attacks places. Scouting fills one attack record per enemy,
 * the best record becomes the current attack, and that turns into a request. Guard posts enter the
 * same request table, and UpdateRequests converts the requests into tasks of the scripted AI
 * player, which holds the soldiers. The state lies in the brain's military image, apart from the
 * threat cache, which is shared by the whole process. Init has to run before Update, since the
 * lookups of tribe, goods and AI player depend on the player number it stores.
 */
#include "ai/military/AIMilitary.h"

#include "ai/brain/AIBrain.h"
#include "ai/manager/AIManager.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/mapdata/SectorMap.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/ObjectRef.h"
#include "logic/players/GoodsQueries.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/static/StaticWeaponTypes.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
constexpr int kCmdEnrol = 32;
constexpr int kCmdWeapon = 81;
constexpr int kCmdArmour = 82;
constexpr int kStateAttacking = 14;
constexpr int kStateReequipping = 16;
constexpr int kGoodMilitary = 19;
constexpr int kGoodHelper = 6;
constexpr int kGoodTool = 32;
constexpr int kHouseFinished = 3;
constexpr int kBarracksType = 39;
constexpr int kTowerMainType = 5;
constexpr int kRallyMoveLimit = 60;
constexpr int kTargetMoveLimit = 61;
constexpr int kGuardTowerRadius = 30;
constexpr int kGuardDistrictExtra = 30;
// These types serve Init twice: they are the candidates for the best answer to an armour, and the
// weapons whose good is noted in the weapon table.
constexpr int kSpecialWeapons[] = {4, 5, 7, 8, 16, 17};
constexpr int kWholeMap = 30000;

// The empty reference is refused before the logic is asked. The position in out may be used only
// when the result is true.
bool TargetPosition(const SAIObjectRef& r, CMapPos& out)
{
    if (r.kind == AOK_None)
        return false;
    return ToLogicRef(r).GetPosition(out);
}

// Without a player manager the answer is REL_None, which no branch of the threat rating names, so
// such players add nothing to a cell.
int Relation(int a, int b)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return players ? players->GetDiplomacy(a, b) : NJ7Logic::REL_None;
}

bool IsPresent(int p)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return players && players->IsPresent(p);
}

// Plain cell values kept during one AI turn, per player; INT_MIN: not computed yet.
struct SThreatCache
{
    bool on = false;
    int columns = 0, rows = 0;
    std::vector<int32_t> values; // [player][row][column]
};
// One cache serves the AI players together, with a separate layer per player. Between
// BeginThreatCache and EndThreatCache a computed value is not refreshed, even if creatures move or
// diplomacy changes.
SThreatCache g_cache;

// Also serves as the bounds test of the sector grid: null means no sector map or coordinates
// outside it.
const NJ7Creatures::SSectorCell* CellAt(int sx, int sy)
{
    NJ7Creatures::CCreatureSectorMap* sectors = NJ7Creatures::CCreatureSectorMap::Get();
    if (!sectors || sx < 0 || sy < 0 || sx >= sectors->GetColumns() || sy >= sectors->GetRows())
        return nullptr;
    NJ7Creatures::CSectorCoord at;
    at.Set(sx, sy);
    return sectors->GetCell(at);
}

// Falls back to a direct calculation when the cache is off or the player or cell lies outside it,
// so callers need not know whether a cache is active.
int CachedCellThreat(int sx, int sy, int player)
{
    if (!g_cache.on || player < 0 || player >= kAIDiplomacyPlayers || sx < 0 || sy < 0 || sx >= g_cache.columns ||
        sy >= g_cache.rows)
        return CAIMilitary::CellThreat(sx, sy, player);
    // The layers lie one after another, row by row. With 10 columns and 8 rows, cell (3, 4) of
    // player 2 is at (2 * 8 + 4) * 10 + 3 = 203.
    int32_t& value =
        g_cache.values[(size_t(player) * size_t(g_cache.rows) + size_t(sy)) * size_t(g_cache.columns) + size_t(sx)];
    // INT_MIN marks an open value because 0 and negative numbers are real ratings: a cell full of
    // own soldiers rates below zero.
    if (value == INT_MIN)
        value = CAIMilitary::CellThreat(sx, sy, player);
    return value;
}

// Adds the node's own sector at full weight and the cells of ring i divided by i * i. The division
// cuts off per cell, so in ring 2 a cell of 10 adds 2 and a cell of 3 adds nothing.
template <class F>
int RingSum(const CMapPos& node, int rings, F&& cellValue)
{
    const int sx = node.x / NJ7Creatures::kSectorNodes, sy = node.y / NJ7Creatures::kSectorNodes;
    int sum = cellValue(sx, sy);
    for (int i = 1; i <= rings; ++i)
    {
        // From the ring's north-west corner 2i cells each east, south, west and north.
        int x = sx - i, y = sy - i;
        // The step comes before the visit, so the starting corner is the last cell reached and no
        // cell is counted twice. Ring 1 visits 4 * 2 = 8 cells, ring 2 visits 16.
        const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k < 2 * i; ++k)
            {
                x += dx[side];
                y += dy[side];
                // Cells off the map are skipped, but the walk goes on through them; otherwise the
                // rest of the ring would be shifted.
                if (CellAt(x, y))
                    sum += cellValue(x, y) / (i * i);
            }
    }
    return sum;
}
} // namespace

CAIMilitary::CAIMilitary(CAIBrain& brain) : m_brain(brain), m_image(brain.Image().military) {}

// Looked up anew on each call, and null without a registered manager or with an empty player slot,
// so callers have to test the result.
CAIPlayer* CAIMilitary::l_Player() const
{
    CAIManager* manager = CAIManager::Get();
    return manager ? manager->GetPlayer(m_image.player) : nullptr;
}

// Falls back to tribe 1 when the player data is missing or its tribe is out of range, so the
// result can index the weapon tables without a further check.
int CAIMilitary::l_Tribe() const
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* data = players ? players->GetPlayer(m_image.player) : nullptr;
    return data && data->tribe >= 0 && data->tribe < NJ7Logic::kTribeTypeCount ? data->tribe : 1;
}

// Good 0 is refused. As l_WeaponGood and l_ArmourGood return 0 for "no good", their results can be
// passed in directly and an unknown type counts as not allowed.
bool CAIMilitary::l_TribeMayUse(int good) const
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    NJ7Logic::SPlayerData* data = players ? players->GetPlayer(m_image.player) : nullptr;
    return data && good > 0 && good < NJ7Logic::kPlayerGoods && data->AllowedGood(l_Tribe(), good) != 0;
}

// Returns 0 for a missing table, a type out of range or a good outside the AI's range. The table
// is that of the player's own tribe, so the same type can give different goods for two players.
int CAIMilitary::l_WeaponGood(int weapon) const
{
    const NJ7Logic::SWeaponTypeData* table = NJ7Logic::g_pWeaponTypes[l_Tribe()];
    if (!table || weapon < 0 || weapon >= kAIWeaponTypes)
        return 0;
    const int good = table[weapon].goodType;
    return good >= 0 && good < kAIGoodTypes ? good : 0;
}

// Works like l_WeaponGood, but the armour table is shared by the tribes.
int CAIMilitary::l_ArmourGood(int armour) const
{
    if (!NJ7Logic::g_pArmorTypes || armour < 0 || armour >= kAIArmourTypes)
        return 0;
    const int good = NJ7Logic::g_pArmorTypes[armour].goodType;
    return good >= 0 && good < kAIGoodTypes ? good : 0;
}

// ---- threat

int CAIMilitary::CellThreat(int sx, int sy, int a) { return CellThreatOf(sx, sy, a, false); }

// Goes past the cache, which holds the coarse ratings; mixing both kinds in one table would make a
// value depend on who asked first.
int CAIMilitary::CellThreatDetailed(int sx, int sy, int a) { return CellThreatOf(sx, sy, a, true); }

// The detailed value rates an enemy's houses, soldiers and vehicles one by one.
int CAIMilitary::CellThreatOf(int sx, int sy, int a, bool detailed)
{
    const NJ7Creatures::SSectorCell* cell = CellAt(sx, sy);
    if (!cell)
        return 0;
    auto count = [cell](int p, int list) { return cell->lists[p][list].count; };
    int v = 10 * count(NJ7Logic::kNaturePlayer, NJ7Logic::SOL_AggressiveAnimals);
    const int size = NJ7Creatures::kSectorNodes;
    const CMapPos centre(sx * size + size / 2, sy * size + size / 2);
    // The searches below reach a full sector edge from the centre and so past the borders of the
    // cell. Without this test a creature near a border would be rated in several cells.
    auto inCell = [&](const CMapPos& p) { return p.x / size == sx && p.y / size == sy; };
    for (int i = 0; i < kAIDiplomacyPlayers; ++i)
    {
        if (!IsPresent(i))
            continue;
        const int h = count(i, NJ7Logic::SOL_Humans), b = count(i, NJ7Logic::SOL_Houses);
        const int s = count(i, NJ7Logic::SOL_Fighters), v2 = count(i, NJ7Logic::SOL_Crew54Vehicles);
        const int b2 = count(i, NJ7Logic::SOL_SecondHouses), a2 = count(i, NJ7Logic::SOL_AggressiveAnimals);
        // Own forces lower the rating, so it can be negative, and friends leave it unchanged.
        // Coarse example for an enemy with 2 houses, 3 fighters and 4 humans: 5 * (2 + 2 * 3) + 4
        // = 44. A neutral player with 2 houses and 1 fighter gives 3 * 2 + 5 = 11.
        const int relation = Relation(a, i);
        if (relation == NJ7Logic::REL_Neutral)
            v += 3 * b + 5 * (5 * v2 + 4 * b2 + a2 + s);
        else if (relation == NJ7Logic::REL_Self)
            v -= h + 10 * (5 * v2 + 4 * b2 + s);
        else if (relation == NJ7Logic::REL_Enemy && !detailed)
            v += 5 * (b + 2 * (5 * v2 + 4 * b2 + a2 + s)) + h;
        else if (relation == NJ7Logic::REL_Enemy)
        {
            // Houses and the head count weigh as much as in the coarse rating (5 * 8 equals 5 * 2
            // * 4). The flat 10 per fighter and 50 per listed vehicle are replaced by the two
            // loops below.
            v += 5 * (b + 8 * b2) + h;
            NJ7Logic::CHumanIterator humans;
            // One human found here adds 10 to 40: with weapon type 1 and no armour 10, with armour
            // and weapon type 8 20 + 10 + 10 = 40.
            for (int k = humans.StartSectorsInRange(i, centre, size, true); k >= 0; k = humans.NextInSectors())
                if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(k))
                    if (inCell(*human->GetPositionPtr()))
                        v += (human->HasArmor() ? 20 : 10) + (human->GetWeaponType() != 1 ? 10 : 0) +
                             (human->GetWeaponType() == 8 ? 10 : 0);
            NJ7Logic::CVehicleIterator vehicles;
            for (int k = vehicles.StartSectorsInRange(i, centre, size, true); k >= 0; k = vehicles.NextInSectors())
                if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(k))
                    if (inCell(vehicle->GetPosition()))
                    {
                        // The seat number is checked against the vehicle and against the array
                        // before seats is read. A vehicle with a driver counts 50, the same as in
                        // the coarse rating, and an empty one 10.
                        const int seat = vehicle->GetDriverSeat();
                        const bool driven = vehicle->IsSeatInRange(seat) && seat < NJ7Logic::kVehicleSeats &&
                                            vehicle->seats[seat].human != -1;
                        v += driven ? 50 : 10;
                    }
        }
    }
    return v;
}

// The coarse rating around a node, taken from the cache while that is on. The ring count is
// clamped, so 0 rates just the node's own sector and a large value is cut to kThreatRings.
int CAIMilitary::ThreatAt(const CMapPos& node, int player, int rings)
{
    rings = std::clamp(rings, 0, kThreatRings);
    return RingSum(node, rings, [player](int x, int y) { return CachedCellThreat(x, y, player); });
}

// The detailed rating over the full number of rings. It is computed afresh on each call and costs
// more than ThreatAt, which is why UpdateRequests uses it for single targets and the target search
// does not.
int CAIMilitary::ThreatAround(const CMapPos& node, int player)
{
    return RingSum(node, kThreatRings, [player](int x, int y) { return CellThreatDetailed(x, y, player); });
}

// Sizes the table to the present sector map and marks the values as open; they are filled on first
// use. Without a sector map the table is empty, the bounds test in CachedCellThreat fails for any
// cell, and the direct calculation answers 0.
void CAIMilitary::BeginThreatCache()
{
    const NJ7Creatures::CCreatureSectorMap* sectors = NJ7Creatures::CCreatureSectorMap::Get();
    g_cache.columns = sectors ? sectors->GetColumns() : 0;
    g_cache.rows = sectors ? sectors->GetRows() : 0;
    g_cache.values.assign(size_t(kAIDiplomacyPlayers) * size_t(g_cache.columns) * size_t(g_cache.rows), INT_MIN);
    g_cache.on = true;
}

// The values stay in memory but are no longer read, because CachedCellThreat tests this flag
// first. The next BeginThreatCache overwrites them.
void CAIMilitary::EndThreatCache() { g_cache.on = false; }

// The radius is a number of sector rings, not of nodes, and is clamped by ThreatAt.
int RouteThreat(const CMapPos& node, int player, int radius) { return CAIMilitary::ThreatAt(node, player, radius); }

// The searches run one after another and stop at the first hit, so the call costs most when
// nothing is near.
bool CAIMilitary::AnyEnemyNear(int player, const CMapPos& node, int distance)
{
    return NJ7Creatures::PickNearbyEnemyHuman(player, node, 0, distance, true, 1, 0, true, false) >= 0 ||
           NJ7Creatures::PickNearbyEnemyHuman(player, node, 0, distance, true, 1, 0, false, false) >= 0 ||
           NJ7Creatures::PickNearbyEnemyHouse(player, node, 0, distance, false, 1, 0) >= 0 ||
           NJ7Creatures::PickNearbyHostileAnimal(player, node, 0, distance, true, false, 1, 0) >= 0;
}

// Extends AnyEnemyNear by repeating a human and the house search with the flag after the distance
// reversed.
bool CAIMilitary::AnyEnemyOrCivilianNear(int player, const CMapPos& node, int distance)
{
    return AnyEnemyNear(player, node, distance) ||
           NJ7Creatures::PickNearbyEnemyHuman(player, node, 0, distance, false, 1, 0, true, false) >= 0 ||
           NJ7Creatures::PickNearbyEnemyHouse(player, node, 0, distance, true, 1, 0) >= 0;
}

// ---- set-up and turn

void CAIMilitary::Init(int player, const CMapPos& home, int mainRadius)
{
    // Has to come first: l_Tribe, l_Player and l_TribeMayUse below read the player number from the
    // image.
    m_image.player = player;
    for (SAIRequest& r : m_image.requests)
    {
        r = SAIRequest{};
        // 0 is a real task slot, so "no task yet" must be -1. Otherwise releasing a fresh request
        // would free the task in slot 0.
        r.taskSlot = -1;
    }
    m_image.currentAttack = m_image.currentRequest = -1;
    m_image.home = SAINode{home.x, home.y};
    m_image.mainRadius = mainRadius;
    const int tribe = l_Tribe();
    // For each weapon an enemy of tribe t may carry, finds the armour that takes the least damage
    // from it among those the own tribe may use. With damage 30, 20 and 20 for the allowed armours
    // 1, 2 and 3 the result is 2, since a tie keeps the earlier one. If none is allowed it stays
    // 0.
    for (int t = 0; t < kAIEquipmentTribes; ++t)
    {
        const NJ7Logic::SWeaponTypeData* table = NJ7Logic::g_pWeaponTypes[t];
        for (int w = 0; w < kAIWeaponTypes; ++w)
        {
            SAIWeaponEntry& e = m_image.weapons[t][w];
            e = SAIWeaponEntry{};
            // A table row without a name leaves a zeroed entry, so soldiers counted with that
            // weapon call for armour 0.
            if (!table || !table[w].name[0])
                continue;
            int best = 0, bestValue = kNoScore;
            for (int a = 0; a < kAIArmourTypes && a < NJ7Logic::kWeaponDamageKinds; ++a)
                if (l_TribeMayUse(l_ArmourGood(a)) && table[w].damageValue[a] < bestValue)
                {
                    bestValue = table[w].damageValue[a];
                    best = a;
                }
            e.armour = best;
            if (std::find(std::begin(kSpecialWeapons), std::end(kSpecialWeapons), w) != std::end(kSpecialWeapons))
            {
                const int good = table[w].goodType;
                e.good = good >= 0 && good < kAIGoodTypes ? good : 0;
            }
        }
    }
    const NJ7Logic::SWeaponTypeData* own = NJ7Logic::g_pWeaponTypes[tribe];
    // The reverse table: for each armour the own special weapon that does the most damage to it.
    // The search starts at 0, so a weapon without any effect on the armour is not entered.
    for (int a = 0; a < kAIArmourTypes; ++a)
    {
        SAIArmourEntry& e = m_image.armours[a];
        e = SAIArmourEntry{0, l_ArmourGood(a), 0};
        int bestValue = 0;
        for (int w : kSpecialWeapons)
            if (own && a < NJ7Logic::kWeaponDamageKinds && l_TribeMayUse(l_WeaponGood(w)) &&
                own[w].damageValue[a] > bestValue)
            {
                bestValue = own[w].damageValue[a];
                e.weapon = w;
            }
    }
    if (CAIPlayer* ai = l_Player())
    {
        SAITask& first = ai->Image().tasks[0];
        // Slot 0 is freed only if it holds a defend task on exactly the home node; another task
        // there is kept. RunTasks follows so that the AI player acts on the changed list.
        if (first.kind == ATK_Defend && first.node == home.GetPacked())
        {
            first.kind = ATK_Free;
            ai->RunTasks();
        }
        ai->SetSoldiersDefaultPosition(home, 2 * mainRadius);
    }
    for (SAIAttackRecord& r : m_image.attacks)
        r = SAIAttackRecord{};
    // ScoutEnemies advances the cursor before using it, so -1 makes it begin with player 0.
    m_image.scoutCursor = -1;
}

// The parts run at different rates of n: at n = 7 just the first block without its attack part, at
// n = 5 also the requests, at n = 10 everything.
void CAIMilitary::Update(int n)
{
    if (m_brain.AnyDistrictLists(kGoodMilitary) && m_brain.FindDistrictBarracks() >= 0)
    {
        // The order matters: ReequipSoldiers reads the census that CountEnemyEquipment has just
        // taken, and ScoutEnemies renews a record before PickAttackRecord and PressCurrentAttack
        // use it.
        Recruit();
        CountEnemyEquipment();
        ReequipSoldiers();
        ScoutEnemies();
        if (n % 10 == 0)
        {
            PickAttackRecord();
            PressCurrentAttack();
        }
    }
    // Without a barracks the districts would be asked for a building site of type 39; that
    // waits for the districts' building.
    (void)kBarracksType;
    if (n % 10 == 0)
    {
        GuardTowers();
        GuardDistricts();
    }
    // Comes last so that requests added above get their tasks in the same call; every multiple of
    // 10 is also a multiple of 5.
    if (n % 5 == 0)
        UpdateRequests();
}

// ---- requests

int CAIMilitary::AddRequest(int kind, int mark, const SAIObjectRef& target, int radius, int c, int d)
{
    // The whole table is searched for an equal request before a free slot is taken, because a free
    // slot may lie in front of the equal one. This lets the guard methods repeat their calls
    // without piling up entries. Kind and mark are not compared.
    for (int i = 0; i < kAIMilitaryRequests; ++i)
    {
        const SAIRequest& r = m_image.requests[i];
        if (r.used && r.target == target && r.radius == radius && r.c == c && r.d == d)
            return i;
    }
    for (int i = 0; i < kAIMilitaryRequests; ++i)
    {
        SAIRequest& r = m_image.requests[i];
        if (r.used)
            continue;
        r = SAIRequest{};
        r.used = 1;
        r.kind = uint8_t(kind);
        r.mark = uint8_t(mark);
        r.c = uint8_t(c);
        r.d = uint8_t(d);
        r.target = target;
        r.radius = radius;
        r.taskSlot = -1;
        return i;
    }
    // The table is full; the caller gets -1 and nothing is stored.
    return -1;
}

void CAIMilitary::ReleaseRequest(int slot)
{
    // Slots out of range, including the -1 that stands for no request, are ignored.
    if (slot < 0 || slot >= kAIMilitaryRequests)
        return;
    SAIRequest& r = m_image.requests[slot];
    // The task has to be freed before the record is wiped, since the record holds the only link to
    // it used here. If it stayed, soldiers would go on serving a request that no longer exists.
    if (r.used && r.taskSlot >= 0 && r.taskSlot < kAITaskSlots)
        if (CAIPlayer* ai = l_Player())
        {
            ai->Image().tasks[r.taskSlot].kind = ATK_Free;
            ai->RunTasks();
        }
    r = SAIRequest{};
    r.taskSlot = -1;
    // Releasing the request of the current attack also clears the choice of attack record, so
    // PickAttackRecord can choose again. A caller that wants to keep the choice must save it
    // first, as PressCurrentAttack does.
    if (slot == m_image.currentRequest)
        m_image.currentAttack = m_image.currentRequest = -1;
}

bool CAIMilitary::IsRequestValid(const SAIRequest& r) const
{
    if (!r.used || !ToLogicRef(r.target).IsValid())
        return false;
    CMapPos at;
    if (!TargetPosition(r.target, at))
        return false;
    if (r.target.kind == AOK_House)
    {
        const NJ7Logic::SLogicMapNode* node = NJ7Logic::CLogicMap::GetNodeChecked(at);
        // A house whose node holds a guide is gone.
        if (node && node->kind == NJ7Logic::NK_Guide)
            return false;
    }
    // The field d tells how long a request lives: 0 ends it at once, 2 keeps it while an enemy is
    // in the radius, 4 also counts the wider search, 5 needs an own house in the radius, and other
    // values such as 3 last as long as the target does.
    switch (r.d)
    {
    case 0:
        return false;
    case 2:
        return AnyEnemyNear(m_image.player, at, r.radius);
    case 4:
        return AnyEnemyOrCivilianNear(m_image.player, at, r.radius);
    case 5:
    {
        NJ7Logic::CHouseIterator houses;
        return houses.StartPlayerInRange(m_image.player, at, r.radius) >= 0;
    }
    default:
        return true;
    }
}

void CAIMilitary::UpdateRequests()
{
    // Without an AI player the loop still runs, so that requests that have become invalid are
    // released; the roster then counts as empty and no task is written.
    CAIPlayer* ai = l_Player();
    const int roster = ai ? ai->Image().soldierCount : 0;
    const CMapPos home(m_image.home.x, m_image.home.y);
    for (int i = 0; i < kAIMilitaryRequests; ++i)
    {
        SAIRequest& r = m_image.requests[i];
        if (!r.used)
            continue;
        if (!IsRequestValid(r))
        {
            ReleaseRequest(i);
            continue;
        }
        CMapPos at;
        TargetPosition(r.target, at);
        SAITask task{};
        task.conditionId = kConditionAlwaysTrue;
        task.first = r.radius;
        int w = 0, m = 0, priority = 0;
        if (r.kind == ARK_Attack)
        {
            // The target itself may stand on a blocked node. The moved position is used for the
            // threat, the approach and the task's node alike.
            NJ7Creatures::MoveToFreeNodeNearby(at, true);
            const int t = ThreatAround(at, m_image.player);
            if (t >= 1)
            {
                // About one soldier per 10 points of threat, rounded, then halved for each of the
                // two supply tests that holds. A threat of 84 gives 8, then 4, then 2; the guard
                // on w > 1 keeps the halving from reaching 0.
                w = (t + 5) / 10;
                if (w > 1 && m_brain.AnyDistrictLists(kGoodHelper))
                    w /= 2;
                if (w > 1 && (m_brain.AnyDistrictLists(l_WeaponGood(17)) || m_brain.AnyDistrictLists(l_WeaponGood(4)) ||
                              m_brain.AnyDistrictLists(l_ArmourGood(1)) || m_brain.AnyDistrictLists(l_ArmourGood(2))))
                    w /= 2;
                // With c = 3, as PressCurrentAttack asks, the minimum equals the wanted count.
                // Otherwise half of it, rounded up, is enough.
                m = r.c == 3 ? w : (w + 1) / 2;
                // The first update sets the counts; later ones keep the wanted count and let the
                // minimum grow by one at most.
                if (r.lastWanted > 0 || r.lastMinimum > 0)
                {
                    // The wanted count can rise but not fall. After 6 wanted and minimum 4, a
                    // fresh 9 and 9 become 9 and 5, while a fresh 3 and 3 become 6 and 3.
                    w = std::max(w, int(r.lastWanted));
                    m = std::min(m, r.lastMinimum + 1);
                }
                r.lastWanted = w;
                r.lastMinimum = m;
                // The share of the roster in percent: 5 wanted of 20 soldiers give 25. It can
                // exceed 100 when more are wanted than exist, and an empty roster gives 0 instead
                // of a division by zero.
                priority = roster > 0 ? w * 100 / roster : 0;
            }
            CMapPos rally;
            // If no approach sector is found, the soldiers gather at home.
            if (!NJ7Creatures::FindApproachSector(m_image.player, home, at, rally))
                rally = home;
            task.kind = ATK_Attack;
            task.rally = rally.GetPacked();
            task.value = 1;
        }
        else
        {
            // These posts are manned by threat, at half the priority factor of an attack. A threat
            // of 37 with 20 soldiers gives 4 wanted, a minimum of 2 and priority 10; a threat up
            // to 5 leaves the counts at 0, though the task is kept.
            if (r.c == 1 || r.c == 4)
            {
                const int t = ThreatAround(at, m_image.player);
                if (t > 5)
                {
                    w = (t + 5) / 10;
                    m = (w + 1) / 2;
                    priority = roster > 0 ? w * 50 / roster : 0;
                }
            }
            else if (r.c == 2)
            {
                // A fixed post that ignores the threat: up to two soldiers, with no minimum to
                // wait for.
                priority = 5;
                m = 0;
                w = 2;
            }
            task.kind = ATK_Defend;
        }
        task.node = at.GetPacked();
        task.second = m;
        task.third = w;
        task.priority = priority;
        if (!ai)
            continue;
        // A negative slot means that no task has been stored yet; should AddTask return a negative
        // number, the next update tries again.
        if (r.taskSlot < 0)
        {
            r.taskSlot = ai->AddTask(task);
            continue;
        }
        SAITask& stored = ai->Image().tasks[r.taskSlot];
        bool same = stored.priority == task.priority && stored.kind == task.kind && stored.node == task.node &&
                    stored.first == task.first && stored.second == task.second && stored.third == task.third;
        if (task.kind == ATK_Attack)
            same = same && stored.rally == task.rally && stored.value == task.value;
        // An unchanged task is left alone, which also saves the run over the task list.
        if (same)
            continue;
        if (task.kind == ATK_Attack && stored.kind == ATK_Attack)
        {
            const CMapPos oldRally(PackedX(stored.rally), PackedY(stored.rally));
            const CMapPos oldNode(PackedX(stored.node), PackedY(stored.node));
            // An attack with a priority above 0 is rewritten only when its rally point or target
            // has moved far enough. New counts or a new priority alone do not disturb it: with the
            // rally point 40 and the target 10 away from before, the stored task stays as it is.
            if (!(stored.priority == 0 ||
                  NJ7Logic::GetMapDistance(oldRally, CMapPos(PackedX(task.rally), PackedY(task.rally))) >
                      kRallyMoveLimit ||
                  NJ7Logic::GetMapDistance(oldNode, at) >= kTargetMoveLimit))
                continue;
        }
        // Copies the listed members one by one, so that anything else the stored task holds
        // survives the update.
        for (int32_t SAITask::*field :
             {&SAITask::kind, &SAITask::node, &SAITask::first, &SAITask::second, &SAITask::third, &SAITask::rally,
              &SAITask::value, &SAITask::priority, &SAITask::conditionId})
            stored.*field = task.*field;
        ai->RunTasks();
    }
}

// ---- recruiting and equipment

void CAIMilitary::Recruit()
{
    const NJ7Logic::CHouse* barracks = NJ7Logic::GetHouseChecked(m_brain.FindDistrictBarracks());
    if (!barracks || barracks->state != kHouseFinished)
        return;
    const NJ7Logic::CPlayerStatisticsManager* statistics = NJ7Logic::CPlayerStatisticsManager::GetInstance();
    const NJ7Logic::SPlayerSnapshot* snapshot = statistics ? statistics->GetCurrentSnapshot(m_image.player) : nullptr;
    int s = snapshot ? snapshot->humans[NJ7Logic::PHC_Soldiers] : 0;
    if (s > kSoldierLimit)
        return;
    // Men beyond 120 percent of the producers are surplus. With 50 producers the need is 60; 65
    // men counted below bring q to -5, so up to five are enrolled. Builders with work in hand are
    // not counted as available.
    int q = m_brain.CountProducers() * 120 / 100;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(m_image.player); i >= 0; i = humans.Next())
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i))
            if (human->IsAdultMale() && !(human->IsBuilder() && human->HasBuildWork()))
                --q;
    while (q < 0)
    {
        NJ7Logic::CHumanCreature* man = NJ7Logic::FindHuman(m_brain.FindFreeMan(barracks->door));
        if (!man)
            break;
        NJ7Creatures::PostCommand(*man, kCmdEnrol, man->player, man->index, int(man->serial), barracks->index,
                                  barracks->serial);
        // The snapshot was read once before the loop, so the soldiers enrolled here have to be
        // counted by hand for the limit to take effect.
        ++s;
        ++q;
        if (s > kSoldierLimit)
            break;
    }
}

// Counts weapons and armours of foreign soldiers from zero on each call. A soldier of an enemy
// weighs 5, of another player who is no friend 1, so 3 enemy and 4 neutral soldiers with the same
// weapon and tribe make a census of 19.
void CAIMilitary::CountEnemyEquipment()
{
    for (auto& tribe : m_image.weapons)
        for (SAIWeaponEntry& w : tribe)
            w.census = 0;
    for (SAIArmourEntry& a : m_image.armours)
        a.census = 0;
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    for (int p = 0; p < kAIDiplomacyPlayers; ++p)
    {
        if (p == m_image.player || !IsPresent(p))
            continue;
        const int relation = Relation(m_image.player, p);
        if (relation == NJ7Logic::REL_Friend)
            continue;
        // The manager needs no test here, because IsPresent is false without one and the loop has
        // then already moved on.
        const int tribe = players->GetPlayer(p)->tribe;
        const int add = relation == NJ7Logic::REL_Enemy ? 5 : 1;
        NJ7Logic::CHumanIterator humans;
        for (int i = humans.StartPlayer(p); i >= 0; i = humans.Next())
        {
            const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i);
            if (!human || !human->IsSoldier())
                continue;
            const int weapon = human->GetWeaponType(), armour = human->GetArmorType();
            if (tribe >= 0 && tribe < kAIEquipmentTribes && weapon >= 0 && weapon < kAIWeaponTypes)
                m_image.weapons[tribe][weapon].census += add;
            if (armour >= 0 && armour < kAIArmourTypes)
                m_image.armours[armour].census += add;
        }
    }
}

// Sends the order and enters the planned type in the roster at once. The good can belong to a
// substitute, so type and good need not match. The new state hides the soldier from later steps
// until it changes.
void CAIMilitary::l_Switch(int human, int serial, int entry, bool weapon, int type, int good)
{
    CAIPlayer* ai = l_Player();
    NJ7Logic::CHumanCreature* record = NJ7Logic::FindHuman(human, uint32_t(serial));
    if (!ai || !record)
        return;
    NJ7Creatures::PostCommand(*record, weapon ? kCmdWeapon : kCmdArmour, record->player, record->index,
                              int(record->serial), good, 0);
    SAISoldierEntry& e = ai->Image().soldiers[entry];
    e.state = kStateReequipping;
    (weapon ? e.weapon : e.armour) = type;
}

// Works in four steps on counts of the types carried: counting, the special weapon, the answer to
// the enemy's equipment, and the basics. The counts are moved on with each order, so later choices
// see the planned and not the present equipment.
void CAIMilitary::ReequipSoldiers()
{
    CAIPlayer* ai = l_Player();
    if (!ai)
        return;
    SAIPlayerImage& image = ai->Image();
    // Keeps the loops inside the roster array whatever the stored count says.
    const int count = std::clamp(int(image.soldierCount), 0, kAISoldiers);
    if (count == 0)
        return;
    // Leaves out soldiers who are attacking or already changing equipment, and those whose number
    // and serial no longer match a living record. As it is asked again in each step, a soldier
    // switched in an earlier step is passed over.
    auto human = [&](int i) -> NJ7Logic::CHumanCreature*
    {
        const SAISoldierEntry& e = image.soldiers[i];
        if (e.state == kStateAttacking || e.state == kStateReequipping)
            return nullptr;
        return NJ7Logic::FindHuman(e.human, uint32_t(e.serial));
    };
    // Soldiers outside the districts are counted, but not sent to change equipment.
    auto inside = [&](const NJ7Logic::CHumanCreature* h) { return m_brain.AreaIndexAt(*h->GetPositionPtr()) != -1; };
    // 1. Counting.
    int n = 0;
    int weapons[kAIWeaponTypes] = {}, armours[kAIArmourTypes] = {};
    for (int i = 0; i < count; ++i)
        if (NJ7Logic::CHumanCreature* h = human(i))
        {
            SAISoldierEntry& e = image.soldiers[i];
            // Replaces a planned type in the roster by what the soldier really carries. The clamp
            // is needed because the value indexes the count arrays.
            e.weapon = std::clamp(h->GetWeaponType(), 0, kAIWeaponTypes - 1);
            e.armour = std::clamp(h->GetArmorType(), 0, kAIArmourTypes - 1);
            ++n;
            ++weapons[e.weapon];
            ++armours[e.armour];
        }
    auto switchWeapon = [&](int i, int type, int good)
    {
        // The counts must change before l_Switch, which overwrites the old type that is read here.
        --weapons[image.soldiers[i].weapon];
        ++weapons[type];
        l_Switch(image.soldiers[i].human, image.soldiers[i].serial, i, true, type, good);
    };
    auto switchArmour = [&](int i, int type, int good)
    {
        --armours[image.soldiers[i].armour];
        ++armours[type];
        l_Switch(image.soldiers[i].human, image.soldiers[i].serial, i, false, type, good);
    };
    // 2. The special weapon.
    int special = 0, share = 0;
    // Type 17 is preferred and 16 is tried only when 17 cannot be had; the share is a percentage
    // of the counted soldiers.
    if (l_TribeMayUse(l_WeaponGood(17)) && m_brain.AnyDistrictCanMake(l_WeaponGood(17), true))
        special = 17, share = 30;
    else if (l_TribeMayUse(l_WeaponGood(16)) && m_brain.AnyDistrictCanMake(l_WeaponGood(16), true))
        special = 16, share = 40;
    if (special)
    {
        const int wanted = share * n / 100;
        // For type 16 the holders of 17 count as supplied. With 20 soldiers 8 are wanted; 3 with
        // type 16 and 2 with type 17 leave a shortfall of 3.
        int shortfall = wanted - weapons[special] - (special == 16 ? weapons[17] : 0);
        // The soldiers set aside for the special weapon are taken out of n, so that the next step
        // shares out just the rest.
        if (weapons[special] >= wanted || shortfall <= 0)
            n -= wanted;
        else
        {
            const int holders16 = weapons[16];
            // For type 17 the holders of 16 are to change first, and v is the number left for
            // other soldiers. A shortfall of 4 with 3 holders gives k = 3 and v = 1.
            int k = special == 17 ? std::min(shortfall, holders16) : 0;
            int v = shortfall - k;
            for (int i = 0; i < count && shortfall > 0; ++i)
            {
                NJ7Logic::CHumanCreature* h = human(i);
                if (!h)
                    continue;
                const int weapon = image.soldiers[i].weapon;
                if (special == 17 && weapon == 16)
                {
                    if (inside(h))
                    {
                        switchWeapon(i, 17, l_WeaponGood(17));
                        --shortfall;
                        // A holder outside the districts cannot change, so k counts the spare
                        // holders down. With 5 holders and k = 2 three may be missing; the fourth
                        // takes k to 6 and passes one change on to the other soldiers through v.
                        --n;
                    }
                    else if (++k > holders16)
                        ++v;
                }
                else if (weapon != 16 && weapon != 17 && inside(h) && v > 0)
                {
                    switchWeapon(i, special, l_WeaponGood(special));
                    --v;
                    --shortfall;
                    --n;
                }
            }
        }
    }
    // 3. Counter-equipment. A census without entries wants nothing (its total would divide).
    if (n > 0)
    {
        int64_t weaponTotal = 0, armourTotal = 0;
        for (const auto& tribe : m_image.weapons)
            for (const SAIWeaponEntry& e : tribe)
                weaponTotal += e.census;
        for (const SAIArmourEntry& e : m_image.armours)
            armourTotal += e.census;
        // Shares n out in proportion to the census, enemy weapons calling for armour and enemy
        // armour for weapons. An entry of 10 in a total of 40 with n = 14 asks for 140 / 40 = 3.
        // Each share is cut off, so together they can stay below n.
        int wantedArmour[kAIArmourTypes] = {}, wantedWeapon[kAIWeaponTypes] = {};
        if (weaponTotal > 0)
            for (const auto& tribe : m_image.weapons)
                for (const SAIWeaponEntry& e : tribe)
                    wantedArmour[std::clamp(int(e.armour), 0, kAIArmourTypes - 1)] +=
                        int(int64_t(e.census) * n / weaponTotal);
        if (armourTotal > 0)
            for (const SAIArmourEntry& e : m_image.armours)
                wantedWeapon[std::clamp(int(e.weapon), 0, kAIWeaponTypes - 1)] +=
                    int(int64_t(e.census) * n / armourTotal);
        // Works out once per wanted type what can be supplied in its place; 0 means nothing can,
        // and that type is then not ordered.
        int weaponSubstitute[kAIWeaponTypes] = {}, armourSubstitute[kAIArmourTypes] = {};
        for (int t = 0; t < kAIWeaponTypes; ++t)
            if (wantedWeapon[t] > 0)
                weaponSubstitute[t] = ChooseWeapon(t);
        for (int a = 0; a < kAIArmourTypes; ++a)
            if (wantedArmour[a] > 0)
                armourSubstitute[a] = ChooseArmour(a);
        for (int i = 0; i < count; ++i)
        {
            NJ7Logic::CHumanCreature* h = human(i);
            if (!h || !inside(h))
                continue;
            const int weapon = image.soldiers[i].weapon;
            // A soldier gives up his weapon only if his type is in surplus, and holders of 16 and
            // 17 keep theirs. The search ends at the first type still lacking, so he gets one
            // weapon order at most in this step, though an armour order may follow.
            if (weapon != 16 && weapon != 17 && weapons[weapon] > wantedWeapon[weapon] && weaponTotal > 0)
                for (int t = 1; t < kAIWeaponTypes; ++t)
                    if (weapons[t] < wantedWeapon[t] && weaponSubstitute[t] != 0)
                    {
                        // The order is booked under the wanted type t even when a substitute is
                        // sent. With t = 8 and substitute 4, the count of 8 rises and the good of
                        // weapon 4 is ordered, which stops further soldiers from filling the same
                        // place.
                        switchWeapon(i, t, l_WeaponGood(weaponSubstitute[t]));
                        break;
                    }
            const int armour = image.soldiers[i].armour;
            if (armours[armour] > wantedArmour[armour] && armourTotal > 0)
                for (int a = 1; a < kAIArmourTypes; ++a)
                    if (armours[a] < wantedArmour[a] && armourSubstitute[a] != 0)
                    {
                        switchArmour(i, a, l_ArmourGood(armourSubstitute[a]));
                        break;
                    }
        }
    }
    // 4. The basics.
    const SAIAnimalSeeker& seeker = m_brain.Image().seeker;
    const int animalsA = seeker.wanted[0].census, animalsB = seeker.wanted[1].census;
    int basicWeapon = 0, basicArmour = 0;
    // Type 7 is considered only for a tribe that may not use 4 at all. Where 4 is allowed but
    // cannot be made at present, there is no basic weapon.
    if (l_TribeMayUse(l_WeaponGood(4)))
    {
        if (m_brain.AnyDistrictCanMake(l_WeaponGood(4), true))
            basicWeapon = 4;
    }
    else if (l_TribeMayUse(l_WeaponGood(7)) && m_brain.AnyDistrictCanMake(l_WeaponGood(7), true) &&
             m_brain.AnyDistrictCanMake(kGoodTool, true))
        basicWeapon = 7;
    // The first animal census decides alone once it reaches 2: if armour 2 cannot be made then,
    // armour 1 is not tried, even with enough of the second kind.
    if (animalsA >= 2)
        basicArmour = m_brain.AnyDistrictCanMake(l_ArmourGood(2), true) ? 2 : 0;
    else if (animalsB >= 2)
        basicArmour = m_brain.AnyDistrictCanMake(l_ArmourGood(1), true) ? 1 : 0;
    for (int i = 0; i < count; ++i)
    {
        NJ7Logic::CHumanCreature* h = human(i);
        if (!h || !inside(h))
            continue;
        // Only weapon type 1 and armour type 0 are replaced here, so better equipment is not taken
        // away.
        if (basicWeapon && image.soldiers[i].weapon == 1)
            switchWeapon(i, basicWeapon, l_WeaponGood(basicWeapon));
        if (basicArmour && image.soldiers[i].armour == 0)
            switchArmour(i, basicArmour, l_ArmourGood(basicArmour));
    }
}

// Returns the wanted type if it can be made, where 5, 7 and 8 also need the tool good, else type
// 4, else 0. For t = 8 without tools the result is 4, provided the tribe may use it and a district
// can make it.
int CAIMilitary::ChooseWeapon(int t)
{
    if ((t == 5 || t == 7 || t == 8) && m_brain.AnyDistrictCanMake(kGoodTool, true) &&
        m_brain.AnyDistrictCanMake(l_WeaponGood(t), true))
        return t;
    if ((t == 16 || t == 17) && m_brain.AnyDistrictCanMake(l_WeaponGood(t), true))
        return t;
    if (l_TribeMayUse(l_WeaponGood(4)) && m_brain.AnyDistrictCanMake(l_WeaponGood(4), true))
        return 4;
    return 0;
}

// Types 3 and 4 need the tool good as well; failing that, the animal censuses choose between 2 and
// 1. For a = 3 that cannot be made, censuses of 3 and 0 lead to armour 2, while 3 and 2 lead to
// armour 1, if it can be made.
int CAIMilitary::ChooseArmour(int a)
{
    const SAIAnimalSeeker& seeker = m_brain.Image().seeker;
    const int animalsA = seeker.wanted[0].census, animalsB = seeker.wanted[1].census;
    if ((a == 3 || a == 4) && m_brain.AnyDistrictCanMake(kGoodTool, true) &&
        m_brain.AnyDistrictCanMake(l_ArmourGood(a), true))
        return a;
    if ((a == 2 || animalsB < 2) && animalsA >= 2 && m_brain.AnyDistrictCanMake(l_ArmourGood(2), true))
        return 2;
    if (animalsB >= 2 && m_brain.AnyDistrictCanMake(l_ArmourGood(1), true))
        return 1;
    return 0;
}

// ---- enemies and attacks

void CAIMilitary::ScoutEnemies()
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const int self = m_image.player;
    const NJ7Logic::SPlayerData* own = players ? players->GetPlayer(self) : nullptr;
    if (!own)
        return;
    const CMapPos home(m_image.home.x, m_image.home.y);
    const NJ7Logic::SLogicMapNode* homeNode = NJ7Logic::CLogicMap::GetNodeChecked(home);
    // Goes on from the player after the last one handled and rates one enemy per call at most,
    // which spreads the costly target search over several turns.
    for (int guard = 0; guard < kAIAttackRecords; ++guard)
    {
        // At the end of the list the cursor is reset and the call ends, so a new round begins with
        // the next call.
        if (++m_image.scoutCursor >= kAIAttackRecords)
        {
            m_image.scoutCursor = -1;
            return;
        }
        const int p = m_image.scoutCursor;
        if (p == self || !players->IsPresent(p) || !own->seen[p] || players->GetPlayer(p)->died)
            continue;
        SAIAttackRecord& record = m_image.attacks[p];
        // Once a player is no longer an enemy, his record is emptied; otherwise PickAttackRecord
        // could still choose it.
        if (Relation(self, p) != NJ7Logic::REL_Enemy)
        {
            record = SAIAttackRecord{};
            continue;
        }
        CMapPos centre;
        if (!NJ7Creatures::GetPlayerCenterPosition(p, centre))
            continue;
        const NJ7Logic::SLogicMapNode* centreNode = NJ7Logic::CLogicMap::GetNodeChecked(centre);
        // The enemy's centre must lie in the same map region as the home node. If it does not, the
        // record keeps its former content and the next player is looked at.
        if (!homeNode || !centreNode || centreNode->region != homeNode->region)
            continue;
        CMapPos approach;
        if (!NJ7Creatures::FindApproachSector(self, home, centre, approach))
            approach = home;
        SAIObjectRef target;
        if (ChooseAttackTarget(p, approach, target))
            record = SAIAttackRecord{target, kAttackRadius, 1, 3, {}, self};
        else
            record = SAIAttackRecord{};
        return;
    }
}

// The lowest sum of threat and distance to the approach point wins: a house with threat 30 at
// distance 50 (80) beats one with 10 at 90 (100). Own forces nearby lower the threat and so favour
// a target. When nothing is found, out is left untouched.
bool CAIMilitary::ChooseAttackTarget(int enemy, const CMapPos& approach, SAIObjectRef& out) const
{
    const int self = m_image.player;
    int best = kNoScore;
    bool found = false;
    auto consider = [&](int score, const SAIObjectRef& ref)
    {
        if (score < best)
        {
            best = score;
            out = ref;
            found = true;
        }
    };
    NJ7Logic::CHouseIterator houses;
    for (int h = houses.StartPlayer(enemy); h >= 0; h = houses.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            consider(ThreatAt(house->door, self) + NJ7Logic::GetMapDistance(house->door, approach),
                     SAIObjectRef{AOK_House, h, house->serial});
    // Tried only if the first list gave no target: the same scoring over the houses found through
    // the sector map.
    if (!found)
        for (int h = houses.StartSectorsInRange(enemy, approach, kWholeMap, true); h >= 0; h = houses.NextInSectors())
            if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
                consider(ThreatAt(house->door, self) + NJ7Logic::GetMapDistance(house->door, approach),
                         SAIObjectRef{AOK_House, h, house->serial});
    // The last resort is a grown man of the enemy, so a player without houses can still be
    // attacked.
    if (!found)
    {
        NJ7Logic::CHumanIterator humans;
        for (int i = humans.StartPlayer(enemy); i >= 0; i = humans.Next())
            if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i))
                if (human->IsAdultMale())
                    consider(NJ7Logic::GetMapDistance(*human->GetPositionPtr(), approach) +
                                 ThreatAt(*human->GetPositionPtr(), self),
                             SAIObjectRef{AOK_Human, i, int32_t(human->serial)});
    }
    return found;
}

// Keeps a running attack. Otherwise it takes the valid record with the lowest sum of threat and
// distance from home; if there is none, the choice stays at -1.
void CAIMilitary::PickAttackRecord()
{
    if (m_image.currentAttack >= 0)
        return;
    const CMapPos home(m_image.home.x, m_image.home.y);
    int best = INT_MAX;
    for (int i = 0; i < kAIAttackRecords; ++i)
    {
        const SAIAttackRecord& r = m_image.attacks[i];
        CMapPos at;
        if (r.target.kind == AOK_None || !ToLogicRef(r.target).IsValid() || !TargetPosition(r.target, at))
            continue;
        NJ7Creatures::MoveToFreeNodeNearby(at, true);
        const int score = ThreatAt(at, m_image.player) + NJ7Logic::GetMapDistance(at, home);
        if (score < best)
        {
            best = score;
            m_image.currentAttack = i;
        }
    }
}

// The fields are cleared here as well, because ReleaseRequest is not called when the attack has no
// request yet.
void CAIMilitary::DropCurrentAttack()
{
    if (m_image.currentRequest >= 0)
        ReleaseRequest(m_image.currentRequest);
    m_image.currentAttack = m_image.currentRequest = -1;
}

void CAIMilitary::PressCurrentAttack()
{
    if (m_image.currentAttack < 0)
        return;
    const SAIAttackRecord record = m_image.attacks[m_image.currentAttack];
    if (record.target.kind == AOK_None || !ToLogicRef(record.target).IsValid())
    {
        DropCurrentAttack();
        return;
    }
    // Nothing to do while the request already serves this target. If scouting has since put
    // another target into the record, the old request is replaced below.
    if (m_image.currentRequest >= 0 && m_image.requests[m_image.currentRequest].used &&
        m_image.requests[m_image.currentRequest].target == record.target)
        return;
    // ReleaseRequest clears the current attack along with its request, so the choice is saved and
    // put back.
    const int current = m_image.currentAttack;
    if (m_image.currentRequest >= 0)
        ReleaseRequest(m_image.currentRequest);
    m_image.currentAttack = current;
    // The first 3 makes the minimum equal to the wanted count, the second keeps the request as
    // long as the target exists. If the table is full the result is -1 and the next call tries
    // again.
    m_image.currentRequest = AddRequest(ARK_Attack, 1, record.target, kAttackRadius, 3, 3);
}

// Can be repeated freely, because AddRequest returns the request already stored for a tower. The
// values 2 and 3 ask for the fixed post of two soldiers for as long as the tower stands.
void CAIMilitary::GuardTowers()
{
    // The towers of the districts: the player's houses of main type 5 inside a district.
    NJ7Logic::CHouseIterator houses;
    for (int h = houses.StartPlayer(m_image.player); h >= 0; h = houses.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            if (house->GetMainType() == kTowerMainType && m_brain.AreaIndexAt(house->door) != -1)
                AddRequest(ARK_Defend, 0, SAIObjectRef{AOK_House, h, house->serial}, kGuardTowerRadius, 2, 3);
}

void CAIMilitary::GuardDistricts()
{
    // The post is manned by threat (1) and given up when no own house is left in the radius (5).
    // The radius reaches beyond the district: 25 becomes 25 + 30 = 55.
    for (const SAIDistrict& d : m_brain.Image().districts.districts)
        if (d.used)
            AddRequest(ARK_Defend, 0, SAIObjectRef{AOK_Node, CMapPos(d.centre.x, d.centre.y).GetPacked(), 0},
                       d.radius + kGuardDistrictExtra, 1, 5);
}

} // namespace NJ7AI
