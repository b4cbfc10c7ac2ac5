// Removing objects through the editor while humans walk, work and idle in them: the right button
// on a house, the tribe change and the removal of a player. The behaviour ends what each member
// of a removed house did, nobody keeps a link to a freed slot, the bookings come back to what
// they were, and each edit is one undo step that brings the world back byte for byte.
#include "wrapper/WrapperFixture.h"

#include "base/files/File.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/undo/UndoRing.h"
#include "engine/access/EngineAccess.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/store/SaveGame.h"

#include <functional>

using namespace NJ7Editor;
using EditorTest::SaveWorld;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kHeadquarters = 0; // house graphics of the demo's headquarters of tribe 1
constexpr int kHut = 1;          // and of its hut, a dwelling
constexpr int kWoodcutterType = 13;
constexpr int kGatherer = 8; // the woodcutter's worker
constexpr int kWood = 5;
constexpr int kWorkAnimation = 24;

int Incoming(int house, int good)
{
    const NJ7Logic::CHouse* record = NJ7Logic::FindHouse(house);
    const int slot = record ? record->GetStockSlot(good) : -1;
    return slot >= 0 ? record->incoming[slot] : 0;
}

// A village of player 0: a headquarters with wood announced, a woodcutter with one worker
// walking to fetch wood from the headquarters and one working inside, and a hut with a woman
// idle at home.
struct SVillage
{
    int store = -1, woodcutter = -1, hut = -1;
    int walking = -1, working = -1, idle = -1;
};

class EditorRemovalTest : public EditorTest::EditToolTest
{
protected:
    void SetUp() override
    {
        EditToolTest::SetUp();
        for (int p = 0; p < 2; ++p)
        {
            m_view.description.players[p].controlType = 1;
            m_view.description.players[p].tribe = 1;
        }
        NewMeadowMap();
    }

    // A new map of meadow at one height, its players set up.
    void NewMeadowMap()
    {
        constexpr int kNodes = 100;
        m_tool->CreateMap(kNodes, kNodes);
        const int meadow = NJ7Engine::FindPatternGfxByName("meadow");
        ASSERT_GE(meadow, 0);
        NJ7Logic::BeginMapChange();
        for (int y = 0; y < kNodes / 2; ++y)
            for (int x = 0; x < kNodes / 2; ++x)
            {
                const CMapPos cell(x, y);
                NJ7Engine::SetCellPatternInBatch(cell, true, meadow);
                NJ7Engine::SetCellPatternInBatch(cell, false, meadow);
                NJ7Logic::CLogicMap::SetCellHeight(cell, 30);
            }
        NJ7Logic::EndMapChange();
        m_tool->DestroyMapView();
        m_tool->RenderMap();
        m_tool->SetupPlayers(m_view.description);
    }

    // A finished house of the player at the first node from (x, y) on where it fits.
    int House(int x, int y, int player, int gfx)
    {
        const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
        for (int at = y * w + x; at < w * h; ++at)
        {
            const CMapPos node(at % w, at / w);
            if (!node.IsCellVertex() || !NJ7Logic::CanPlaceHouseAt(player, gfx, 0, node, false, true))
                continue;
            Wrapper().BeginEdit();
            Wrapper().PlaceHouse(node, player, gfx, 0, true);
            Wrapper().EndEdit();
            return NJ7Logic::GetHouseIndexAt(node);
        }
        return -1;
    }
    static CMapPos Door(int house)
    {
        CMapPos door;
        NJ7Logic::GetHouseDoor(house, door);
        return door;
    }
    static NJ7Logic::CHumanCreature& H(int index) { return *NJ7Logic::FindHuman(index); }

    void BuildVillage(SVillage& v, int workActivity)
    {
        int size = 0;
        const int woodcutterGfx = NJ7Logic::FindHouseGfxForTribe(1, kWoodcutterType, &size);
        ASSERT_GE(woodcutterGfx, 0);
        v.store = House(20, 20, 0, kHeadquarters);
        v.woodcutter = House(56, 50, 0, woodcutterGfx);
        v.hut = House(30, 70, 0, kHut);
        ASSERT_GE(v.store, 0);
        ASSERT_GE(v.woodcutter, 0);
        ASSERT_GE(v.hut, 0);
        ASSERT_TRUE(NJ7Logic::FindHouse(v.store)->AddIncoming(kWood, 3, false));

        v.walking = NJ7Logic::CreateHuman(0, 1, kGatherer, CMapPos(40, 44), 0, 0);
        v.working = NJ7Logic::CreateHuman(0, 1, kGatherer, Door(v.woodcutter), 0, 0);
        v.idle = NJ7Logic::CreateHuman(0, 1, NJ7Logic::JOB_Woman, CMapPos(60, 80), 0, 0);
        for (int human : {v.walking, v.working})
        {
            ASSERT_GE(human, 0);
            NJ7Logic::CHouse& house = *NJ7Logic::FindHouse(v.woodcutter);
            ASSERT_TRUE(house.AddMember(human, NJ7Logic::HR_Worker)) << human;
            H(human).SetWorkHouse(v.woodcutter);
            H(human).currentGood = kWood;
        }
        ASSERT_GE(v.idle, 0);
        NJ7Logic::CHouse& hut = *NJ7Logic::FindHouse(v.hut);
        ASSERT_TRUE(hut.AddMember(v.idle, NJ7Logic::HR_Resident));
        H(v.idle).home = {v.hut, uint32_t(hut.serial)};

        // The walker books one wood at its work house for the wood it fetches.
        NJ7Logic::CHumanCreature& walker = H(v.walking);
        walker.goodInUse = kWood;
        ASSERT_TRUE(NJ7Creatures::WalkToFetch(walker, NJ7Logic::FindHouse(v.store)->position, Door(v.store), false));
        ASSERT_EQ(Incoming(v.woodcutter, kWood), 1);

        // The worker plays its work animation inside, in the activity of the case.
        NJ7Logic::CHumanCreature& worker = H(v.working);
        worker.insideHouse = 1;
        ASSERT_TRUE(NJ7Creatures::StartAtomicAction(worker, kWorkAnimation, -1));
        worker.activity = workActivity;
        worker.activityStatus = NJ7Creatures::TS_Running;
    }

    // Every link of every human names a house or vehicle that stands with the serial kept.
    static void ExpectNoLinkToAFreedSlot(const char* when)
    {
        for (int player = 0; player <= 20; ++player)
        {
            NJ7Logic::CHumanIterator humans;
            for (int i = humans.StartPlayer(player); i >= 0; i = humans.Next())
            {
                const NJ7Logic::CHumanCreature& h = H(i);
                if (h.home.index != -1)
                {
                    EXPECT_NE(NJ7Logic::FindHouse(h.home.index, h.home.serial), nullptr) << when << " home of " << i;
                }
                if (h.workHouse.index != -1)
                {
                    EXPECT_NE(NJ7Logic::FindHouse(h.workHouse.index, h.workHouse.serial), nullptr)
                        << when << " work house of " << i;
                }
                const int order = h.GetOrderHouse();
                if (order != -1)
                {
                    EXPECT_NE(NJ7Logic::FindHouse(order), nullptr) << when << " order of " << i;
                }
                if (h.insideHouse)
                {
                    EXPECT_GE(NJ7Logic::GetHouseIndexAt(NJ7Logic::GetMapMoveableByIndex(h.moveable)->position), 0)
                        << when << " inside " << i;
                }
            }
        }
    }

    // The edit as one undo step: the world after it differs, one Undo brings back every byte.
    void ExpectOneUndoStepBack(const std::function<void()>& edit, const std::function<void()>& check)
    {
        const std::string before = SaveWorld(Wrapper(), "before");
        const uint32_t startTime = EditorTest::g_milliseconds;
        const int snapshots = Wrapper().GetUndoRing().GetCount();
        // More than 10 seconds after the last edit, so that the edit takes its snapshot.
        EditorTest::g_milliseconds += 10001;
        edit();
        EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), snapshots + 1);
        EXPECT_NE(SaveWorld(Wrapper(), "after"), before);
        check();
        // The game clock takes the wall clock of its loading: undo at the time of the start.
        EditorTest::g_milliseconds = startTime;
        m_tool->Undo();
        EXPECT_TRUE(SaveWorld(Wrapper(), "undone") == before);
        ExpectNoLinkToAFreedSlot("after the undo");
    }

    void RightClick(const CMapPos& node)
    {
        m_tool->SetEditMode(EM_Buildings);
        m_tool->SetBrushSize(0);
        m_view.rightHeld = true;
        const Grundbau::CPoint point = PointOf(node);
        m_tool->RightAction(point.x, point.y);
        m_view.rightHeld = false;
    }
};

} // namespace

TEST_F(EditorRemovalTest, TheRightButtonRemovesAHouseWhoseMembersAreInEveryActivity)
{
    for (int activity = 0; activity < NJ7Creatures::HA_Count; ++activity)
    {
        SCOPED_TRACE(activity);
        NewMeadowMap();
        SVillage v;
        BuildVillage(v, activity);
        if (HasFatalFailure())
            return;
        const CMapPos at = NJ7Logic::FindHouse(v.woodcutter)->position;
        const uint32_t walkerSerial = H(v.walking).serial, workerSerial = H(v.working).serial;
        ExpectOneUndoStepBack([&] { RightClick(at); },
                              [&]
                              {
                                  EXPECT_LT(NJ7Logic::GetHouseIndexAt(at), 0);
                                  ExpectNoLinkToAFreedSlot("after the removal");
                                  // Both members stay, unlinked; the walker walks on, the worker
                                  // stopped its work and stands outside.
                                  ASSERT_NE(NJ7Logic::FindHuman(v.walking, walkerSerial), nullptr);
                                  ASSERT_NE(NJ7Logic::FindHuman(v.working, workerSerial), nullptr);
                                  EXPECT_EQ(H(v.walking).workHouse.index, -1);
                                  EXPECT_EQ(H(v.working).workHouse.index, -1);
                                  EXPECT_EQ(H(v.walking).atomicAction, NJ7Creatures::AA_Walk);
                                  EXPECT_EQ(H(v.walking).houseAction, NJ7Creatures::PA_None);
                                  EXPECT_NE(H(v.working).atomicAction, kWorkAnimation);
                                  EXPECT_EQ(H(v.working).insideHouse, 0);
                                  EXPECT_GE(H(v.working).activity, 0);
                                  EXPECT_LT(H(v.working).activity, NJ7Creatures::HA_Count);
                                  // The store's bookings are what they were; the hut and its
                                  // woman are untouched.
                                  EXPECT_EQ(Incoming(v.store, kWood), 3);
                                  EXPECT_EQ(H(v.idle).home.index, v.hut);
                              });
        EXPECT_EQ(Incoming(v.woodcutter, kWood), 1) << "the booking is back with the house";
    }
}

TEST_F(EditorRemovalTest, TheTribeChangeAndThePlayerRemovalAreOneUndoStepEach)
{
    SVillage v;
    BuildVillage(v, NJ7Creatures::HA_ExecuteJob);
    if (HasFatalFailure())
        return;
    // A house and a human of player 1 stay through both.
    const int other = House(70, 20, 1, kHeadquarters);
    ASSERT_GE(other, 0);
    const int stranger = NJ7Logic::CreateHuman(1, 1, kGatherer, CMapPos(80, 60), 0, 0);
    ASSERT_GE(stranger, 0);
    CToolPlayerDialogWorld world(*m_tool);

    // The tribe change, as the player dialog's OK runs it.
    ExpectOneUndoStepBack(
        [&]
        {
            world.BeginEdit();
            world.ChangePlayerTribe(0, 2);
            world.EndEdit();
        },
        [&]
        {
            ExpectNoLinkToAFreedSlot("after the tribe change");
            // The player's humans are made anew without walks: no house of it waits for goods.
            NJ7Logic::CHouseIterator houses;
            int rebuilt = 0;
            for (int i = houses.StartPlayer(0); i >= 0; i = houses.Next(), ++rebuilt)
            {
                EXPECT_EQ(NJ7Logic::FindHouse(i)->tribe, 2) << i;
                EXPECT_EQ(Incoming(i, kWood), 0) << i;
            }
            EXPECT_EQ(rebuilt, 3);
            NJ7Logic::CHumanIterator humans;
            for (int i = humans.StartPlayer(0); i >= 0; i = humans.Next())
            {
                EXPECT_EQ(H(i).tribe, 2) << i;
                EXPECT_EQ(H(i).houseAction, NJ7Creatures::PA_None) << i;
            }
            EXPECT_EQ(NJ7Logic::FindHouse(other)->tribe, 1);
            EXPECT_EQ(H(stranger).tribe, 1);
        });

    // The removal of the player.
    ExpectOneUndoStepBack(
        [&]
        {
            world.BeginEdit();
            world.RemovePlayerObjects(0);
            world.EndEdit();
        },
        [&]
        {
            ExpectNoLinkToAFreedSlot("after the player removal");
            NJ7Logic::CHumanIterator humans;
            EXPECT_LT(humans.StartPlayer(0), 0);
            NJ7Logic::CHouseIterator houses;
            EXPECT_LT(houses.StartPlayer(0), 0);
            EXPECT_NE(NJ7Logic::FindHouse(other), nullptr);
            EXPECT_NE(NJ7Logic::FindHuman(stranger), nullptr);
        });
}
