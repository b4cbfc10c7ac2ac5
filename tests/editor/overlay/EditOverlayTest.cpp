#include "wrapper/WrapperFixture.h"

#include "base/raster/Font.h"
#include "base/raster/PictureWriter.h"
#include "editor/overlay/Previews.h"
#include "editor/tables/RandomGroupTables.h"
#include "engine/access/EngineAccess.h"
#include "engine/view/MapView.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/store/MapPersistence.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

using namespace NJ7Editor;
using EditorTest::EditToolTest;
using NJ7Logic::CMapPos;

namespace
{

std::string OverlayGoldenPath(const char* name)
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

// The frame as a 24-bit BMP against its golden file; EDITOR_UPDATE_GOLDEN=1 writes it anew.
void ExpectOverlayGolden(const Grundbau::CBitmap& frame, const char* name)
{
    const std::vector<uint8_t> encoded = Grundbau::GB_Picture_EncodeBMP24(frame);
    const std::string bytes(encoded.begin(), encoded.end());
    if (const char* update = std::getenv("EDITOR_UPDATE_GOLDEN"); update && std::string(update) == "1")
        TestSupport::WriteNativeFile(OverlayGoldenPath(name), bytes);
    EXPECT_TRUE(TestSupport::ReadNativeFile(OverlayGoldenPath(name)) == bytes) << name;
}

// A new map of w x h nodes: meadow in the west, shallow water in the east, all at one height.
void MakeLandAndWaterMap(NJ7Editor::CJ7EditTool& tool, int w, int h)
{
    tool.CreateMap(w, h);
    const int meadow = NJ7Engine::FindPatternGfxByName("meadow");
    const int water = NJ7Engine::FindPatternGfxByName("shallow water");
    ASSERT_GE(meadow, 0);
    ASSERT_GE(water, 0);
    NJ7Logic::BeginMapChange();
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x)
        {
            const CMapPos cell(x, y);
            NJ7Engine::SetCellPatternInBatch(cell, true, x < w / 4 ? meadow : water);
            NJ7Engine::SetCellPatternInBatch(cell, false, x < w / 4 ? meadow : water);
            NJ7Logic::CLogicMap::SetCellHeight(cell, 30);
        }
    NJ7Logic::EndMapChange();
    // The map view anew over the new map, so that centring moves it.
    tool.DestroyMapView();
    tool.RenderMap();
}

} // namespace

TEST_F(EditToolTest, CursorRingsAndDescriptionMarkersOverTheMap)
{
    MakeLandAndWaterMap(*m_tool, 100, 100);
    m_tool->SetEditMode(EM_Landscape);
    m_tool->CenterMapOnNode(CMapPos(50, 50));
    m_tool->RenderMap();
    const Grundbau::CPoint cursor = PointOf(CMapPos(48, 50));
    m_tool->UpdateCursor(cursor.x, cursor.y);
    int x = 0, y = 0;
    m_tool->GetCursorNode(x, y);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 50);
    for (int size : {0, 3, 7})
    {
        m_tool->SetBrushSize(size);
        m_tool->RenderMap();
        ExpectOverlayGolden(*m_view.surface, ("cursor_brush_" + std::to_string(size) + ".bmp").c_str());
    }

    CMapMetaDescription& description = m_view.description;
    description.victory.goalLocationEnabled = true;
    description.victory.goalLocationX = 54;
    description.victory.goalLocationY = 44;
    description.texts.locationAEnabled = true;
    description.texts.locationAX = 44;
    description.texts.locationAY = 56;
    description.texts.locationBEnabled = true;
    description.texts.locationBX = 56;
    description.texts.locationBY = 58;
    description.players[1].aiConduct.attackPoints[0].attackX = 50;
    description.players[1].aiConduct.attackPoints[0].attackY = 60;
    description.players[2].aiConduct.attackPoints[3].attackX = -1;
    description.players[2].aiConduct.attackPoints[3].attackY = 50;
    description.players[3].aiConduct.attackPoints[9].attackX = 600;
    description.players[3].aiConduct.attackPoints[9].attackY = 20;
    m_tool->SetAIConductPointShown(true);
    m_tool->UpdateMarkersFromDescription();
    EXPECT_FALSE(Wrapper().AIConductMarker().visible);
    EXPECT_TRUE(Wrapper().AttackPointMarker(1, 0)->visible);
    EXPECT_FALSE(Wrapper().AttackPointMarker(2, 3)->visible);
    EXPECT_FALSE(Wrapper().AttackPointMarker(3, 9)->visible);
    m_tool->SetGoalLocationRange(0);
    m_tool->SetLocationARange(2);
    m_tool->SetLocationBRange(3);
    m_tool->SetAIConductPointShown(true);
    m_tool->SetAIConductPointPosition(45, 42);
    m_tool->SetAIConductPointRange(1);
    m_tool->SetAttackPointShown(2, 3, false);
    m_tool->SetEditMode(-1);
    m_tool->RenderMap();
    ExpectOverlayGolden(*m_view.surface, "description_markers.bmp");
}

TEST_F(EditToolTest, ScrollingStopsBeyondTheEdges)
{
    m_tool->CreateMap(100, 100);
    m_tool->RenderMap();
    m_tool->SetMapScroll(-1000, -1000);
    int x = 0, y = 0;
    m_tool->GetMapScroll(x, y);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(y, -200);
    m_tool->ScrollMapBy(-1, -1);
    m_tool->GetMapScroll(x, y);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(m_view.scrollX, -100);
    m_tool->ScrollMapBy(100000, 100000);
    m_tool->GetMapScroll(x, y);
    EXPECT_EQ(x, m_tool->GetMapPixelWidth() - 640 + 100);
    EXPECT_EQ(y, m_tool->GetMapPixelHeight() - 480 + 100);
}

// The grey hints stand exactly where a left click places the house.
TEST_F(EditToolTest, PlacementHintsOfAHouseOnLandBesideWater)
{
    // The cursor marker (and the house it carries) hidden, so that only the hints show.
    auto ShowCursorAway = [&] { Wrapper().CursorMarker().visible = false; };
    MakeLandAndWaterMap(*m_tool, 100, 100);
    m_tool->SetEditMode(EM_Buildings);
    m_tool->SetActivePlayer(0);
    // The first house graphics with room in the middle rows, near the shore.
    int house = -1;
    CMapPos fits, refused(-1, -1);
    for (int g = 0; g < NJ7Engine::GetHouseGfxCount() && house < 0; ++g)
        for (int y = 40; y < NJ7Logic::g_MapGridSizes.nodeHeight && house < 0; ++y)
            for (int x = 36; x < NJ7Logic::g_MapGridSizes.nodeWidth; ++x)
                if (NJ7Logic::CanPlaceHouseAt(0, g, 0, CMapPos(x, y), false, true))
                {
                    house = g;
                    fits = CMapPos(x, y);
                    break;
                }
    ASSERT_GE(house, 0);
    for (int y = fits.y - 4; y < fits.y + 4 && refused.x < 0; ++y)
        for (int x = fits.x - 4; x < fits.x + 4; ++x)
            if (!NJ7Logic::CanPlaceHouseAt(0, house, 0, CMapPos(x, y), false, true))
            {
                refused = CMapPos(x, y);
                break;
            }
    m_tool->SetHouseGfx(house);
    m_tool->CenterMapOnNode(fits);
    m_tool->RenderMap();
    ShowCursorAway();
    m_tool->RenderMap();
    ExpectOverlayGolden(*m_view.surface, "hints_buildings.bmp");

    // A left click where a hint stands places the house; where none stands, nothing.
    const int houses = m_tool->CountHouses();
    const Grundbau::CPoint no = PointOf(refused);
    m_tool->LeftAction(no.x, no.y);
    EXPECT_EQ(m_tool->CountHouses(), houses);
    const Grundbau::CPoint yes = PointOf(fits);
    m_tool->LeftAction(yes.x, yes.y);
    EXPECT_EQ(m_tool->CountHouses(), houses + 1);

    m_tool->SetEditMode(EM_Infrastructure);
    m_view.checked = {TC_Roads};
    m_tool->RenderMap();
    ExpectOverlayGolden(*m_view.surface, "hints_roads.bmp");
}

// The house at the cursor in its own colours on land, in sepia where it cannot stand.
TEST_F(EditToolTest, HousePreviewAtTheCursorOnLandAndInSepiaWhereItCannotStand)
{
    MakeLandAndWaterMap(*m_tool, 100, 100);
    // Away from the map's edges, so that the view centres on them.
    CMapPos land(-1, -1), water(-1, -1);
    for (int y = 30; y < NJ7Logic::g_MapGridSizes.nodeHeight - 30 && (land.x < 0 || water.x < 0); ++y)
        for (int x = 20; x < NJ7Logic::g_MapGridSizes.nodeWidth - 20; ++x)
        {
            const bool fits = NJ7Logic::CanPlaceHouseAt(0, 0, 0, CMapPos(x, y), false, true);
            if (fits && land.x < 0)
                land = CMapPos(x, y);
            if (!fits && water.x < 0 && NJ7Logic::GetNodeRegionKind(NJ7Logic::CLogicMap::GetNode(CMapPos(x, y))) == 2)
                water = CMapPos(x, y);
        }
    ASSERT_GE(land.x, 0);
    ASSERT_GE(water.x, 0);
    m_tool->SetEditMode(EM_Buildings);
    m_tool->SetActivePlayer(0);
    m_tool->SetHouseGfx(0);
    for (const auto& [node, name] : {std::pair{land, "house_on_land.bmp"}, std::pair{water, "house_on_water.bmp"}})
    {
        m_tool->CenterMapOnNode(node);
        m_tool->RenderMap();
        Wrapper().CursorMarker().position = node;
        m_tool->RenderMap();
        ExpectOverlayGolden(*m_view.surface, name);
    }
}

namespace
{

class CSheetButton : public IPreviewButton
{
public:
    CSheetButton() : bitmap(64, 70, Grundbau::GB_PIXEL_32) {}
    Grundbau::CBitmap* GetBitmap() override { return &bitmap; }
    void CopyToWindow() override { ++copies; }
    // The pixels that differ from the background colour.
    int CountOtherThan(uint32_t background) const
    {
        int count = 0;
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
                count += (bitmap.GetPixel32(x, y) & 0xFFFFFF) != background;
        return count;
    }
    Grundbau::CBitmap bitmap;
    int copies = 0;
};

} // namespace

// A texture button's label is never cut: a name wider than the button breaks at its blanks.
TEST_F(EditToolTest, PreviewLabelsBreakWhereTheButtonEnds)
{
    const Grundbau::CFont* font = m_tool->GetDebugFont();
    ASSERT_NE(font, nullptr);
    const int whole = font->GetTextWidth("island grass");
    ASSERT_GT(whole, 60); // wider than a button
    struct SCase
    {
        const char* text;
        int width;
        const char* broken;
        int lines;
    };
    const SCase cases[] = {
        {"island grass", whole, "island grass", 1},
        {"island grass", whole - 1, "island\ngrass", 2},
        {"sand", 60, "sand", 1},
        {"a b c", font->GetTextWidth("a b"), "a b\nc", 2},
        {"mountainpeakmountainpeak", 10, "mountainpeakmountainpeak", 1},
        {"mountain peak of ice", 1, "mountain\npeak\nof\nice", 4},
        {"", 60, "", 1},
    };
    for (const SCase& c : cases)
    {
        int lines = 0;
        EXPECT_EQ(BreakPreviewLabel(*font, c.text, c.width, lines), c.broken) << c.text << " " << c.width;
        EXPECT_EQ(lines, c.lines) << c.text << " " << c.width;
    }
}

// Every button of the tool dialogs on one sheet: the twenty ground textures with their group
// names, the landscape groups (the selected one framed) and houses of three levels.
TEST_F(EditToolTest, ToolDialogPreviewsShowEachTextureLandscapeGroupAndHouse)
{
    const int textures = int(CRandomGroupTables::GetPatternEditGroups().size());
    const int groups = int(CRandomGroupTables::GetLandscapeEditGroups().size());
    ASSERT_EQ(textures, 20);
    ASSERT_GT(groups, 20);
    constexpr int kColumns = 10;
    const int rows = (textures + kColumns - 1) / kColumns + (groups + kColumns - 1) / kColumns + 1;
    Grundbau::CBitmap sheet(kColumns * 64, rows * 70, Grundbau::GB_PIXEL_32);
    sheet.ClearRGB(Grundbau::CColor(40, 0, 40));
    int cell = 0;
    auto place = [&](const CSheetButton& button)
    {
        button.bitmap.Blit(sheet, cell % kColumns * 64, cell / kColumns * 70);
        ++cell;
    };
    CSheetButton button;
    m_tool->SetLeftTexture(2);
    m_tool->SetRightTexture(5);
    std::set<std::vector<uint32_t>> pictures;
    for (int slot = 0; slot < textures; ++slot)
    {
        m_tool->DrawTexturePreview(button, slot);
        // The textured triangle covers the middle of the button.
        const uint32_t background = slot == 2 || slot == 5 ? 0x505050u : 0u;
        EXPECT_NE(button.bitmap.GetPixel32(30, 45) & 0xFFFFFF, background) << slot;
        std::vector<uint32_t> triangle;
        for (int y = 30; y < 60; ++y)
            triangle.push_back(button.bitmap.GetPixel32(30, y) & 0xFFFFFF);
        pictures.insert(triangle);
        place(button);
    }
    // At least one picture for each distinct ground of the groups.
    EXPECT_GE(pictures.size(), 10u);
    cell = (cell + kColumns - 1) / kColumns * kColumns;
    m_tool->SetLandscapeGroup(1);
    for (int group = 0; group < groups; ++group)
    {
        m_tool->DrawLandscapeGroupPreview(button, group);
        EXPECT_GT(button.CountOtherThan(group == 1 ? 0x505050u : 0u), 20) << group;
        place(button);
    }
    cell = (cell + kColumns - 1) / kColumns * kColumns;
    for (int house = 0; house < 3; ++house)
        for (int level = 0; level < 3; ++level)
        {
            m_tool->DrawHousePreview(button, house, level);
            EXPECT_GT(button.CountOtherThan(0u), 100) << house << " " << level;
            place(button);
        }
    ExpectOverlayGolden(sheet, "tool_previews.bmp");
}

// A landscape larger than the button is drawn whole and shrunk onto it; one that fits stands
// in the middle.
TEST_F(EditToolTest, LandscapePreviewsShrinkWhatDoesNotFit)
{
    const int oak = NJ7Engine::FindLandscapeGfxByName("oak");
    ASSERT_GE(oak, 0);
    Grundbau::CBitmap small(12, 12, Grundbau::GB_PIXEL_32), large(64, 70, Grundbau::GB_PIXEL_32);
    Wrapper().DrawLandscapePreview(small, oak, 10, false);
    Wrapper().DrawLandscapePreview(large, oak, 10, false);
    auto lit = [](const Grundbau::CBitmap& b, int x0, int x1)
    {
        int count = 0;
        for (int y = 0; y < b.GetHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                count += (b.GetPixel32(x, y) & 0xFFFFFF) != 0;
        return count;
    };
    // Shrunk: the crown reaches both halves of the small picture.
    EXPECT_GT(lit(small, 0, 6), 0);
    EXPECT_GT(lit(small, 6, 12), 0);
    // Centred: as much of the tree left of the middle as right of it, give or take a column.
    EXPECT_NEAR(lit(large, 0, 32), lit(large, 32, 64), 64);
}

// A house larger than its button is drawn whole and shrunk onto it, at every level.
TEST_F(EditToolTest, HousePreviewsShrinkWhatDoesNotFit)
{
    auto lit = [](const Grundbau::CBitmap& b, int x0, int x1, int y0, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += (b.GetPixel32(x, y) & 0xFFFFFF) != 0;
        return count;
    };
    for (int house = 0; house < 3; ++house)
        for (int level = 0; level < 3; ++level)
        {
            Grundbau::CBitmap small(16, 16, Grundbau::GB_PIXEL_32);
            Wrapper().DrawHousePreview(small, house, level, false);
            // Every quarter of the small picture holds part of the house.
            EXPECT_GT(lit(small, 0, 8, 0, 8) + lit(small, 8, 16, 0, 8), 0) << house << " " << level;
            EXPECT_GT(lit(small, 0, 8, 8, 16), 0) << house << " " << level;
            EXPECT_GT(lit(small, 8, 16, 8, 16), 0) << house << " " << level;
            EXPECT_GT(lit(small, 0, 16, 0, 16), 16 * 16 / 4) << house << " " << level;
        }
}
