// What the command handler files share: the handlers of one command each (the slot's record in,
// a TCommandResult out) and the leave handlers that other handlers run first.
#pragma once

#include "creatures/commands/HumanCommands.h"

namespace NJ7Creatures
{

using NJ7Logic::SGameCommandRecord;

// The handler of the slot's code; codes outside 4..87 are dropped.
int RunCommandHandler(CHumanCreature& human, const SGameCommandRecord& slot);

// The memberships (house index and serial in the first two arguments where a house is named).
int ExecMoveIntoHome(CHumanCreature& human, int house, int serial);
int ExecLeaveHome(CHumanCreature& human);
int ExecTakeWork(CHumanCreature& human, int house, int serial);
int ExecLeaveWork(CHumanCreature& human);
int ExecTakeBuildSite(CHumanCreature& human, int house, int serial);
int ExecLeaveBuildSite(CHumanCreature& human);
int ExecEnrolSchool(CHumanCreature& human, int house, int serial);
int ExecLeaveSchool(CHumanCreature& human);
// Command 39.
int ExecLeaveVehicle(CHumanCreature& human);

// A builder gives back the road and wall plan nodes it had taken at its post.
void ReleasePlanReservationsAtPost(CHumanCreature& human);
// The post becomes the cell and the station marker follows.
void TakePost(CHumanCreature& human, const NJ7Logic::CMapPos& cell);

} // namespace NJ7Creatures
