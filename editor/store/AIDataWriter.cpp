/*
 * Turns the AI settings of the map description, together with the houses and humans now on the
 * map, into the text lines of the [aidata] section. WriteAIInc picks the computer players and
 * calls WriteAIData for each, passing the barracks houses that FindBarracksHouses can look up.
 * WriteAIData writes defence posts, then creature production, then attacks. All of a player's
 * conditions share one running id, and tasks and combined conditions refer to these ids, so blocks
 * cannot be reordered without renumbering.
 */
#include "editor/store/AIDataWriter.h"

#include "creatures/queries/WorldQueries.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/players/PlayerData.h"

#include <vector>

namespace NJ7Editor
{
namespace
{
using NJ7Logic::CMapPos;

constexpr int kComputerControl = 2;
constexpr int kHomeRange = 30;
constexpr int kDefaultPositionRange = 40;
constexpr int kStoreMainType = 1;
constexpr int kMaxDefendLines = 30;
constexpr int kGuardRange = 10;
constexpr int kTicksPerMinute = 720;
// Stands where a task expects a condition id but no condition is written for it. The ids written
// here count up from 0, so it must stay well above them.
constexpr int kAlwaysTrue = 100000;
constexpr int kAnyPlayer = 20;
constexpr int kTowerTypes[] = {40, 41};

// A snapshot for one run of WriteAIData; the mark says that a defence post has already counted
// this soldier, and it never touches the creature itself.
struct SSoldier
{
    int index;
    CMapPos node;
    bool marked;
};

// The soldiers of the player in pool order, with the marks of this writer alone.
std::vector<SSoldier> CollectSoldiers(int player)
{
    std::vector<SSoldier> soldiers;
    NJ7Logic::CHumanIterator it;
    for (int i = it.StartPlayer(player); i >= 0; i = it.Next())
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i); human && human->IsFighter())
        {
            CMapPos node;
            human->GetPosition(node);
            soldiers.push_back({i, node, false});
        }
    return soldiers;
}

// Counts the soldiers at most kGuardRange from the centre and marks them, so a soldier near two
// posts counts only for the one asked first. The order of calls therefore decides the numbers.
int CountAndMark(std::vector<SSoldier>& soldiers, const CMapPos& centre)
{
    int count = 0;
    for (SSoldier& s : soldiers)
        if (!s.marked && NJ7Logic::GetMapDistance(s.node, centre) <= kGuardRange)
        {
            s.marked = true;
            ++count;
        }
    return count;
}

// Whole percent, rounded down: 3 of 20 soldiers give 15, and 1 of 3 gives 33. A limit of 0 gives 0
// instead of a division by zero.
int Share(int count, int maxSoldiers) { return maxSoldiers > 0 ? count * 100 / maxSoldiers : 0; }

// Counts every human the iterator yields, not only fighters.
int CountHumans(int player)
{
    int count = 0;
    NJ7Logic::CHumanIterator it;
    for (int i = it.StartPlayer(player); i >= 0; i = it.Next())
        ++count;
    return count;
}

// Starts from the player's centre, which can lie in empty land between scattered settlements. If
// no house is within kHomeRange of it, the door of the first store is used, or of the first house
// when there is no store. A player without houses keeps the centre. The result is then moved to a
// free node.
CMapPos DefaultPosition(int player)
{
    CMapPos p(0, 0);
    // A player with neither houses nor humans has no centre: the middle of the map, since the AI
    // data reader refuses a node on the border ring such as (0, 0).
    if (!NJ7Creatures::GetPlayerCenterPosition(player, p))
        p = CMapPos(int16_t(NJ7Logic::g_LogicMapData.nodeWidth / 2), int16_t(NJ7Logic::g_LogicMapData.nodeHeight / 2));
    NJ7Logic::CHouseIterator it;
    const NJ7Logic::CHouse* first = nullptr;
    const NJ7Logic::CHouse* firstStore = nullptr;
    bool near = false;
    for (int h = it.StartPlayer(player); h >= 0; h = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        if (!house)
            continue;
        first = first ? first : house;
        if (!firstStore && house->GetMainType() == kStoreMainType)
            firstStore = house;
        near = near || NJ7Logic::GetMapDistance(house->position, p) <= kHomeRange;
    }
    if (!near && (firstStore || first))
        p = (firstStore ? firstStore : first)->door;
    NJ7Creatures::MoveToFreeNodeNearby(p, true);
    return p;
}
} // namespace

// The stored index may point at a house that is gone or has changed, so it counts only if the
// house exists, belongs to this player and is a barracks. Other entries keep their initial value,
// as does the whole result for a player number out of range.
SBarracksHouses FindBarracksHouses(const CMapMetaDescription& description, int player)
{
    SBarracksHouses result;
    if (player < 0 || player >= kMetaPlayerSlots)
        return result;
    for (int k = 0; k < kBarracksOrders; ++k)
    {
        const int index = description.players[player].aiConduct.barracks[k].barracksHouse;
        const NJ7Logic::CHouse* house = index >= 0 ? NJ7Logic::GetHouseChecked(index) : nullptr;
        if (house && house->player == player && house->logicType == kBarracksHouseType)
            result.house[k] = index;
    }
    return result;
}

// Ids run without gaps. With two tower posts (0, 1), the soldier limit takes 2 and 3, one barracks
// order 4 to 6, the general attack conditions 7 to 9 and the first attack point 10 to 14. A
// combined condition lists only ids that were written before it.
void WriteAIData(CStoreText& out, const CMapMetaDescription& description, int l, const SBarracksHouses& barracks)
{
    const AIConduct& conduct = description.players[l].aiConduct;
    const int maxSoldiers = conduct.maxSoldiers;
    int id = 0;
    out.Line("HAI_Disable %d", l);
    out.Line("AI_UnitLimit %d %d", l, CountHumans(l));
    const CMapPos p = DefaultPosition(l);
    out.Line("AI_SoldiersDefaultPosition %d %d %d %d", l, p.x, p.y, kDefaultPositionRange);

    std::vector<SSoldier> soldiers = CollectSoldiers(l);
    int defendLines = 0;
    NJ7Logic::CHouseIterator it;
    // Tower posts come first and so claim their soldiers before the loop over the remaining ones.
    // Both loops share the limit of kMaxDefendLines.
    for (int h = it.StartPlayer(l); h >= 0 && defendLines < kMaxDefendLines; h = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        if (!house || (house->logicType != kTowerTypes[0] && house->logicType != kTowerTypes[1]))
            continue;
        const int count = CountAndMark(soldiers, house->door);
        CMapPos door = house->door;
        if (!NJ7Creatures::MoveToFreeNodeNearby(door, true))
            continue;
        out.Line("AI_SetCondition_OnHouseInRange %d %d %d %d %d %d %d %d %d %d", l, id, 0, house->position.x,
                 house->position.y, 5, l, 0, house->logicType, 0);
        // The last two numbers are half the counted soldiers, rounded up, and all of them: 5
        // soldiers give 3 and 5.
        out.Line("AI_MainTask_Defend %d %d %d %d %d %d %d %d", l, Share(count, maxSoldiers), id, door.x, door.y, 30,
                 (count + 1) / 2, count);
        ++id;
        ++defendLines;
    }
    // Soldiers not claimed by a tower get posts where they stand. Each post marks those around it,
    // so a group close together usually ends up with one line, not one for each soldier.
    for (SSoldier& soldier : soldiers)
    {
        if (defendLines >= kMaxDefendLines)
            break;
        if (soldier.marked)
            continue;
        CMapPos node = soldier.node;
        if (!NJ7Creatures::MoveToFreeNodeNearby(node, true))
            continue;
        const int count = CountAndMark(soldiers, node);
        out.Line("AI_MainTask_Defend %d %d %d %d %d %d %d %d", l, Share(count, maxSoldiers), kAlwaysTrue, node.x,
                 node.y, 30, (count + 1) / 2, count);
        ++defendLines;
    }

    // The id is fixed here because n + 1 is used again by every barracks order below, after id has
    // moved on.
    const int n = id;
    out.Line("AI_SetCondition_OnNumberOfSoldiers %d %d %d %d %d", l, n, 0, maxSoldiers, l);
    out.Line("AI_SetCondition_OnConditions %d %d %d %d %d", l, n + 1, 0, 3, n);
    id = n + 2;

    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* data = players ? players->GetPlayer(l) : nullptr;
    // The running game's player data takes precedence; the description's tribe serves only when
    // there is none.
    const int tribe = data ? data->tribe : description.players[l].tribe;
    for (int k = 0; k < kBarracksOrders; ++k)
    {
        const BarracksOrder& order = conduct.barracks[k];
        const NJ7Logic::CHouse* house = barracks.house[k] >= 0 ? NJ7Logic::GetHouseChecked(barracks.house[k]) : nullptr;
        // A skipped order uses up no ids, so the next one follows on directly.
        if (order.barracksHouse == -1 || !house)
            continue;
        const int h = id;
        out.Line("AI_SetCondition_OnHouseInRange %d %d %d %d %d %d %d %d %d %d", l, h, 0, house->position.x,
                 house->position.y, 5, l, 0, house->logicType, 1);
        // Times are written in ticks: an order every 5 minutes gives 3600. The first value, one
        // minute, is in the place where the attack timer below has its attackAfter.
        out.Line("AI_SetCondition_OnTimer %d %d %d %d %d", l, h + 1, kTicksPerMinute, 60,
                 order.everyMinutes * kTicksPerMinute);
        out.Line("AI_SetCondition_OnConditions %d %d %d %d %d %d %d", l, h + 2, 0, 1, h, h + 1, n + 1);
        // One task for each soldier type that is set, all hanging on the same combined condition h
        // + 2; a type of 0 is an empty slot.
        for (int type : order.soldierType)
            if (type != 0)
                out.Line("AI_MainTask_CreateCreatures %d %d %d %d %d %d %d %d %d %d", l, 100, h + 2, tribe, type,
                         house->door.x, house->door.y, 0, 1, 0);
        id = h + 3;
    }

    // These three conditions are written once and shared by all attack points. The soldier figure
    // is half the limit, rounded down, so 15 gives 7, and the watched area is the default position
    // with the same range as in the line at the top.
    const int s = id;
    out.Line("AI_SetCondition_OnNumberOfSoldiers %d %d %d %d %d", l, s, 0, maxSoldiers / 2, l);
    out.Line("AI_SetCondition_OnCreatureInRange %d %d %d %d %d %d %d %d %d", l, s + 1, 0, p.x, p.y,
             kDefaultPositionRange, kAnyPlayer, 1, 0);
    out.Line("AI_SetCondition_OnConditions %d %d %d %d %d", l, s + 2, 0, 3, s + 1);
    id = s + 3;

    for (const AttackPoint& point : conduct.attackPoints)
    {
        const CMapPos at(point.attackX, point.attackY);
        // The raw numbers are tested as well as the position built from them, because coordinates
        // cut to 16 bits could look valid: 65546 would turn into 10. Points that fail are left out
        // and use no ids.
        if (point.attackX < 0 || point.attackY < 0 || point.attackX > 0x7FFF || point.attackY > 0x7FFF ||
            !at.IsInNodeGrid())
            continue;
        const int a = id, r = point.attackRange;
        out.Line("AI_SetCondition_OnCreatureInRange %d %d %d %d %d %d %d %d %d", l, a, 0, at.x, at.y, r, kAnyPlayer, 0,
                 0);
        out.Line("AI_SetCondition_OnHouseInRange %d %d %d %d %d %d %d %d %d %d", l, a + 1, 0, at.x, at.y, r, kAnyPlayer,
                 1, 0, 0);
        out.Line("AI_SetCondition_OnConditions %d %d %d %d %d %d", l, a + 2, 0, 2, a, a + 1);
        out.Line("AI_SetCondition_OnTimer %d %d %d %d %d", l, a + 3, point.attackAfter * kTicksPerMinute,
                 point.attackFor * kTicksPerMinute, point.attackEvery * kTicksPerMinute);
        // Joins the two shared conditions s and s + 2 with this point's own area check a + 2 and
        // timer a + 3; the attack task hangs on the result.
        out.Line("AI_SetCondition_OnConditions %d %d %d %d %d %d %d %d", l, a + 4, 0, 1, s, s + 2, a + 2, a + 3);
        out.Line("AI_MainTask_Attack %d %d %d %d %d %d %d %d %d %d %d", l, 100, a + 4, at.x, at.y, r, 5, 10, at.x, at.y,
                 1);
        id = a + 5;
    }
}

// The array is indexed by player slot, so kMetaPlayerSlots must not exceed its 20 entries. The
// section heading and the closing empty line are written even when no player qualifies.
void WriteAIInc(CStoreText& out, const CMapMetaDescription& description, const SBarracksHouses (&barracks)[20])
{
    out.Line("[aidata]");
    for (int l = 0; l < kMetaPlayerSlots; ++l)
        if (description.players[l].controlType == kComputerControl && description.players[l].aiConduct.aiScript)
            WriteAIData(out, description, l, barracks[l]);
    out.EmptyLine();
}

} // namespace NJ7Editor
