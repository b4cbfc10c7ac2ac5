/*
 * Turns a player's standing wishes for children, recruits, armed soldiers and equipment into
 * commands to single humans. SetValue changes the wishes and the pending counters, and every
 * twelfth tick OnTick lets UpdatePlayer adjust the counters, order births and run at most one
 * pass. The equip and arming passes draw a shuffled list of candidates, and OrderHuman posts each
 * command and notes it in the human's order memory, which keeps those candidates from being picked
 * again too soon. Posting, memory and the question whether a good can be had go through a
 * replaceable services object. Wishes and counters sit in one record per player, saved as one
 * block.
 */
#include "creatures/players/PlayerAutoOrders.h"

#include "creatures/behaviour/HumanBehaviour.h"

#include "creatures/commands/HumanCommands.h"

#include "creatures/search/OrderMemory.h"

#include "creatures/commands/HumanCommandRecord.h"

#include "logic/Game.h"
#include "logic/houses/HouseList.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/players/PlayerData.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace NJ7Creatures
{

using NJ7Logic::CHouse;
using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;

namespace
{
// How long an order is remembered. For that time the candidate tests that ask the memory pass the
// human over.
constexpr int kOrderMinutes = 3;
constexpr int kSchoolMinutes = 1;
// Must not exceed the 100 entries of the array that l_CollectShuffled fills.
constexpr int kCandidateLimit = 100;
// Counts the candidates looked at in a pass, including those for whom no good can be had.
constexpr int kServedPerPass = 6;
constexpr int kMotherLimit = 10;
constexpr int kSchoolLimit = 5;
constexpr int kPupilLimit = 50;
constexpr int kSchoolHouseType = 39;

enum : int
{
    kCmdGetBoy = 15,
    kCmdGetGirl = 16,
    kCmdEnrolSchool = 32,
    kCmdFetchWeapon = 81,
    kCmdFetchArmor = 82,
    kCmdEquipGood = 83
};

CAutoOrderHumanServices g_builtInServices;
CAutoOrderHumanServices* g_services = &g_builtInServices;

// Guards each use of the player number as an index into m_records, so the range is tested before
// the player data is asked.
bool IsPlayerPresent(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return player >= 0 && player < kAutoOrderPlayers && players && players->IsPresent(player);
}

// Adds in 64 bits and stops at the ends of the 32-bit range: INT32_MAX plus 5 stays INT32_MAX
// instead of overflowing.
int32_t AddSaturated(int32_t value, int64_t change)
{
    return int32_t(std::clamp<int64_t>(int64_t(value) + change, INT32_MIN, INT32_MAX));
}

// The limits are 64 bits wide because the sums of wishes in UpdatePlayer can exceed 32 bits.
int32_t Clamp(int32_t value, int64_t low, int64_t high) { return int32_t(std::clamp<int64_t>(value, low, high)); }

bool IsFree(const CHumanCreature& human) { return human.IsAdult() && !human.IsHero() && !human.inVehicle; }

// The grid test comes first, since only a node inside the grid may be looked up; outside it the
// region is -1.
int RegionAt(const CMapPos& node) { return node.IsInNodeGrid() ? NJ7Logic::CLogicMap::GetNode(node).region : -1; }

bool HasGood43Anywhere(const CHumanCreature& human) { return human.HoldsGood(43, -1); }

// The candidates of the equip passes, by offset.
bool Good30Candidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    // The memory is asked for this exact good, so a remembered order for good 43 does not keep the
    // human out of this pass.
    return IsFree(h) && h.IsMale() && !h.IsSoldier() && !h.HasItemA() &&
           !s.HasRememberedExactOrder(h, kCmdEquipGood, 30, 0);
}
bool Good31Candidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    return IsFree(h) && h.IsWorkerJob() && !h.HasItemB() && !s.HasRememberedExactOrder(h, kCmdEquipGood, 31, 0);
}
bool Good32Candidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    return IsFree(h) && h.IsWorkerJob() && !h.HasItemB() && !s.HasRememberedExactOrder(h, kCmdEquipGood, 32, 0);
}
bool Good43Candidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    return IsFree(h) && !h.IsFemale() && !h.IsSoldier() && !HasGood43Anywhere(h) &&
           !s.HasRememberedExactOrder(h, kCmdEquipGood, 43, 0);
}
bool SoldierGood30Candidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    // The same test as Good30Candidate with the soldier condition reversed, so a human fits at
    // most one of the two and each switch serves its own group.
    return IsFree(h) && h.IsMale() && h.IsSoldier() && !h.HasItemA() &&
           !s.HasRememberedExactOrder(h, kCmdEquipGood, 30, 0);
}
bool SoldierGood43Candidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    return IsFree(h) && !h.IsFemale() && h.IsSoldier() && !HasGood43Anywhere(h) &&
           !s.HasRememberedExactOrder(h, kCmdEquipGood, 43, 0);
}
bool ArmingCandidate(const CHumanCreature& h, CAutoOrderHumanServices& s)
{
    // Here the memory is asked by command alone, because all weapon kinds share command 81: a
    // soldier sent for weapon 42 is left out of the passes for the other two kinds as well.
    return IsFree(h) && h.IsSoldier() && !h.HasWeaponGood() && h.tribe == 1 && h.job == NJ7Logic::JOB_FirstSoldier &&
           !s.HasRememberedOrder(h, kCmdFetchWeapon);
}
} // namespace

// ---- the built-in human services

// The human knows the good as equipment and a source of it can be reached.
bool CAutoOrderHumanServices::CanObtainGood(const CHumanCreature& human, int good)
{
    return human.CanObtainGood(good, true);
}

// The plain menu offers a boy or a girl to a free adult of its player's tribe who can have a
// child and has none on the way.
// Offered action 8 or 9 in the plain action menu.
bool CAutoOrderHumanServices::IsOfferedChildAction(const CHumanCreature& human)
{
    return IsActionOffered(human, 8) || IsActionOffered(human, 9);
}

bool CAutoOrderHumanServices::IsChildWishPending(const CHumanCreature& human)
{
    // The namespace must be written out: the bare name would find this method itself and call it
    // without end. The memory methods below are qualified in the same way.
    return NJ7Creatures::IsChildWishPending(human);
}

// The human's order memory forgets what has expired as it is asked: that bookkeeping is the
// memory's own, so asking changes nothing else of the human.
bool CAutoOrderHumanServices::HasRememberedOrder(const CHumanCreature& human, int code)
{
    return NJ7Creatures::HasRememberedOrder(const_cast<CHumanCreature&>(human), code);
}
bool CAutoOrderHumanServices::HasRememberedExactOrder(const CHumanCreature& human, int code, int first, int second)
{
    return NJ7Creatures::HasRememberedExactOrder(const_cast<CHumanCreature&>(human), code, first, second);
}
void CAutoOrderHumanServices::RememberOrder(CHumanCreature& human, int code, int first, int second, int minutes)
{
    NJ7Creatures::RememberOrder(human, code, first, second, minutes);
}

void CAutoOrderHumanServices::PostCommand(CHumanCreature& human, const NJ7Logic::SGameCommandRecord& command)
{
    NJ7Logic::GetCreatureBehaviour().PostGameCommand(human, command);
}

// Null brings the built-in services back, so g_services is never null and
// GetAutoOrderHumanServices needs no test. Only the pointer is kept; the object must outlive its
// use here.
void SetAutoOrderHumanServices(CAutoOrderHumanServices* services)
{
    g_services = services ? services : &g_builtInServices;
}
CAutoOrderHumanServices& GetAutoOrderHumanServices() { return *g_services; }

// When memory runs out this yields null instead of throwing, so the caller has to test the result.
NJ7Logic::CPlayerAutoOrderManager* CreateAutoOrderManager() { return new (std::nothrow) CCreatureAutoOrderManager(); }

// ---- the manager

void CCreatureAutoOrderManager::Save(NJ7Logic::CChunkStream& stream)
{
    // The records are written as raw memory, so the layout of SAutoOrderRecord is part of the
    // saved form and cannot change without affecting older saves.
    NJ7Logic::SaveRawChunk(stream, Grundbau::GB_Tag("x2am"), kChunkVersion, m_records, kStateSize);
}

void CCreatureAutoOrderManager::Load(NJ7Logic::CChunkStream& stream)
{
    // Reads into a local copy first, so that a failed load leaves no half-filled records; in that
    // case all players start from zero.
    SAutoOrderRecord records[kAutoOrderPlayers] = {};
    if (NJ7Logic::LoadRawChunk(stream, kChunkVersion, records, kStateSize))
        std::memcpy(static_cast<void*>(m_records), records, sizeof(m_records));
    else
        std::memset(static_cast<void*>(m_records), 0, sizeof(m_records));
}

// For the counts, value is a change to add; for the goods it is a switch, where 0 is off and
// anything else is on.
void CCreatureAutoOrderManager::SetValue(int player, int setting, int value)
{
    if (!IsPlayerPresent(player))
        return;
    SAutoOrderRecord& r = m_records[player];
    // Returns the change that really took place after the limit of 0 to 20. With a level of 18 and
    // a value of 5 the level becomes 20 and the result is 2, so the pending counter also rises by
    // 2 and not by 5.
    auto change = [&](int32_t& level) -> int64_t
    {
        const int64_t old = level;
        level = int32_t(std::clamp<int64_t>(old + value, 0, 20));
        return int64_t(level) - old;
    };
    auto flag = [&](uint8_t& byte) { byte = value != 0 ? 1 : 0; };
    switch (setting)
    {
    case AOS_Boys:
    {
        const int64_t d = change(r.wantedBoys);
        r.pendingBoys = AddSaturated(r.pendingBoys, d);
        break;
    }
    case AOS_Girls:
    {
        const int64_t d = change(r.wantedGirls);
        r.pendingGirls = AddSaturated(r.pendingGirls, d);
        break;
    }
    case AOS_Recruits:
    case AOS_Soldiers21:
    case AOS_Soldiers22:
    case AOS_Soldiers23:
    {
        // An index from 0 to 2 for the three soldier settings. For AOS_Recruits it has no meaning,
        // and both uses below avoid it.
        const int kind = setting - AOS_Soldiers21;
        const int64_t d = change(setting == AOS_Recruits ? r.wantedRecruits : r.wantedSoldiers[kind]);
        // A soldier has to be born, schooled and armed, so one wish raises the counters of all
        // three stages; a recruit stops after the second.
        r.pendingBoys = AddSaturated(r.pendingBoys, d);
        r.pendingRecruits = AddSaturated(r.pendingRecruits, d);
        if (setting != AOS_Recruits)
            r.pendingArming[kind] = AddSaturated(r.pendingArming[kind], d);
        break;
    }
    case AOS_Good30:
        flag(r.autoGood30);
        break;
    case AOS_Good31:
        flag(r.autoGood31);
        break;
    case AOS_Good32:
        flag(r.autoGood32);
        break;
    case AOS_Good43:
        flag(r.autoGood43);
        break;
    case AOS_SoldierGood30:
        flag(r.autoSoldierGood30);
        break;
    case AOS_SoldierGood43:
        flag(r.autoSoldierGood43);
        break;
    default:
        break;
    }
}

void CCreatureAutoOrderManager::OnTick(int tick)
{
    // Twelve ticks make one step, which the intervals below treat as a second: tick 24 is step 2,
    // and tick 25 does nothing.
    if (tick < 0 || tick % 12 != 0)
        return;
    for (int player = 0; player < kAutoOrderPlayers; ++player)
        UpdatePlayer(player, tick / 12);
}

// The order matters: growth first, then the clamps, then births and the pass, so that orders are
// given only on counters already brought into range.
void CCreatureAutoOrderManager::UpdatePlayer(int player, int step)
{
    if (!IsPlayerPresent(player) || step < 0)
        return;
    SAutoOrderRecord& r = m_records[player];
    // Sums of levels read from a file are taken wide.
    const int64_t soldiers = int64_t(r.wantedSoldiers[0]) + r.wantedSoldiers[1] + r.wantedSoldiers[2];
    // Recruits and soldiers must be born as boys too. With 2 boys, 3 recruits and 2 soldiers
    // wished for, 7 boys and 5 recruits are wanted.
    const int64_t boysWanted = int64_t(r.wantedBoys) + r.wantedRecruits + soldiers;
    const int64_t recruitsWanted = int64_t(r.wantedRecruits) + soldiers;

    // Growth every three minutes.
    if (step % 180 == 0)
    {
        // A pending counter below its wish regains one per interval, so a wish whose counter has
        // fallen behind comes up again little by little.
        if (r.pendingBoys < boysWanted)
            ++r.pendingBoys;
        if (r.pendingRecruits < recruitsWanted)
            ++r.pendingRecruits;
    }

    // Clamps: to the wishes, then to the counters' own ranges.
    r.pendingBoys = Clamp(r.pendingBoys, INT32_MIN, boysWanted);
    r.pendingGirls = Clamp(r.pendingGirls, INT32_MIN, r.wantedGirls);
    r.pendingRecruits = Clamp(r.pendingRecruits, INT32_MIN, recruitsWanted);
    for (int kind = 0; kind < 3; ++kind)
        r.pendingArming[kind] = Clamp(r.pendingArming[kind], INT32_MIN, r.wantedSoldiers[kind]);
    // The upper limits follow from the 20 that SetValue allows per wish: boys, recruits and three
    // soldier kinds make 100, recruits and soldiers 80. The lower limit of 0 also lifts negative
    // values, so the tests against 0 below mean that something is left to order.
    r.pendingBoys = Clamp(r.pendingBoys, 0, 100);
    r.pendingGirls = Clamp(r.pendingGirls, 0, 20);
    r.pendingRecruits = Clamp(r.pendingRecruits, 0, 80);
    for (int32_t& arming : r.pendingArming)
        arming = Clamp(arming, 0, 20);

    // Births every 15 seconds.
    if (step % 15 == 0)
    {
        // The counters fall only when a mother was found; otherwise the birth stays pending for
        // the next turn, 15 steps later.
        if (r.pendingBoys != 0)
            if (CHumanCreature* mother = NJ7Logic::FindHuman(FindMother(player)))
            {
                OrderHuman(*mother, kCmdGetBoy, 0, 0, kOrderMinutes);
                --r.pendingBoys;
                // Pending boys also cover future recruits and soldiers, so the wish for plain boys
                // may already be 0 while births go on.
                if (r.wantedBoys > 0)
                    --r.wantedBoys;
            }
        if (r.pendingGirls != 0)
            if (CHumanCreature* mother = NJ7Logic::FindHuman(FindMother(player)))
            {
                OrderHuman(*mother, kCmdGetGirl, 0, 0, kOrderMinutes);
                --r.pendingGirls;
                if (r.wantedGirls > 0)
                    --r.wantedGirls;
            }
    }

    // One pass at most, by the step's place in the 30-second cycle.
    switch (step % 30)
    {
    // Steps 2, 32, 62 and so on. The passes sit at the even places from 2 to 20, so none falls on
    // a step with births, which come at places 0 and 15.
    case 2:
        if (r.autoGood30)
            l_EquipPass(player, &Good30Candidate, 30);
        break;
    case 4:
        if (r.autoGood31)
            l_EquipPass(player, &Good31Candidate, 31);
        break;
    case 6:
        if (r.autoGood32)
            l_EquipPass(player, &Good32Candidate, 32);
        break;
    case 8:
        if (r.autoGood43)
            l_EquipPass(player, &Good43Candidate, 43);
        break;
    case 10:
        if (r.pendingRecruits != 0)
            l_SchoolPass(player, r);
        break;
    case 12:
        // Each soldier kind has two weapons, and the one named first is preferred: here 42, with
        // 41 only if 42 cannot be had.
        if (r.pendingArming[2] != 0)
            l_ArmingPass(player, r, 2, 42, 41);
        break;
    case 14:
        if (r.pendingArming[1] != 0)
            l_ArmingPass(player, r, 1, 38, 37);
        break;
    case 16:
        if (r.pendingArming[0] != 0)
            l_ArmingPass(player, r, 0, 40, 39);
        break;
    case 18:
        if (r.autoSoldierGood30)
            l_EquipPass(player, &SoldierGood30Candidate, 30);
        break;
    case 20:
        if (r.autoSoldierGood43)
            l_EquipPass(player, &SoldierGood43Candidate, 43);
        break;
    default:
        break;
    }
}

// With minutes at 0 the command is posted but not remembered, so nothing would hold back a repeat.
void CCreatureAutoOrderManager::OrderHuman(CHumanCreature& human, int code, int first, int second, int minutes)
{
    const NJ7Logic::SGameCommandRecord command = MakeHumanCommand(human, code, first, second);
    CAutoOrderHumanServices& services = GetAutoOrderHumanServices();
    services.PostCommand(human, command);
    if (minutes != 0)
        services.RememberOrder(human, code, first, second, minutes);
}

// Fills out with the indexes of at most 100 matching humans and returns their number. The shuffle
// keeps the few served per pass from always being the first in the player's list.
int CCreatureAutoOrderManager::l_CollectShuffled(int player, TCandidate candidate, int (&out)[100])
{
    CAutoOrderHumanServices& services = GetAutoOrderHumanServices();
    int n = 0;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i != -1 && n < kCandidateLimit; i = humans.Next())
        if (const CHumanCreature* human = NJ7Logic::FindHuman(i))
            if (candidate(*human, services))
                out[n++] = i;
    // With fewer than two entries there is nothing to mix; the test also keeps n from being 0 in
    // the remainders below.
    if (n > 1)
        for (int swap = 0; swap < 4 * n; ++swap)
        {
            // The draws are unsigned, so the remainder lies between 0 and n - 1 and is a valid
            // place in the list.
            const unsigned first = NJ7Logic::CGame::Random();
            const unsigned second = NJ7Logic::CGame::Random();
            std::swap(out[first % unsigned(n)], out[second % unsigned(n)]);
        }
    return n;
}

void CCreatureAutoOrderManager::l_EquipPass(int player, TCandidate candidate, int good)
{
    int list[kCandidateLimit];
    const int n = l_CollectShuffled(player, candidate, list);
    CAutoOrderHumanServices& services = GetAutoOrderHumanServices();
    // A candidate who cannot obtain the good still uses up one of the six places; a later pass
    // shuffles again and may reach others.
    for (int i = 0; i < std::min(kServedPerPass, n); ++i)
        if (CHumanCreature* human = NJ7Logic::FindHuman(list[i]))
            if (services.CanObtainGood(*human, good))
                OrderHuman(*human, kCmdEquipGood, good, 0, kOrderMinutes);
}

// Pairs free men of the right job who have no work house with a school each, then enrols the
// nearest pairs first until the pending recruits are used up.
void CCreatureAutoOrderManager::l_SchoolPass(int player, SAutoOrderRecord& r)
{
    const CHouse* schools[kSchoolLimit];
    int schoolCount = 0;
    NJ7Logic::CHouseIterator houses;
    for (int i = houses.StartPlayer(player); i != -1 && schoolCount < kSchoolLimit; i = houses.Next())
        if (const CHouse* house = NJ7Logic::GetHouseChecked(i))
            if (house->state == NJ7Logic::HS_Finished && house->logicType == kSchoolHouseType)
                schools[schoolCount++] = house;
    // Without a finished school nothing is counted down, so the recruits stay pending.
    if (schoolCount == 0)
        return;

    struct SPupil
    {
        CHumanCreature* human;
        const CHouse* school;
        int distance;
    };
    SPupil pupils[kPupilLimit];
    int candidates = 0, pairs = 0;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i != -1 && candidates < kPupilLimit; i = humans.Next())
    {
        CHumanCreature* human = NJ7Logic::FindHuman(i);
        if (!human || !IsFree(*human) || !human->IsMale() || !human->IsJob6() || human->HasWorkHouse())
            continue;
        const CMapPos at = *human->GetPositionPtr();
        const int region = RegionAt(at);
        bool reachable = false;
        // This first test goes by the region of the school's position, while the choice below goes
        // by the region of its door.
        for (int s = 0; s < schoolCount; ++s)
            reachable |= RegionAt(schools[s]->position) == region;
        if (!reachable)
            continue;
        // Counts men before a school is chosen, so pairs can never exceed candidates and the array
        // of 50 is not overrun.
        ++candidates;
        const CHouse* best = nullptr;
        int bestDistance = INT_MAX;
        for (int s = 0; s < schoolCount; ++s)
        {
            if (RegionAt(schools[s]->door) != region)
                continue;
            // On equal distance the later school wins.
            const int distance = NJ7Logic::GetMapDistance(at, schools[s]->door);
            if (distance <= bestDistance)
                best = schools[s], bestDistance = distance;
        }
        // If no school door lies in the man's region, he is left out, although he has used up one
        // of the candidate places.
        if (best)
            pupils[pairs++] = {human, best, bestDistance};
    }
    // A stable sort keeps men at equal distance in the order in which the iterator gave them.
    std::stable_sort(pupils, pupils + pairs, [](const SPupil& a, const SPupil& b) { return a.distance < b.distance; });
    for (int i = 0; i < pairs; ++i)
    {
        OrderHuman(*pupils[i].human, kCmdEnrolSchool, pupils[i].school->index, pupils[i].school->serial,
                   kSchoolMinutes);
        if (r.wantedRecruits > 0)
            --r.wantedRecruits;
        // With 2 recruits pending and 5 pairs, the two nearest are enrolled and the loop ends.
        if (--r.pendingRecruits <= 0)
            break;
    }
}

// Sends soldiers without a weapon to fetch one of the given kind's two weapons, and armor along
// with it where they have none. The kind indexes both the wish and the pending counter.
void CCreatureAutoOrderManager::l_ArmingPass(int player, SAutoOrderRecord& r, int kind, int firstWeapon,
                                             int secondWeapon)
{
    int list[kCandidateLimit];
    const int n = l_CollectShuffled(player, &ArmingCandidate, list);
    CAutoOrderHumanServices& services = GetAutoOrderHumanServices();
    for (int i = 0; i < std::min(kServedPerPass, n); ++i)
    {
        CHumanCreature* human = NJ7Logic::FindHuman(list[i]);
        if (!human)
            continue;
        const int weapon = services.CanObtainGood(*human, firstWeapon)    ? firstWeapon
                           : services.CanObtainGood(*human, secondWeapon) ? secondWeapon
                                                                          : 0;
        // Without a reachable weapon no armor is ordered either, and both counters stay as they
        // are.
        if (weapon == 0)
            continue;
        OrderHuman(*human, kCmdFetchWeapon, weapon, 0, kOrderMinutes);
        // Armor is tried from 36 down to 33, and the first that can be had is ordered. Lacking all
        // four does not undo the weapon order.
        if (!human->HasArmor())
            for (int armor : {36, 35, 34, 33})
                if (services.CanObtainGood(*human, armor))
                {
                    OrderHuman(*human, kCmdFetchArmor, armor, 0, kOrderMinutes);
                    break;
                }
        if (r.wantedSoldiers[kind] > 0)
            --r.wantedSoldiers[kind];
        if (r.pendingArming[kind] > 0)
            --r.pendingArming[kind];
        // Stops as soon as the pending number is served, even if fewer than six candidates were
        // looked at.
        if (r.pendingArming[kind] == 0)
            break;
    }
}

// Takes the first match in iteration order, whatever its building state. On false, out is left
// untouched, so the caller can try another reference with the same variable.
bool CCreatureAutoOrderManager::GetFirstType1HouseDoor(int player, CMapPos& out) const
{
    NJ7Logic::CHouseIterator houses;
    for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
        if (const CHouse* house = NJ7Logic::GetHouseChecked(i))
            if (house->logicType == 1)
            {
                out = house->door;
                return true;
            }
    return false;
}

// The mean of the door coordinates, cut to whole numbers: doors at x 10 and 15 give 12. The result
// need not be a door itself and serves only as a point to measure from.
bool CCreatureAutoOrderManager::GetAverageWarehouseDoor(int player, CMapPos& out) const
{
    int64_t x = 0, y = 0, count = 0;
    NJ7Logic::CHouseIterator houses;
    for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
        if (const CHouse* house = NJ7Logic::GetHouseChecked(i))
            if (house->GetMainType() == 1)
                x += house->door.x, y += house->door.y, ++count;
    if (count == 0)
        return false;
    out = CMapPos(int(x / count), int(y / count));
    return true;
}

// Looks at no more than the first ten suitable women and returns the index of the one living
// nearest to the reference point, or -1 if there is none.
int CCreatureAutoOrderManager::FindMother(int player)
{
    CAutoOrderHumanServices& services = GetAutoOrderHumanServices();
    int women[kMotherLimit];
    int n = 0;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i != -1 && n < kMotherLimit; i = humans.Next())
    {
        const CHumanCreature* human = NJ7Logic::FindHuman(i);
        if (human && IsFree(*human) && human->IsFemale() && human->HasHome() && !services.IsChildWishPending(*human) &&
            services.IsOfferedChildAction(*human))
            women[n++] = i;
    }
    // A single candidate needs no comparison, so no reference point is sought for her.
    if (n <= 1)
        return n == 0 ? -1 : women[0];
    CMapPos reference;
    // The average is computed only if the player has no house of type 1. If that fails as well,
    // the first woman is taken.
    if (!GetFirstType1HouseDoor(player, reference) && !GetAverageWarehouseDoor(player, reference))
        return women[0];
    // The nearest home door; the first of equal ones.
    int best = women[0], bestDistance = INT_MAX;
    for (int i = 0; i < n; ++i)
    {
        const CHumanCreature* woman = NJ7Logic::FindHuman(women[i]);
        const CHouse* home = woman ? NJ7Logic::GetHouseChecked(woman->home.index) : nullptr;
        // The serial shows whether the house at that index is still her home and not a later one
        // in its place. Otherwise the distance is INT_MAX, which never beats the starting value,
        // so women[0] remains if no home is valid.
        const int distance = home && uint32_t(home->serial) == woman->home.serial
                                 ? NJ7Logic::GetMapDistance(home->door, reference)
                                 : INT_MAX;
        if (distance < bestDistance)
            best = women[i], bestDistance = distance;
    }
    return best;
}

} // namespace NJ7Creatures
