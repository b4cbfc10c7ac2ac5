// The engine on the demo root with a small map of meadow whose display grid shows it, the pixel
// formats of the usual layouts, a map view over a bitmap, and the golden pictures of the object
// drawing tests (BMP, written anew with UPDATE_GOLDEN=1).
#pragma once

#include "EngineFixture.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"
#include "engine/EngineRegistration.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/view/MapView.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ObjectTest
{

inline std::string GoldenPath(const std::string& name)
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

class ObjectScene : public EngineTest::DemoEngineTest
{
protected:
    void SetUp() override
    {
        m_previousPalette = Grundbau::GB_GetDefaultPalette();
        m_previous16 = Grundbau::GB_GetPixelFormat16();
        m_previous32 = Grundbau::GB_GetPixelFormat32();
        m_format16.SetMasks(0xF800, 0x07E0, 0x001F);
        m_format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        Grundbau::GB_SetGraphicsDefaults(&m_palette, &m_format16, &m_format32);
        NJ7Logic::g_GameState.identity.clock.tick = 0;
        NJ7Engine::g_RealTimeAnimation = false;
        // The logic places houses through the engine's house graphics.
        NJ7Engine::RegisterEngineServices();
    }
    void TearDown() override
    {
        NJ7Logic::SetHouseGfxData(nullptr);
        Grundbau::GB_SetGraphicsDefaults(m_previousPalette, m_previous16, m_previous32);
    }

    // A map of meadow, 2 cells of border around it, painted into the display grid.
    void MakeMap(int w, int h)
    {
        m_game.CreateGame(w, h, false, nullptr);
        using NJ7Logic::CMapPos;
        NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
        ASSERT_NE(grid, nullptr);
        const NJ7Engine::CPatternGraphics* patterns = NJ7Engine::CPatternGraphics::GetInstance();
        ASSERT_NE(patterns, nullptr);
        int meadow = -1;
        for (int i = 0; i < patterns->GetCount() && meadow < 0; ++i)
            if (patterns->GetPattern(i)->logicType == 1)
                meadow = i;
        NJ7Logic::g_LogicMapData.regions[0].kind = 1;
        // Players 1 and 2 may build every house of tribe 1, the tribe of the demo's houses.
        for (int p : {1, 2})
        {
            NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(p);
            for (int good = 0; good < NJ7Logic::kPlayerGoods; ++good)
                player.AllowedGood(1, good) = player.EnabledGood(1, good) = 1;
            for (int type = 0; type < NJ7Logic::kPlayerHouses; ++type)
                player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                NJ7Logic::SLogicMapCell& cell = NJ7Logic::CLogicMap::GetCell(CMapPos(x, y));
                cell.patternA = cell.patternB = 1;
                cell.height = uint8_t(30 + (x * 5 + y * 3) % 7);
            }
        // Every node inside the border can be walked in every direction.
        for (int y = 4; y < 2 * h - 4; ++y)
            for (int x = 4; x < 2 * w - 4; ++x)
                NJ7Logic::CLogicMap::GetNode(CMapPos(x, y)).walkDirections = 0x3F;
        NJ7Logic::CMapChangeBatch::Begin();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                grid->SetCellPattern(CMapPos(x, y), true, meadow);
                grid->SetCellPattern(CMapPos(x, y), false, meadow);
            }
        NJ7Logic::CMapChangeBatch::End();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                grid->ComputeCellBrightness(CMapPos(x, y));
    }

    std::unique_ptr<NJ7Engine::CMapView> MakeView(Grundbau::CBitmap& target)
    {
        auto view = std::make_unique<NJ7Engine::CMapView>(&target, true, nullptr);
        view->ResetMetrics();
        // Everything shows, explored or not.
        view->SetDisplayFlags(NJ7Engine::kViewExploredOnly, false);
        return view;
    }

    static int Landscape(const char* name)
    {
        const int index = NJ7Engine::FindLandscapeIndex(name);
        EXPECT_GE(index, 0) << name;
        return index;
    }

    // Compares a picture with its golden file (written anew with UPDATE_GOLDEN=1).
    static void ExpectGolden(const Grundbau::CBitmap& picture, const std::string& name)
    {
        const std::string path = GoldenPath(name);
        if (std::getenv("UPDATE_GOLDEN"))
        {
            ASSERT_TRUE(Grundbau::GB_Picture_WriteBMP24(path.c_str(), picture));
        }
        const std::vector<uint8_t> bmp = Grundbau::GB_Picture_EncodeBMP24(picture);
        const std::string golden = TestSupport::ReadNativeFile(path);
        ASSERT_FALSE(golden.empty()) << path;
        EXPECT_TRUE(golden == std::string(bmp.begin(), bmp.end())) << name << " differs from the golden picture";
    }

    Grundbau::CPalette m_palette;
    Grundbau::CPixelFormat16 m_format16;
    Grundbau::CPixelFormat32 m_format32;
    Grundbau::CPalette* m_previousPalette = nullptr;
    Grundbau::CPixelFormat16* m_previous16 = nullptr;
    Grundbau::CPixelFormat32* m_previous32 = nullptr;
};

} // namespace ObjectTest
