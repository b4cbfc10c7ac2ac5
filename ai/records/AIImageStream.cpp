/*
 * Turns a computer player's image into its stored bytes and back with a single set of field walks,
 * and checks the values of an image. Each Visit overload hands the fields of one record to a
 * cursor, which either writes or reads them, so both directions share one field order. The walk of
 * the whole image calls the walks of the records inside it. Reading accepts whatever the bytes
 * hold, so the validity check has to run on the result before its counts and indices are used.
 */
#include "ai/records/AIImageStream.h"

#include "ai/records/AIFieldCursor.h"
#include "base/core/Bytes.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace NJ7AI
{
namespace
{

template <class V>
void Visit(V& v, SAINode& n)
{
    v(n.x);
    v(n.y);
}

// The pad bytes are walked too, since the cursor moves on only by what it is handed: state and
// three pad bytes bring trueTick to offset 4. Without them each later field would shift.
template <class V>
void Visit(V& v, SAICondition& c)
{
    v(c.state);
    Each(v, c.pad1);
    v(c.trueTick);
    v(c.falseTick);
    v(c.kind);
    v(c.latch);
    Each(v, c.pad17);
    v(c.creationTick);
    Each(v, c.params);
}

template <class V>
void Visit(V& v, SAITask& t)
{
    v(t.done);
    Each(v, t.pad1);
    // The order of this list is the stored order. Twelve fields of four bytes run from offset 4 to
    // 52, where substituteInUse follows.
    for (int32_t* f : {&t.weight, &t.kind, &t.node, &t.first, &t.second, &t.third, &t.rally, &t.value, &t.reserved36,
                       &t.priority, &t.conditionId, &t.creationTick})
        v(*f);
    v(t.substituteInUse);
    Each(v, t.pad53);
    v(t.substituteKind);
    v(t.humanNode);
    v(t.replacedNode);
}

// The share is a double and takes eight bytes, from offset 8 to 16; the other fields are four
// bytes each, which makes 88 in all.
template <class V>
void Visit(V& v, SAITaskGroup& g)
{
    v(g.kind);
    v(g.weight);
    v(g.share);
    v(g.taskCount);
    Each(v, g.taskSlots);
    for (int32_t* f : {&g.minimum, &g.maximum, &g.radius, &g.state, &g.gatherRadius, &g.rally, &g.reserved84})
        v(*f);
}

template <class V>
void Visit(V& v, SAIJobOrder& o)
{
    for (int32_t* f : {&o.kind, &o.target, &o.houseSerial, &o.human, &o.humanSerial, &o.job})
        v(*f);
}

template <class V>
void Visit(V& v, SAIHouseOrder& o)
{
    for (int32_t* f : {&o.graphics, &o.node, &o.size, &o.data})
        v(*f);
}

template <class V>
void Visit(V& v, SAISoldierEntry& s)
{
    for (int32_t* f : {&s.human, &s.serial, &s.weapon, &s.armour})
        v(*f);
    v(s.isDefault);
    Each(v, s.pad17);
    Each(v, s.assignment);
    for (int32_t* f : {&s.state, &s.operation, &s.walkTarget, &s.walkTolerance})
        v(*f);
    v(s.chasing);
    Each(v, s.pad69);
    for (int32_t* f : {&s.targetKind, &s.targetIndex, &s.targetSerial})
        v(*f);
}

template <class V>
void Visit(V& v, SAIVehicleEntry& e)
{
    for (int32_t* f : {&e.vehicle, &e.serial, &e.state, &e.hasTarget, &e.targetKind, &e.targetIndex, &e.targetSerial})
        v(*f);
}

template <class V>
void Visit(V& v, SAIWallNode& w)
{
    v(w.needsWork);
    v(w.reserved);
    Visit(v, w.node);
}

template <class V>
void Visit(V& v, SAIGate& g)
{
    v(g.needsWork);
    v(g.reserved1);
    Visit(v, g.node);
    v(g.open);
    v(g.reserved7);
}

template <class V>
void Visit(V& v, SAICandidate& c)
{
    v(c.entry);
    v(c.cost);
}

// After every record's walk, which it finds by ordinary lookup.
template <class V, class R>
void EachRecord(V& v, R& records)
{
    // Walks the whole table, whatever the count beside it says, so that what follows keeps its
    // offset. The 100 conditions of 72 bytes fill 12 to 7212, where highestTask begins.
    for (auto& record : records)
        Visit(v, record);
}

// The calls must follow the order of the stored layout. Swapping two of them would still let a
// written image be read back, but images stored before would be misread.
template <class V>
void Visit(V& v, SAIPlayerImage& m)
{
    v(m.player);
    v(m.enabled);
    v(m.firstTurnPending);
    v(m.tasksChanged);
    v(m.reserved7);
    v(m.highestCondition);
    EachRecord(v, m.conditions);
    v(m.highestTask);
    EachRecord(v, m.tasks);
    v(m.activeCount);
    Each(v, m.activeSlots);
    v(m.reserved10820);
    v(m.operationCount);
    v(m.reserved10828);
    EachRecord(v, m.operations);
    EachRecord(v, m.jobOrders);
    v(m.houseCount);
    EachRecord(v, m.houses);
    v(m.wallsNeedWork);
    Each(v, m.reserved17317);
    v(m.wallCount);
    EachRecord(v, m.walls);
    v(m.gatesNeedWork);
    Each(v, m.reserved23325);
    v(m.gateCount);
    EachRecord(v, m.gates);
    v(m.vehicleCount);
    EachRecord(v, m.vehicles);
    // The 30 vehicle entries of 28 bytes end at 24576, and these 360 bytes lead on to soldierCount
    // at 24936.
    Each(v, m.reserved24576);
    v(m.soldierCount);
    EachRecord(v, m.soldiers);
    Each(v, m.soldiersPerWeaponClass);
    v(m.defaultSet);
    v(m.reserved41773);
    Visit(v, m.defaultNode);
    Each(v, m.reserved41778);
    v(m.defaultRadius);
    Each(v, m.operationSelected);
    Each(v, m.reserved41834);
    Each(v, m.operationShares);
    Each(v, m.operationAllotments);
    Each(v, m.operationConsidered);
    Each(v, m.operationDone);
    v(m.candidateCount);
    EachRecord(v, m.candidates);
    Each(v, m.soldierAssigned);
    v(m.unitLimit);
    v(m.maxUnitLimit);
    v(m.trainingHouse);
    v(m.reserved44356);
    EachRecord(v, m.chaseOrigins);
}

bool IsConditionValid(const SAICondition& c)
{
    if (!InRange(c.kind, ACK_Free, ACK_Invalid) || c.state > 1)
        return false;
    if (c.kind == ACK_OnConditions)
    {
        // Offset 28 is the id count for this kind alone; other kinds keep a radius or a player
        // there, so it is not tested for them. The count may be 10 at most, the size of the id
        // list.
        const int count = c.Param(28);
        if (!InRange(count, 0, kAIConditionIds))
            return false;
    }
    return true;
}

bool IsTaskValid(const SAITask& t) { return InRange(t.kind, ATK_Free, ATK_Kind8); }

// At least one task is required, so a zeroed record fails. The caller therefore tests just the
// operations below operationCount.
bool IsOperationValid(const SAITaskGroup& g)
{
    // The task count is tested first because it bounds the loop below. isfinite refuses NaN as
    // well as the infinities.
    if (!InRange(g.taskCount, 1, kAITasksPerOperation) || !std::isfinite(g.share))
        return false;
    for (int i = 0; i < g.taskCount; ++i)
        if (!InRange(g.taskSlots[i], 0, kAITaskSlots - 1))
            return false;
    return true;
}

} // namespace

void WriteAIPlayerImage(const SAIPlayerImage& image, uint8_t (&bytes)[kAIPlayerImageSize])
{
    CImageWriter writer(bytes);
    // The writer only reads the fields; the walk is shared with the reader.
    Visit(writer, const_cast<SAIPlayerImage&>(image));
}

void ReadAIPlayerImage(const uint8_t (&bytes)[kAIPlayerImageSize], SAIPlayerImage& image)
{
    CImageReader reader(bytes);
    Visit(reader, image);
}

// Each count is tested before a loop uses it as its bound, so the check itself does not read past
// a table when a stored count is too large.
bool IsAIPlayerImageValid(const SAIPlayerImage& m, int player)
{
    // The highest slots may be -1 as well as a real slot number, up to 99 for conditions and 49
    // for tasks.
    if (m.player != player || !InRange(m.highestCondition, -1, kAIConditionSlots - 1) ||
        !InRange(m.highestTask, -1, kAITaskSlots - 1))
        return false;
    for (const SAICondition& c : m.conditions)
        if (!IsConditionValid(c))
            return false;
    for (const SAITask& t : m.tasks)
        if (!IsTaskValid(t))
            return false;
    if (!InRange(m.activeCount, 0, kAITaskSlots) || !InRange(m.operationCount, 0, kAIOperations))
        return false;
    for (int i = 0; i < m.activeCount; ++i)
        if (!InRange(m.activeSlots[i], 0, kAITaskSlots - 1))
            return false;
    for (int i = 0; i < m.operationCount; ++i)
        if (!IsOperationValid(m.operations[i]))
            return false;
    // Job orders have no count, so all 20 are tested, and a free one passes with kind 0.
    for (const SAIJobOrder& o : m.jobOrders)
        if (!InRange(o.kind, 0, 5))
            return false;
    // A count may equal the size of its table, while an index must stay one below it: 30 vehicles
    // pass, 31 do not.
    if (!InRange(m.houseCount, 0, kAIHouseOrders) || !InRange(m.wallCount, 0, kAIWallNodes) ||
        !InRange(m.gateCount, 0, kAIGates) || !InRange(m.vehicleCount, 0, kAIVehicles) ||
        !InRange(m.soldierCount, 0, kAISoldiers) || !InRange(m.candidateCount, 0, kAISoldiers))
        return false;
    for (int i = 0; i < m.soldierCount; ++i)
        if (!InRange(m.soldiers[i].operation, -1, kAIOperations - 1))
            return false;
    for (int i = 0; i < m.candidateCount; ++i)
        if (!InRange(m.candidates[i].entry, 0, kAISoldiers - 1))
            return false;
    // All 50 shares are tested, including those at or above operationCount.
    for (double share : m.operationShares)
        if (!std::isfinite(share))
            return false;
    return true;
}

} // namespace NJ7AI
