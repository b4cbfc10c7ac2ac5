// What the parts of a human's behaviour call on each other: the state machine that drives the
// activities, the command slots, the everyday routines and needs, and the job steps. Each part
// defines its own functions in its own folder; the activity tables of the state machine
// dispatch to the routines declared here.
#pragma once

#include "logic/humans/HumanCreature.h"

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;
using NJ7Logic::SGameCommandRecord;

// ---- the state machine (creatures/behaviour)
// One behaviour step: the order watch, the blocked node and post, then the activity's routines
// until it runs.
void RunStateMachine(CHumanCreature& human);
// Ends the current activity, keeping what it was doing for later, and starts over idle.
void ResetToIdle(CHumanCreature& human);
// May switch the human to fulfilling an urgent need.
void CheckUrgentNeeds(CHumanCreature& human);
bool HasNoNeeds(const CHumanCreature& human);
// On the human being approached: false when it refuses another participant.
bool AcceptParticipant(CHumanCreature& human);
bool ReleaseParticipant(CHumanCreature& human);
void ReturnToJob(CHumanCreature& human);
void ResumePendingOrder(CHumanCreature& human);
// The order watch of a step: with a pending goods action and an order that is no longer valid
// the activity fails, with the reason that the order's kind gives.
void WatchOrder(CHumanCreature& human);
// The three state routines of a step: status NeedToStart, Done and Failed.
void StartActivity(CHumanCreature& human);
void FinishActivity(CHumanCreature& human);
void HandleFailedActivity(CHumanCreature& human);
// The failure reactions of the activities, with the messages they send.
void OnIdleFailed(CHumanCreature& human);
void OnMiscFailed(CHumanCreature& human);
void OnGotoFailed(CHumanCreature& human);
void OnGotoHomeFailed(CHumanCreature& human);
void OnMarryFailed(CHumanCreature& human);
void OnGetBoyFailed(CHumanCreature& human);
void OnGetGirlFailed(CHumanCreature& human);
void OnJobFailed(CHumanCreature& human);
void OnExploreFailed(CHumanCreature& human);
// More participants than this never engage one human at once.
constexpr int kMaxParticipants = 10;
constexpr int kComputerPlayerType = 2;

// ---- the command slots (creatures/commands)
// Posts command `code` (2..88) for the human of the player, index and serial.
bool PostCommand(CHumanCreature& human, int code, int player, int index, int serial, int first, int second);
// Re-queues a command to the human itself, with its own player, index and serial.
bool PostCommandToSelf(CHumanCreature& human, int code, int first, int second);
bool PostGameCommand(CHumanCreature& human, const SGameCommandRecord& command);
// True when a command was taken and started.
bool PickCommand(CHumanCreature& human);
// 0 keep (not now), 1 drop (done, refused or impossible), 2 started.
int ExecuteCommandSlot(CHumanCreature& human, int slot);
void ClearAllCommands(CHumanCreature& human);
bool HasPriorityCommand(const CHumanCreature& human);
int FindPriorityCommand(const CHumanCreature& human);
bool HasCommandQueued(const CHumanCreature& human, int code);
int GetCurrentCommandCode(const CHumanCreature& human);
bool IsBusyWithOrders(const CHumanCreature& human);
bool IsMarriagePending(const CHumanCreature& human);
bool IsChildWishPending(const CHumanCreature& human);

// ---- everyday routines (creatures/everyday)
void StartIdle(CHumanCreature& human);
void StartWaitForHuman(CHumanCreature& human);
void StartGotoHome(CHumanCreature& human);
void StartMarry(CHumanCreature& human);
void FinishMarry(CHumanCreature& human);
void StartGetChild(CHumanCreature& human, int activity, int commandCode);
void StartGoodie(CHumanCreature& human);
void FinishGoodie(CHumanCreature& human);
void FinishGoto(CHumanCreature& human);
void FinishGotoAndWait(CHumanCreature& human);
void StartEnterVehicle(CHumanCreature& human);
void FinishEnterVehicle(CHumanCreature& human);
void StartOpenChest(CHumanCreature& human);
void FinishOpenChest(CHumanCreature& human);
void StartBuildGuide(CHumanCreature& human);
void StartExploreArea(CHumanCreature& human);
void FinishExploreArea(CHumanCreature& human);
void StartEquip(CHumanCreature& human);
void FinishEquipOrDrop(CHumanCreature& human);
void StepAside(CHumanCreature& human, int minSteps);
void StartCheering(CHumanCreature& human, int facing);
bool ReceiveKiss(CHumanCreature& human, CHumanCreature& kisser);
bool ListenTo(CHumanCreature& human, CHumanCreature& speaker);
void ChooseCommonHome(CHumanCreature& human);
void SetDownCarriedGoodAndResume(CHumanCreature& human);
void DisposeCarriedGood(CHumanCreature& human);
bool InteractWithHouseStock(CHumanCreature& human);
// The equipment steps that equip and drop use.
void DropGood(CHumanCreature& human, int good);
void EndFailedEquip(CHumanCreature& human);
void EquipCarriedGood(CHumanCreature& human);
void ClearPendingGood(CHumanCreature& human);

// ---- needs (creatures/needs)
void DecideNeed(CHumanCreature& human);
void FulfillFoodNeed(CHumanCreature& human);
void FulfillStaminaNeed(CHumanCreature& human);
void FulfillSocialNeed(CHumanCreature& human);
void FulfillReligionNeed(CHumanCreature& human);
void FinishNeed(CHumanCreature& human);
void GiveUpNeed(CHumanCreature& human);
bool IsCarryingFood(const CHumanCreature& human);
bool IsCarryingNonFood(const CHumanCreature& human);

// ---- job steps (creatures/jobs)
void StartJobStep(CHumanCreature& human);
void FinishJobStep(CHumanCreature& human);

} // namespace NJ7Creatures
