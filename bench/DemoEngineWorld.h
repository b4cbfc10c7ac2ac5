// What the engine benchmarks stand on: the demo root's archive, the base library's 16- and
// 32-bit formats, a game and the engine over a new map of the given size, and every cell of it
// meadow when asked.
#pragma once

#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "engine/Engine2D.h"
#include "engine/EngineRegistration.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/PatternGraphics.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <filesystem>
#include <memory>

// Sets up a game and engine through global state, so construction order matters: graphics
// defaults, current folder and archive come first, then the game, the engine and its services, and
// the map last. PaintMeadow needs that finished map; it writes the logic cells, then the display
// patterns, then the brightness. Members are destroyed in reverse order, so the palette and
// formats whose addresses were handed out outlive the engine and game.
struct SDemoEngineWorld
{
    Grundbau::CPixelFormat16 format16;
    Grundbau::CPixelFormat32 format32;
    Grundbau::CPalette palette;
    std::unique_ptr<Grundbau::CLibArchive> archive;
    std::unique_ptr<NJ7Logic::CGame> game;
    std::unique_ptr<NJ7Engine::CEngine2D> engine;
    int cells;

    explicit SDemoEngineWorld(int cellCount) : cells(cellCount)
    {
        format16.SetMasks(0xF800, 0x07E0, 0x001F);
        format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        Grundbau::GB_SetGraphicsDefaults(&palette, &format16, &format32);
        // Must come before the archive is opened, whose path is relative to the demo root.
        std::filesystem::current_path(DEMO_ROOT_DIR);
        archive = std::make_unique<Grundbau::CLibArchive>("datax\\libs\\demo0001.lib");
        Grundbau::GB_File_RegisterArchive(archive.get());
        game = std::make_unique<NJ7Logic::CGame>();
        engine = std::make_unique<NJ7Engine::CEngine2D>();
        NJ7Engine::RegisterEngineServices();
        game->CreateGame(cells, cells, false, nullptr);
    }

    // Every cell meadow on gently rolling ground, with its display patterns and brightness.
    void PaintMeadow()
    {
        using NJ7Logic::CLogicMap;
        using NJ7Logic::CMapPos;
        NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
        const NJ7Engine::CPatternGraphics* patterns = NJ7Engine::CPatternGraphics::GetInstance();
        int meadow = 0;
        // Takes the first pattern of logic type 1; without a pattern table or a match the index
        // stays 0.
        for (int i = 0; patterns && i < patterns->GetCount(); ++i)
            if (patterns->GetPattern(i)->logicType == 1)
            {
                meadow = i;
                break;
            }
        NJ7Logic::g_LogicMapData.regions[0].kind = 1;
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
            {
                NJ7Logic::SLogicMapCell& cell = CLogicMap::GetCell(CMapPos(x, y));
                cell.patternA = cell.patternB = 1;
                // Heights stay within 30 to 40: cell (3, 2) gives 21 % 11 = 10, so 40.
                cell.height = uint8_t(30 + (x * 5 + y * 3) % 11);
            }
        NJ7Logic::CMapChangeBatch::Begin();
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
            {
                grid->SetCellPattern(CMapPos(x, y), true, meadow);
                grid->SetCellPattern(CMapPos(x, y), false, meadow);
            }
        NJ7Logic::CMapChangeBatch::End();
        // A separate pass, so that all heights and patterns are in place before any brightness is
        // computed.
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
                grid->ComputeCellBrightness(CMapPos(x, y));
    }
};
