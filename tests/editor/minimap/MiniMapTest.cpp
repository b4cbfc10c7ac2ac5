// The general map on the demo root: its fit, centring and zoom limit, the golden pictures of the
// larger demo map in every layer at every zoom, an edit that recolours only the area its batch
// touched and gives the same pixels as a full rebuild, layers, and the node under a click.
#include "minimap/PngFile.h"
#include "wrapper/WrapperFixture.h"

#include "base/core/SystemClock.h"
#include "editor/dialogs/GeneralMapPresenter.h"
#include "editor/minimap/MiniMapHost.h"
#include "engine/access/EngineAccess.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/display/HouseGfxTable.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/store/MapPersistence.h"

#include <fstream>
#include <iterator>

using NJ7Editor::CGeneralMapPresenter;
using NJ7Editor::CMiniMap;
using NJ7Logic::CMapPos;

namespace
{

// The demo map tests draw into targets of this size, and the golden sheets are laid out from it.
// With another size the stored pictures would no longer match, and click points such as (159, 0),
// the last column, would have to move as well.
constexpr int kTargetWidth = 160;
constexpr int kTargetHeight = 120;

// Builds the path from the folder of this source file, so the golden files are found whatever the
// working directory is. It cuts at the last forward slash of __FILE__.
std::string GoldenPath(const char* name)
{
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

// Compares the picture with its golden file; a missing golden file is written (for a person to
// look at) and fails the test.
void ExpectGoldenPng(const Grundbau::CBitmap& picture, const char* name)
{
    // The comparison is on encoded bytes and not on pixels, so a change to the encoder also makes
    // stored files differ, even where the picture is the same.
    const std::string bytes = MiniMapPng::EncodePng(picture);
    const std::string golden = GoldenPath(name);
    std::ifstream in(golden, std::ios::binary);
    if (!in)
    {
        // Written to the very path that was just looked up, so the next run compares against this
        // picture.
        TestSupport::WriteNativeFile(golden, bytes);
        ADD_FAILURE() << "golden picture written: " << golden;
        return;
    }
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps the binary contents of both files out of the failure
    // message.
    EXPECT_TRUE(bytes == expected) << "differs from " << golden;
}

// Pixels of two bitmaps of one size that differ.
int CountDifferences(const Grundbau::CBitmap& a, const Grundbau::CBitmap& b)
{
    // Whole 32-bit pixels are compared, top byte included. The size is taken from a, so b must be
    // at least as large.
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            count += a.GetPixel32(x, y) != b.GetPixel32(x, y);
    return count;
}

// Adds to the tool fixture what general map tests share: the demo map with a fresh view, a
// populated world and the removal of the shared mini map. Some tests build a local CMiniMap,
// others use the shared one from CreateMiniMap, which the end of an edit batch and the click
// functions work on.
class MiniMapTest : public EditorTest::EditToolTest
{
protected:
    void TearDown() override
    {
        // Runs after every test of this fixture, also after those that never created the shared
        // mini map, so that none is left for the next test. It goes before the base class takes
        // its own part down.
        NJ7Editor::DestroyMiniMap();
        EditToolTest::TearDown();
    }

    void LoadDemo02()
    {
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo02", false, false));
        // The view belongs to the map that was shown before, so it is dropped first. The render
        // after it has to supply the new one that View() returns.
        Wrapper().DestroyMapView();
        m_tool->RenderMap();
    }
    // The main view centred on a node and drawn.
    void CentreView(CMapPos node)
    {
        // Centring comes before the render, so that the drawn view is already the one at the new
        // place.
        Wrapper().CenterMapViewOnNode(node);
        m_tool->RenderMap();
    }
    // Tests ask for the view again at each draw instead of keeping the pointer, because
    // DestroyMapView ends the view it points to.
    const NJ7Engine::CMapView* View() { return Wrapper().GetMapView(); }

    // Two players with houses, people, animals, vehicles, signposts and a stockade on the land
    // in the middle of the map.
    void Populate()
    {
        // The players are set up before the batch, because the objects placed in it are given to
        // players 0 and 1.
        NJ7Editor::CMapMetaDescription description;
        for (int p = 0; p < 2; ++p)
        {
            description.players[p].controlType = 1;
            description.players[p].tribe = 1;
            description.players[p].name = "Player " + std::to_string(p);
        }
        Wrapper().SetupPlayers(description);
        // All placements share one batch, so the end of the batch handles them together.
        Wrapper().BeginEdit();
        // The houses go to nodes (66, 44), (76, 50), (86, 44) and (96, 50), with owners 0, 1, 0,
        // 1.
        for (int i = 0; i < 4; ++i)
            Wrapper().PlaceHouse(CMapPos(66 + 10 * i, 44 + 6 * (i % 2)), i % 2, 0, 0, true);
        // Twelve people on row 70 and twelve animals on row 80, at x = 62, 65 and so on up to 95.
        // The people alternate between the two players.
        for (int i = 0; i < 12; ++i)
        {
            Wrapper().PlaceHuman(CMapPos(62 + 3 * i, 70), i % 2, 1, 2, 0);
            Wrapper().PlaceAnimal(CMapPos(62 + 3 * i, 80), 20, 8, 49);
        }
        for (int i = 0; i < 3; ++i)
            Wrapper().PlaceVehicle(CMapPos(70 + 6 * i, 90), 0, 1, 5);
        for (const CMapPos& node : {CMapPos(64, 58), CMapPos(84, 58), CMapPos(100, 74)})
            Wrapper().SetSignpost(node, 0, true);
        // Twenty neighbouring nodes, 60 to 79, form one line of wall for player 1.
        for (int x = 60; x < 80; ++x)
            Wrapper().SetStockade(CMapPos(x, 100), 1, true);
        Wrapper().EndEdit();
        m_tool->RenderMap();
    }
};

} // namespace

TEST_F(MiniMapTest, ASmallerMapIsCentredAndZoomStopsAtTheSmallestScale)
{
    Wrapper().GameMap_Create(200, 200);
    Wrapper().DestroyMapView();
    m_tool->RenderMap();
    Grundbau::CBitmap target(256, 200, Grundbau::GB_PIXEL_32);
    CMiniMap miniMap(&target);
    miniMap.Draw(View());
    // Scale 256 means one pixel for one node. The 200 rows fill the target height, while the width
    // of 256 leaves 256 - 200 = 56 columns over. Half of them lie on each side, so the base offset
    // is -28: the picture starts 28 nodes before the map.
    EXPECT_EQ(miniMap.GetScale(), 256);
    EXPECT_EQ(miniMap.GetExtentWidth(), 256);
    EXPECT_EQ(miniMap.GetBaseOffsetX(), -28);
    EXPECT_EQ(miniMap.GetBaseOffsetY(), 0);
    // 28 black columns on each side, the map between them.
    EXPECT_EQ(miniMap.NodeToPixelX(0), 28);
    EXPECT_EQ(miniMap.NodeToPixelX(199), 227);
    EXPECT_EQ(miniMap.PixelToNodeX(28), 0);
    // Columns 27 and 228 are the nearest ones outside the map. The mask drops the top byte, so
    // just the colour has to be black.
    EXPECT_EQ(target.GetPixel32(27, 100) & 0xFFFFFF, 0u);
    EXPECT_EQ(target.GetPixel32(228, 100) & 0xFFFFFF, 0u);

    // Zoom changes the divisor and marks a rebuild. The picture follows at the next Draw, here
    // with a scale of 256 / 2 = 128.
    miniMap.Zoom(1);
    EXPECT_TRUE(miniMap.IsRebuildPending());
    miniMap.Draw(View());
    EXPECT_EQ(miniMap.GetZoomDivisor(), 2);
    EXPECT_EQ(miniMap.GetScale(), 128);
    // Divisor 3 would give a scale of 85, below 100: it falls back to 2 and nothing changes.
    const std::string before(static_cast<const char*>(miniMap.GetTerrain()->GetPixelAddress(0, 0)),
                             size_t(256) * 200 * 4);
    // The limit is applied in Draw and not in Zoom: the divisor reads 3 until the next draw puts
    // it back to 2. Code that needs the real divisor has to read it after drawing.
    miniMap.Zoom(1);
    EXPECT_EQ(miniMap.GetZoomDivisor(), 3);
    miniMap.Draw(View());
    EXPECT_EQ(miniMap.GetZoomDivisor(), 2);
    EXPECT_EQ(miniMap.GetScale(), 128);
    // The refused zoom must not leave its rebuild request behind, or later draws would start with
    // work still pending.
    EXPECT_FALSE(miniMap.IsRebuildPending());
    // Compares the 256 by 200 pixels of four bytes as one block, which relies on the rows
    // following each other in memory from pixel (0, 0).
    EXPECT_EQ(std::string(static_cast<const char*>(miniMap.GetTerrain()->GetPixelAddress(0, 0)), size_t(256) * 200 * 4),
              before);
    // Zooming out never goes below a divisor of 1.
    for (int i = 0; i < 3; ++i)
        miniMap.Zoom(-1);
    // The first step goes from 2 to 1 and the other two have to leave it there.
    EXPECT_EQ(miniMap.GetZoomDivisor(), 1);
    miniMap.Draw(View());
    EXPECT_EQ(miniMap.GetScale(), 256);
}

TEST_F(MiniMapTest, ALayerChangeAtTheZoomLimitStillRecolours)
{
    Wrapper().GameMap_Create(200, 200);
    Wrapper().DestroyMapView();
    m_tool->RenderMap();
    Grundbau::CBitmap target(256, 200, Grundbau::GB_PIXEL_32);
    CMiniMap miniMap(&target);
    // The first round reaches divisor 2. The other three go to 3 and are put back by Draw, so the
    // mini map has been refused repeatedly before the layer changes.
    for (int i = 0; i < 4; ++i)
    {
        miniMap.Zoom(1);
        miniMap.Draw(View());
    }
    // The rest has a meaning only at the limit, so the test stops here if that was not reached.
    ASSERT_EQ(miniMap.GetZoomDivisor(), 2);
    const uint32_t before = miniMap.GetTerrain()->GetPixel32(100, 100);
    // The layer flag is written directly, so the rebuild is asked for separately. Draw must honour
    // that request even though the scale stays the same.
    miniMap.Layers().flatTerrain = true;
    miniMap.SetRebuild();
    miniMap.Draw(View());
    // 0x282828 is the grey (40, 40, 40) that flat terrain uses for ordinary ground.
    EXPECT_EQ(miniMap.GetTerrain()->GetPixel32(100, 100) & 0xFFFFFF, 0x282828u);
    EXPECT_NE(before, miniMap.GetTerrain()->GetPixel32(100, 100));
}

TEST_F(MiniMapTest, TheDialogsBoxesRebuildThePictureOnlyWhenTheyChange)
{
    LoadDemo02();
    Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
    CMiniMap miniMap(&target);
    CGeneralMapPresenter presenter;
    // The first transfer happens before any drawing, so the following Draw builds the picture with
    // the dialog's boxes and clears the request.
    presenter.ApplyTo(miniMap);
    miniMap.Draw(View());
    EXPECT_FALSE(miniMap.IsRebuildPending());
    // Applying the same boxes again must be recognised as no change, otherwise each transfer would
    // cost a full rebuild.
    presenter.ApplyTo(miniMap);
    EXPECT_FALSE(miniMap.IsRebuildPending());
    // The box alone does not touch the mini map. The change arrives with the next ApplyTo, which
    // also sets the rebuild request.
    presenter.SetChecked(CGeneralMapPresenter::kHumans, false);
    presenter.ApplyTo(miniMap);
    EXPECT_TRUE(miniMap.IsRebuildPending());
    EXPECT_FALSE(miniMap.Layers().humans);
}

TEST_F(MiniMapTest, AnEmptyTargetOrNoViewDrawsNothing)
{
    LoadDemo02();
    // Both sides zero, then just the width, then just the height, since either one alone would
    // lead to a fit of zero.
    for (const auto& size : {std::pair{0, 0}, std::pair{0, 50}, std::pair{50, 0}})
    {
        Grundbau::CBitmap target(size.first, size.second, Grundbau::GB_PIXEL_32);
        CMiniMap miniMap(&target);
        miniMap.Draw(View());
        miniMap.Zoom(1);
        miniMap.Draw(View());
        // Scale 0 stands for a mini map that has not been fitted. The conversions then answer 0
        // instead of working with it.
        EXPECT_EQ(miniMap.GetScale(), 0);
        EXPECT_EQ(miniMap.NodeToPixelX(10), 0);
        // A draw that could do nothing keeps the request, so the picture still counts as not
        // built.
        EXPECT_TRUE(miniMap.IsRebuildPending());
    }
    Grundbau::CBitmap target(40, 30, Grundbau::GB_PIXEL_32);
    target.Fill32(0x123456);
    CMiniMap miniMap(&target);
    // The target has a proper size here, so the missing view is the one reason for the scale to
    // stay 0.
    miniMap.Draw(nullptr);
    EXPECT_EQ(miniMap.GetScale(), 0);
    // Without a view nothing is clicked either.
    NJ7Editor::CreateMiniMap(&target);
    Wrapper().DestroyMapView();
    // Starts away from the origin to show that a refused lookup still writes the node, as (0, 0).
    CMapPos node(5, 5);
    EXPECT_FALSE(NJ7Editor::MiniMapPointToNode(10, 10, node));
    EXPECT_EQ(node, CMapPos(0, 0));
}

// The larger demo map at every zoom: one sheet per zoom with the dialog's nine states (all
// boxes checked, then each box unchecked alone, in the dialog's order), the view on the middle.
TEST_F(MiniMapTest, TheLargerDemoMapInEveryLayerAtEveryZoom)
{
    LoadDemo02();
    Populate();
    // Populate does not check its placements. These counts make sure that the layers have
    // something to show, as a golden picture of an empty map would prove little.
    EXPECT_GT(Wrapper().CountHouses(), 0);
    EXPECT_GT(Wrapper().CountHumans(), 0);
    EXPECT_GT(Wrapper().CountAnimals(), 0);
    EXPECT_GT(Wrapper().CountVehicles(), 0);
    EXPECT_GT(Wrapper().CountGuides(), 0);
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    CentreView(CMapPos(w / 2, h / 2));
    // The sheet has three columns and three rows with a gap around each picture: 3 * 160 + 4 * 4 =
    // 496 wide and 3 * 120 + 4 * 4 = 376 high.
    constexpr int kGap = 4;
    int previousScale = 0;
    // The bound of 10 is a stop for safety's sake of the loop; it normally ends when the scale no
    // longer changes.
    for (int zoom = 1; zoom < 10; ++zoom)
    {
        Grundbau::CBitmap sheet(3 * kTargetWidth + 4 * kGap, 3 * kTargetHeight + 4 * kGap, Grundbau::GB_PIXEL_32);
        sheet.ClearRGB(Grundbau::CColor(64, 64, 64));
        int scale = 0;
        for (int variant = 0; variant < 9; ++variant)
        {
            // Target, mini map and presenter are new for each variant, so no state of the one
            // before shows in the picture.
            Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
            CMiniMap miniMap(&target);
            CGeneralMapPresenter presenter;
            // Variant 0 keeps the presenter's starting state. Variant 1 unchecks the first box of
            // kCheckBoxes, variant 8 the eighth.
            if (variant > 0)
                presenter.SetChecked(CGeneralMapPresenter::kCheckBoxes[variant - 1], false);
            presenter.ApplyTo(miniMap);
            // The divisor starts at 1, so zoom - 1 steps bring it to zoom before the first draw.
            for (int i = 1; i < zoom; ++i)
                miniMap.Zoom(1);
            miniMap.Draw(View());
            // This draw starts with the picture already built, so the sheet holds the result of
            // that path and not just of the first build.
            miniMap.Draw(View());
            scale = miniMap.GetScale();
            ASSERT_GT(scale, 0);
            // Variant 5 is column 2, row 1, and lands at x = 4 + 2 * 164 = 332, y = 4 + 1 * 124 =
            // 128.
            target.Blit(sheet, kGap + (variant % 3) * (kTargetWidth + kGap),
                        kGap + (variant / 3) * (kTargetHeight + kGap));
        }
        // The same scale twice means that Draw refused the last step, so this sheet would repeat
        // the one before and is not compared.
        if (scale == previousScale)
            break;
        previousScale = scale;
        const std::string name = "demo02_zoom" + std::to_string(zoom) + ".png";
        ExpectGoldenPng(sheet, name.c_str());
    }
    EXPECT_GE(previousScale, CMiniMap::kMinScale);
}

namespace
{
// The time the test hands out. It moves only when a test assigns it, which makes the blink colour
// exact.
uint32_t g_blinkNow = 0;
uint32_t BlinkClock() { return g_blinkNow; }
} // namespace

// A highlighted house, person or vehicle gets a circle of radius 3 in the blink grey, which runs
// up from 0 to 255 in 256 ms and back down in the next 256 (taken as a byte, so that its last
// millisecond is 255 again).
TEST_F(MiniMapTest, HighlightedObjectsGetACircleInTheBlinkGrey)
{
    LoadDemo02();
    Populate();
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    CentreView(CMapPos(w / 2, h / 2));
    // From here on drawing sees the test's time. It is installed after the scene has been loaded
    // and populated.
    Grundbau::GB_System_SetMillisecondSource(&BlinkClock);
    // Draws a new mini map at the current test time and counts the pixels of exactly this grey.
    // ColorToPixel turns the colour into the target's own pixel value, so whole pixels can be
    // compared.
    auto pixelsOfGrey = [&](int g)
    {
        Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
        CMiniMap miniMap(&target);
        CGeneralMapPresenter().ApplyTo(miniMap);
        miniMap.Draw(View());
        const uint32_t grey = target.ColorToPixel(Grundbau::CColor(g, g, g));
        int count = 0;
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x)
                count += target.GetPixel32(x, y) == grey;
        return count;
    };
    struct SCase
    {
        uint32_t milliseconds;
        int grey;
    };
    // With t as the time modulo 512, the grey is t up to 255 and then 510 - t as a byte. 1636
    // leaves t = 100, grey 100. 256 gives 254, 300 gives 210, and 511 gives -1, which is 255 as a
    // byte.
    const SCase cases[] = {{512 * 3 + 100, 100}, {255, 255}, {256, 254}, {300, 210}, {511, 255}};
    // Terrain and objects may already contain the same grey, so each case is counted once before
    // anything is highlighted.
    int before[5];
    for (int c = 0; c < 5; ++c)
    {
        g_blinkNow = cases[c].milliseconds;
        before[c] = pixelsOfGrey(cases[c].grey);
    }
    // One of each: the first house, person and vehicle.
    NJ7Logic::CHouse* houses = NJ7Logic::CHouseList::GetRecords();
    int house = 0;
    // The capacity is tested first, so the search ends before it reads beyond the last record.
    while (house < NJ7Logic::CHouseList::kCapacity && !(houses[house].used && houses[house].placed))
        ++house;
    ASSERT_LT(house, NJ7Logic::CHouseList::kCapacity);
    // The display record has the same index as the house. Houses are marked by selected, people
    // and vehicles by highlighted.
    NJ7Engine::CHouseGfxTable::GetInstance()->GetRecord(house)->selected = 1;
    // -1 means that none has been found yet, which is also why the first hit of each kind is kept.
    int human = -1, vehicle = -1;
    NJ7Logic::CMapMoveableIterator it;
    for (int i = it.StartAll(); i >= 0; i = it.Next())
    {
        const NJ7Logic::CMapMoveable* m = NJ7Logic::FindMapMoveable(i);
        // objectIndex is the index among the people or vehicles and is what the display tables
        // need; i is the index in the common list of moveables.
        if (m && m->IsPlaced() && m->kind == NJ7Logic::MMK_Human && human < 0)
            human = m->objectIndex;
        if (m && m->IsPlaced() && m->kind == NJ7Logic::MMK_Vehicle && vehicle < 0)
            vehicle = m->objectIndex;
    }
    ASSERT_GE(human, 0);
    ASSERT_GE(vehicle, 0);
    NJ7Engine::CHumanGfxTable::GetInstance()->GetRecord(human)->highlighted = 1;
    NJ7Engine::CVehicleGfxTable::GetInstance()->GetRecord(vehicle)->highlighted = 1;
    for (int c = 0; c < 5; ++c)
    {
        SCOPED_TRACE(::testing::Message() << cases[c].milliseconds << " ms");
        // The same moments as in the first pass, so the flags are the one difference between the
        // two counts. The margin of 30 is about half of what three separate circles give, which
        // leaves room for overlaps.
        g_blinkNow = cases[c].milliseconds;
        // Three circles of radius 3, each of some twenty pixels, where they do not overlap.
        EXPECT_GT(pixelsOfGrey(cases[c].grey), before[c] + 30);
    }
    // The test clock stands still unless it is assigned, so it must not stay installed for
    // whatever runs next.
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}

// Brush strokes of heights (in the middle and at the map's corner), a road and a house: each
// batch's end recolours only its area, with the same pixels as a general map rebuilt from scratch.
TEST_F(MiniMapTest, AnEditRecoloursOnlyItsAreaAndMatchesAFullRebuild)
{
    LoadDemo02();
    Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
    // This has to be the shared mini map, since that is the one the end of a batch recolours. The
    // local one called full is the reference.
    CMiniMap* miniMap = NJ7Editor::CreateMiniMap(&target);
    // Builds the complete picture once, so that later changes come from the batches alone.
    miniMap->Draw(View());
    Grundbau::CBitmap first(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
    // A copy, because the strokes below change the terrain picture in place.
    miniMap->GetTerrain()->Blit(first, 0, 0);
    NJ7Editor::CMapMetaDescription description;
    description.players[0].controlType = 1;
    description.players[0].tribe = 1;
    Wrapper().SetupPlayers(description);

    struct SStroke
    {
        CMapPos cell;
        int delta;
        bool road, house;
    };
    // The second stroke covers cells 1 to 7 in both directions, so its area with the shading reach
    // runs over the map's edge.
    for (const SStroke& stroke : {SStroke{CMapPos(30, 24), 60, true, false}, SStroke{CMapPos(4, 4), 50, false, false},
                                  SStroke{CMapPos(50, 40), 25, false, true}})
    {
        SCOPED_TRACE(stroke.cell.x);
        Grundbau::CBitmap before(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
        miniMap->GetTerrain()->Blit(before, 0, 0);
        Wrapper().BeginEdit();
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                Wrapper().AddHeight(CMapPos(stroke.cell.x + dx, stroke.cell.y + dy), stroke.delta);
        if (stroke.road)
            for (int x = 50; x < 62; ++x)
                Wrapper().SetRoad(CMapPos(x, 50), true);
        // A cell is two nodes wide, so cell (50, 40) becomes node (100, 80), the middle of the
        // raised area.
        if (stroke.house)
            Wrapper().PlaceHouse(CMapPos(2 * stroke.cell.x, 2 * stroke.cell.y), 0, 0, 0, true);
        Wrapper().EndEdit();
        // No Draw is called in between: EndEdit itself must have used up the changed area.
        EXPECT_FALSE(miniMap->IsDirtyRectPending());

        const Grundbau::CBitmap& partial = *miniMap->GetTerrain();
        EXPECT_GT(CountDifferences(partial, before), 0);
        // Only the pixels of the nodes within 4 of a changed node, the reach of the shading and
        // the rounding changed.
        const NJ7Editor::SMiniMapDirtyRect rect = NJ7Editor::g_MiniMapDirtyRect;
        const int reach = CMiniMap::kShadingReach;
        // The left and top bounds are inclusive, the right and bottom ones exclusive: maxX + reach
        // + 1 is the first node beyond the area. One more pixel on each side allows for the
        // rounding from nodes to pixels.
        const int x0 = miniMap->NodeToPixelX(rect.minX - reach) - 1;
        const int x1 = miniMap->NodeToPixelX(rect.maxX + reach + 1) + 1;
        const int y0 = miniMap->NodeToPixelY(rect.minY - reach) - 1;
        const int y1 = miniMap->NodeToPixelY(rect.maxY + reach + 1) + 1;
        for (int y = 0; y < kTargetHeight; ++y)
            for (int x = 0; x < kTargetWidth; ++x)
                if (x < x0 || x >= x1 || y < y0 || y >= y1)
                {
                    ASSERT_EQ(partial.GetPixel32(x, y), before.GetPixel32(x, y)) << x << "," << y;
                }

        Grundbau::CBitmap fullTarget(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
        CMiniMap full(&fullTarget);
        full.Draw(View());
        // First the terrain pictures, then the finished targets, so a mistake in the drawing on
        // top is told apart from one in the recolouring.
        EXPECT_EQ(CountDifferences(partial, *full.GetTerrain()), 0);
        EXPECT_EQ(CountDifferences(target, fullTarget), 0);
    }

    // Two pictures with margins of 4: 2 * 160 + 12 = 332 wide. The second one starts at 4 + 160 +
    // 4 = 168.
    Grundbau::CBitmap sheet(2 * kTargetWidth + 12, kTargetHeight + 8, Grundbau::GB_PIXEL_32);
    sheet.ClearRGB(Grundbau::CColor(64, 64, 64));
    first.Blit(sheet, 4, 4);
    target.Blit(sheet, kTargetWidth + 8, 4);
    ExpectGoldenPng(sheet, "demo02_before_after_edit.png");
}

TEST_F(MiniMapTest, ABatchWithoutChangedNodesRedrawsNothing)
{
    LoadDemo02();
    Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
    CMiniMap* miniMap = NJ7Editor::CreateMiniMap(&target);
    miniMap->Draw(View());
    // A marker colour over the finished picture; any redraw of the target would replace it.
    target.Fill32(0x00FF00FF);
    Wrapper().BeginEdit();
    Wrapper().EndEdit();
    EXPECT_EQ(target.GetPixel32(5, 5), 0x00FF00FFu);
}

TEST_F(MiniMapTest, RoadsAndWallsShowWithMiscellaneousAndFlatTerrainWithoutUnderground)
{
    LoadDemo02();
    Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
    // The mini map is never drawn here. NodePixelColor and TerrainColor are asked directly, so
    // neither scale nor view plays a part.
    CMiniMap miniMap(&target);
    const CMapPos road(40, 40);
    NJ7Logic::CMapChangeBatch::Begin();
    NJ7Logic::CLogicMap::SetRoad(road, true);
    NJ7Logic::CMapChangeBatch::End();
    EXPECT_EQ(miniMap.NodePixelColor(road), Grundbau::CColor(128, 64, 0));
    miniMap.Layers().roads = false;
    EXPECT_NE(miniMap.NodePixelColor(road), Grundbau::CColor(128, 64, 0));

    // A stockade node: grey without an owner, its owner's colour with one, ground without walls.
    const CMapPos wall(44, 44);
    // A reference into the live map: the lines below turn this node into a wall without any
    // placing rules. The copy in saved puts it back before the ground is sampled.
    NJ7Logic::SLogicMapNode& record = NJ7Logic::CLogicMap::GetNode(wall);
    const NJ7Logic::SLogicMapNode saved = record;
    record.kind = NJ7Logic::NK_Landscape;
    record.data2 = CMiniMap::kWallType;
    record.owner = 255;
    EXPECT_EQ(miniMap.NodePixelColor(wall), Grundbau::CColor(180, 180, 180));
    record.owner = 1;
    EXPECT_EQ(miniMap.NodePixelColor(wall), NJ7Engine::GetPlayerColor(1));
    miniMap.Layers().walls = false;
    // With walls off the node must fall through to exactly the colour of its ground.
    EXPECT_EQ(miniMap.NodePixelColor(wall), miniMap.TerrainColor(wall));
    record = saved;

    // A node without a landscape of the special kinds around it is flat grey without
    // "Underground"; with it, its ground colour.
    int flatNodes = 0, specialNodes = 0;
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    // Every seventh node in both directions, about one in 49, is enough to meet many kinds of
    // ground.
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7)
        {
            const CMapPos node(x, y);
            // Both settings are asked for the same node, so the ground colour is at hand when the
            // node turns out to be special.
            miniMap.Layers().flatTerrain = false;
            const Grundbau::CColor ground = miniMap.TerrainColor(node);
            miniMap.Layers().flatTerrain = true;
            const Grundbau::CColor flat = miniMap.TerrainColor(node);
            if (flat == Grundbau::CColor(40, 40, 40))
                ++flatNodes;
            else
            {
                ++specialNodes;
                EXPECT_EQ(flat, ground) << x << "," << y;
            }
        }
    // The map must have ordinary ground. Special ground is compared where it occurs but is not
    // required.
    EXPECT_GT(flatNodes, 0);
}

TEST_F(MiniMapTest, AClickCentresTheViewOnTheNodeUnderIt)
{
    LoadDemo02();
    Grundbau::CBitmap target(kTargetWidth, kTargetHeight, Grundbau::GB_PIXEL_32);
    CMiniMap* miniMap = NJ7Editor::CreateMiniMap(&target);
    // Points can be converted only after a draw, because the scale is 0 before the first one.
    NJ7Editor::DrawMiniMap();
    struct SCase
    {
        int x, y;
    };
    // The middle, a point near the lower left, the upper right corner and a point far outside the
    // target, which must end on the nearest node of the map's edge.
    for (const SCase& c : {SCase{80, 60}, SCase{10, 100}, SCase{159, 0}, SCase{-20, 500}})
    {
        CMapPos node;
        ASSERT_TRUE(NJ7Editor::MiniMapPointToNode(c.x, c.y, node));
        // The raw conversion does not stop at the map's edge; MiniMapPointToNode adds that limit.
        const CMapPos raw = miniMap->PixelToNode(c.x, c.y);
        EXPECT_EQ(node.x, std::clamp<int>(raw.x, 0, NJ7Logic::g_MapGridSizes.nodeWidth - 1));
        EXPECT_EQ(node.y, std::clamp<int>(raw.y, 0, NJ7Logic::g_MapGridSizes.nodeHeight - 1));
        ASSERT_TRUE(NJ7Editor::CenterOnMiniMapPoint(c.x, c.y));
        // The scroll after the click is compared with the scroll after centring on the same node
        // directly. If the click had gone elsewhere, the second centring would move the view and
        // the values would differ.
        int x = 0, y = 0;
        Wrapper().GetMapViewScroll(x, y);
        Wrapper().CenterMapViewOnNode(node);
        int ex = 0, ey = 0;
        Wrapper().GetMapViewScroll(ex, ey);
        EXPECT_EQ(x, ex);
        EXPECT_EQ(y, ey);
    }
}
