/*
 * Turns a computer player's scripted tasks and conditions into ranked operations for its soldiers
 * and one-off actions such as house orders. On each Update, EvaluateConditions refreshes the
 * condition states. If one flipped, RunTasks weighs each task by priority and condition, executes
 * the one-off kinds and passes the rest to GroupTasks, which builds the sorted operations. The
 * state is shared through m_image, where highestTask and highestCondition bound the slot loops. A
 * task node that soldiers cannot walk to is swapped for a reachable one nearby and put back once a
 * land route exists again.
 */
#include "ai/player/AIPlayer.h"

#include "ai/player/FailedWalkMemory.h"
#include "creatures/mapdata/SectorMap.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
constexpr int kFirstTurnDefendPriority = 10;
constexpr int kFirstTurnDefendRadius = 40;
constexpr int kDefaultPositionRadius = 15;

// Also false while there is no player manager, so conditions that name a player are then stored as
// invalid.
bool IsPresentPlayer(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return player >= 0 && player < NJ7Logic::kPlayerSlots && players && players->IsPresent(player);
}

// Accepts ids outside the slot range only for the fixed always-true and never-true constants. A
// slot id passes even while its slot is free, so a combined condition may be added before the
// conditions it names.
bool IsNamedConditionId(int id)
{
    return (id >= 0 && id < kAIConditionSlots) || id == kConditionAlwaysTrue || id == kConditionNeverTrue ||
           id == kConditionNeverTrueToo;
}

CMapPos NodeOf(int32_t packed) { return CMapPos(PackedX(packed), PackedY(packed)); }

// Sums of stored values stay inside 32 bits, whatever a loaded image holds.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    // The sum is formed in 64 bits and then clamped: 2147483647 + 5 stays 2147483647 instead of
    // wrapping to a negative weight.
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

} // namespace

// Both change ticks start at -1, meaning the state has not yet changed that way; the timer and
// delayed kinds test for this value. The id list of a combined condition is filled with -1 because
// 0 is a valid slot id.
SAICondition SAICondition::Make(int kind, bool latch, int tick)
{
    SAICondition c{};
    c.trueTick = -1;
    c.falseTick = -1;
    c.kind = kind;
    c.latch = latch ? 1 : 0;
    c.creationTick = tick;
    if (kind == ACK_OnConditions)
        for (int i = 0; i < kAIConditionIds; ++i)
            c.Param(32 + 4 * i) = -1;
    return c;
}

// Returns true only on a real change, which is what makes EvaluateConditions run another pass and
// Update rerun the tasks. A latched condition that has become true refuses every later change, so
// its trueTick stays at the first time.
bool SAICondition::SetState(bool newState, int tick)
{
    if ((state != 0) == newState || (state && latch))
        return false;
    state = newState ? 1 : 0;
    (newState ? trueTick : falseTick) = tick;
    return true;
}

// Clears the whole record, so all task and condition slots start free. The fields set afterwards
// are those whose start value is not zero; trainingHouse uses -1 for none.
void CAIPlayer::Init(int player, bool enabled)
{
    std::memset(static_cast<void*>(&m_image), 0, sizeof(m_image));
    m_image.player = player;
    m_image.enabled = enabled ? 1 : 0;
    m_image.firstTurnPending = 1;
    m_image.unitLimit = kDefaultUnitLimit;
    m_image.trainingHouse = -1;
}

// The order matters: pending task changes are worked off first, then the roster is brought up to
// date, and conditions are evaluated before soldiers are allocated, so that AllocateSoldiers sees
// the operations of this turn.
void CAIPlayer::Update(int n)
{
    if (!m_image.enabled)
        return;
    // Runs the tasks even when no condition flips, because a new task may hang on a condition that
    // is already true or on the always-true id. Both flags are cleared only afterwards, since the
    // first-turn set-up itself raises tasksChanged through AddTask.
    if (m_image.firstTurnPending || m_image.tasksChanged)
    {
        // Stand-in: the house list, walls and gates and the vehicles are not set up yet.
        if (m_image.firstTurnPending)
            l_SetupFirstTurn();
        ResetRoster();
        RunTasks();
        m_image.firstTurnPending = 0;
        m_image.tasksChanged = 0;
    }
    // Stand-in: the training houses and the vehicles have no turn yet.
    UpdateRoster();
    // Without a flipped condition the weights and operations of the last run stay in force.
    if (EvaluateConditions(n))
        RunTasks();
    ReleaseStrayAssignments();
    // Soldiers are allocated on even turns and replaced task nodes are tried again on every
    // twelfth: at n = 24 both happen, at n = 26 only the allocation.
    if (n % 2 == 0)
        AllocateSoldiers();
    // Stand-in: the soldiers and vehicles get no orders of their own yet, nor does the
    // settlement upkeep run.
    if (n % 12 == 0)
        l_RestoreTaskPositions();
}

// Gives the player a soldiers' default position and, if no task exists at all, one defend task
// around its centre. Without a centre position nothing is set.
void CAIPlayer::l_SetupFirstTurn()
{
    CMapPos centre;
    if (!NJ7Creatures::GetPlayerCenterPosition(m_image.player, centre))
        return;
    // A position set earlier through SetSoldiersDefaultPosition is kept.
    if (!m_image.defaultSet)
    {
        m_image.defaultNode = {centre.x, centre.y};
        m_image.defaultRadius = kDefaultPositionRadius;
    }
    // A single task of any kind means the player is scripted, so no task is added on its own.
    for (const SAITask& task : m_image.tasks)
        if (task.kind != ATK_Free)
            return;
    SAITask defend{};
    defend.kind = ATK_Defend;
    defend.priority = kFirstTurnDefendPriority;
    defend.conditionId = kConditionAlwaysTrue;
    defend.node = centre.GetPacked();
    // For a defend task, first is the radius that GroupTasks copies into the operation. second and
    // third stay 0, so its minimum and maximum are 0 too.
    defend.first = kFirstTurnDefendRadius;
    defend.creationTick = NJ7Logic::GetGameTime();
    AddTask(defend);
}

// Stores the task in the lowest free slot and returns that slot, or -1 if a needed node lies on
// the map border or all slots are used. Setting tasksChanged makes the next Update reset the
// roster and rerun all tasks.
int CAIPlayer::AddTask(const SAITask& task)
{
    auto onBorder = [](int32_t packed) { return NodeOf(packed).IsOnMapBorder(); };
    switch (task.kind)
    {
    case ATK_Defend:
    case ATK_BuildHouse:
    case ATK_CreateCreatures:
        if (onBorder(task.node))
            return -1;
        break;
    case ATK_Attack:
        if (onBorder(task.node) || onBorder(task.rally))
            return -1;
        break;
    // The other kinds are not checked because their node field may hold something else:
    // ATK_ChangeDiplomacy keeps the new relation there.
    default:
        break;
    }
    for (int slot = 0; slot < kAITaskSlots; ++slot)
        if (m_image.tasks[slot].kind == ATK_Free)
        {
            m_image.tasks[slot] = task;
            m_image.highestTask = std::max(m_image.highestTask, slot);
            m_image.tasksChanged = 1;
            return slot;
        }
    return -1;
}

// There are two kinds of refusal. A malformed condition or an occupied slot returns false and
// stores nothing. A well-formed one that cannot apply, such as one naming an absent player, is
// stored as ACK_Invalid: it holds its id, is skipped by EvaluateConditions and reads as false, so
// tasks depending on it do not run.
bool CAIPlayer::AddCondition(int id, const SAICondition& condition)
{
    if (id < 0 || id >= kAIConditionSlots || condition.kind <= ACK_Free || condition.kind > ACK_Invalid)
        return false;
    bool valid = true;
    const SAICondition& c = condition;
    switch (c.kind)
    {
    case ACK_OnConditions:
    {
        const int count = c.Param(28);
        if (count < 0 || count > kAIConditionIds)
            return false;
        for (int i = 0; i < count; ++i)
            if (!IsNamedConditionId(c.Param(32 + 4 * i)))
                return false;
        const int op = c.Param(24);
        // The evaluation reads the first id for Not and the first two for ExclusiveOr without
        // looking at the count, so the counts must be exactly 1 and 2.
        valid = !(op == ACO_Not && count != 1) && !(op == ACO_ExclusiveOr && count != 2);
        break;
    }
    case ACK_OnConditionChangeDelayed:
        // A negative id names no slot either.
        if (c.Param(24) < 0 || c.Param(24) >= kAIConditionSlots)
            return false;
        break;
    case ACK_OnDiplomacyChange:
        valid = IsPresentPlayer(c.Param(24)) && IsPresentPlayer(c.Param(28));
        break;
    case ACK_OnCreatureInRange:
    case ACK_OnHouseInRange:
        // kNaturePlayer stands for any owner here, so it needs no present player.
        valid = c.Param(32) == NJ7Logic::kNaturePlayer || IsPresentPlayer(c.Param(32));
        break;
    case ACK_OnPlayerDead:
        valid = IsPresentPlayer(c.Param(24));
        break;
    case ACK_OnNumberOfSoldiers:
        valid = IsPresentPlayer(c.Param(28));
        break;
    default:
        break;
    }
    if (m_image.conditions[id].kind != ACK_Free)
        return false;
    m_image.conditions[id] = valid ? condition : SAICondition::Make(ACK_Invalid, false, NJ7Logic::GetGameTime());
    // Raised with each stored condition, because EvaluateConditions looks no further than this id.
    m_image.highestCondition = std::max(m_image.highestCondition, id);
    return true;
}

// Only stores the value in the condition's parameter. The state follows at the next
// EvaluateConditions, where the latch still applies: setting 0 does not reset a latched condition
// that is already true.
bool CAIPlayer::SetExternalCondition(int id, int state)
{
    if (id < 0 || id >= kAIConditionSlots || m_image.conditions[id].kind != ACK_OnExternal)
        return false;
    m_image.conditions[id].SetParamByte(24, state);
    return true;
}

// An id outside the slots other than the always-true one gives false, as does a free slot. This
// lets tasks and combined conditions pass on stored ids unchecked.
bool CAIPlayer::IsConditionTrue(int id) const
{
    if (id == kConditionAlwaysTrue)
        return true;
    if (id < 0 || id >= kAIConditionSlots)
        return false;
    const SAICondition& c = m_image.conditions[id];
    return c.kind != ACK_Free && c.state != 0;
}

// Refuses border nodes and nodes whose region kind is 0, leaving the old position in force.
// defaultSet keeps the first-turn set-up from overwriting the choice.
bool CAIPlayer::SetSoldiersDefaultPosition(const CMapPos& node, int radius)
{
    if (node.IsOnMapBorder() || NJ7Logic::GetNodeRegionKind(NJ7Logic::CLogicMap::GetNode(node)) == 0)
        return false;
    m_image.defaultNode = {node.x, node.y};
    m_image.defaultRadius = radius;
    m_image.defaultSet = 1;
    return true;
}

// Appends the player's houses that the order list does not have yet. A house counts as listed when
// an entry has the same node, whatever its type, so repeated calls add no duplicates. The walk
// ends early once the list is full.
void CAIPlayer::AddTakenOverHouses()
{
    NJ7Logic::CHouseIterator it;
    for (int h = it.StartPlayer(m_image.player); h >= 0 && m_image.houseCount < kAIHouseOrders; h = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        if (!house)
            continue;
        const int32_t node = house->position.GetPacked();
        bool listed = false;
        for (int i = 0; i < m_image.houseCount && !listed; ++i)
            listed = m_image.houses[i].node == node;
        if (!listed)
            m_image.houses[m_image.houseCount++] = {house->graphicsIndex, node, house->size, 0};
    }
}

// The human field of an order counts only while its kind is not 0, as a free entry may still hold
// an index.
bool CAIPlayer::IsHumanReserved(int human) const
{
    for (const SAIJobOrder& order : m_image.jobOrders)
        if (order.kind != 0 && order.human == human)
            return true;
    return false;
}

// ---- conditions

bool CAIPlayer::EvaluateConditions(int n)
{
    const int tick = NJ7Logic::GetGameTime();
    bool any = false;
    // Combined conditions may depend on ids evaluated after them, so passes repeat until nothing
    // changes. If condition 2 negates condition 5 and 5 flips in the first pass, 2 follows in the
    // second. The limit ends the loop for conditions that depend on each other in a circle and
    // would flip in every pass.
    for (int pass = 0; pass < kMaxConditionPasses; ++pass)
    {
        bool changed = false;
        for (int id = 0; id <= m_image.highestCondition && id < kAIConditionSlots; ++id)
        {
            SAICondition& c = m_image.conditions[id];
            if (c.kind == ACK_Free || c.kind == ACK_Invalid)
                continue;
            // The range kinds walk all creatures or houses, so they are evaluated only on every
            // tenth turn: at n = 20 they take part, at n = 21 they keep their state.
            const int period = c.kind == ACK_OnCreatureInRange || c.kind == ACK_OnHouseInRange ? 10 : 1;
            if (n % period != 0)
                continue;
            // Starts from the present state, and the tick is recorded only if SetState accepts a
            // change.
            bool state = c.state != 0;
            if (l_EvaluateCondition(c, state) && c.SetState(state, tick))
                changed = true;
        }
        any = any || changed;
        if (!changed)
            break;
    }
    return any;
}

// False when the kind leaves the state as it is.
bool CAIPlayer::l_EvaluateCondition(const SAICondition& c, bool& state) const
{
    const int tick = NJ7Logic::GetGameTime();
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    switch (c.kind)
    {
    case ACK_True:
        state = true;
        return true;
    case ACK_OnTime:
        state = tick >= c.Param(24);
        return true;
    case ACK_OnConditions:
    {
        // Clamped again although AddCondition checks it, since the count is read from the stored
        // image and bounds the reads of the id list.
        const int count = std::clamp(c.Param(28), 0, kAIConditionIds);
        auto id = [&](int i) { return c.Param(32 + 4 * i); };
        switch (c.Param(24))
        {
        case ACO_All:
            state = true;
            for (int i = 0; i < count; ++i)
                state = state && IsConditionTrue(id(i));
            return true;
        case ACO_Any:
            state = false;
            for (int i = 0; i < count; ++i)
                state = state || IsConditionTrue(id(i));
            return true;
        case ACO_Not:
            state = !IsConditionTrue(id(0));
            return true;
        case ACO_ExclusiveOr:
            state = IsConditionTrue(id(0)) != IsConditionTrue(id(1));
            return true;
        default:
            return false;
        }
    }
    case ACK_OnConditionChangeDelayed:
    {
        const int watchedId = c.Param(24);
        // The watched slot may still be free, as AddCondition checks only the range of its id;
        // until it is filled the state is false.
        if (watchedId < 0 || watchedId >= kAIConditionSlots || m_image.conditions[watchedId].kind == ACK_Free)
        {
            state = false;
            return true;
        }
        const SAICondition& watched = m_image.conditions[watchedId];
        // The byte chooses whether the change to true or the change to false is watched. With
        // trueTick 200 and a delay of 50 the state is true from tick 250, even if the watched
        // condition went false again at 210, because trueTick keeps its value.
        const int changed = c.ParamByte(28) ? watched.trueTick : watched.falseTick;
        state = changed != -1 && int64_t(tick) >= int64_t(changed) + c.Param(32);
        return true;
    }
    case ACK_OnDiplomacyChange:
        state = players && players->GetDiplomacy(c.Param(24), c.Param(28)) == c.Param(32);
        return true;
    case ACK_OnCreatureInRange:
        state = l_CreatureInRange(c);
        return true;
    case ACK_OnHouseInRange:
        state = l_HouseInRange(c);
        return true;
    case ACK_OnPlayerSeen:
    {
        const NJ7Logic::SPlayerData* a = players ? players->GetPlayer(c.Param(24)) : nullptr;
        const int b = c.Param(28);
        // The index is checked before the seen array is read.
        state = a && b >= 0 && b < NJ7Logic::kPlayerSlots && a->seen[b];
        return true;
    }
    case ACK_OnPlayerDead:
    {
        // Before tick 721 the state is left alone, so a snapshot without humans does not yet count
        // as a dead player.
        if (tick < 721)
            return false;
        NJ7Logic::CPlayerStatisticsManager* stats = NJ7Logic::CPlayerStatisticsManager::GetInstance();
        const NJ7Logic::SPlayerSnapshot* snapshot = stats ? stats->GetCurrentSnapshot(c.Param(24)) : nullptr;
        state = snapshot && snapshot->humans[NJ7Logic::PHC_All] == 0;
        return true;
    }
    case ACK_OnNumberOfSoldiers:
    {
        NJ7Logic::CPlayerStatisticsManager* stats = NJ7Logic::CPlayerStatisticsManager::GetInstance();
        const NJ7Logic::SPlayerSnapshot* snapshot = stats ? stats->GetCurrentSnapshot(c.Param(28)) : nullptr;
        state = snapshot && snapshot->humans[NJ7Logic::PHC_Soldiers] >= c.Param(24);
        return true;
    }
    case ACK_OnExternal:
        state = c.ParamByte(24) != 0;
        return true;
    case ACK_OnTimer:
        // Alternates between an on and an off span. With creation at tick 100 and a first delay of
        // 50 it turns true at 151, as the comparison is strict. An on span of 20 ends it at 171,
        // and with an off span of 30 it returns at 202.
        if (c.state)
            state = int64_t(tick) < int64_t(c.trueTick) + c.Param(28);
        else
        {
            const int64_t from =
                c.trueTick == -1 ? int64_t(c.creationTick) + c.Param(24) : int64_t(c.falseTick) + c.Param(32);
            state = from < tick;
        }
        return true;
    default:
        return false;
    }
}

// True as soon as one human, animal or vehicle passes all filters; the lists are walked in that
// order. The distance must be strictly below the radius, so a radius of 0 matches nothing.
bool CAIPlayer::l_CreatureInRange(const SAICondition& c) const
{
    const CMapPos centre(c.ParamX(), c.ParamY());
    const int radius = c.Param(28);
    const int wanted = c.Param(32);
    const bool enemiesOnly = c.ParamByte(36) != 0;
    const bool soldiersOnly = c.ParamByte(37) != 0;
    const int self = m_image.player;
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    auto counts = [&](int owner, bool soldier, const CMapPos& at)
    {
        if (owner < 0)
            return false;
        // The player's own creatures count only when the condition names this player explicitly,
        // not when it asks for any owner.
        if (owner == self && wanted != self)
            return false;
        if (wanted != NJ7Logic::kNaturePlayer && owner != wanted)
            return false;
        if (enemiesOnly && !(players && players->GetDiplomacy(self, owner) == NJ7Logic::REL_Enemy))
            return false;
        if (soldiersOnly && !soldier)
            return false;
        return NJ7Logic::GetMapDistance(at, centre) < radius;
    };
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartAll(); i >= 0; i = humans.Next())
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i))
            if (counts(human->player, human->IsSoldier(), *human->GetPositionPtr()))
                return true;
    NJ7Logic::CAnimalIterator animals;
    for (int i = animals.StartAll(); i >= 0; i = animals.Next())
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(i))
        {
            // Animals without an owner are left out before the filter, because a search for any
            // owner would otherwise count them.
            if (animal->player == NJ7Logic::kNaturePlayer || !animal->GetPosition())
                continue;
            // For the soldiers-only filter an animal must have this job and also be in the
            // aggressive list.
            const bool soldier = animal->job == 49 && animal->inAggressiveList;
            if (counts(animal->player, soldier, *animal->GetPosition()))
                return true;
        }
    NJ7Logic::CVehicleIterator vehicles;
    for (int i = vehicles.StartAll(); i >= 0; i = vehicles.Next())
        if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(i))
            if (counts(vehicle->player, vehicle->type == 5, vehicle->GetPosition()))
                return true;
    return false;
}

// Works like l_CreatureInRange for houses, except that a named owner restricts the walk itself
// instead of being filtered. Type 0 accepts every logic type, and finishedOnly demands state 3.
bool CAIPlayer::l_HouseInRange(const SAICondition& c) const
{
    const CMapPos centre(c.ParamX(), c.ParamY());
    const int radius = c.Param(28);
    const int wanted = c.Param(32);
    const bool enemiesOnly = c.ParamByte(36) != 0;
    const int type = c.Param(40);
    const bool finishedOnly = c.ParamByte(44) != 0;
    const int self = m_image.player;
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    NJ7Logic::CHouseIterator it;
    const bool any = wanted == NJ7Logic::kNaturePlayer;
    for (int h = any ? it.StartAll() : it.StartPlayer(wanted); h >= 0; h = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        if (!house || (any && house->player == self) || (finishedOnly && house->state != 3) ||
            (type != 0 && house->logicType != type))
            continue;
        if (enemiesOnly && !(players && players->GetDiplomacy(self, house->player) == NJ7Logic::REL_Enemy))
            continue;
        if (NJ7Logic::GetMapDistance(house->position, centre) < radius)
            return true;
    }
    return false;
}

// ---- tasks

void CAIPlayer::RunTasks()
{
    // The first loop weighs the tasks and executes the one-off kinds, resetting their weight to 0
    // so that they stay out of the operations. Defend and attack tasks keep their weight and are
    // collected below.
    for (int slot = 0; slot <= m_image.highestTask && slot < kAITaskSlots; ++slot)
    {
        SAITask& task = m_image.tasks[slot];
        if (task.kind == ATK_Free)
            continue;
        // A negative priority weighs nothing: the weights of the operations never sum below 0.
        task.weight = !task.done && IsConditionTrue(task.conditionId) ? std::max(task.priority, 0) : 0;
        // A finished task, one whose condition is false and one with priority 0 or less all end up
        // here and do nothing.
        if (!task.weight)
            continue;
        switch (task.kind)
        {
        case ATK_BuildHouse:
            // With the house list full the task is not marked done, so the next RunTasks tries it
            // again.
            task.done = l_QueueHouseOrder(task) ? 1 : 0;
            task.weight = 0;
            break;
        case ATK_ChangeDiplomacy:
            if (NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance())
                players->SetDiplomacy(m_image.player, task.first, task.node);
            task.done = 1;
            task.weight = 0;
            break;
        case ATK_CreateCreatures:
            l_CreateCreatures(task);
            // For this kind the low byte of rally tells whether to create only once. If it is 0,
            // the task creates again on each RunTasks while its condition holds.
            task.done = (task.rally & 0xFF) ? 1 : 0;
            task.weight = 0;
            break;
        case ATK_SelfDestroyPlayer:
            l_DestroyPlayer();
            task.done = 1;
            task.weight = 0;
            break;
        case ATK_Kind7:
        case ATK_Kind8:
            task.done = 1;
            task.weight = 0;
            break;
        default:
            break;
        }
    }
    m_image.activeCount = 0;
    for (int slot = 0; slot <= m_image.highestTask && slot < kAITaskSlots; ++slot)
        if (m_image.tasks[slot].kind != ATK_Free && m_image.tasks[slot].weight > 0)
            m_image.activeSlots[m_image.activeCount++] = slot;
    // Sorted by falling weight so that the heaviest tasks get an operation first when GroupTasks
    // runs out of room. The stable sort keeps equal weights in slot order.
    std::stable_sort(m_image.activeSlots, m_image.activeSlots + m_image.activeCount,
                     [this](int a, int b) { return m_image.tasks[a].weight > m_image.tasks[b].weight; });
    GroupTasks();
}

// Rebuilds the operations from nothing. Attack tasks on the same node share one operation, adding
// up their weights and soldier numbers; every other task gets its own.
void CAIPlayer::GroupTasks()
{
    m_image.operationCount = 0;
    std::memset(static_cast<void*>(m_image.operations), 0, sizeof(m_image.operations));
    for (int i = 0; i < m_image.activeCount; ++i)
    {
        const int slot = m_image.activeSlots[i];
        if (slot < 0 || slot >= kAITaskSlots)
            continue;
        const SAITask& task = m_image.tasks[slot];
        const int weight = std::max(task.weight, 0);
        SAITaskGroup* joined = nullptr;
        if (task.kind == ATK_Attack)
            for (int g = 0; g < m_image.operationCount && !joined; ++g)
            {
                SAITaskGroup& op = m_image.operations[g];
                // Comparing with the first task is enough, since all tasks of an operation have
                // the same node.
                if (op.kind == ATK_Attack && op.taskCount < kAITasksPerOperation &&
                    m_image.tasks[op.taskSlots[0]].node == task.node)
                    joined = &op;
            }
        if (joined)
        {
            joined->weight = SaturatingAdd(joined->weight, weight);
            joined->minimum = SaturatingAdd(joined->minimum, task.second);
            joined->maximum = SaturatingAdd(joined->maximum, task.third);
            joined->radius = std::max(joined->radius, task.first);
            // A running average, so later tasks weigh more: rally x values 10, 20 and 40 give 15
            // and then 27, not 23.
            joined->rally = PackNode((PackedX(joined->rally) + PackedX(task.rally)) / 2,
                                     (PackedY(joined->rally) + PackedY(task.rally)) / 2);
            joined->taskSlots[joined->taskCount++] = slot;
            continue;
        }
        // Goes on instead of stopping, because a later attack task can still join an existing
        // operation.
        if (m_image.operationCount >= kAIOperations)
            continue;
        SAITaskGroup& op = m_image.operations[m_image.operationCount++];
        op.kind = task.kind;
        op.weight = weight;
        op.taskCount = 1;
        op.taskSlots[0] = slot;
        op.minimum = task.second;
        op.maximum = task.third;
        op.radius = task.first;
        if (task.kind == ATK_Attack)
        {
            op.rally = task.rally;
            op.state = 2;
        }
    }
    int64_t total = 0;
    for (int g = 0; g < m_image.operationCount; ++g)
        total += m_image.operations[g].weight;
    // The share is a percentage of the total weight: weights 10 and 30 give 25 and 75. The total
    // is 64-bit because each weight can reach the 32-bit limit.
    for (int g = 0; g < m_image.operationCount; ++g)
        m_image.operations[g].share = total > 0 ? double(m_image.operations[g].weight) * 100.0 / double(total) : 0.0;
    // Sorted again because joining may have lifted an operation above ones created before it.
    std::stable_sort(m_image.operations, m_image.operations + m_image.operationCount,
                     [](const SAITaskGroup& a, const SAITaskGroup& b) { return a.weight > b.weight; });
}

bool CAIPlayer::l_QueueHouseOrder(const SAITask& task)
{
    if (m_image.houseCount >= kAIHouseOrders)
        return false;
    m_image.houses[m_image.houseCount++] = {task.first, task.node, task.second, task.third};
    return true;
}

// Creates at most kMaxCreatedPerExecution humans per run and stops at the first failure; those
// already created stay. A negative count creates none.
void CAIPlayer::l_CreateCreatures(const SAITask& task)
{
    const int count = std::clamp(task.third, 0, kMaxCreatedPerExecution);
    for (int i = 0; i < count; ++i)
        if (NJ7Logic::CreateHuman(m_image.player, task.first, task.second, NodeOf(task.node), task.value, 0) < 0)
            break;
}

void CAIPlayer::l_DestroyPlayer()
{
    NJ7Logic::CHumanList* list = NJ7Logic::CHumanList::GetInstance();
    if (!list)
        return;
    NJ7Logic::CHumanIterator it;
    // Deleting leaves the walk's later slots as they are; the walk restarts after each.
    for (int guard = 0; guard < list->GetCapacity(); ++guard)
    {
        const int human = it.StartPlayer(m_image.player);
        if (human < 0)
            break;
        list->DeleteHuman(human);
    }
}

// ---- failed walks

void CAIPlayer::OnOrderFailed(int32_t humanNode, int32_t target, SFailedWalkMemory& memory)
{
    const int tick = NJ7Logic::GetGameTime();
    // Many soldiers can fail on the same target in a short time; a repeat of the remembered target
    // within kRepeatTicks is dropped before any route search.
    if (memory.valid && memory.target == target && tick - memory.tick < SFailedWalkMemory::kRepeatTicks)
        return;
    for (int slot = 0; slot <= m_image.highestTask && slot < kAITaskSlots; ++slot)
    {
        SAITask& task = m_image.tasks[slot];
        // The kind records which node is replaced: 1 an attack's node, 2 its rally, 3 a defend
        // task's node. A task has one place to remember a replaced node, so while an attack's
        // rally is replaced its node is not, and the other way round.
        int kind = 0;
        int32_t* node = nullptr;
        if (task.kind == ATK_Defend && task.node == target)
            kind = 3, node = &task.node;
        else if (task.kind == ATK_Attack && task.node == target && !(task.substituteInUse && task.substituteKind != 1))
            kind = 1, node = &task.node;
        else if (task.kind == ATK_Attack && task.rally == target && !(task.substituteInUse && task.substituteKind == 1))
            kind = 2, node = &task.rally;
        if (!node)
            continue;
        int32_t found = 0;
        // Without a reachable node the task keeps its target, and the other tasks are still looked
        // at.
        if (!l_FindReachableNodeNear(humanNode, target, found))
            continue;
        // The failing human's node is kept with the old target because l_RestoreTaskPositions
        // tests the route between these two.
        task.substituteInUse = 1;
        task.substituteKind = kind;
        task.humanNode = humanNode;
        task.replacedNode = target;
        *node = found;
    }
    // Remembered even if no task matched or no substitute was found, so a hopeless target is not
    // searched again at once.
    memory.valid = true;
    memory.target = target;
    memory.tick = tick;
}

// Sends only this human to a reachable node near the target and leaves the tasks as they are. Code
// 4 is the move command; nothing is posted if no node is found.
void CAIPlayer::OnWalkHint(int human, int32_t target)
{
    NJ7Logic::CHumanCreature* record = NJ7Logic::FindHuman(human);
    int32_t found = 0;
    if (record && l_FindReachableNodeNear(record->GetPositionPtr()->GetPacked(), target, found))
        NJ7Logic::GetCreatureBehaviour().PostCommand(*record, 4, record->player, record->index, int(record->serial),
                                                     found, 0);
}

// The target's sector must lie in the human's region; then the square rings of sectors around
// it at distances 1 to 4 (from the corner one step north-west of the last ring's, 2 x distance
// steps east, south, west and north): of the sectors of a ring that a land route from the
// human reaches, the one whose anchor is nearest to the human gives the node.
bool CAIPlayer::l_FindReachableNodeNear(int32_t from, int32_t target, int32_t& found) const
{
    NJ7Creatures::CCreatureSectorConnectivity* links = NJ7Creatures::CCreatureSectorConnectivity::Get();
    const CMapPos h = NodeOf(from), t = NodeOf(target);
    if (!links || !h.IsInNodeGrid() || !t.IsInNodeGrid())
        return false;
    const int region = NJ7Logic::CLogicMap::GetNode(h).region;
    const NJ7Creatures::CSectorCoord start(h), centre(t);
    const NJ7Creatures::SSectorLink* own = links->GetLandLink(centre);
    // The target's own sector only has to be in the right region; its anchors are not tried, as
    // the rings start at distance 1.
    if (!own || own->region != region)
        return false;
    constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int d = 1; d <= kMaxSubstituteRing; ++d)
    {
        NJ7Creatures::CSectorCoord at;
        // With the centre at (10, 10) and d = 1 the walk starts at (9, 9) and goes over (11, 9),
        // (11, 11) and (9, 11) back to the start, visiting each of the 8 sectors once. A ring at
        // distance d has 8 x d sectors.
        at.Set(centre.x - d, centre.y - d);
        int best = -1;
        CMapPos bestNode;
        for (const auto& step : kSteps)
            for (int i = 0; i < 2 * d; ++i)
            {
                // Near the map edge parts of a ring lie outside the grid; they are passed over,
                // but the walk still steps on so that it keeps its shape.
                const NJ7Creatures::SSectorLink* link = links->IsInside(at) ? links->GetLandLink(at) : nullptr;
                // The route search comes last so that it runs only for sectors that pass the other
                // tests.
                if (link && link->valid && link->region == region && link->anchorCount > 0 &&
                    links->SearchSectorRoute(start, at, 0, true, m_image.player))
                {
                    const int distance = NJ7Logic::GetMapDistance(link->anchors[0], h);
                    if (best < 0 || distance < best)
                        best = distance, bestNode = link->anchors[0];
                }
                at.Set(at.x + step[0], at.y + step[1]);
            }
        // The first ring with a reachable sector decides, even if a wider ring has one nearer to
        // the human: closeness to the target comes first.
        if (best >= 0)
        {
            found = bestNode.GetPacked();
            return true;
        }
    }
    return false;
}

// A task whose replaced node a land route from the failing human's node reaches again gets the
// node back.
void CAIPlayer::l_RestoreTaskPositions()
{
    NJ7Creatures::CCreatureSectorConnectivity* links = NJ7Creatures::CCreatureSectorConnectivity::Get();
    if (!links)
        return;
    for (int slot = 0; slot <= m_image.highestTask && slot < kAITaskSlots; ++slot)
    {
        SAITask& task = m_image.tasks[slot];
        if (!task.substituteInUse)
            continue;
        // The nodes come from the stored record, so they are checked against the grid before
        // sectors are made from them.
        const CMapPos h = NodeOf(task.humanNode), replaced = NodeOf(task.replacedNode);
        if (!h.IsInNodeGrid() || !replaced.IsInNodeGrid() ||
            !links->SearchSectorRoute(NJ7Creatures::CSectorCoord(h), NJ7Creatures::CSectorCoord(replaced), 0, true,
                                      m_image.player))
            continue;
        // Picks the field that OnOrderFailed overwrote. A defend task has only one candidate,
        // while for an attack the kind tells its node from its rally.
        int32_t* node = task.kind == ATK_Defend                               ? &task.node
                        : task.kind == ATK_Attack && task.substituteKind == 1 ? &task.node
                        : task.kind == ATK_Attack && task.substituteKind == 2 ? &task.rally
                                                                              : nullptr;
        if (node)
            *node = task.replacedNode;
        // Clearing the marks lets a later failed walk replace either node of an attack again.
        task.substituteInUse = 0;
        task.substituteKind = 0;
    }
}

} // namespace NJ7AI
