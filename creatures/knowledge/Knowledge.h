// What a human may do and knows, and how that grows with its job: a job enables other jobs,
// goods, house types and equipment for the human and, the first time, for its player's tribe,
// as far as the player's allow tables let it. This holds the job change itself (memberships,
// trade route, the weapon of job 15, the sector lists), the learning after a job change and
// after each finished job step, the per-job permissions, moving a human to another player, the
// posts at the work house and home, and the experience lookups by job and good.
#pragma once

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

// Event 31 for a changed job, the work house membership of the new role, the ox-cart driver's
// trade route, weapon 19 for job 15 (1 when leaving it), a fighter taken off its node and put
// back so that it changes sector lists, then the learning and the good choices. Jobs outside
// 0..55 are refused.
void SetJob(NJ7Logic::CHumanCreature& human, int job);
// The full re-evaluation after a job change: production flag, permissions, goods, house types,
// current good, equipment, sight radius; news go out as a message of kind 18 and event 24.
void LearnFromJob(NJ7Logic::CHumanCreature& human);
// After each finished job step: only what is not permitted or known yet; a newly known good gets
// its choice value. A message of kind 18 for news, no event.
void LearnFromJobIncrement(NJ7Logic::CHumanCreature& human);
// The permissions that follow the player's allow tables and the human's experience.
void UpdateJobPermissions(NJ7Logic::CHumanCreature& human);
// The same (males only without behaviour flag 0x40), newly permitted jobs reported, then both
// learnings.
void UpdateJobPermissionsWithMessage(NJ7Logic::CHumanCreature& human);
// Nothing for a player outside 0..19 or not present. The human leaves its sector list and comes
// back into the new player's, its permissions and knowledge start again for the new player, and
// with the flag its links to houses, plans, trade route, vehicle and partners are released.
void ChangePlayer(NJ7Logic::CHumanCreature& human, int player, bool releaseLinks);
// The post becomes the door of the work house (of the home: adults only); the work on the
// current good starts anew and the station marker follows.
void SetPostToWorkHouse(NJ7Logic::CHumanCreature& human);
void SetPostToHome(NJ7Logic::CHumanCreature& human);

// Empties every command slot that the human's job no longer takes.
void DropInapplicableCommands(NJ7Logic::CHumanCreature& human);
bool IsCommandInapplicable(const NJ7Logic::CHumanCreature& human, int code);

// The job a queued job change (command 21) carries, the job being set while a job change
// re-joins the work house, else the human's job; 0 for an index that names no human.
int GetPendingJob(int human);
// The other is the human's father, mother, child or spouse.
bool AreRelatives(int human, int other);

// Both 0 unless the job is 7..30: its experience types (up to 10) give the general type (an entry
// without a good) and the good's type (an entry naming the good first or second); later entries
// win.
void GetExperienceTypesForJobGood(int job, int good, int& generalType, int& goodType);
// Job 15's good 56 counts as 21, good 22 as 16; any other good as itself.
int MapGoodForExperience(int job, int good);

} // namespace NJ7Creatures
