// The world the editing operations and the generator are tested on: the logic and the engine
// over the demo root, the editor's graphics lookups answered by the engine, and a small set of
// editor tables of its own (macro maps, pattern priorities, pattern and landscape edit groups)
// that name the demo engine's graphics. The tables are read from a scratch game root, so that
// parallel tests never share a file.
#pragma once

#include "editor/generator/FractalHeightMap.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/operations/EditTables.h"
#include "editor/operations/EngineEditorGraphics.h"
#include "editor/operations/TerrainOperations.h"

#include "EditTestTables.h"

#include "TestSupport.h"
#include "base/core/Random.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"
#include "creatures/CreatureRegistration.h"
#include "engine/Engine2D.h"
#include "engine/EngineRegistration.h"
#include "engine/access/EngineAccess.h"
#include "engine/core/EngineLookups.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "logic/store/MapPersistence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace EditTest
{

class CDemoRootFolder
{
public:
    CDemoRootFolder() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(DEMO_ROOT_DIR);
        m_archive = std::make_unique<Grundbau::CLibArchive>("datax\\libs\\demo0001.lib");
        Grundbau::GB_File_RegisterArchive(m_archive.get());
        NJ7Creatures::RegisterCreatureServices();
        NJ7Engine::RegisterEngineServices();
    }
    ~CDemoRootFolder()
    {
        Grundbau::GB_File_UnregisterArchive(m_archive.get());
        std::filesystem::current_path(m_previous);
    }
    CDemoRootFolder(const CDemoRootFolder&) = delete;
    CDemoRootFolder& operator=(const CDemoRootFolder&) = delete;

private:
    std::filesystem::path m_previous;
    std::unique_ptr<Grundbau::CLibArchive> m_archive;
};

class EditWorldTest : public ::testing::Test
{
protected:
    EditWorldTest();
    ~EditWorldTest() override;

    // A new game of w x h cells, every triangle meadow, heights 50, no landscapes.
    void NewMeadowGame(int w, int h);
    // Paints the cells of a rectangle with a pattern (both triangles), inside its own batch.
    void PaintRect(int x0, int y0, int x1, int y1, const char* pattern);
    int Pattern(const char* name) const { return NJ7Engine::FindPatternGfxByName(name); }
    int Landscape(const char* name) const { return NJ7Engine::FindLandscapeGfxByName(name); }
    static int Height(int x, int y) { return NJ7Logic::GetCellHeight(NJ7Logic::CMapPos(x, y)); }
    static NJ7Logic::SLogicMapNode& Node(int x, int y) { return NJ7Logic::CLogicMap::GetNode(NJ7Logic::CMapPos(x, y)); }
    // map.dat of the current map as bytes.
    static std::string SaveMapBytes();
    static bool LoadMapBytes(const std::string& bytes);
    void Batch(const std::function<void()>& edit)
    {
        NJ7Logic::BeginMapChange();
        edit();
        NJ7Logic::EndMapChange();
    }

    TestSupport::CReportCapture m_reports;
    CDemoRootFolder m_root;
    NJ7Logic::CGame m_game;
    NJ7Engine::CEngine2D m_engine;
    NJ7Editor::CEngineEditorGraphics m_names;
    CEditTestTables m_data;
    std::unique_ptr<NJ7Editor::CMacroMaps>& m_macroMaps;
    NJ7Editor::CPatternPriorityTable& m_priorities;
    std::vector<NJ7Editor::SRandomPatternGroup>& m_patternGroups;
    std::vector<NJ7Editor::SRandomLandscapeGroup>& m_landscapeGroups;
    NJ7Editor::SEditTables& m_tables;
    Grundbau::CRandom m_toolRandom{12345};
    Grundbau::CCrtRandom m_crtRandom{1};
    std::unique_ptr<NJ7Editor::CTemplateMapGenerator> m_generator;
    NJ7Editor::STerrainEditContext m_context;
};

} // namespace EditTest
