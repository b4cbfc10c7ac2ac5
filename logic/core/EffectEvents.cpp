/*
 * Publishes a missile or human event record through a file-level pointer while its broadcast runs,
 * so subscribers can fetch it by getter. The pointer refers to the caller's record and must not be
 * kept afterwards.
 */
#include "logic/core/EffectEvents.h"

#include "logic/core/LogicEvents.h"

namespace NJ7Logic
{
namespace
{
const SMissileRecord* g_eventMissile = nullptr;
const SHumanEventRecord* g_eventHumanRecord = nullptr;
} // namespace

bool BroadcastMissile(const SMissileRecord& missile)
{
    // Restoring the outer record, not null, lets a subscriber broadcast another missile without
    // losing the first.
    const SMissileRecord* outer = g_eventMissile;
    g_eventMissile = &missile;
    const bool result = BroadcastLogicEvent(LE_ParticleSpawn, true, 0, 0, 0);
    g_eventMissile = outer;
    return result;
}

bool BroadcastHumanEvent(const SHumanEventRecord& record)
{
    const SHumanEventRecord* outer = g_eventHumanRecord;
    g_eventHumanRecord = &record;
    const bool result = BroadcastLogicEvent(LE_HumanEvent, true, record.human, int(record.serial), 0);
    g_eventHumanRecord = outer;
    return result;
}

const SMissileRecord* GetEventMissile() { return g_eventMissile; }
const SHumanEventRecord* GetEventHumanRecord() { return g_eventHumanRecord; }

} // namespace NJ7Logic
