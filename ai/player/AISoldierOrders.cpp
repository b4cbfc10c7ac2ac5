// The scripted AI player's orders to its soldiers, every turn: walk to the post or the rally
// node, engage the enemies nearby, attack the target of the operation; and the refreshment of
// their food and stamina.
#include "ai/player/AIOrders.h"
#include "ai/player/AIPlayer.h"

#include "creatures/humans/HumanVocabulary.h"
#include "creatures/queries/WorldQueries.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstring>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
// The search radius, in map distance, for the scans centred on the soldier itself. Scans around a
// post or an attack target use the assignment's own radius instead.
constexpr int kEngageRange = 25;
// Measured from where the chase began, and also the distance within which a guard of the default
// position counts as being at its post.
constexpr int kChaseRange = 25;
// A defender inside its radius with nothing to fight goes back only from beyond this distance, so
// small displacements cause no walking.
constexpr int kFarFromPost = 10;
// SendSoldierTo records the free node it found, not the node it was asked for, so a walk target
// may lie this far from the wanted node and still count as the same walk.
constexpr int kWalkTargetDrift = 10;
constexpr int kRefreshBelow = 1000;
constexpr int kRefreshTo = 10000;
// A soldier with this bit set in its behaviour flags skips the animal step of EngageNearby.
constexpr uint32_t kNoAnimalsFlag = 1u << 13;

// What the pickers look at: the nearest only, or a random one among the nearest few.
constexpr int kSpreadHumans = 5, kSpreadHumansTolerance = 3;
constexpr int kSpreadHouses = 3, kSpreadHousesTolerance = 5, kWideHousesTolerance = 10;

CMapPos NodeOf(int32_t packed) { return CMapPos(PackedX(packed), PackedY(packed)); }

// The entry holds an index and a serial, and both go into the lookup. Callers must expect null,
// because the human can vanish between two roster updates.
NJ7Logic::CHumanCreature* SoldierOf(const SAISoldierEntry& entry)
{
    return NJ7Logic::FindHuman(entry.human, uint32_t(entry.serial));
}

int DistanceTo(const NJ7Logic::CHumanCreature& human, const CMapPos& node)
{
    return NJ7Logic::GetMapDistance(*human.GetPositionPtr(), node);
}

// Walking or fighting. CommandSoldiers tests this before it repeats a walk, so a soldier under way
// isn't given the same order again.
bool IsBusy(const NJ7Logic::CHumanCreature& human)
{
    using namespace NJ7Creatures;
    return human.activity == HA_Goto || human.activity == HA_GotoAndWait || human.activity == HA_Attack ||
           human.activity == HA_Move2Attack;
}

// The kinds 1 to 4 are the ones the four Attack methods record and must stay in step with the
// command table in l_AttackTarget. A cleared entry has kind 0 and so no valid target.
bool IsRecordedTargetValid(int kind, int index, int serial)
{
    switch (kind)
    {
    case 1:
        return NJ7Logic::FindHuman(index, uint32_t(serial)) != nullptr;
    case 2:
        return NJ7Logic::FindVehicle(index, uint32_t(serial)) != nullptr;
    case 3:
        return NJ7Logic::FindAnimal(index, uint32_t(serial)) != nullptr;
    case 4:
    {
        // The house lookup takes the index alone, so the serial is compared here; otherwise
        // another house under the same index would pass for the recorded one.
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index);
        return house && house->serial == serial;
    }
    default:
        return false;
    }
}
} // namespace

bool IsAIRecordedTargetValid(int kind, int index, int serial) { return IsRecordedTargetValid(kind, index, serial); }

// Gives null unless the soldier is on an attack and its operation index still leads to an attack.
// The index is checked against both the current count and the array size, since the operations are
// rebuilt while entries keep their old index.
const SAITaskGroup* CAIPlayer::l_OperationOf(const SAISoldierEntry& entry) const
{
    if (entry.assignment[0] != ATK_Attack || entry.operation < 0 || entry.operation >= m_image.operationCount ||
        entry.operation >= kAIOperations)
        return nullptr;
    const SAITaskGroup& op = m_image.operations[entry.operation];
    return op.kind == ATK_Attack ? &op : nullptr;
}

// CommandSoldiers uses this to decide whether a fight may go on: a soldier that isn't chasing
// drops its target once it is no longer at its post. A missing human or a free soldier has no post
// to leave and counts as present.
bool CAIPlayer::IsSoldierAtPost(int i) const
{
    const SAISoldierEntry& entry = m_image.soldiers[i];
    const NJ7Logic::CHumanCreature* human = SoldierOf(entry);
    if (!human || entry.assignment[0] == ATK_Free)
        return true;
    if (entry.isDefault)
        return DistanceTo(*human, CMapPos(m_image.defaultNode.x, m_image.defaultNode.y)) <= kChaseRange;
    const SAITaskGroup* op = l_OperationOf(entry);
    // While the attack gathers, the post is the rally node, not the target. Half the radius is
    // added as leeway, in whole numbers: a radius of 5 allows 5 * 3 / 2 = 7.
    if (op && op->state == 1)
        return DistanceTo(*human, NodeOf(op->rally)) <= op->gatherRadius * 3 / 2;
    return DistanceTo(*human, NodeOf(entry.assignment[1])) <= entry.assignment[2] * 3 / 2;
}

// Returns false, with the entry unchanged, when the human is gone or no free node is found. True
// means the soldier is either near enough already (state 1) or has been sent off (state 2).
bool CAIPlayer::SendSoldierTo(int i, const CMapPos& node, int tolerance)
{
    SAISoldierEntry& entry = m_image.soldiers[i];
    NJ7Logic::CHumanCreature* human = SoldierOf(entry);
    CMapPos target = node;
    if (!human || !NJ7Creatures::MoveToFreeNodeNearby(target, entry.assignment[0] == ATK_Defend))
        return false;
    // The distance is taken to the free node, not to the requested one. Near enough means no
    // command at all, only readiness for new orders.
    if (DistanceTo(*human, target) <= tolerance)
    {
        entry.state = 1;
        return true;
    }
    PostHumanCommand(*human, m_image.player, AHC_MoveTo, target.GetPacked());
    entry.state = 2;
    // CommandSoldiers later judges arrival, and repeats an interrupted walk, by this node and
    // tolerance, so they have to match the command just posted.
    entry.walkTarget = target.GetPacked();
    entry.walkTolerance = tolerance;
    return true;
}

// Owners outside the player slots, such as the -1 passed for nature's animals, and the player
// itself are ignored. The change goes out as a game command, and only while the relation isn't
// hostile yet.
void CAIPlayer::l_BecomeEnemyOf(int owner) const
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    if (owner < 0 || owner >= NJ7Logic::kPlayerSlots || owner == m_image.player)
        return;
    if (players && players->GetDiplomacy(m_image.player, owner) == NJ7Logic::REL_Enemy)
        return;
    SubmitGameCommand(AGC_SetDiplomacy, m_image.player, m_image.player, owner, NJ7Logic::REL_Enemy);
}

// The common end of the four Attack methods: declares hostility, posts the command and records the
// target so that later turns can check it. False means only that the soldier no longer exists.
bool CAIPlayer::l_AttackTarget(int i, int kind, int index, uint32_t serial, int owner, bool chasing)
{
    SAISoldierEntry& entry = m_image.soldiers[i];
    NJ7Logic::CHumanCreature* human = SoldierOf(entry);
    if (!human)
        return false;
    // The same target in the same mode is already being attacked: report success without a second
    // command. This also keeps the chase origin where it was, so repeated calls can't stretch the
    // chase range.
    if (entry.state == 14 && entry.targetKind == kind && entry.targetSerial == int32_t(serial) &&
        (entry.chasing != 0) == chasing)
        return true;
    l_BecomeEnemyOf(owner);
    // Indexed by kind, with slot 0 as a filler; a kind outside 1 to 4 must not get here.
    static constexpr int kCodes[5] = {0, AHC_AttackHuman, AHC_AttackVehicle, AHC_AttackAnimal, AHC_AttackHouse};
    PostHumanCommand(*human, m_image.player, kCodes[kind], index, int(serial));
    entry.state = 14;
    entry.targetKind = kind;
    entry.targetIndex = index;
    entry.targetSerial = int32_t(serial);
    entry.chasing = chasing ? 1 : 0;
    if (chasing)
    {
        // The chase is measured from where the soldier stands at the moment of the order. The
        // origins run parallel to the roster, so UpdateRoster has to move both together.
        const CMapPos& at = *human->GetPositionPtr();
        m_image.chaseOrigins[i] = {at.x, at.y};
    }
    return true;
}

// A target that can't be found gives false, which lets EngageNearby go on to its next choice. The
// serial read here is what later tells whether the recorded target still exists.
bool CAIPlayer::AttackHuman(int i, int index, bool chasing)
{
    const NJ7Logic::CHumanCreature* target = NJ7Logic::FindHuman(index);
    return target && l_AttackTarget(i, 1, index, target->serial, target->player, chasing);
}

bool CAIPlayer::AttackVehicle(int i, int index, bool chasing)
{
    const NJ7Logic::CVehicleCreature* target = NJ7Logic::FindVehicle(index);
    return target && l_AttackTarget(i, 2, index, target->serial, target->player, chasing);
}

bool CAIPlayer::AttackAnimal(int i, int index, bool chasing)
{
    const NJ7Logic::CAnimalCreature* target = NJ7Logic::FindAnimal(index);
    // Nature's animals belong to nobody one could fall out with.
    return target && l_AttackTarget(i, 3, index, target->serial,
                                    target->player == NJ7Logic::kNaturePlayer ? -1 : target->player, chasing);
}

bool CAIPlayer::AttackHouse(int i, int index, bool chasing)
{
    const NJ7Logic::CHouse* target = NJ7Logic::GetHouseChecked(index);
    return target && l_AttackTarget(i, 4, index, uint32_t(target->serial), target->player, chasing);
}

// Tries one class of target after another and stops at the first attack that is ordered or already
// running; false means nothing suitable was in range. Houses and civilians take part only when
// asked for, and chasing is merely passed on to the attack order.
bool CAIPlayer::EngageNearby(int i, const CMapPos& centre, int range, bool houses, bool civilians, bool nearest,
                             bool chasing)
{
    const NJ7Logic::CHumanCreature* human = SoldierOf(m_image.soldiers[i]);
    if (!human)
        return false;
    const int self = m_image.player;
    const int n = nearest ? 1 : kSpreadHumans;
    const int tolerance = nearest ? 0 : kSpreadHumansTolerance;
    const int nHouses = nearest ? 1 : kSpreadHouses;
    const int houseTolerance = nearest ? 0 : kSpreadHousesTolerance;
    auto soldier = [&]
    {
        // The same picker serves soldiers, civilians and vehicles: the flag after the range
        // separates the first choice from the civilian step, and the next to last one separates
        // humans from vehicles.
        const int found = NJ7Creatures::PickNearbyEnemyHuman(self, centre, 0, range, true, n, tolerance, true, true);
        return found >= 0 && AttackHuman(i, found, chasing);
    };
    auto vehicle = [&](bool secondList)
    {
        const int found =
            NJ7Creatures::PickNearbyEnemyHuman(self, centre, 0, range, secondList, n, tolerance, false, true);
        return found >= 0 && AttackVehicle(i, found, chasing);
    };
    auto house = [&](int spread)
    {
        const int found = NJ7Creatures::PickNearbyEnemyHouse(self, centre, 0, range, false, nHouses, spread);
        return found >= 0 && AttackHouse(i, found, chasing);
    };
    // Enemy soldiers come before enemy vehicles for every soldier: no key of the weapon type file
    // marks a weapon as one that should go for vehicles first.
    if (soldier() || vehicle(true))
        return true;
    if (houses && house(houseTolerance))
        return true;
    if (!(human->behaviourFlags & kNoAnimalsFlag))
    {
        const int found = NJ7Creatures::PickNearbyHostileAnimal(self, centre, 0, range, true, false, n, tolerance);
        if (found >= 0 && AttackAnimal(i, found, chasing))
            return true;
    }
    // Civilians, and the vehicles of the second list, come only after soldiers, houses and animals
    // have yielded nothing.
    if (civilians)
    {
        const int found = NJ7Creatures::PickNearbyEnemyHuman(self, centre, 0, range, false, n, tolerance, true, true);
        if ((found >= 0 && AttackHuman(i, found, chasing)) || vehicle(false))
            return true;
    }
    // A last try for houses with the wider tolerance of 10 instead of 5. With nearest set the
    // tolerance stays 0.
    return houses && civilians && house(nearest ? 0 : kWideHousesTolerance);
}

// Works in two steps for each soldier: first the current state is checked and either left running
// or set back to 1, then a soldier that is ready gets a new order from its assignment. States 2
// and 14 are set by SendSoldierTo and l_AttackTarget.
void CAIPlayer::CommandSoldiers()
{
    for (int i = 0; i < m_image.soldierCount && i < kAISoldiers; ++i)
    {
        SAISoldierEntry& entry = m_image.soldiers[i];
        NJ7Logic::CHumanCreature* human = SoldierOf(entry);
        if (!human)
            continue; // leaves the roster at the next update
        const CMapPos self = *human->GetPositionPtr();
        const int kind = entry.assignment[0];
        if (kind == ATK_Free)
        {
            // Free soldiers skip the state handling: they look for the nearest enemy each turn and
            // may chase it. l_AttackTarget swallows the repeated order while the target stays the
            // same.
            EngageNearby(i, self, kEngageRange, true, false, true, true);
            continue;
        }
        const SAITaskGroup* op = l_OperationOf(entry);
        const bool gathering = op && op->state == 1;
        const CMapPos walkTarget = NodeOf(entry.walkTarget);
        if (entry.state == 2)
        {
            if (kind == ATK_Attack && gathering)
            {
                const CMapPos rally = NodeOf(op->rally);
                // A walk to somewhere other than the rally node is given up so that the second
                // step can send the soldier there; one already inside the gathering radius is
                // ready as well.
                if (NJ7Logic::GetMapDistance(walkTarget, rally) > kWalkTargetDrift ||
                    DistanceTo(*human, rally) <= op->gatherRadius)
                    entry.state = 1;
                else if (!IsBusy(*human))
                    SendSoldierTo(i, rally, op->gatherRadius);
            }
            else if (kind == ATK_Attack)
            {
                // When gathering ends, the recorded walk still leads to the rally node. If that is
                // more than 10 from the attack node, the soldier becomes ready and is sent on;
                // otherwise arriving ends the assignment through l_Release.
                if (NJ7Logic::GetMapDistance(walkTarget, NodeOf(entry.assignment[1])) > kWalkTargetDrift)
                    entry.state = 1;
                else if (DistanceTo(*human, walkTarget) > entry.walkTolerance)
                {
                    if (!IsBusy(*human))
                        SendSoldierTo(i, walkTarget, entry.walkTolerance);
                }
                else
                    l_Release(entry);
            }
            else if (DistanceTo(*human, walkTarget) <= entry.walkTolerance)
                l_Release(entry);
            else if (!IsBusy(*human))
                SendSoldierTo(i, walkTarget, entry.walkTolerance);
        }
        else if (entry.state == 16)
        {
            // Waits until the human carries the weapon and armour noted in the entry, or until its
            // activity may be interrupted.
            if ((human->weapon == entry.weapon && human->armour == entry.armour) || human->IsActivityInterruptible())
                entry.state = 1;
        }
        else if (entry.state == 14)
        {
            const CMapPos origin(m_image.chaseOrigins[i].x, m_image.chaseOrigins[i].y);
            // The fight goes on while the target exists and the soldier is at its post or, when
            // chasing, within 25 of where it started.
            if (IsRecordedTargetValid(entry.targetKind, entry.targetIndex, entry.targetSerial) &&
                (IsSoldierAtPost(i) || (entry.chasing && DistanceTo(*human, origin) <= kChaseRange)))
                continue;
            entry.state = 1;
        }

        const bool chasingValid =
            entry.chasing && IsRecordedTargetValid(entry.targetKind, entry.targetIndex, entry.targetSerial);
        // New orders need a soldier that is ready or no longer running an activity, and no chase
        // target that is still valid.
        if (!((entry.state == 1 || human->activityStatus != NJ7Creatures::TS_Running) && !chasingValid))
            continue;
        entry.state = 1;
        // The assignment is read afresh, not from the copy in kind, because l_Release may have
        // cleared it above. A soldier released this turn must not be sent back by its old
        // assignment.
        if (entry.assignment[0] == ATK_Defend)
        {
            const CMapPos post = NodeOf(entry.assignment[1]);
            const int r = entry.assignment[2];
            const int distance = DistanceTo(*human, post);
            // Outside the radius the soldier walks back without looking for enemies. Inside it, it
            // searches around itself, then around the post with civilians included, and returns
            // only if both fail. With a radius of 16, a soldier 12 away and without a target is
            // sent to within 8.
            if (distance > r || (!EngageNearby(i, self, kEngageRange, true, false, false, false) &&
                                 !EngageNearby(i, post, r, true, true, false, false) && distance > kFarFromPost))
                SendSoldierTo(i, post, r / 2);
        }
        else if (entry.assignment[0] == ATK_Attack && gathering)
        {
            const CMapPos rally = NodeOf(op->rally);
            // Soldiers still outside the gathering radius walk on without fighting; those inside
            // may engage and chase while they wait for the others.
            if (DistanceTo(*human, rally) > op->gatherRadius)
                SendSoldierTo(i, rally, op->gatherRadius);
            else
                EngageNearby(i, self, kEngageRange, true, false, false, true);
        }
        else if (entry.assignment[0] == ATK_Attack)
        {
            const CMapPos target = NodeOf(entry.assignment[1]);
            const int r = entry.assignment[2];
            const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(NJ7Logic::GetHouseIndexAt(target));
            NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
            // An enemy house on the target node takes precedence over everything else, at whatever
            // distance, and no walk or search follows.
            if (house && players && players->GetDiplomacy(m_image.player, house->player) == NJ7Logic::REL_Enemy)
            {
                AttackHouse(i, house->index, false);
                continue;
            }
            const int distance = DistanceTo(*human, target);
            // The searches widen step by step: around the soldier, there again with civilians,
            // then around the target. With a radius of 20, a soldier 25 away walks until within
            // 10; one 8 away with nothing to fight stays.
            if (distance > r || (!EngageNearby(i, self, kEngageRange, true, false, false, false) &&
                                 !EngageNearby(i, self, kEngageRange, true, true, false, false) &&
                                 !EngageNearby(i, target, r, true, true, false, false) && distance > r / 2))
                SendSoldierTo(i, target, r / 2);
        }
    }
}

// Writes the needs directly instead of posting commands, first for the player's soldiers and then
// for the drivers of its vehicles, who are not tested for being soldiers.
void CAIPlayer::RefreshSoldierNeeds()
{
    auto refresh = [](NJ7Logic::CHumanCreature& human)
    {
        // A need of 999 jumps to 10000, one of 1000 is left alone.
        for (int need : {NJ7Logic::NL_Food, NJ7Logic::NL_Stamina})
            if (human.needs[need] < kRefreshBelow)
                human.needs[need] = kRefreshTo;
    };
    NJ7Logic::CHumanIterator humans;
    for (int h = humans.StartPlayer(m_image.player); h >= 0; h = humans.Next())
        if (NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(h); human && human->IsSoldier())
            refresh(*human);
    NJ7Logic::CVehicleIterator vehicles;
    for (int v = vehicles.StartPlayer(m_image.player); v >= 0; v = vehicles.Next())
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(v);
        // The seat number indexes the seat array below, so it must be checked against both ends
        // first.
        if (!vehicle || !vehicle->hasDriver || vehicle->GetDriverSeat() < 0 ||
            vehicle->GetDriverSeat() >= NJ7Logic::kVehicleSeats)
            continue;
        const NJ7Logic::SVehicleSeat& seat = vehicle->seats[vehicle->GetDriverSeat()];
        if (NJ7Logic::CHumanCreature* driver = NJ7Logic::FindHuman(seat.human, uint32_t(seat.serial)))
            refresh(*driver);
    }
}

} // namespace NJ7AI
