// The scripted AI player's soldiers: the roster of the player's soldiers, the release of
// assignments whose task no longer leads an operation, and the allocation of the soldiers over
// the operations in proportion to their shares, with the gathering of attacks.
#include "ai/player/AIPlayer.h"

#include "creatures/queries/WorldQueries.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/services/CreatureServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
// Humans with this bit in their behaviour flags are neither taken into the roster nor kept in it.
constexpr uint32_t kNoOffersFlag = 1u << 5;
constexpr int kCmdMoveTo = 4;
constexpr int kCmdSetCombatMode = 41;
constexpr int kCmdSetCombatFlag = 42;
// Added to a candidate's distance for each drawback. It has to exceed the distances that occur, or
// a near soldier with a drawback would beat a distant one without.
constexpr int kNotTakenCost = 10000;
constexpr int kDefaultChaseRange = 25;

CMapPos NodeOf(int32_t packed) { return CMapPos(PackedX(packed), PackedY(packed)); }

// Amounts round half up and never go below 0.
int RoundAmount(double value) { return value <= 0 ? 0 : int(std::floor(value + 0.5)); }
// A maximum of 0 means no limit, so CapAtMaximum(7, 0) is 7 while CapAtMaximum(7, 5) is 5.
int CapAtMaximum(int amount, int maximum) { return maximum != 0 ? std::min(amount, maximum) : amount; }

// The task's bytes 8..39 as a soldier's assignment.
void CopyAssignment(const SAITask& task, int32_t (&assignment)[8])
{
    // The order of these fields is a contract: other code reads index 1 as the node and 2 as the
    // radius, and l_LeadsAnOperation compares by position. Eight plain 32-bit values leave no
    // padding, so assignments can be compared with memcmp.
    const int32_t fields[8] = {task.kind,  task.node,  task.first, task.second,
                               task.third, task.rally, task.value, task.reserved36};
    std::memcpy(assignment, fields, sizeof(fields));
}

NJ7Logic::CHumanCreature* SoldierOf(const SAISoldierEntry& entry)
{
    return NJ7Logic::FindHuman(entry.human, uint32_t(entry.serial));
}

// The human is named as the sender of its own command, by its player, index and serial.
void Post(NJ7Logic::CHumanCreature& human, int code, int value)
{
    NJ7Logic::GetCreatureBehaviour().PostCommand(human, code, human.player, human.index, int(human.serial), value, 0);
}
} // namespace

void CAIPlayer::ResetRoster()
{
    m_image.soldierCount = 0;
    std::memset(static_cast<void*>(m_image.soldiers), 0, sizeof(m_image.soldiers));
    std::memset(static_cast<void*>(m_image.chaseOrigins), 0, sizeof(m_image.chaseOrigins));
}

// Keeps the entries that still qualify, with their assignments and states, and then adds new
// soldiers until the roster is full. It has to run before the allocation, which works on the
// roster as it stands.
void CAIPlayer::UpdateRoster()
{
    // Stand-in: the counts per weapon class wait for the weapon classes of the static data.
    std::memset(m_image.soldiersPerWeaponClass, 0, sizeof(m_image.soldiersPerWeaponClass));
    const int player = m_image.player;
    // The same test drops old entries and admits new ones: the human must belong to the player, be
    // a soldier or hero, and have neither a workplace nor a vehicle. A soldier who boards a
    // vehicle therefore loses his entry and his assignment.
    auto keeps = [player](const NJ7Logic::CHumanCreature* human)
    {
        return human && human->player == player && (human->IsSoldier() || human->IsHero()) && !human->HasWorkHouse() &&
               !human->HasValidVehicle() && !(human->behaviourFlags & kNoOffersFlag);
    };
    // Closes the gaps in place without changing the order. The write position never passes the
    // read position, so no entry is overwritten before it has been read.
    int kept = 0;
    for (int i = 0; i < m_image.soldierCount; ++i)
        if (keeps(SoldierOf(m_image.soldiers[i])))
        {
            m_image.soldiers[kept] = m_image.soldiers[i];
            // Chase origins are matched to soldiers by position alone and have to move with them.
            m_image.chaseOrigins[kept] = m_image.chaseOrigins[i];
            ++kept;
        }
    m_image.soldierCount = kept;
    NJ7Logic::CHumanIterator it;
    for (int h = it.StartSectorsAll(player, true); h >= 0 && m_image.soldierCount < kAISoldiers; h = it.NextInSectors())
    {
        NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(h);
        // Reserved humans are only kept from joining; an entry already in the roster isn't dropped
        // for it.
        if (!keeps(human) || IsHumanReserved(h))
            continue;
        bool listed = false;
        // Comparing the index is enough, since the pass above has just removed the entries whose
        // human could no longer be found by index and serial.
        for (int i = 0; i < m_image.soldierCount && !listed; ++i)
            listed = m_image.soldiers[i].human == h;
        if (listed)
            continue;
        // Heroes join without having their combat settings changed.
        if (!human->IsHero())
        {
            Post(*human, kCmdSetCombatMode, 3);
            Post(*human, kCmdSetCombatFlag, 0);
        }
        SAISoldierEntry& entry = m_image.soldiers[m_image.soldierCount];
        m_image.chaseOrigins[m_image.soldierCount] = {};
        ++m_image.soldierCount;
        entry = {};
        entry.human = h;
        entry.serial = int32_t(human->serial);
        // The equipment at the time of joining. l_BuildCandidates ranks by these fields, not by
        // what the human carries later.
        entry.weapon = human->weapon;
        entry.armour = human->armour;
        entry.state = 1;
        // Operation indices start at 0, so a zeroed entry would otherwise seem to belong to the
        // first operation.
        entry.operation = -1;
    }
}

// Clears the assignment and makes the soldier ready for a new one. The entry stays in the roster,
// and it is cleared even when the human no longer exists.
void CAIPlayer::l_Release(SAISoldierEntry& entry)
{
    std::memset(entry.assignment, 0, sizeof(entry.assignment));
    entry.state = 1;
    entry.operation = -1;
    entry.isDefault = 0;
    // The move order names the node the human already stands on, so it doesn't go on towards the
    // old task.
    if (NJ7Logic::CHumanCreature* human = SoldierOf(entry))
        Post(*human, kCmdMoveTo, human->GetPositionPtr()->GetPacked());
}

// Whether the assignment is the first task of some operation.
bool CAIPlayer::l_LeadsAnOperation(const int32_t (&assignment)[8]) const
{
    for (int g = 0; g < m_image.operationCount; ++g)
    {
        const SAITaskGroup& op = m_image.operations[g];
        // Operations without a usable first task can't match and are passed over before the slot
        // is used as an index.
        if (op.taskCount <= 0 || op.taskSlots[0] < 0 || op.taskSlots[0] >= kAITaskSlots)
            continue;
        const SAITask& task = m_image.tasks[op.taskSlots[0]];
        const bool attack = task.kind == ATK_Attack;
        // For attacks the third field is left out, because l_WantedAssignment replaces the task's
        // value there with the operation's radius; comparing it would release attackers for no
        // reason. Their rally node and value must match instead, which other tasks don't need.
        if (assignment[0] == task.kind && assignment[1] == task.node && assignment[4] == task.third &&
            assignment[3] == task.second && (attack || assignment[2] == task.first) &&
            (!attack || (assignment[5] == task.rally && assignment[6] == task.value)))
            return true;
    }
    return false;
}

// Default guards are spared: their assignment is made up in AllocateSoldiers and comes from no
// task.
void CAIPlayer::ReleaseStrayAssignments()
{
    for (int i = 0; i < m_image.soldierCount; ++i)
    {
        SAISoldierEntry& entry = m_image.soldiers[i];
        if (entry.assignment[0] != ATK_Free && !entry.isDefault && !l_LeadsAnOperation(entry.assignment))
            l_Release(entry);
    }
}

// The assignment the operation gives: its first task's, an attack with the operation's radius.
void CAIPlayer::l_WantedAssignment(int g, int32_t (&wanted)[8]) const
{
    const SAITaskGroup& op = m_image.operations[g];
    const SAITask& task = m_image.tasks[op.taskSlots[0]];
    CopyAssignment(task, wanted);
    if (task.kind == ATK_Attack)
        wanted[2] = op.radius;
}

// Ranks the soldiers not yet assigned in this pass, cheapest first, and returns their number. The
// list is shared by all operations, so l_TakeCandidates has to follow before it is built for the
// next one. Heroes are not offered for attacks.
int CAIPlayer::l_BuildCandidates(int g)
{
    const SAITask& task = m_image.tasks[m_image.operations[g].taskSlots[0]];
    int32_t wanted[8];
    l_WantedAssignment(g, wanted);
    m_image.candidateCount = 0;
    for (int i = 0; i < m_image.soldierCount; ++i)
    {
        const SAISoldierEntry& entry = m_image.soldiers[i];
        const NJ7Logic::CHumanCreature* human = SoldierOf(entry);
        if (m_image.soldierAssigned[i] || !human || (task.kind == ATK_Attack && human->IsHero()))
            continue;
        int cost = NJ7Logic::GetMapDistance(*human->GetPositionPtr(), NodeOf(task.node));
        // Soldiers already on exactly this assignment are preferred, which keeps groups together:
        // one 40 away costs 40, a newcomer 5 away costs 10005. If the first has no armour, it
        // costs 10040 and the newcomer wins.
        cost += std::memcmp(entry.assignment, wanted, sizeof(wanted)) != 0 ? kNotTakenCost : 0;
        cost += entry.armour == 0 ? kNotTakenCost : 0;
        cost += entry.weapon == 0 ? kNotTakenCost : 0;
        m_image.candidates[m_image.candidateCount++] = {i, cost};
    }
    // The stable sort leaves equal costs in roster order, so the choice is the same from run to
    // run.
    std::stable_sort(m_image.candidates, m_image.candidates + m_image.candidateCount,
                     [](const SAICandidate& a, const SAICandidate& b) { return a.cost < b.cost; });
    return m_image.candidateCount;
}

// Takes the first count entries of the list, or fewer if it is shorter. Marking them as assigned
// keeps them out of the lists of later operations.
void CAIPlayer::l_TakeCandidates(int g, int count)
{
    const SAITask& task = m_image.tasks[m_image.operations[g].taskSlots[0]];
    int32_t wanted[8];
    l_WantedAssignment(g, wanted);
    for (int c = 0; c < count && c < m_image.candidateCount; ++c)
    {
        const int i = m_image.candidates[c].entry;
        SAISoldierEntry& entry = m_image.soldiers[i];
        // Only a changed assignment resets the state and posts a combat mode. A soldier who keeps
        // his assignment goes on with his walk or fight undisturbed.
        if (std::memcmp(entry.assignment, wanted, sizeof(wanted)) != 0)
        {
            std::memcpy(entry.assignment, wanted, sizeof(wanted));
            entry.state = 1;
            if (NJ7Logic::CHumanCreature* human = SoldierOf(entry))
                Post(*human, kCmdSetCombatMode, task.kind == ATK_Defend ? 2 : task.value);
        }
        // The operations are rebuilt by every task pass: the index is the one of this pass.
        entry.operation = g;
        entry.isDefault = 0;
        m_image.soldierAssigned[i] = 1;
    }
}

// Decides whether an attack goes ahead (state 2) or first gathers at its rally node (state 1). It
// finds the members by their operation index, so it must run after l_TakeCandidates.
void CAIPlayer::CheckAttackGathering(int g)
{
    SAITaskGroup& op = m_image.operations[g];
    if (op.kind != ATK_Attack)
        return;
    const int c = m_image.operationAllotments[g];
    int low, high;
    // An attack already under way is allowed to be more scattered before it is called back. For 9
    // allotted soldiers the limits are 3 men within 27, against 4 men within 18 for one not yet
    // under way.
    if (op.state == 2)
        low = c / 3, high = c * 3;
    else
    {
        low = c / 2, high = c * 2;
        op.state = 2;
    }
    // One soldier can't gather; the attack has already been set to state 2 above.
    if (c <= 1)
        return;
    const CMapPos target = NodeOf(m_image.tasks[op.taskSlots[0]].node);
    int near = 0;
    const NJ7Logic::CHumanCreature* nearest = nullptr;
    int nearestDistance = 0;
    for (int i = 0; i < m_image.soldierCount; ++i)
        if (m_image.soldiers[i].operation == g)
            if (const NJ7Logic::CHumanCreature* human = SoldierOf(m_image.soldiers[i]))
            {
                const int distance = NJ7Logic::GetMapDistance(*human->GetPositionPtr(), target);
                near += distance <= op.radius;
                if (!nearest || distance < nearestDistance)
                    nearest = human, nearestDistance = distance;
            }
    // Enough soldiers at the target, or none found at all: nothing to gather.
    if (near >= low || !nearest)
        return;
    // Counts the members around the one nearest to the target, himself included. A group that is
    // close together may go on even if it is still far from the target.
    int around = 0;
    for (int i = 0; i < m_image.soldierCount; ++i)
        if (m_image.soldiers[i].operation == g)
            if (const NJ7Logic::CHumanCreature* human = SoldierOf(m_image.soldiers[i]))
                around += NJ7Logic::GetMapDistance(*human->GetPositionPtr(), *nearest->GetPositionPtr()) <= high;
    if (around < low)
    {
        op.state = 1;
        // The radius grows with the group: 9 soldiers gather within 3, 30 within 10.
        op.gatherRadius = c / 3;
    }
}

// Starts from empty marks each time and hands out soldiers in three steps: by share among the
// attacks and bounded operations, by weight among the rest, and finally to the default position.
// An empty roster returns before the marks are cleared.
void CAIPlayer::AllocateSoldiers()
{
    if (m_image.soldierCount <= 0)
        return;
    std::memset(m_image.operationSelected, 0, sizeof(m_image.operationSelected));
    std::memset(m_image.operationShares, 0, sizeof(m_image.operationShares));
    std::memset(m_image.operationAllotments, 0, sizeof(m_image.operationAllotments));
    std::memset(m_image.operationConsidered, 0, sizeof(m_image.operationConsidered));
    std::memset(m_image.operationDone, 0, sizeof(m_image.operationDone));
    std::memset(m_image.soldierAssigned, 0, sizeof(m_image.soldierAssigned));
    m_image.candidateCount = 0;
    const int count = std::clamp(m_image.operationCount, 0, kAIOperations);
    int r = m_image.soldierCount;

    // Round robin over the attacks and the operations with both a minimum and a maximum; each
    // round marks at least one operation done, so there are at most as many rounds.
    for (int round = 0; round <= count; ++round)
    {
        // The sum is formed anew each round over the operations not yet done, so the remaining
        // ones divide the remaining soldiers among themselves.
        double s = 0;
        for (int g = 0; g < count; ++g)
        {
            const SAITaskGroup& op = m_image.operations[g];
            if (!m_image.operationDone[g] && (op.kind == ATK_Attack || (op.minimum != 0 && op.maximum != 0)))
            {
                m_image.operationConsidered[g] = 1;
                s += op.share;
            }
        }
        if (s <= 0)
            break;
        // All amounts of a round are based on the number at its start, so the order of the
        // operations doesn't affect their shares.
        const int start = r;
        bool any = false;
        for (int g = 0; g < count; ++g)
        {
            const SAITaskGroup& op = m_image.operations[g];
            if (!m_image.operationConsidered[g] || m_image.operationDone[g])
                continue;
            const int a = CapAtMaximum(RoundAmount(start * op.share / s), op.maximum);
            // An operation that misses its minimum may succeed later. Take 12 soldiers and two
            // shares of 50, A with a minimum of 8 and a maximum of 10, B with 2 and 3. Both would
            // get 6: A fails, B is capped at 3. Next round A is offered all 9 left and takes them.
            if (a >= op.minimum)
            {
                m_image.operationSelected[g] = 1;
                m_image.operationAllotments[g] = a;
                // Rounding up can allot more than there are: 10 soldiers at shares of 30 and 10
                // give 8 and 3. The remainder then falls below 0, which RoundAmount turns into 0,
                // and l_TakeCandidates stops at the end of its list.
                r -= a;
                any = true;
            }
        }
        if (!any)
            break;
        for (int g = 0; g < count; ++g)
            if (m_image.operationSelected[g] && !m_image.operationDone[g])
            {
                // The list is built before it is used up, and anew for each operation, since the
                // previous one has just taken some of the soldiers.
                l_TakeCandidates(g, std::min(m_image.operationAllotments[g], l_BuildCandidates(g)));
                CheckAttackGathering(g);
                m_image.operationDone[g] = 1;
            }
    }

    // The others by their weights among themselves.
    int64_t total = 0;
    // This also covers operations that never reached their minimum in the rounds above. Only those
    // selected here add to the total weight.
    for (int g = 0; g < count; ++g)
    {
        const SAITaskGroup& op = m_image.operations[g];
        if (m_image.operationDone[g])
            continue;
        // Selected if the share, read as a percentage of the maximum, reaches the minimum: a share
        // of 50 with a maximum of 8 gives 4, enough for a minimum of 3 but not of 5.
        m_image.operationSelected[g] =
            CapAtMaximum(RoundAmount(op.share * op.maximum / 100), op.maximum) >= op.minimum ? 1 : 0;
        total += m_image.operationSelected[g] ? op.weight : 0;
    }
    for (int g = 0; g < count; ++g)
    {
        const SAITaskGroup& op = m_image.operations[g];
        if (m_image.operationDone[g] || !m_image.operationSelected[g] || total <= 0)
            continue;
        m_image.operationShares[g] = double(op.weight) * 100.0 / double(total);
        // The remainder r isn't reduced in this loop, so each operation gets its percentage of the
        // same number: with 10 left, weights of 3 and 2 give 6 and 4.
        const int a = CapAtMaximum(RoundAmount(r * m_image.operationShares[g] / 100), op.maximum);
        if (a < op.minimum)
            continue;
        const int taken = CapAtMaximum(std::min(a, l_BuildCandidates(g)), op.maximum);
        // The minimum is tested again because fewer candidates may be available than the amount
        // worked out. An operation that can't be filled takes nobody.
        if (taken < op.minimum)
            continue;
        m_image.operationAllotments[g] = a;
        l_TakeCandidates(g, taken);
        CheckAttackGathering(g);
    }

    // Who is left guards the default position.
    if (!m_image.defaultSet)
        return;
    CMapPos post(m_image.defaultNode.x, m_image.defaultNode.y);
    // The free node is searched once, so all guards added in this pass share one post.
    NJ7Creatures::MoveToFreeNodeNearby(post, true);
    for (int i = 0; i < m_image.soldierCount; ++i)
    {
        SAISoldierEntry& entry = m_image.soldiers[i];
        NJ7Logic::CHumanCreature* human = SoldierOf(entry);
        // Guards appointed earlier already hold a defend assignment and keep the post they were
        // given.
        if (!human || entry.assignment[0] != ATK_Free || entry.isDefault)
            continue;
        // A free soldier chasing an enemy near the post isn't called off; he can be made a guard
        // in a later pass.
        if (entry.chasing && entry.state == 14 &&
            NJ7Logic::GetMapDistance(*human->GetPositionPtr(), post) <= kDefaultChaseRange)
            continue;
        std::memset(entry.assignment, 0, sizeof(entry.assignment));
        entry.assignment[0] = ATK_Defend;
        entry.assignment[1] = post.GetPacked();
        entry.assignment[2] = m_image.defaultRadius;
        entry.operation = -1;
        entry.isDefault = 1;
        entry.state = 1;
        Post(*human, kCmdSetCombatMode, 2);
    }
}

} // namespace NJ7AI
