/*
 * Decides which messages about a human may go out and passes those on to one sink, Send. As the
 * sink accepts everything, the result of a Post function tells only whether its own conditions let
 * the message through. The human is read and never changed. PostHumanStruckEvent goes another way:
 * it fills an event record and broadcasts it.
 */
#include "creatures/humans/HumanMessages.h"

#include "base/core/Bytes.h"
#include "logic/core/EffectEvents.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/players/PlayerData.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kComputerPlayer = 2;

// The message sink: a message names its kind, the player, the human and one argument. Nothing
// in this program shows messages to a player.
bool Send(const CHumanCreature& human, int kind, int argument)
{
    (void)human, (void)kind, (void)argument;
    return true;
}

SPlayerData* PlayerOf(const CHumanCreature& human)
{
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    return players ? players->GetPlayer(human.player) : nullptr;
}
} // namespace

// True while an unexpired order with a code from 79 to 87 is in the memory; it holds back the
// messages of kinds 4 and 44.
bool HoldsEquipOrder(const CHumanCreature& human)
{
    // The memory: a start word, the active word, then 10 slots of {code, argument 1, argument 2,
    // tick, duration}.
    const uint8_t* memory = human.autoOrders;
    // An active word of 0 switches off the whole memory, whatever its slots still contain.
    if (Grundbau::GB_GetI32(memory + 4) == 0)
        return false;
    const int64_t now = g_GameState.identity.clock.tick;
    for (int slot = 0; slot < 10; ++slot)
    {
        // Slots start after the two 4-byte words and take five words each, so slot 2 begins at
        // byte 8 + 40 = 48 and its tick lies at byte 60.
        const uint8_t* entry = memory + 8 + 20 * slot;
        const int32_t code = Grundbau::GB_GetI32(entry);
        // Tick and duration are added in 64 bits so that the end cannot overflow. An order from
        // tick 1000 with duration 500 still counts at 1499 and has ended at 1500.
        if (code >= 79 && code <= 87 &&
            now < int64_t(Grundbau::GB_GetI32(entry + 12)) + Grundbau::GB_GetI32(entry + 16))
            return true;
    }
    return false;
}

bool PostMessage(const CHumanCreature& human, int kind)
{
    // Kind 2 is held back while a job that needs a finished work house has one still being built.
    if (kind == 2 && human.HasWorkHouse() && human.JobMustHaveFinishedWorkHouse() &&
        !IsHouseFinished(human.workHouse.index))
        return false;
    // Kind 11 goes out only for adult men outside vehicles whose owner is not of the computer
    // player type.
    if (kind == 11 &&
        (human.GetOwnerPlayerType() == kComputerPlayer || human.IsWoman() || !human.IsAdult() || human.inVehicle))
        return false;
    return Send(human, kind, 0);
}

bool PostMissingGoodMessage(const CHumanCreature& human, int good)
{
    return good != 64 && !HoldsEquipOrder(human) && Send(human, 4, good);
}

bool PostMessageKind5(const CHumanCreature& human, int good) { return Send(human, 5, good); }

bool PostMessageKind6(const CHumanCreature& human, int good)
{
    SPlayerData* player = PlayerOf(human);
    // Tribe and good are checked before they are used to ask the player's tables. The good must
    // then be both allowed and enabled for the human's tribe.
    if (!player || !CHumanCreature::IsGoodInRange(good) || human.tribe < 0 || human.tribe >= kPlayerTribes)
        return false;
    return player->AllowedGood(human.tribe, good) && player->EnabledGood(human.tribe, good) && Send(human, 6, good);
}

bool PostCurrentGoodMessage(const CHumanCreature& human)
{
    const int good = human.currentGood;
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    const bool food = good == 16 || good == 17 || good == 19 || good == 20 || good == 21 || good == 23;
    // These goods are left out only in game kind 2; without player data the message goes out for
    // any good.
    if (players && players->GetBlock().gameKind == 2 && food)
        return false;
    return Send(human, 13, good);
}

bool PostMessageKind44(const CHumanCreature& human)
{
    return !HoldsEquipOrder(human) && Send(human, 44, human.goodInUse);
}

bool PostMessageKind45(const CHumanCreature& human) { return Send(human, 45, human.goodInUse); }
bool PostMessageKind23(const CHumanCreature& human, int value) { return Send(human, 23, value); }
// Houses and vehicles share kind 41 for joining and kind 42 for leaving, with argument 0, so the
// message alone does not tell which of the two refused.
bool PostCannotJoinHouse(const CHumanCreature& human) { return Send(human, 41, 0); }
bool PostCannotBoardVehicle(const CHumanCreature& human) { return Send(human, 41, 0); }
bool PostCannotLeaveHouse(const CHumanCreature& human) { return Send(human, 42, 0); }
bool PostCannotLeaveVehicle(const CHumanCreature& human) { return Send(human, 42, 0); }
bool PostMessageKind26(const CHumanCreature& human, int value) { return value != 0 && Send(human, 26, value); }

void PostHumanStruckEvent(const CHumanCreature& human, const NJ7Logic::CMapPos& from, int player)
{
    // A human without a position has no node to report, so no event is sent.
    const NJ7Logic::CMapPos* at = human.GetPositionPtr();
    if (!at)
        return;
    NJ7Logic::SHumanEventRecord record;
    record.human = human.index;
    record.serial = human.serial;
    record.node = *at;
    record.secondNode = from;
    record.value = player;
    NJ7Logic::BroadcastHumanEvent(record);
}

} // namespace NJ7Creatures
