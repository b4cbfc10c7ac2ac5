// The demo root's editor tables and macro maps in the running editor, on a copy of the demo root:
// every name they use is one the demo's engine data has, a new map made from each template
// picture shows its ground and takes a house, and painting each pattern edit group changes the
// ground the view shows.
#include "wrapper/WrapperFixture.h"

#include "editor/document/EditorDocument.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/operations/TerrainOperations.h"
#include "editor/overlay/Previews.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"
#include "engine/access/EngineAccess.h"
#include "engine/graphics/PatternGraphics.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"

#include <cstring>

using namespace NJ7Editor;
using EditorTest::EditToolTest;
using NJ7Logic::CMapPos;
namespace fs = std::filesystem;

namespace
{

constexpr const char* kTemplates[] = {"Editor\\Premaps\\Island.pcx", "Editor\\Premaps\\River_Valley.PCX"};

// The edit tool on a copy of the demo root in this test's scratch folder.
class DemoEditorDataTest : public EditToolTest
{
protected:
    void SetUp() override
    {
        const fs::path root = fs::path(TestSupport::ScratchFile("root")).parent_path() / "demo_root";
        fs::remove_all(root);
        fs::copy(DEMO_ROOT_DIR, root, fs::copy_options::recursive);
        fs::current_path(root);
        EditToolTest::SetUp();
    }

    // The share of the surface's pixels that are not black.
    double LitShare() const
    {
        const Grundbau::CBitmap& surface = *m_view.surface;
        int lit = 0;
        for (int y = 0; y < surface.GetHeight(); ++y)
            for (int x = 0; x < surface.GetWidth(); ++x)
                lit += (surface.GetPixel32(x, y) & 0xFFFFFF) != 0;
        return double(lit) / (surface.GetWidth() * surface.GetHeight());
    }
    std::vector<uint32_t> Pixels() const
    {
        const Grundbau::CBitmap& surface = *m_view.surface;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < surface.GetHeight(); ++y)
            for (int x = 0; x < surface.GetWidth(); ++x)
                pixels.push_back(surface.GetPixel32(x, y) & 0xFFFFFF);
        return pixels;
    }
};

// File New with a template picture chosen: the document creates the map and the generator
// paints it from the picture.
class CTemplateHost : public IEditorDocumentHost
{
public:
    CTemplateHost(CJ7EditTool& tool, const char* picture) : m_tool(tool), m_picture(picture) {}
    int RunCreateNewMapDialog(int& width, int& height, bool& templateChosen) override
    {
        width = height = 200;
        templateChosen = m_picture != nullptr;
        return 1; // OK
    }
    void RunTemplateGeneration() override
    {
        CTemplateMapGenerator* generator = m_tool.GetTemplateMapGenerator();
        std::string reason;
        ASSERT_TRUE(generator->LoadTemplate(m_picture, &reason)) << reason;
        generated = generator->Run(*m_tool.GetFractalHeightMap());
    }
    bool generated = false;

private:
    CJ7EditTool& m_tool;
    const char* m_picture;
};

} // namespace

TEST_F(DemoEditorDataTest, EveryNameOfTheEditorTablesIsOneTheEngineDataHas)
{
    EXPECT_TRUE(m_reports.Warnings().empty()) << m_reports.Warnings().front();
    const auto& groups = CRandomGroupTables::GetPatternEditGroups();
    ASSERT_EQ(groups.size(), 20u);
    for (size_t slot = 0; slot < groups.size(); ++slot)
    {
        const SRandomPatternGroup& group = groups[slot];
        EXPECT_EQ(group.itemCount, 1) << group.name;
        EXPECT_GE(group.pattern[0], 0) << group.name;
        EXPECT_GE(group.patternGroup, 0) << group.name;
        const CMacroMap* stamp = GetMacroMap(group.macroMap);
        ASSERT_NE(stamp, nullptr) << group.name;
        Grundbau::CRect extent;
        EXPECT_TRUE(stamp->GetPatternExtent(extent)) << group.name;
        for (const auto& name : stamp->patternNames)
            EXPECT_GE(name.index, 0) << group.name << ": " << name.name;
        // The preview shows the slot's own pattern; the demo names one for every slot, drawn
        // with the ground the slot's group paints (slot 0 is the border pattern itself).
        const int own = GetTextureSlotPattern(int(slot));
        ASSERT_GE(own, 0) << GetTextureSlotPatternName(int(slot));
        if (slot > 0)
        {
            EXPECT_EQ(NJ7Engine::GetPatternGfxRecord(own)->mapping.texture,
                      NJ7Engine::GetPatternGfxRecord(group.pattern[0])->mapping.texture)
                << group.name;
        }
    }
    const CPatternPriorityTable& priorities = *m_tool->GetPatternPriorityTable();
    ASSERT_EQ(priorities.GetCount(), 6);
    for (int i = 0; i < priorities.GetCount(); ++i)
    {
        const SPatternPriority& entry = *priorities.GetEntry(i);
        EXPECT_GE(entry.pattern, 0) << i;
        EXPECT_GE(entry.patternGroup, 0) << i;
        EXPECT_GE(entry.macroMap, 0) << i;
        for (uint32_t t = 0; t < entry.transitionCount; ++t)
            EXPECT_GE(entry.transitions[t], 0) << i;
        for (uint32_t m = 0; m < entry.checkMaskCount; ++m)
            EXPECT_GE(entry.checkMasks[m], 0) << i;
    }
    // Water lies below the land, the land below the mountains.
    const int water = priorities.PriorityOfPatternIndex(NJ7Engine::FindPatternGfxByName("deep water"));
    const int land = priorities.PriorityOfPatternIndex(NJ7Engine::FindPatternGfxByName("meadow"));
    const int rock = priorities.PriorityOfPatternIndex(NJ7Engine::FindPatternGfxByName("mountain"));
    EXPECT_LT(water, land);
    EXPECT_LT(land, rock);
    // Only the items written to be missing are dropped.
    EXPECT_EQ(CRandomGroupTables::GetLandscapeGroups()[0].itemCount, 3);
    EXPECT_EQ(CRandomGroupTables::GetLandscapeGroups()[1].itemCount, 2);
    for (const SRandomLandscapeGroup& group : CRandomGroupTables::GetLandscapeEditGroups())
        EXPECT_GE(group.itemCount, 1) << group.name;
}

TEST_F(DemoEditorDataTest, NewMapsFromEachTemplateShowTheirGroundAndTakeAHouse)
{
    for (const char* picture : kTemplates)
    {
        CTemplateHost host(*m_tool, picture);
        CEditorDocument document(Wrapper(), host);
        ASSERT_TRUE(document.NewDocument()) << picture;
        EXPECT_TRUE(host.generated) << picture;
        m_tool->RenderMap(); // the map view anew over the new map
        m_tool->CenterMapOnNode(CMapPos(100, 100));
        m_tool->RenderMap();
        EXPECT_GT(LitShare(), 0.95) << picture;

        // A house of the demo data stands somewhere near the middle, and a click puts it there.
        m_tool->SetEditMode(EM_Buildings);
        m_tool->SetActivePlayer(0);
        m_tool->SetHouseGfx(0);
        CMapPos fits(-1, -1);
        for (int y = 4; y < 196 && fits.x < 0; ++y)
            for (int x = 4; x < 196; ++x)
                if (NJ7Logic::CanPlaceHouseAt(0, 0, 0, CMapPos(x, y), false, true))
                {
                    fits = CMapPos(x, y);
                    break;
                }
        ASSERT_GE(fits.x, 0) << picture;
        m_tool->CenterMapOnNode(fits);
        m_tool->RenderMap();
        const int houses = m_tool->CountHouses();
        const Grundbau::CPoint point = PointOf(fits);
        m_tool->LeftAction(point.x, point.y);
        EXPECT_EQ(m_tool->CountHouses(), houses + 1) << picture;
        m_tool->SetEditMode(-1);
    }
}

TEST_F(DemoEditorDataTest, PaintingEachPatternEditGroupChangesTheGround)
{
    CTemplateHost host(*m_tool, nullptr);
    CEditorDocument document(Wrapper(), host);
    ASSERT_TRUE(document.NewDocument());
    m_tool->RenderMap();
    const CMapPos centre(100, 100);
    m_tool->SetEditMode(EM_GroundTextures);
    m_tool->SetBrushSize(3);
    m_tool->CenterMapOnNode(centre);
    m_tool->RenderMap();
    const Grundbau::CPoint point = PointOf(centre);
    const int count = int(CRandomGroupTables::GetPatternEditGroups().size());
    auto paint = [&](int slot)
    {
        EditorTest::g_milliseconds += 10001;
        m_tool->SetLeftTexture(slot);
        m_tool->LeftAction(point.x, point.y);
        Wrapper().CursorMarker().visible = false;
        m_tool->RenderMap();
        return Pixels();
    };
    // Each group over the ground its neighbour slot left.
    for (int slot = 0; slot < count; ++slot)
    {
        const std::vector<uint32_t> before = paint((slot + 1) % count);
        EXPECT_NE(paint(slot), before) << CRandomGroupTables::GetPatternEditGroups()[size_t(slot)].name;
    }
}
