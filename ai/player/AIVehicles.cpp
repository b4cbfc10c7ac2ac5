// The scripted AI player's vehicles (registered, crewed and sent against the enemies nearby)
// and the towers' training houses, staffed with soldiers one house a turn.
#include "ai/player/AIOrders.h"
#include "ai/player/AIPlayer.h"

#include "creatures/queries/WorldQueries.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <cstring>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
constexpr uint32_t kNoOffersFlag = 1u << 5;
constexpr int kCrewRange = 20;
constexpr int kVehicleEngageRange = 30;
constexpr int kTrainingRange = 20;
constexpr int kTrainingHouseTypes[2] = {40, 41};
constexpr int kJobNotTrained = 24;
constexpr int kRegisteredValue = 3;

// Free for an order: no offered actions switched off, no work house, no vehicle.
bool IsFreeSoldier(const NJ7Logic::CHumanCreature& human)
{
    return !(human.behaviourFlags & kNoOffersFlag) && !human.HasWorkHouse() && !human.HasValidVehicle();
}
} // namespace

void CAIPlayer::ResetVehicles()
{
    m_image.vehicleCount = 0;
    std::memset(static_cast<void*>(m_image.vehicles), 0, sizeof(m_image.vehicles));
}

// Two passes over one table: the first compacts the entries that still find a vehicle of this
// player, the second appends vehicles not yet listed. A vehicle that is gone or belongs to another
// player loses its entry, along with the target recorded in it.
void CAIPlayer::UpdateVehicles()
{
    int kept = 0;
    for (int i = 0; i < m_image.vehicleCount && i < kAIVehicles; ++i)
    {
        const SAIVehicleEntry& entry = m_image.vehicles[i];
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(entry.vehicle, uint32_t(entry.serial));
        // kept is never above i, so compacting in place overwrites no entry that is still to be
        // read, and the order of the entries stays the same. With entries 0 to 3 and number 1
        // gone, 2 moves to 1 and 3 moves to 2.
        if (vehicle && vehicle->player == m_image.player)
            m_image.vehicles[kept++] = entry;
    }
    for (int i = kept; i < kAIVehicles; ++i)
        m_image.vehicles[i] = {};
    // Set before the walk below, which uses the count both as the place for the next entry and as
    // its limit. Once 30 vehicles are listed, further ones wait until an entry becomes free.
    m_image.vehicleCount = kept;
    NJ7Logic::CVehicleIterator it;
    for (int v = it.StartPlayer(m_image.player); v >= 0 && m_image.vehicleCount < kAIVehicles; v = it.Next())
    {
        NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(v);
        if (!vehicle)
            continue;
        bool listed = false;
        // The pool index alone is enough here, because the first pass has just dropped the entries
        // whose index and serial no longer find a vehicle.
        for (int i = 0; i < m_image.vehicleCount && !listed; ++i)
            listed = m_image.vehicles[i].vehicle == v;
        if (listed)
            continue;
        QueueVehicleCommand(*vehicle, m_image.player, AVC_StoreValue, kRegisteredValue);
        SAIVehicleEntry& entry = m_image.vehicles[m_image.vehicleCount++];
        entry = {};
        entry.vehicle = v;
        entry.serial = int32_t(vehicle->serial);
        // CommandVehicles gives targets to entries in state -1 and passes over those in any other
        // state.
        entry.state = -1;
    }
}

// Sends the nearest free soldier within range to each listed vehicle without a driver. A vehicle
// with no such soldier nearby gets no order and is looked at again on the next call.
void CAIPlayer::CrewVehicles()
{
    for (int i = 0; i < m_image.vehicleCount && i < kAIVehicles; ++i)
    {
        const SAIVehicleEntry& entry = m_image.vehicles[i];
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(entry.vehicle, uint32_t(entry.serial));
        if (!vehicle || vehicle->hasDriver)
            continue;
        const CMapPos at = vehicle->GetMapPosition();
        NJ7Logic::CHumanIterator it;
        NJ7Logic::CHumanCreature* best = nullptr;
        int bestDistance = 0;
        for (int h = it.StartSectorsInRange(m_image.player, at, kCrewRange, true); h >= 0; h = it.NextInSectors())
        {
            NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(h);
            if (!human || !human->IsSoldier() || !IsFreeSoldier(*human))
                continue;
            // The sector walk only narrows the search, so the real distance is tested as well. The
            // comparison is strict, so on a tie the soldier met first stays: of distances 12, 9
            // and 9, the second soldier is chosen.
            const int distance = NJ7Logic::GetMapDistance(*human->GetPositionPtr(), at);
            if (distance <= kCrewRange && (!best || distance < bestDistance))
                best = human, bestDistance = distance;
        }
        if (best)
            PostHumanCommand(*best, m_image.player, AHC_BoardVehicle, entry.vehicle, entry.serial);
    }
}

// Looks for a target in a fixed order: vehicles, then humans, then houses, each within 30 of the
// vehicle. The first find sets kind and so ends the search. A vehicle whose recorded target is
// still valid keeps it and gets no new order.
void CAIPlayer::CommandVehicles()
{
    const int self = m_image.player;
    for (int i = 0; i < m_image.vehicleCount && i < kAIVehicles; ++i)
    {
        SAIVehicleEntry& entry = m_image.vehicles[i];
        NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(entry.vehicle, uint32_t(entry.serial));
        // The vehicle's tick, which would take the attack order and keep its target in the record,
        // is not part of this program: a recorded target counts for as long as it is still there.
        if (!vehicle || entry.state != -1 ||
            (entry.hasTarget && IsAIRecordedTargetValid(entry.targetKind, entry.targetIndex, entry.targetSerial)))
            continue;
        const CMapPos at = vehicle->GetMapPosition();
        int kind = 0, code = 0, index = -1, owner = -1;
        uint32_t serial = 0;
        // The last but one argument decides which pool the result is looked up in: with false it
        // is taken as a vehicle index, with true, in the next search, as a human index. An index
        // that finds no object leaves kind at 0, and the search goes on.
        if (const int found =
                NJ7Creatures::PickNearbyEnemyHuman(self, at, 0, kVehicleEngageRange, true, 1, 0, false, true);
            found >= 0)
            if (const NJ7Logic::CVehicleCreature* target = NJ7Logic::FindVehicle(found))
                kind = 2, code = AVC_AttackVehicle, index = found, serial = target->serial, owner = target->player;
        if (!kind)
            if (const int found =
                    NJ7Creatures::PickNearbyEnemyHuman(self, at, 0, kVehicleEngageRange, true, 1, 0, true, true);
                found >= 0)
                if (const NJ7Logic::CHumanCreature* target = NJ7Logic::FindHuman(found))
                    kind = 1, code = AVC_AttackHuman, index = found, serial = target->serial, owner = target->player;
        if (!kind)
            if (const int found = NJ7Creatures::PickNearbyEnemyHouse(self, at, 0, kVehicleEngageRange, false, 1, 0);
                found >= 0)
                if (const NJ7Logic::CHouse* target = NJ7Logic::GetHouseChecked(found))
                    kind = 4, code = AVC_AttackHouse, index = found, serial = uint32_t(target->serial),
                    owner = target->player;
        if (!kind)
            continue;
        // Each branch that sets kind also sets owner, so the initial -1 does not get this far.
        l_BecomeEnemyOf(owner);
        QueueVehicleCommand(*vehicle, self, code, index, int(serial));
        // From the next call on, this record holds back a new order until the target is no longer
        // valid. The kind uses the numbers of the stored record: 1 human, 2 vehicle, 4 house.
        entry.hasTarget = 1;
        entry.targetKind = kind;
        entry.targetIndex = index;
        entry.targetSerial = int32_t(serial);
    }
}

// Takes up the walk after the house staffed last and stops at the first one that is sent a
// soldier. With houses 4, 9 and 15 and 9 staffed last, 15 is tried; if it gets nobody, the current
// house becomes -1 and the next call starts again at 4.
void CAIPlayer::CycleTrainingHouse()
{
    if (m_image.trainingHouse >= 0 && !NJ7Logic::GetHouseChecked(m_image.trainingHouse))
        m_image.trainingHouse = -1;
    const int previous = m_image.trainingHouse;
    bool passed = previous < 0;
    NJ7Logic::CHouseIterator it;
    for (int h = it.StartPlayer(m_image.player); h >= 0; h = it.Next())
    {
        if (!passed)
        {
            // Skipping by index relies on the walk giving the houses in ascending order. If the
            // previous house is no longer among the player's, the first higher index ends the
            // skipping and is itself tried at once.
            if (h < previous)
                continue;
            // The house staffed last time is cleared, and the ones after it get their turn.
            passed = true;
            m_image.trainingHouse = -1;
            if (h == previous)
                continue;
        }
        // A house that is sent nobody does not end the turn, though the call may have told surplus
        // workers to leave it.
        if (StaffTrainingHouse(h))
        {
            m_image.trainingHouse = h;
            return;
        }
    }
    // A current house the walk never reached (it has changed hands) is let go as well, so the
    // cycle starts over.
    if (!passed)
        m_image.trainingHouse = -1;
}

// Compares the workers of each job with the number aimed for, releases surplus ones and calls in
// soldiers for jobs that are short. The result tells whether a soldier was sent; a release alone
// gives false.
bool CAIPlayer::StaffTrainingHouse(int h)
{
    NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
    if (!house || house->state != NJ7Logic::HS_Finished || house->demolished ||
        (house->logicType != kTrainingHouseTypes[0] && house->logicType != kTrainingHouseTypes[1]))
        return false;
    const NJ7Logic::SHouseTypeData* type = house->GetTypeData();
    if (!type)
        return false;
    bool wanted[NJ7Logic::kJobCount] = {};
    // The stored worker count is held between 0 and the size of the workers table, so the loop
    // stays inside it.
    const int entries = std::min<int>(std::max<int>(type->workerCount, 0), NJ7Logic::kHouseWorkerEntries);
    for (int e = 0; e < entries; ++e)
    {
        const int job = type->workers[e].job;
        if (job == kJobNotTrained || !NJ7Logic::CHumanCreature::IsJobInRange(job))
            continue;
        // In defence mode the house is filled to the type's full count, otherwise one worker per
        // job is kept. With a count of 3 and three workers present, leaving defence mode makes the
        // target 1, and one worker is told to leave.
        const int target = house->defenceMode ? type->workers[e].count : 1;
        const int members = house->CountWorkersWithJob(job);
        if (members < target)
            wanted[job] = true;
        else if (members > target)
            for (int m = 0; m < NJ7Logic::kHouseMemberSlots; ++m)
            {
                NJ7Logic::CHumanCreature* member = NJ7Logic::FindHuman(house->GetMemberHuman(m));
                if (member && member->job == job && house->IsWorker(member->index))
                {
                    PostHumanCommand(*member, m_image.player, AHC_LeaveWork, 0);
                    // One release per entry and call, so a larger surplus shrinks over several
                    // calls.
                    break;
                }
            }
    }
    bool sent = false;
    NJ7Logic::CHumanIterator it;
    for (int s = it.StartSectorsInRange(m_image.player, house->position, kTrainingRange, true); s >= 0;
         s = it.NextInSectors())
    {
        NJ7Logic::CHumanCreature* soldier = NJ7Logic::FindHuman(s);
        // The job range is tested before wanted is indexed with the job, so the order of these
        // conditions matters.
        if (!soldier || !soldier->IsSoldier() || !IsFreeSoldier(*soldier) ||
            !NJ7Logic::CHumanCreature::IsJobInRange(soldier->job) || !wanted[soldier->job] ||
            NJ7Logic::GetMapDistance(*soldier->GetPositionPtr(), house->position) > kTrainingRange)
            continue;
        PostHumanCommand(*soldier, m_image.player, AHC_TakeWork, h, house->serial);
        // wanted is a mark, not a number: clearing it keeps a second soldier of the same job from
        // being sent in this call, even when the house is short of two.
        wanted[soldier->job] = false;
        sent = true;
    }
    return sent;
}

} // namespace NJ7AI
