// Random sequences of every edit on the larger demo map keep the world consistent (houses on
// their nodes, creatures in their node chains, signposts on theirs, the logic patterns those of
// the display patterns), and the edited map saves, loads and saves again byte for byte. Golden
// pictures of the demo map after a stroke of each texture slot, after the height brushes and
// after placing one object of every kind.
#include "EditWorld.h"
#include "MapPicture.h"

#include "editor/document/MapMetaDescription.h"
#include "editor/operations/ObjectPlacement.h"
#include "engine/graphics/PatternGraphics.h"
#include "logic/guides/Guide.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"

using namespace EditTest;
using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

// Starts each test on the larger demo map with four players, and offers one random edit and one
// check of the whole world. The random test alternates the two, so a broken rule is found right
// after the edit that broke it.
class EditPropertyTest : public EditWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo02", false, false));
        CMapMetaDescription description;
        for (int p = 0; p < 4; ++p)
        {
            // Player 0 gets control type 1 and the others 2; the tribes run 1, 2, 1, 2.
            description.players[p].controlType = p == 0 ? 1 : 2;
            description.players[p].tribe = 1 + p % 2;
        }
        SetupPlayers(description);
        // Numbering starts from the same value each time, so the result does not depend on what
        // was placed before.
        SetNextHouseNumber(kFirstHouseNumber);
    }

    // The invariants the edits must keep; the first broken one is reported.
    static void ExpectConsistentWorld(int step)
    {
        const int nodeW = NJ7Logic::g_MapGridSizes.nodeWidth, nodeH = NJ7Logic::g_MapGridSizes.nodeHeight;
        const NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance();
        for (int i = 0; houses && i < houses->GetCapacity(); ++i)
            if (houses->IsInUse(i))
            {
                const NJ7Logic::CHouse& house = *houses->GetRecord(i);
                // Checks the way back: the node where the house says it stands must name this very
                // house.
                ASSERT_EQ(NJ7Logic::GetHouseIndexAt(house.position), i) << "house " << i << " step " << step;
            }
        const NJ7Logic::CMapMoveableList* moveables = NJ7Logic::CMapMoveableList::GetInstance();
        for (int m = 0; moveables && m < moveables->GetCapacity(); ++m)
        {
            if (!moveables->IsInUse(m) || !moveables->GetRecord(m)->placed)
                continue;
            const NJ7Logic::CMapMoveable& entry = *moveables->GetRecord(m);
            // Comes before the chain is read, as the position is used to look up the node.
            ASSERT_TRUE(entry.position.IsInNodeGrid()) << "moveable " << m << " step " << step;
            bool chained = false;
            int steps = 0;
            // Follows the node's chain to its end at a negative index. The limit of 2000 steps
            // lets the check fail instead of hanging if a chain runs in a circle.
            for (int k = NJ7Logic::GetFirstMoveableAt(entry.position); k >= 0 && steps < 2000; ++steps)
            {
                chained = chained || k == m;
                k = moveables->GetRecord(k)->nextOnNode;
            }
            ASSERT_TRUE(chained) << "moveable " << m << " step " << step;
        }
        NJ7Logic::CGuideIterator guides;
        guides.StartAll();
        // StartAll just resets this iterator; the first signpost comes from Next.
        for (int g = guides.Next(); g >= 0; g = guides.Next())
        {
            const NJ7Logic::CGuide& guide = *NJ7Logic::CGuideList::GetInstance()->GetRecord(g);
            const NJ7Logic::SLogicMapNode& node = NJ7Logic::CLogicMap::GetNode(guide.position);
            // The kind is checked first, since the signpost index is expected on a node of this
            // kind.
            ASSERT_EQ(node.kind, NJ7Logic::NK_Guide) << "guide " << g << " step " << step;
            ASSERT_EQ(node.GuideIndex(), g) << "guide " << g << " step " << step;
        }
        // A cell covers two nodes in each direction, hence half the node sizes. Both patterns of
        // the cell are compared.
        for (int y = 0; y < nodeH / 2; ++y)
            for (int x = 0; x < nodeW / 2; ++x)
            {
                const CMapPos cell(x, y);
                for (bool a : {true, false})
                {
                    const NJ7Engine::SGfxPattern* shown = NJ7Engine::GetCellPatternGfx(cell, a);
                    const NJ7Logic::SLogicMapCell& logic = NJ7Logic::CLogicMap::GetCell(cell);
                    // Cells without a display pattern and those on the map's border are left out
                    // of the comparison.
                    if (shown && !cell.IsCellOnMapBorder())
                    {
                        ASSERT_EQ(a ? logic.patternA : logic.patternB, shown->logicType)
                            << x << "," << y << " step " << step;
                    }
                }
            }
    }

    // Every choice comes from r, so the seed decides the sequence. Adding, removing or moving a
    // call of r.Next() changes all the edits after it.
    void RandomEdit(Grundbau::CRandom& r)
    {
        const int nodeW = NJ7Logic::g_MapGridSizes.nodeWidth, nodeH = NJ7Logic::g_MapGridSizes.nodeHeight;
        const CMapPos node(int(r.Next() % unsigned(nodeW)), int(r.Next() % unsigned(nodeH)));
        CMapPos cell;
        cell.FromNodePos(node);
        const int player = int(r.Next() % 4), size = int(r.Next() % 4);
        const int kind = int(r.Next() % 20);
        // Kinds 18 and 19 concern a whole player and run outside the batch that the other edits
        // share.
        if (kind == 18)
        {
            ChangePlayerTribe(player, 1 + int(r.Next() % 2));
            return;
        }
        if (kind == 19)
        {
            // Goes ahead in one of four cases, so about one step in 80. More often, the world
            // would hardly fill up between the removals.
            if (r.Next() % 4 == 0)
                RemovePlayerObjects(player);
            return;
        }
        Batch(
            [&]
            {
                switch (kind)
                {
                case 0:
                    AbsoluteHeightBrush(cell, int(r.Next() % 101), size);
                    break;
                case 1:
                    // The change runs from -20 to 20, so ground is lowered as often as it is
                    // raised.
                    DeltaHeightBrush(cell, int(r.Next() % 41) - 20, size);
                    break;
                case 2:
                    RandomHeightBrush(m_toolRandom, cell, int(r.Next() % 101) - 50, r.Next() & 1, size);
                    break;
                case 3:
                    SmoothHeights(cell, size, int(r.Next() % 20), r.Next() & 1);
                    break;
                case 4:
                    LandscapeBrush(m_context, node, int(r.Next() % 4), -1, size, 1 + int(r.Next() % 100));
                    break;
                case 5:
                    LandscapeRemovalBrush(m_context, node, size, 50);
                    break;
                case 6:
                    // Sizes 0 to 3 are shifted to 1 to 4 for this brush.
                    PaintTexture(m_context, node, int(r.Next() % TS_Count), 1 + size, r.Next() & 1);
                    break;
                case 7:
                    PlaceHouse(node, player, int(r.Next() % 7), 0, r.Next() & 1);
                    break;
                case 8:
                    RemoveHouse(node);
                    break;
                case 9:
                    // The last two arguments run from 1 to 47 and from 0 to 65.
                    PlaceHuman(node, player, 1 + int(r.Next() % 2), 1 + int(r.Next() % 47), int(r.Next() % 66));
                    break;
                case 10:
                    RemoveHumansAt(node);
                    break;
                case 11:
                    PlaceAnimal(node, 20, 8 + int(r.Next() % 4), 49);
                    break;
                case 12:
                    RemoveAnimalsAt(node);
                    break;
                case 13:
                    PlaceVehicle(node, player, 1, 3 + int(r.Next() % 3));
                    break;
                case 14:
                    r.Next() & 1 ? AddFishSwarm(node) : RemoveFishSwarmBrush(node, size);
                    break;
                case 15:
                    // Sets in two of three cases and removes in the third, so roads build up over
                    // the run. The stockade brush does the same.
                    RoadBrush(node, size, r.Next() % 3 != 0);
                    break;
                case 16:
                    StockadeBrush(node, player, size, r.Next() % 3 != 0);
                    break;
                // Just kind 17 arrives here, because 18 and 19 have already returned. It is shared
                // between gates and signposts.
                default:
                    if (r.Next() & 1)
                        SetGate(node, player, true, r.Next() & 1);
                    else
                        SetSignpost(node, player, r.Next() % 3 != 0);
                    break;
                }
            });
    }
};

} // namespace

TEST_F(EditPropertyTest, RandomEditsKeepTheWorldAndTheMapRoundTrips)
{
    // Fixed seeds make a failure repeatable; the step and the seed in the message lead back to the
    // edit.
    for (uint32_t seed : {7u, 2024u})
    {
        // The test framework has already run SetUp for the first seed. The second one needs the
        // demo map loaded afresh.
        if (seed != 7u)
            SetUp();
        Grundbau::CRandom r(seed);
        for (int step = 0; step < 150; ++step)
        {
            RandomEdit(r);
            // An ASSERT in the helper leaves only the helper. This wrapper ends the test as well,
            // so no edits follow on a broken world.
            ASSERT_NO_FATAL_FAILURE(ExpectConsistentWorld(step)) << "seed " << seed;
        }
        const std::string first = SaveMapBytes();
        const int w = NJ7Logic::g_MapGridSizes.cellWidth, h = NJ7Logic::g_MapGridSizes.cellHeight;
        // A new game of the same size replaces the edited one, so what the second save contains
        // must come from the loaded bytes.
        m_game.CreateGame(w, h, false, nullptr);
        ASSERT_TRUE(LoadMapBytes(first));
        EXPECT_TRUE(SaveMapBytes() == first) << "seed " << seed;
    }
}

TEST_F(EditPropertyTest, GoldenTextureStrokes)
{
    // A stroke of each slot along one row, brush 3, from west to east.
    for (int slot = 0; slot < TS_Count; ++slot)
        for (int x = 16; x <= 112; x += 8)
            Batch([&] { PaintTexture(m_context, CMapPos(x, 14 + 24 * slot), slot, 3, false); });
    // Slot 0 lies on node row 14, slot 1 on row 38, and so on. Each stroke is thirteen dabs from x
    // = 16 to 112, each in a batch of its own.
    ExpectGoldenPicture(__FILE__, "texture_strokes.bmp");
}

TEST_F(EditPropertyTest, GoldenHeightBrushes)
{
    // The height brushes take cells while the object functions take nodes, so these positions are
    // twice as far apart on the map as the same numbers would be there.
    Batch([&] { AbsoluteHeightBrush(CMapPos(12, 12), 100, 4); });
    Batch([&] { DeltaHeightBrush(CMapPos(30, 12), 10, 3); });
    Batch([&] { DeltaHeightBrush(CMapPos(48, 12), -10, 3); });
    // The picture depends on the numbers m_toolRandom delivers, so further draws from it before
    // this line would change the golden file.
    Batch([&] { RandomHeightBrush(m_toolRandom, CMapPos(12, 40), 30, false, 5); });
    // Ten passes over one place, with the last flag true on even passes and false on odd ones.
    for (int i = 0; i < 10; ++i)
        Batch([&] { SmoothHeights(CMapPos(30, 40), 5, 0, i % 2 == 0); });
    ExpectGoldenPicture(__FILE__, "height_brushes.bmp");
}

TEST_F(EditPropertyTest, GoldenObjectOfEveryKind)
{
    // One batch for each object, with positions kept apart so that they can be told from each
    // other in the picture.
    Batch([&] { PlaceHouse(CMapPos(30, 30), 0, 0, 0, true); });
    Batch([&] { PlaceHouse(CMapPos(44, 30), 1, 6, 0, false); });
    Batch([&] { PlaceHuman(CMapPos(30, 44), 0, 1, 8, 65); });
    Batch([&] { PlaceAnimal(CMapPos(36, 44), 20, 8, 49); });
    Batch([&] { PlaceVehicle(CMapPos(42, 44), 0, 1, 5); });
    Batch([&] { RoadBrush(CMapPos(30, 56), 2, true); });
    Batch([&] { StockadeBrush(CMapPos(50, 56), 1, 1, true); });
    Batch([&] { SetSignpost(CMapPos(60, 30), 0, true); });
    // The trees come last, when the other objects already stand.
    Batch([&] { LandscapeBrush(m_context, CMapPos(60, 50), TG_Trees, -1, 4, 60); });
    ExpectGoldenPicture(__FILE__, "objects.bmp");
}
