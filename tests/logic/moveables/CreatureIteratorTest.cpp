/*
 * Checks the human, vehicle and animal iterators against a plain scan of their pools. Populate
 * builds a mixed world, Collect drains an iterator from the index its Start call returned until
 * -1, and Scan lists the records that meet the same condition written out by hand. Linear walks
 * are compared as they come, so they must also run in ascending index order. Sector walks follow
 * the sector lists instead, so their results are sorted before the comparison.
 */
#include "CreatureWorld.h"

#include "logic/moveables/CreatureIterators.h"

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

class CreatureIterators : public CreatureWorld
{
protected:
    void Populate()
    {
        // The fixed seed gives the same numbers on each run. Several draws stand in one argument
        // list, though, and C++ leaves their order open, so another compiler may build another
        // world. Expected results therefore come from a scan and not from fixed indices.
        std::mt19937 random(5);
        // Coordinates run from 6 to 73, which spreads the creatures over sectors 0 to 3 on both
        // axes and keeps them off the edge of the map.
        auto node = [&] { return CMapPos(6 + int(random() % 68), 6 + int(random() % 68)); };
        static const int kJobs[] = {3, 5, 12, 31, 44};
        for (int i = 0; i < 150; ++i)
            NewHuman(int(random() % 3), kJobs[random() % 5], node());
        for (int i = 0; i < 40; ++i)
            Vehicles().CreateVehicle(int(random() % 3), kTribe, 1 + int(random() % 6), node(), 0);
        // Owner and type are drawn separately, so player 20 and player 1 can both have animals of
        // either type.
        for (int i = 0; i < 80; ++i)
            Animals().CreateAnimal(random() % 2 ? 20 : 1, random() % 2 ? kAnimalType : kAggressiveType,
                                   48 + int(random() % 2), node(), 0, 0);
        // The table starts at kAnimalTribeFirst, hence the offset. The sector test relies on this
        // flag when it expects a warrantable walk to return kAnimalType alone.
        g_pAnimalTypes[kAnimalType - kAnimalTribeFirst].warrantable = 1;
        // Some humans ride, so that their position is their vehicle's.
        for (int v = 0; v < 10; ++v)
            Vehicle(v).TakeSeat(0, 3 * v);
        for (int i = 0; i < 150; i += 7)
            Humans().DeleteHuman(i + 1);
    }

    template <class TWalk>
    static std::vector<int> Collect(int first, TWalk&& next)
    {
        std::vector<int> out;
        // The limit lies far above any population built here. An iterator that never ends thus
        // gives a list that is too long and fails the comparison instead of hanging the test.
        for (int i = first; i != -1 && out.size() < 2000; i = next())
            out.push_back(i);
        return out;
    }
    template <class TList, class FKeep>
    static std::vector<int> Scan(FKeep&& keep)
    {
        std::vector<int> out;
        // The in-use test comes first, so keep may read the record without checking it. The result
        // is in ascending order.
        for (int i = 0; i < TList::kCapacity; ++i)
            if (TList::GetInstance()->IsInUse(i) && keep(i))
                out.push_back(i);
        return out;
    }
    static std::vector<int> Sorted(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(CreatureIterators, EmptyPoolsEndAtOnce)
{
    CHumanIterator humans;
    CVehicleIterator vehicles;
    CAnimalIterator animals;
    EXPECT_EQ(humans.StartAll(), -1);
    // Asking again after the end must give -1 again.
    EXPECT_EQ(humans.Next(), -1);
    EXPECT_EQ(vehicles.StartPlayer(0), -1);
    EXPECT_EQ(animals.StartPlayerInRange(20, CMapPos(10, 10), 5), -1);
    EXPECT_EQ(humans.StartSectorsAll(0, false), -1);
    EXPECT_EQ(animals.StartSectorsInRange(20, CMapPos(10, 10), 50, false, false), -1);
}

TEST_F(CreatureIterators, LinearWalksFindWhatAScanOfThePoolFinds)
{
    Populate();
    const CMapPos centre(40, 35);
    // Range 0 leaves only the centre node and 200 reaches far beyond the area Populate fills.
    // Player 20 owns nothing but animals here, so its human and vehicle walks must come back
    // empty.
    for (int range : {0, 7, 25, 200})
        for (int player : {0, 1, 2, 20})
        {
            SCOPED_TRACE(testing::Message() << "range " << range << " player " << player);
            // The range is inclusive: a creature exactly 7 away is found with range 7.
            auto near = [&](const CMapPos& p) { return GetMapDistance(p, centre) <= range; };
            CHumanIterator h;
            EXPECT_EQ(Collect(h.StartAll(), [&] { return h.Next(); }), Scan<CHumanList>([](int) { return true; }));
            EXPECT_EQ(Collect(h.StartPlayer(player), [&] { return h.Next(); }),
                      Scan<CHumanList>([&](int i) { return Human(i).player == player; }));
            EXPECT_EQ(
                Collect(h.StartPlayerInRange(player, centre, range), [&] { return h.Next(); }),
                Scan<CHumanList>([&](int i) { return Human(i).player == player && near(*Human(i).GetPositionPtr()); }));
            EXPECT_EQ(Collect(h.StartInRange(centre, range), [&] { return h.Next(); }),
                      Scan<CHumanList>([&](int i) { return near(*Human(i).GetPositionPtr()); }));
            CVehicleIterator v;
            EXPECT_EQ(Collect(v.StartPlayerInRange(player, centre, range), [&] { return v.Next(); }),
                      Scan<CVehicleList>([&](int i)
                                         { return Vehicle(i).player == player && near(Vehicle(i).GetMapPosition()); }));
            CAnimalIterator a;
            EXPECT_EQ(
                Collect(a.StartPlayerInRange(player, centre, range), [&] { return a.Next(); }),
                Scan<CAnimalList>([&](int i) { return Animal(i).player == player && near(*Animal(i).GetPosition()); }));
            EXPECT_EQ(Collect(a.StartPlayer(player), [&] { return a.Next(); }),
                      Scan<CAnimalList>([&](int i) { return Animal(i).player == player; }));
        }
}

TEST_F(CreatureIterators, SectorWalksFindWhatAScanFindsForEveryList)
{
    Populate();
    // One centre lies in the middle and two near opposite corners, where the window of sectors has
    // to be cut off at the edge of the grid.
    for (const CMapPos centre : {CMapPos(40, 35), CMapPos(2, 3), CMapPos(79, 79)})
        for (int range : {0, 9, 30, 120})
            for (int player : {0, 1, 2, 20})
                for (bool flag : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << "centre " << centre.x << "," << centre.y << " range " << range
                                                    << " player " << player << " flag " << flag);
                    // The lists hold objects by their own node; the distance is measured from where
                    // they stand now (a rider at its vehicle), and the window is the sectors of
                    // the range around the centre.
                    auto inWindow = [&](const CMapMoveable* m, const CMapPos& at)
                    {
                        // For centre (40, 35) and range 9, x runs from 31 / 20 = 1 to 49 / 20 = 2
                        // and y from 26 / 20 = 1 to 44 / 20 = 2. At (79, 79) with range 120 the
                        // upper sector would be 9 and is cut to 3.
                        const int x0 = std::max(0, centre.x - range) / 20, y0 = std::max(0, centre.y - range) / 20;
                        const int x1 = std::min(3, (centre.x + range) / 20), y1 = std::min(3, (centre.y + range) / 20);
                        // Both tests are needed for riders: one whose vehicle is in range is still
                        // not expected if the sector kept in its own entry lies outside the
                        // window.
                        return m->sectorX >= x0 && m->sectorX <= x1 && m->sectorY >= y0 && m->sectorY <= y1 &&
                               GetMapDistance(at, centre) <= range;
                    };
                    CHumanIterator h;
                    EXPECT_EQ(Sorted(Collect(h.StartSectorsInRange(player, centre, range, flag),
                                             [&] { return h.NextInSectors(); })),
                              Scan<CHumanList>(
                                  [&](int i)
                                  {
                                      // The flag picks one of two separate lists: fighters or
                                      // other humans, and further down vehicles with or without
                                      // crew job 54, and aggressive or other animals.
                                      return Human(i).player == player && Human(i).IsFighter() == flag &&
                                             inWindow(Human(i).GetMoveable(), *Human(i).GetPositionPtr());
                                  }));
                    CVehicleIterator v;
                    EXPECT_EQ(Sorted(Collect(v.StartSectorsInRange(player, centre, range, flag),
                                             [&] { return v.NextInSectors(); })),
                              Scan<CVehicleList>(
                                  [&](int i)
                                  {
                                      return Vehicle(i).player == player && (Vehicle(i).crewJob == 54) == flag &&
                                             inWindow(Vehicle(i).GetMoveable(), Vehicle(i).GetMapPosition());
                                  }));
                    // True narrows the walk to warrantable types, while false lets both types
                    // through and does not mean the unwarrantable ones alone.
                    for (bool warrantable : {false, true})
                    {
                        CAnimalIterator a;
                        EXPECT_EQ(Sorted(Collect(a.StartSectorsInRange(player, centre, range, flag, warrantable),
                                                 [&] { return a.NextInSectors(); })),
                                  Scan<CAnimalList>(
                                      [&](int i)
                                      {
                                          return Animal(i).player == player &&
                                                 (Animal(i).inAggressiveList != 0) == flag &&
                                                 (!warrantable || Animal(i).animalType == kAnimalType) &&
                                                 inWindow(Animal(i).GetMoveable(), *Animal(i).GetPosition());
                                      }));
                    }
                }
    // The whole grid without a distance.
    for (bool fighters : {false, true})
    {
        CHumanIterator h;
        EXPECT_EQ(Sorted(Collect(h.StartSectorsAll(1, fighters), [&] { return h.NextInSectors(); })),
                  Scan<CHumanList>([&](int i) { return Human(i).player == 1 && Human(i).IsFighter() == fighters; }));
    }
}

TEST_F(CreatureIterators, RangeZeroFindsOnlyWhoStandsOnTheNode)
{
    const CMapPos node(30, 30);
    // Both nodes lie in sector (1, 1), so the window lets both humans through and only the
    // distance test can drop the one at (31, 30).
    const int here = NewHuman(0, 5, node), there = NewHuman(0, 5, CMapPos(31, 30));
    CHumanIterator h;
    EXPECT_EQ(Collect(h.StartSectorsInRange(0, node, 0, false), [&] { return h.NextInSectors(); }),
              std::vector<int>{here});
    (void)there;
}

} // namespace
