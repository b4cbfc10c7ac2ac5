// A game made anew from a snapshot of itself, over the demo engine: every layer of the map (the
// display grid's patterns, transitions, vertex colours, brightness and landscapes, the logic
// map's patterns, heights, roads and landscape objects, the houses, humans, animals and fish)
// comes back at the origin, at the map's own size or a larger one, and stores as it reads; the
// players may be reset, and the map keeps its guid when the display grid rebuilds it.
#include "MacroMapLayers.h"

#include "editor/macromaps/EngineMacroMapWorld.h"
#include "editor/macromaps/MacroMap.h"
#include "editor/macromaps/MacroMapRebuild.h"
#include "engine/Engine2D.h"
#include "logic/core/GameState.h"
#include "logic/players/PlayerData.h"
#include "logic/services/LandscapeGfx.h"

using namespace EditTest;
using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

using MacroMapRebuildTest = MacroMapWorldTest;

const SMapWindow kWhole{0, 0, MacroMapWorldTest::kW, MacroMapWorldTest::kH};
// Away from the map's edge, whose nearness the walking state and the shading take in: there a map
// of another size must agree in the derived layers as well.
const SMapWindow kInner{6, 6, MacroMapWorldTest::kW - 12, MacroMapWorldTest::kH - 12};

// What the map held at the origin: every layer of the whole map, and the derived ones inside.
struct SKept
{
    TMapLayers whole, inner;
};

SKept ReadKept() { return {ReadMapLayers(kWhole, false), ReadMapLayers(kInner, true)}; }

void ExpectKept(const SKept& kept)
{
    const SKept now = ReadKept();
    ExpectSameMapLayers(kept.whole, now.whole);
    ExpectSameMapLayers(kept.inner, now.inner);
}

} // namespace

TEST_F(MacroMapRebuildTest, AResizeKeepsEveryLayerAtItsPlaceAndStoresAsItReads)
{
    DrawMap();
    const TMapLayers original = ReadMapLayers(kWhole, true);
    ExpectEveryLayerUsed(original);

    RebuildMapFromMacroSnapshot(0, 0);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, kH);
    ExpectSameMapLayers(original, ReadMapLayers(kWhole, true));

    // A larger map keeps what stood at the origin.
    const SKept kept = ReadKept();
    RebuildMapFromMacroSnapshot(kW + 10, kH + 6);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW + 10);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, kH + 6);
    ExpectKept(kept);
    EXPECT_EQ(NJ7Logic::CMapChangeBatch::GetDepth(), 0);

    const std::string saved = SaveMapBytes();
    ASSERT_TRUE(LoadMapBytes(saved));
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW + 10);
    ExpectKept(kept);
    EXPECT_TRUE(SaveMapBytes() == saved);
}

TEST_F(MacroMapRebuildTest, ResetPlayersAreAllPresentAndAnEmptyStampChangesNothing)
{
    DrawMap();
    CEngineMacroMapWorld world;
    CMacroMap stamp;
    stamp.Capture(world, "", true, 0, 0, 0, 0, false, false);
    RecreateGameFromMacroMap(stamp, false, 0, 0, true);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW);
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    for (int p = 0; p < NJ7Logic::kPlayerSlots; ++p)
        EXPECT_EQ(players->GetPlayer(p)->present, 1) << p;

    const TMapLayers before = ReadMapLayers(kWhole, true);
    ExpectEveryLayerUsed(before);
    CMacroMap empty;
    RecreateGameFromMacroMap(empty, false, 10, 10, false);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW);
    ExpectSameMapLayers(before, ReadMapLayers(kWhole, true));
}

TEST_F(MacroMapRebuildTest, TheDisplayGridsRebuildKeepsTheMapGuidAndNeedsTheHook)
{
    DrawMap();
    const SKept kept = ReadKept();
    uint8_t guid[16];
    for (int i = 0; i < 16; ++i)
        guid[i] = uint8_t(i * 7 + 1);
    std::copy(std::begin(guid), std::end(guid), NJ7Logic::g_GameState.identity.guid);
    // Without the editor's macro maps nothing happens.
    NJ7Engine::SetEditorManagerHooks({});
    NJ7Engine::CEngineMap::RebuildMapFromSnapshot(kW + 2, kH);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW);
    NJ7Engine::SetEditorManagerHooks({nullptr, nullptr, &RebuildMapFromMacroSnapshot});
    NJ7Engine::CEngineMap::RebuildMapFromSnapshot(kW + 2, kH);
    NJ7Engine::SetEditorManagerHooks({});
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, kW + 2);
    ExpectKept(kept);
    EXPECT_TRUE(std::equal(std::begin(guid), std::end(guid), NJ7Logic::g_GameState.identity.guid));
    EXPECT_EQ(NJ7Logic::CMapChangeBatch::GetDepth(), 0);
}

TEST(MacroMapRebuildWithoutGridTest, WithoutTheEnginesDisplayGridTheGameStaysAsItIs)
{
    NJ7Logic::CGame game;
    NJ7Logic::CMinimalDisplayGrid grid;
    game.CreateGame(20, 20, false, nullptr);
    NJ7Logic::CMapChangeBatch::Begin();
    NJ7Logic::CLogicMap::SetCellHeight(CMapPos(5, 5), 40);
    NJ7Logic::CMapChangeBatch::End();
    EXPECT_EQ(CEngineMacroMapWorld().GetCellWidth(), 0);
    RebuildMapFromMacroSnapshot(30, 24);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
    EXPECT_EQ(NJ7Logic::CLogicMap::GetCell(CMapPos(5, 5)).height, 40);
}
