/*
 * Sets up the world of an edit test and gives the tests a starting map, painting and a way to turn
 * the map into bytes and back. The constructor passes the tables of m_data to the generator and
 * the edit context, so tests and operations see the same ones. Map edits run inside Batch, and map
 * bytes travel through scratch files.
 */
#include "EditWorld.h"

using NJ7Logic::CMapPos;

namespace EditTest
{

EditWorldTest::EditWorldTest()
    : m_data(std::filesystem::path(TestSupport::ScratchFile("root")).parent_path() / "root"),
      m_macroMaps(m_data.m_macroMaps), m_priorities(m_data.m_priorities), m_patternGroups(m_data.m_patternGroups),
      m_landscapeGroups(m_data.m_landscapeGroups), m_tables(m_data.m_tables)
{
    m_game.LinkGoodTypeGraphics();
    m_generator = std::make_unique<NJ7Editor::CTemplateMapGenerator>(m_tables, m_crtRandom);
    m_context.tables = &m_tables;
    m_context.random = &m_toolRandom;
    m_context.generator = m_generator.get();
}

EditWorldTest::~EditWorldTest() = default;

void EditWorldTest::NewMeadowGame(int w, int h)
{
    m_game.CreateGame(w, h, false, nullptr);
    PaintRect(0, 0, w - 1, h - 1, "meadow");
    Batch(
        [&]
        {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    NJ7Editor::SetHeight(CMapPos(x, y), 50);
        });
}

void EditWorldTest::PaintRect(int x0, int y0, int x1, int y1, const char* pattern)
{
    // Looked up once for all cells. Both corners are included, so equal corners paint one cell and
    // reversed ones none.
    const int index = Pattern(pattern);
    Batch(
        [&]
        {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, index);
                    NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, index);
                }
        });
}

std::string EditWorldTest::SaveMapBytes()
{
    const std::string path = TestSupport::ScratchFile("map.dat");
    {
        // The inner scope ends the file object's life before the bytes are read back.
        Grundbau::CFile file(path.c_str(), false);
        file.OpenForWriting(true);
        EXPECT_TRUE(NJ7Logic::WriteMapData(file));
    }
    return TestSupport::ReadNativeFile(path);
}

bool EditWorldTest::LoadMapBytes(const std::string& bytes)
{
    const std::string path = TestSupport::ScratchFile("map_in.dat");
    TestSupport::WriteNativeFile(path, bytes);
    Grundbau::CFile file(path.c_str(), false);
    file.SetSoftErrors(true);
    // ReadMapData runs only if the file opened.
    return file.OpenForReading(false) && NJ7Logic::ReadMapData(file);
}

} // namespace EditTest
