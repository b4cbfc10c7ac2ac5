// The actions offered for a human: at most 25, none with behaviour bit 5, only leaving for a
// seated human, and the board and leave actions the missions ask for.
#include "CommandWorld.h"

#include "creatures/humans/HumanVocabulary.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

using namespace CommandTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kMan = 6;

class OfferedActionsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each TEST_F, so every test starts with a world of its
    // own. The tests never name this member: they work through the static helpers of
    // CCommandWorld, and it is here for its lifetime alone.
    CCommandWorld m_world;
};

// Returns a copy of just the filled part of the list. The count is set to 3 beforehand, so a
// ListOfferedActions that appended without emptying the list would show three stray entries in
// front and break the order checks below.
std::vector<int> Offered(const CHumanCreature& human, bool vehicleMenu = false, bool full = false)
{
    SActionList list;
    list.count = 3; // emptied first
    ListOfferedActions(human, list, vehicleMenu, full);
    return std::vector<int>(list.entries, list.entries + list.count);
}
} // namespace

TEST(ActionList, HoldsTwentyFiveEntriesAndIgnoresMore)
{
    SActionList list;
    // Fills entries 0 to 23 with 100 to 123, so 7 lands in the last entry, index 24, and 8 finds
    // no room and is dropped without moving the count.
    for (int i = 0; i < 24; ++i)
        list.Append(100 + i);
    EXPECT_EQ(list.count, 24);
    list.Append(7);
    EXPECT_EQ(list.count, 25);
    EXPECT_TRUE(list.Contains(7));
    list.Append(8);
    EXPECT_EQ(list.count, 25);
    EXPECT_FALSE(list.Contains(8));
    EXPECT_EQ(list.entries[24], 7);
}

TEST_F(OfferedActionsTest, NoJobMenuOrFlagGivesMoreThanTwentyFiveEntries)
{
    const int v = CreateVehicle(0, 1, 1, CMapPos(60, 60), 0);
    ASSERT_GE(v, 0);
    for (int job = 0; job < kJobCount; ++job)
    {
        const int h = CCommandWorld::Human(job, CMapPos(30, 30));
        if (h < 0)
            continue;
        CHumanCreature& human = CCommandWorld::H(h);
        // Everything that adds entries: a vehicle, a home-like link, combat mode 0 (no mode
        // left out), a queued job change to job 27, every permission.
        human.vehicle = {v, uint32_t(FindVehicle(v)->serial)};
        human.combatMode = 0;
        for (uint8_t& permission : human.jobPermissions)
            permission = 1;
        CCommandWorld::Post(h, 21, 27);
        for (bool vehicleMenu : {false, true})
            for (bool full : {false, true})
            {
                const std::vector<int> list = Offered(human, vehicleMenu, full);
                EXPECT_LE(list.size(), 25u) << job;
                EXPECT_FALSE(list.empty()) << job;
            }
        // Takes the human away again, so that the next job's human has cell 30,30 to itself.
        CHumanList::GetInstance()->DeleteHuman(h);
    }
}

TEST_F(OfferedActionsTest, AManIsOfferedTheFightThenTheEverydayActionsInOrder)
{
    const int h = CCommandWorld::Human(kMan, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(h);
    const std::vector<int> list = Offered(human);
    ASSERT_GE(list.size(), 8u);
    // The order is part of the check, not only the membership: the four fight actions come first,
    // then 2 and 12.
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 6), (std::vector<int>{41, 42, 44, 43, 2, 12}));
    for (int action : {3, 4, 10, 18})
        EXPECT_NE(std::find(list.begin(), list.end(), action), list.end()) << action;
    for (int action : {13, 45, 8, 9, 11})
        EXPECT_EQ(std::find(list.begin(), list.end(), action), list.end()) << action;
    EXPECT_TRUE(IsActionOffered(human, 12));
    EXPECT_FALSE(IsActionOffered(human, 13));
    // Marrying is offered until a marriage is under way.
    const bool marries = std::find(list.begin(), list.end(), 7) != list.end();
    EXPECT_EQ(marries, human.IsMarriageable());
    // This 13 is a command code, the marriage, and not action 13, which is leaving a vehicle. Once
    // it is queued, action 7 has to disappear from the list.
    CCommandWorld::Post(h, 13);
    const std::vector<int> pending = Offered(human);
    EXPECT_EQ(std::find(pending.begin(), pending.end(), 7), pending.end());

    human.behaviourFlags |= kNoOfferedActionsFlag;
    EXPECT_TRUE(Offered(human).empty());
    EXPECT_TRUE(Offered(human, true, true).empty());
}

TEST_F(OfferedActionsTest, ASoldierLeavesOutItsCurrentCombatModeAndAHeroEndsEarly)
{
    const int soldier = CCommandWorld::Human(31, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(soldier);
    human.combatMode = 2;
    human.combatOn = 0;
    const std::vector<int> list = Offered(human);
    // Mode 2 is in force, so the list goes from 35 straight to 37. The third entry follows
    // combatOn: 39 while it is 0, 40 while it is 1.
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 9), (std::vector<int>{35, 37, 39, 41, 42, 44, 43, 45, 2}));
    human.combatOn = 1;
    EXPECT_EQ(Offered(human)[2], 40);
    const int hero = CCommandWorld::Human(43, CMapPos(34, 30));
    const std::vector<int> heroList = Offered(CCommandWorld::H(hero));
    ASSERT_FALSE(heroList.empty());
    // For the man above, 12 is the sixth entry and more follow; for job 43 the list stops there.
    EXPECT_EQ(heroList.back(), 12);
}

TEST_F(OfferedActionsTest, ASeatedHumanIsOfferedOnlyToLeaveAndNotFromAShipAtSea)
{
    const int v = CreateVehicle(0, 1, 1, CMapPos(40, 40), 0);
    ASSERT_GE(v, 0);
    const int h = CCommandWorld::Human(kMan, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(h);
    human.vehicle = {v, uint32_t(FindVehicle(v)->serial)};
    // With a vehicle link but outside: leaving comes first in the own menu, boarding stays.
    EXPECT_EQ(Offered(human).front(), 13);
    EXPECT_TRUE(IsActionOffered(human, 12));
    EXPECT_TRUE(NJ7Logic::GetCreatureBehaviour().IsActionOffered(human, 13));
    // The link alone changes only what is added; this flag is what cuts the list down to leaving,
    // whichever menu arguments are passed.
    human.inVehicle = 1;
    EXPECT_EQ(Offered(human), (std::vector<int>{13}));
    EXPECT_EQ(Offered(human, true, true), (std::vector<int>{13}));
    EXPECT_FALSE(NJ7Logic::GetCreatureBehaviour().IsActionOffered(human, 12));
    NJ7Logic::CVehicleCreature& ship = *FindVehicle(v);
    // The existing vehicle is turned into a ship in place, so the human's link stays valid. At sea
    // even leaving is withheld, which makes the list empty; docking brings 13 back.
    ship.type = 3;
    ship.docked = 0;
    EXPECT_TRUE(Offered(human).empty());
    ship.docked = 1;
    EXPECT_EQ(Offered(human), (std::vector<int>{13}));
}
