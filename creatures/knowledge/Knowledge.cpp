/*
 * Works out what a human's job teaches and keeps the human's record in step with a change of job
 * or player. A CLearning object is made per call: it reads the tribe's job lists and the player's
 * allow tables, marks what is learned in the human's record and the player's tables, and gathers
 * the news into one message. Learning reads human.job and human.player, so both must be stored
 * before it starts. The remaining functions set the human's post and answer questions about
 * pending jobs, commands, relatives and experience types.
 */
#include "creatures/knowledge/Knowledge.h"

#include "creatures/knowledge/GameMessage.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TradeManager.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstring>

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;

namespace
{
constexpr int kFirstHouseType = 1;
constexpr int kLastHouseType = 54;
constexpr int kNeverUnlockedMainType = 7;
constexpr int kEquipmentGoods = NJ7Logic::kJobCount; // known equipment covers goods 0..55
constexpr int kNotWorkableChoice = 14;
constexpr int kJobTrader = 25;
constexpr int kJobHunter = 15;
constexpr int kJobFeatherGatherer = 16;
constexpr int kHunterWeapon = 19;
constexpr int kPlainWeapon = 1;
constexpr int kJobChangeCommand = 21;
constexpr int kPlayerMessageEvent = NJ7Logic::LE_PlayerMessage;
constexpr int kLearnedNews = 8;
constexpr uint32_t kNotDraftable = 0x40;

// The job being set while SetJob re-joins the work house, so that the house's admission asks
// for the new job; -1 outside.
struct SJobInChange
{
    int human = -1;
    int job = 0;
};
// One slot for the whole program: RejoinWorkHouse fills it around its AddMember call, and
// GetPendingJob prefers it to the job stored in the record.
SJobInChange g_jobInChange;

// Job 27 and the heroes get 20, the jobs from baby girl to boy 5 and the other jobs 10.
int SightRadiusOfJob(int job)
{
    if (job == 27 || (job >= NJ7Logic::JOB_FirstHero && job <= NJ7Logic::JOB_LastHero))
        return 20;
    return job >= NJ7Logic::JOB_BabyGirl && job <= NJ7Logic::JOB_Boy ? 5 : 10;
}

// Keeps a list's count within kTribeListLimit: -3 becomes 0, which skips the loop, and a count
// above the limit is cut down to it.
int ListCount(int count) { return std::clamp(count, 0, NJ7Logic::kTribeListLimit); }

int HouseMainType(int type)
{
    // Answers 0 when the table is missing or the type is out of range. As 0 differs from
    // kNeverUnlockedMainType, IsUnlockable does not refuse a type on that account.
    if (!NJ7Logic::g_pHouseTypes || type < 0 || type >= NJ7Logic::kHouseTypeCount)
        return 0;
    return NJ7Logic::g_pHouseTypes[type].mainType;
}

// What the learning of one human reads and collects: its tribe's data, its player's allow and
// knowledge tables for that tribe, and the message of what is new.
class CLearning
{
public:
    explicit CLearning(CHumanCreature& human)
        : m_human(human), m_message(NJ7Creatures::GMK_Learned, human.player, human.index)
    {
        // A tribe or player a file got wrong allows and teaches nothing.
        if (human.tribe < 0 || human.tribe >= NJ7Logic::kTribeTypeCount || human.tribe >= NJ7Logic::kPlayerTribes)
            return;
        // Without a player m_player stays null while m_tribe may still be set. The Allows methods
        // then answer false, and the code that writes through m_player is reached only after one
        // of them has said yes.
        NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
        m_player = players ? players->GetPlayer(human.player) : nullptr;
        if (NJ7Logic::g_pTribeTypes)
            m_tribe = &NJ7Logic::g_pTribeTypes[human.tribe];
        m_computer = m_player && m_player->type == NJ7Logic::PT_Computer;
    }

    bool IsUsable() const { return m_tribe != nullptr; }
    CGameMessage& Message() { return m_message; }

    const NJ7Logic::STribeJobBlock* JobBlock(int job) const
    {
        return m_tribe && CHumanCreature::IsJobInRange(job) ? &m_tribe->jobs[job] : nullptr;
    }

    // The player's tables for the human's tribe; everything is refused without a player.
    const uint8_t* AllowedJobs() const { return m_player ? &m_player->AllowedJob(m_human.tribe, 0) : nullptr; }
    bool AllowsJob(int job) const
    {
        return m_player && CHumanCreature::IsJobInRange(job) && m_player->AllowedJob(m_human.tribe, job);
    }
    bool AllowsGood(int good) const
    {
        return m_player && CHumanCreature::IsGoodInRange(good) && m_player->AllowedGood(m_human.tribe, good);
    }
    bool AllowsHouse(int type) const
    {
        return m_player && type >= 0 && type < NJ7Logic::kPlayerHouses && m_player->AllowedHouse(m_human.tribe, type);
    }
    bool AllowsEquipment(int good) const
    {
        // A null entry counts as refused, just like an entry of 0.
        const uint8_t* entry =
            m_player && good >= 0 && good < kEquipmentGoods ? m_player->AllowedEquipment(m_human.tribe, good) : nullptr;
        return entry && *entry;
    }
    // These three lookups test for a player but not the range of the index, so the callers check
    // it first.
    bool TribeKnowsJob(int job) const { return m_player && m_player->EnabledJob(m_human.tribe, job); }
    bool TribeKnowsGood(int good) const { return m_player && m_player->EnabledGood(m_human.tribe, good); }
    bool TribeUnlockedHouse(int type) const { return m_player && m_player->EnabledHouse(m_human.tribe, type); }

    // Every job and good the house type needs is known by the player's tribe.
    bool TribeKnowsNeedsOfHouse(int type) const
    {
        // m_tribe must be set and the type in range: LearnEnabledThings holds a job block by then,
        // and IsUnlockable has checked the type. A list entry out of range counts as a need not
        // met, an empty list as met.
        const NJ7Logic::STribeBuildBlock& needs = m_tribe->houses[type];
        for (int i = 0; i < ListCount(needs.neededJobCount); ++i)
            if (!CHumanCreature::IsJobInRange(needs.neededJobs[i]) || !TribeKnowsJob(needs.neededJobs[i]))
                return false;
        for (int i = 0; i < ListCount(needs.neededGoodCount); ++i)
            if (!CHumanCreature::IsGoodInRange(needs.neededGoods[i]) || !TribeKnowsGood(needs.neededGoods[i]))
                return false;
        return true;
    }

    bool IsUnlockable(int type) const
    {
        // AllowsHouse stands before TribeUnlockedHouse because it bounds the index for it. A type
        // the tribe has already unlocked is refused, which keeps it out of the news.
        return type >= kFirstHouseType && type <= kLastHouseType && AllowsHouse(type) && !TribeUnlockedHouse(type) &&
               HouseMainType(type) != kNeverUnlockedMainType;
    }

    void UnlockHouse(int type)
    {
        NJ7Logic::CPlayerDataManager::AllowHouseForTribe(*m_player, m_human.tribe, type);
        m_message.AddHouseType(type);
    }

    // A good that the teaching job enables: the human learns it (job 15 teaches it only good
    // 56, job 16 only goods 57 and 58) and so does the player's tribe.
    void LearnGood(int good, int teachingJob, bool incremental)
    {
        // Good 0 means no good. Passing the allow check also proves that there is a player, so
        // m_player can be written further down.
        if (good <= 0 || !CHumanCreature::IsGoodInRange(good) || !AllowsGood(good))
            return;
        // Meeting the need or being trained is enough; the humans of a computer player are excused
        // from both.
        if (!(m_human.MeetsNeedForGood(good) || m_human.IsTrainedForGood(good) || m_computer))
            return;
        // With job 15 and good 20 the human learns nothing, yet the tribe still gets the good
        // below if it lacks it. With job 15 and good 56 both can learn it.
        const bool taughtToHuman = !(teachingJob == kJobHunter && good != 56) &&
                                   !(teachingJob == kJobFeatherGatherer && good != 57 && good != 58);
        if (taughtToHuman && !m_human.KnowsGood(good))
        {
            m_human.knownGoods.flags[good] = 1;
            // SetJob calls InitGoodChoices after a full learning, while the incremental pass sets
            // the choice of the new good alone: 0 if the human can work on it, 14 if not.
            if (incremental)
                m_human.SetGoodChoice(good, m_human.CanWorkOnGood(good) ? 0 : kNotWorkableChoice);
        }
        if (!TribeKnowsGood(good))
        {
            m_player->EnabledGood(m_human.tribe, good) = 1;
            m_message.AddGood(good);
        }
    }

    // Steps shared by the full and the incremental learning: enabled jobs, the goods of the own
    // job and its house types.
    void LearnEnabledThings(bool incremental)
    {
        const NJ7Logic::STribeJobBlock* block = JobBlock(m_human.job);
        if (!block)
            return;
        for (int i = 0; i < ListCount(block->enabledJobCount); ++i)
        {
            const int job = block->enabledJobs[i];
            if (!CHumanCreature::IsJobInRange(job))
                continue;
            // The incremental pass skips a job that both human and tribe have; the full pass goes
            // on and sets the permission again if the conditions hold.
            if (incremental && m_human.jobPermissions[job] && TribeKnowsJob(job))
                continue;
            if (!(m_human.MeetsNeedForJob(job) || m_human.IsTrainedForJob(job) || m_computer) || !AllowsJob(job))
                continue;
            m_human.jobPermissions[job] = 1;
            // A job the tribe already knows ends here, so the search for further goods and houses
            // runs just for jobs that are new to the tribe.
            if (TribeKnowsJob(job))
                continue;
            // Marked before the house loop, because TribeKnowsNeedsOfHouse must already count this
            // job. The goods are learned ahead of the houses for the same reason.
            m_player->EnabledJob(m_human.tribe, job) = 1;
            m_message.AddJob(job);
            const NJ7Logic::STribeJobBlock& taught = m_tribe->jobs[job];
            for (int g = 0; g < ListCount(taught.enabledGoodCount); ++g)
                if (!m_human.KnowsGood(taught.enabledGoods[g]))
                    LearnGood(taught.enabledGoods[g], job, incremental);
            // A new job or good can complete the needs of house types that are not in this job's
            // own list, so types 1 to 54 are all tried.
            for (int type = kFirstHouseType; type <= kLastHouseType; ++type)
                if (IsUnlockable(type) && TribeKnowsNeedsOfHouse(type))
                    UnlockHouse(type);
        }
        for (int i = 0; i < ListCount(block->enabledGoodCount); ++i)
        {
            const int good = block->enabledGoods[i];
            // The range test comes first as it guards both lookups. A good the human knows but the
            // tribe does not is passed on too, which lets the tribe catch up.
            if (CHumanCreature::IsGoodInRange(good) && (!m_human.KnowsGood(good) || !TribeKnowsGood(good)))
                LearnGood(good, m_human.job, incremental);
        }
        for (int i = 0; i < ListCount(block->enabledHouseCount); ++i)
        {
            const int type = block->enabledHouses[i];
            // Two conditions apply to a player that is not the computer: this human meets the need
            // for the house, and the tribe knows the jobs and goods it takes. A computer player is
            // excused from both but still needs the allowance tested in IsUnlockable.
            if (!IsUnlockable(type) || !(m_human.MeetsNeedForHouse(type) || m_computer))
                continue;
            if (m_computer || TribeKnowsNeedsOfHouse(type))
                UnlockHouse(type);
        }
    }

    // The equipment goods of the job's list the human may learn now; true for each one new.
    void LearnEnabledEquipment()
    {
        const NJ7Logic::STribeJobBlock* block = JobBlock(m_human.job);
        if (!block || !m_human.mayUseEquipment)
            return;
        for (int i = 0; i < ListCount(block->enabledEquipmentCount); ++i)
        {
            const int good = block->enabledEquipment[i];
            if (good < 0 || good >= kEquipmentGoods || m_human.knownEquipment[good])
                continue;
            if ((m_human.MeetsNeedForEquipment(good) || m_computer) && AllowsEquipment(good))
                m_human.knownEquipment[good] = 1; // the notification of new equipment shows nothing here
        }
    }

    // Sends the message when it holds news; true when it did.
    bool SendNews()
    {
        // Equipment leaves no entry in the message, so learning equipment alone sends nothing.
        if (!m_message.HasNews())
            return false;
        SendGameMessage(m_message);
        return true;
    }

    bool IsComputer() const { return m_computer; }

private:
    CHumanCreature& m_human;
    const NJ7Logic::STribeTypeData* m_tribe = nullptr;
    NJ7Logic::SPlayerData* m_player = nullptr;
    bool m_computer = false;
    CGameMessage m_message;
};

bool ListHolds(const int32_t* entries, int count, int value)
{
    const int32_t* end = entries + ListCount(count);
    return std::find(entries, end, value) != end;
}

// The current good the job still enables, else none; without one (or where the user may not
// choose it) the job's default good, else the first of its goods the human can work on.
void ChooseCurrentGood(CHumanCreature& human, const NJ7Logic::STribeJobBlock* block)
{
    const int before = human.currentGood;
    // A current good outside the job's list is dropped together with its cursor and progress. A
    // job without a block drops whatever good was set.
    if (human.currentGood != 0 &&
        (!block || !ListHolds(block->enabledGoods, block->enabledGoodCount, human.currentGood)))
    {
        human.currentGood = 0;
        human.goodChoiceCursor = 0;
        human.workProgress = 0;
    }
    // Where the user may not change production, the good is chosen anew even if the current one is
    // still enabled. If the human can work on none of the candidates, chosen stays 0 and the
    // current good is left as it is.
    if (block && (human.currentGood == 0 || !human.MayUserChangeProduction()))
    {
        int chosen = 0;
        if (block->defaultGood > 0 && CHumanCreature::IsGoodInRange(block->defaultGood) &&
            human.CanWorkOnGood(block->defaultGood))
            chosen = block->defaultGood;
        for (int i = 0; i < ListCount(block->enabledGoodCount) && chosen == 0; ++i)
        {
            const int good = block->enabledGoods[i];
            if (good > 0 && CHumanCreature::IsGoodInRange(good) && human.CanWorkOnGood(good))
                chosen = good;
        }
        if (chosen != 0)
            human.currentGood = chosen;
    }
    // Progress made on one good must not count for another.
    if (human.currentGood != before)
        human.workProgress = 0;
}

void LearnEquipment(CHumanCreature& human, CLearning& learning)
{
    // Equipment knowledge is rebuilt from nothing in a full learning, so what an earlier job
    // taught is gone unless it is granted again below.
    std::memset(human.knownEquipment, 0, sizeof(human.knownEquipment));
    // Set before LearnEnabledEquipment, which does nothing without it. Women, children and heroes
    // stop here with an empty table.
    human.mayUseEquipment = human.IsAdultMale() && !human.IsHero() ? 1 : 0;
    if (!human.mayUseEquipment)
        return;
    learning.LearnEnabledEquipment();
    // Good 30 goes to whoever gets this far, and 31 and 32 to workers, without asking the allow
    // table; goods 43 to 55 do depend on it.
    human.knownEquipment[30] = 1;
    if (human.IsWorkerJob())
        human.knownEquipment[31] = human.knownEquipment[32] = 1;
    for (int good = 43; good <= 55; ++good)
        if (learning.AllowsEquipment(good))
            human.knownEquipment[good] = 1;
    // Soldiers may also take the soldier jobs their player allows. Permissions are added here and
    // none is withdrawn.
    if (!human.IsSoldier())
        return;
    for (int job = NJ7Logic::JOB_FirstSoldier; job <= NJ7Logic::JOB_LastSoldier; ++job)
        if (learning.AllowsJob(job))
            human.jobPermissions[job] = 1;
    for (int good = 33; good <= 42; ++good)
        if (learning.AllowsEquipment(good))
            human.knownEquipment[good] = 1;
}

// Permissions from the allow tables; with a message, every job newly permitted is added to it.
void ApplyJobPermissions(CHumanCreature& human, CLearning& learning, bool withMessage)
{
    auto permit = [&](int job, bool on)
    {
        // A job is news when its permission goes from 0 to 1, so this test has to come before the
        // flag is overwritten.
        if (on && !human.jobPermissions[job] && withMessage)
            learning.Message().AddJob(job);
        human.jobPermissions[job] = on ? 1 : 0;
    };
    if (human.IsMale())
    {
        constexpr int kFirstDraftJob = 6;
        // The flag keeps a man out of this pass just when a message is wanted; the silent update
        // goes over the jobs regardless.
        if (!withMessage || !(human.behaviourFlags & kNotDraftable))
        {
            // The need rules of all 36 jobs in one pass over the tribe's table, and the player's
            // allow table of the tribe read as a row.
            const uint64_t needMet = human.GetJobsWithNeedMet(kFirstDraftJob, NJ7Logic::JOB_LastSoldier);
            const uint8_t* allowed = learning.AllowedJobs();
            for (int job = kFirstDraftJob; job <= NJ7Logic::JOB_LastSoldier; ++job)
            {
                // There are three outcomes: a job not allowed is withdrawn, an allowed one with
                // its need met is granted, and an allowed one without it keeps its present state.
                // Bit 0 of needMet is job 6, so job 10 is read from bit 4. Without a player the
                // row is null and all these jobs are withdrawn.
                if (!allowed || !allowed[job])
                    permit(job, false);
                else if (needMet >> (job - kFirstDraftJob) & 1)
                    permit(job, true);
            }
        }
    }
    else
        permit(NJ7Logic::JOB_Woman, learning.AllowsJob(NJ7Logic::JOB_Woman));
    // Soldiers and heroes know the equipment of their trade as far as the player allows the goods.
    auto knowGoods = [&](int first, int last)
    {
        for (int good = first; good <= last; ++good)
            if (learning.AllowsGood(good))
                human.knownEquipment[good] = 1; // a new one is announced by a notification that shows nothing here
    };
    // A soldier gets the allowed soldier jobs here whether or not the need rules above granted
    // them.
    if (human.IsSoldier())
    {
        for (int job = NJ7Logic::JOB_FirstSoldier; job <= NJ7Logic::JOB_LastSoldier; ++job)
            if (learning.AllowsJob(job))
                permit(job, true);
        knowGoods(37, 42);
        knowGoods(33, 36);
    }
    else if (human.IsHero())
    {
        for (int job = NJ7Logic::JOB_FirstHero; job <= NJ7Logic::JOB_LastHero; ++job)
            if (learning.AllowsJob(job))
                permit(job, true);
        knowGoods(33, 36);
    }
}

// The work house membership follows the job: a pupil leaves its school, anybody else changes
// from the old role to the new one, and is bound to the house again when it takes the new one.
void RejoinWorkHouse(CHumanCreature& human, int oldJob, int newJob)
{
    // If no house is found under this index and serial, membership and link stay untouched.
    NJ7Logic::CHouse* house = NJ7Logic::FindHouse(human.workHouse.index, human.workHouse.serial);
    if (!house)
        return;
    if (human.IsEnrolledAtSchool())
    {
        // A pupil ends up without a work house, since the new job does not make it a worker of the
        // school.
        house->RemoveMember(human.index, NJ7Logic::HR_Pupil);
        human.workHouse = {-1, 0};
        return;
    }
    house->RemoveMember(human.index, oldJob == NJ7Logic::JOB_Builder ? NJ7Logic::HR_Builder : NJ7Logic::HR_Worker);
    // Filled for the AddMember call alone, because human.job still holds the old job while the
    // house must judge the new one. It is cleared right after, or GetPendingJob would go on
    // answering with this job.
    g_jobInChange = {human.index, newJob};
    const bool joined =
        house->AddMember(human.index, newJob == NJ7Logic::JOB_Builder ? NJ7Logic::HR_Builder : NJ7Logic::HR_Worker);
    g_jobInChange = {};
    // The old role has already been given up, so a refusal leaves the human without any role in
    // this house and the link has to go too.
    if (!joined)
    {
        human.workHouse = {-1, 0};
        return;
    }
    human.workHouse = {house->index, uint32_t(house->serial)};
    human.targetCell = house->door;
    NJ7Logic::GetCreatureBehaviour().UpdateTargetMarker(human);
}

// An ox-cart trader (job 25) owns a trade route; leaving the trade frees it.
void FollowTradeRoute(CHumanCreature& human, int newJob)
{
    // The driver test still sees the old job, so humans who enter the trade, leave it or stay in
    // it all pass.
    if (!human.IsOxcartDriver() && newJob != kJobTrader)
        return;
    NJ7Logic::CTradeManager* trade = NJ7Logic::CTradeManager::GetInstance();
    // A stored route counts only if the trade manager confirms it. A stale index is therefore
    // never freed, just reset or replaced, and a trader who stays a trader keeps its valid route.
    const bool routeValid = trade && human.tradeRoute != -1 && trade->GetRouteChecked(human.tradeRoute);
    if (newJob != kJobTrader)
    {
        if (routeValid)
            trade->FreeRoute(human.tradeRoute);
        human.tradeRoute = -1;
    }
    else if (!routeValid)
        human.tradeRoute = trade ? trade->CreateRoute() : -1;
}
} // namespace

void SetJob(CHumanCreature& human, int job)
{
    if (!CHumanCreature::IsJobInRange(job))
        return;
    const int old = human.job;
    human.workProgress = 0;
    // Announced while human.job still holds the old job. Setting the same job again is not
    // announced, but the steps below run all the same.
    if (old != job)
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanJobChanged, true, human.index, old, job);
    // This and the trade route step must come before human.job changes: they need the old job to
    // know which role to leave and whether a route is to be given up.
    if (human.HasWorkHouse())
        RejoinWorkHouse(human, old, job);
    FollowTradeRoute(human, job);
    // Becoming a hunter gives weapon 19 and ceasing to be one gives weapon 1; a change between two
    // other jobs leaves the weapon alone.
    if (job == kJobHunter)
        human.weapon = kHunterWeapon;
    else if (old == kJobHunter)
        human.weapon = kPlainWeapon;
    // Fighters keep a sector list of their own: off the node with the old job, back on with the new.
    NJ7Logic::CMapMoveable* entry = human.GetMoveable();
    const bool relink =
        entry && entry->IsPlaced() && (CHumanCreature::IsFighterJob(old) || CHumanCreature::IsFighterJob(job));
    if (relink)
    {
        // The position is copied first, because the entry leaves its node before it is put back on
        // the same one.
        const NJ7Logic::CMapPos node = entry->position;
        entry->RemoveFromNode();
        human.job = job;
        entry->PlaceOnNode(node);
    }
    else
        human.job = job;
    // Needs the new job in human.job. The good choices are set up last, once the known goods are
    // complete.
    LearnFromJob(human);
    human.InitGoodChoices();
}

void LearnFromJob(CHumanCreature& human)
{
    CLearning learning(human);
    const NJ7Logic::SJobTypeData* type =
        NJ7Logic::g_pJobTypes && CHumanCreature::IsJobInRange(human.job) ? &NJ7Logic::g_pJobTypes[human.job] : nullptr;
    human.knownGoods.lead = type && type->userCanChangeProduction ? 1 : 0;
    if (learning.IsUsable())
        learning.LearnEnabledThings(false);
    // Runs even without usable tribe data: the block is then null and the current good is dropped.
    ChooseCurrentGood(human, learning.JobBlock(human.job));
    LearnEquipment(human, learning);
    human.sightRadius = SightRadiusOfJob(human.job);
    DropInapplicableCommands(human);
    // The event goes out only when a message did; LearnFromJobIncrement sends its message without
    // such an event.
    if (learning.SendNews())
        NJ7Logic::BroadcastLogicEvent(kPlayerMessageEvent, true, human.player, kLearnedNews, 0);
}

void LearnFromJobIncrement(CHumanCreature& human)
{
    CLearning learning(human);
    if (!learning.IsUsable())
        return;
    // This pass adds to what is known and clears nothing; current good, sight radius and commands
    // stay as they are.
    learning.LearnEnabledThings(true);
    learning.LearnEnabledEquipment();
    learning.SendNews();
}

void UpdateJobPermissions(CHumanCreature& human)
{
    CLearning learning(human);
    ApplyJobPermissions(human, learning, false);
}

void UpdateJobPermissionsWithMessage(CHumanCreature& human)
{
    CLearning learning(human);
    ApplyJobPermissions(human, learning, true);
    // The permission news is sent before LearnFromJob, which builds a message of its own, so one
    // call can lead to several messages.
    if (learning.SendNews())
        NJ7Logic::BroadcastLogicEvent(kPlayerMessageEvent, true, human.player, kLearnedNews, 0);
    // The full pass comes first because it sets mayUseEquipment, on which the equipment step of
    // the incremental pass depends.
    LearnFromJob(human);
    LearnFromJobIncrement(human);
}

void ChangePlayer(CHumanCreature& human, int player, bool releaseLinks)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    // A player out of range or not present leaves the human entirely unchanged.
    if (player < 0 || player >= NJ7Logic::kPlayerSlots || !players || !players->IsPresent(player))
        return;
    if (human.IsFighter())
    {
        // Targets picked under the old owner are not carried over to the new one.
        human.attackTarget = {};
        human.secondTarget = {};
        human.combatMode = 2;
        human.combatOn = 1;
    }
    // Off the node under the old player, so that the old player's sector list lets it go.
    NJ7Logic::CMapMoveable* entry = human.GetMoveable();
    const bool placed = entry && entry->IsPlaced();
    const NJ7Logic::CMapPos node = placed ? entry->position : NJ7Logic::CMapPos();
    if (placed)
        entry->RemoveFromNode();
    // From here on the new player's tables apply. Permissions and equipment are emptied and
    // rebuilt for that player, while the flags of the known goods are kept, so the human takes
    // that knowledge along.
    human.player = player;
    human.jobPermissionLead = 0;
    std::memset(human.jobPermissions, 0, sizeof(human.jobPermissions));
    human.knownGoods.lead = 0;
    std::memset(human.knownEquipment, 0, sizeof(human.knownEquipment));
    human.mayUseEquipment = 0;
    human.InitGoodChoices();
    UpdateJobPermissions(human);
    if (NJ7Logic::CWalkRequest* walk = entry ? entry->GetWalkRequest() : nullptr)
    {
        // No target and no sector route: the walk starts again for the new owner.
        const int minimumSize = walk->minimumSizeClass;
        const bool twoRows = walk->twoRowSteps != 0;
        // Reset comes after the two size settings have been read, so that SetOwner can be given
        // them again.
        walk->Reset();
        walk->SetOwner(player, minimumSize, twoRows);
    }
    if (placed)
    {
        // Placed again now that human.player is the new one, so that the entry is listed under
        // that player, for whom the surroundings are then explored at once.
        entry->PlaceOnNode(node);
        NJ7Logic::CLogicMap::ExploreArea(player, node, human.sightRadius);
    }
    if (releaseLinks)
        human.ReleaseLinks(false);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanGoodChanged, true, human.index, 2, player);
    // The learning message names human.player, so by now the news goes to the new player.
    LearnFromJob(human);
    LearnFromJobIncrement(human);
    if (player == 0 && players->GetBlock().gameKind == 2)
        human.behaviourFlags |= 0x1;
}

void SetPostToWorkHouse(CHumanCreature& human)
{
    // When no door is found, progress and marker are left alone.
    if (NJ7Logic::GetHouseDoor(human.workHouse.index, human.targetCell))
    {
        human.workProgress = 0;
        NJ7Logic::GetCreatureBehaviour().UpdateTargetMarker(human);
    }
}

void SetPostToHome(CHumanCreature& human)
{
    // The adult test comes first, so a child's targetCell is not touched.
    if (human.IsAdult() && NJ7Logic::GetHouseDoor(human.home.index, human.targetCell))
    {
        human.workProgress = 0;
        NJ7Logic::GetCreatureBehaviour().UpdateTargetMarker(human);
    }
}

bool IsCommandInapplicable(const CHumanCreature& human, int code)
{
    const bool soldierLike = human.IsSoldier() || human.IsJob27() || human.IsOxcartDriver();
    // Codes not listed here apply to everybody up to 87. For an ox-cart driver 6, 13 and 14 are
    // refused, while 36 and 37 are open to it alone.
    switch (code)
    {
    case 3:
        return true;
    case 6:
    case 13:
    case 14:
        return soldierLike;
    case 19:
    case 20:
        return !human.IsJob27();
    case 28:
    case 29:
        return human.IsBuilder();
    case 30:
    case 31:
        return !human.IsBuilder();
    case 36:
    case 37:
        return !human.IsOxcartDriver();
    default:
        return code > 87;
    }
}

void DropInapplicableCommands(CHumanCreature& human)
{
    // The slot decides, not the code stored in it: slot n stands for code n + 2, so slot 19 is the
    // job change, code 21. When a trader takes another job, slots 34 and 35 (codes 36 and 37) are
    // emptied.
    for (int slot = 0; slot < NJ7Logic::kHumanCommandSlots; ++slot)
        if (human.commands[slot].code != 0 && IsCommandInapplicable(human, slot + 2))
            human.commands[slot] = {};
}

int GetPendingJob(int index)
{
    const CHumanCreature* human = NJ7Logic::FindHuman(index);
    if (!human)
        return 0;
    // A job being set at this moment goes before a waiting command, and that before the present
    // job.
    if (g_jobInChange.human == index)
        return g_jobInChange.job;
    const NJ7Logic::SGameCommandRecord& change = human->commands[kJobChangeCommand - 2];
    // The command counts if its slot really holds code 21 and its third value is a job in range;
    // otherwise the present job is the answer.
    if (change.code == kJobChangeCommand && CHumanCreature::IsJobInRange(change.values[2]))
        return change.values[2];
    return human->job;
}

bool AreRelatives(int index, int other)
{
    const CHumanCreature* human = NJ7Logic::FindHuman(index);
    if (!human || other < 0)
        return false;
    // Just the four links in the record of index are compared, so siblings are not found and
    // swapping the arguments can change the answer.
    return human->father == other || human->mother == other || human->child == other || human->spouse == other;
}

void GetExperienceTypesForJobGood(int job, int good, int& generalType, int& goodType)
{
    generalType = goodType = 0;
    // Both results are already 0 here, which is the answer for jobs below 7 or above the last
    // worker job and for missing tables.
    if (job < 7 || job > NJ7Logic::JOB_LastWorker || !NJ7Logic::g_pJobExperienceByJob ||
        !NJ7Logic::g_pJobExperienceTypes)
        return;
    const NJ7Logic::SJobExperienceList& list = NJ7Logic::g_pJobExperienceByJob[job];
    for (int i = 0; i < std::clamp(list.count, 0, NJ7Logic::kJobExperiencePerJob); ++i)
    {
        const int type = list.types[i];
        if (type <= 0 || type >= NJ7Logic::kJobExperienceTypeCount)
            continue;
        // An entry without a first good gives the general type, one that names the good in either
        // place the good type; the last match of each kind wins. If types 4 and 9 have first goods
        // 0 and 12, good 12 yields 4 and 9, and good 0 yields 4 and 0.
        const NJ7Logic::SJobExperienceTypeData& entry = NJ7Logic::g_pJobExperienceTypes[type];
        // Good 0 is no good: it never matches an entry's unused second good.
        if (entry.firstGood == 0)
            generalType = type;
        else if (good != 0 && (entry.firstGood == good || entry.secondGood == good))
            goodType = type;
    }
}

int MapGoodForExperience(int job, int good)
{
    // Good 56 becomes 21 for the hunter but stays 56 for other jobs; good 22 becomes 16 whatever
    // the job.
    if (job == kJobHunter && good == 56)
        return 21;
    return good == 22 ? 16 : good;
}

} // namespace NJ7Creatures
