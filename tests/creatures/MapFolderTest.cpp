// Map folders and the whole-game layers with the creature behaviour's derived map data: what a
// batch computed (regions, walk bits, walking cost, size classes) is stored and read back, and
// the files come out the same when written again.
#include "CreatureFixture.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "logic/store/LandscapeMapStream.h"
#include "logic/store/MapPersistence.h"
#include "logic/stream/ChunkStream.h"

#include "TestSupport.h"

#include <functional>

using namespace CreatureTest;

namespace
{

std::string WriteWholeGame(const char* path)
{
    {
        Grundbau::CFile file(path, false);
        file.OpenForWriting(true);
        NJ7Logic::CChunkWriter stream(&file);
        NJ7Logic::CLandscapeMapStream::WriteWholeGame(stream);
    }
    return TestSupport::ReadNativeFile(path);
}

std::string NodeBytes()
{
    const auto* p = reinterpret_cast<const char*>(g_LogicMapData.nodes);
    return std::string(p, p + g_LogicMapData.nodeCount * sizeof(SLogicMapNode));
}

} // namespace

TEST(MapFolder, DerivedMapDataTravelsThroughTheMapFolderAndTheWholeGame)
{
    TestSupport::CTempDir dir;
    TestSupport::CReportCapture reports;
    CCreatureWorld world(30, 20, kMeadow);
    CCreatureWorld::PaintBatch(CMapPos(12, 10), 3, kDeepWater);
    CCreatureWorld::PaintRect(22, 4, 26, 8, kRock);
    ASSERT_GT(g_LogicMapData.regionCount, 2);
    std::string nodes = NodeBytes();

    ASSERT_TRUE(NJ7Logic::SaveMap("Lake", false, false, 0, 0, false));
    std::string dat = TestSupport::ReadNativeFile(dir.Native("Lake/map.dat"));
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("lake", false, false));
    EXPECT_TRUE(NodeBytes() == nodes);
    ASSERT_TRUE(NJ7Logic::SaveMap("Again", false, false, 0, 0, false));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("Again/map.dat")) == dat);

    // The whole-game form, with the sector map of the creature behaviour.
    std::string game = WriteWholeGame("game.bin");
    {
        Grundbau::CFile file("game.bin", false);
        file.SetSoftErrors(true);
        ASSERT_TRUE(file.OpenForReading(false));
        NJ7Logic::CChunkStream stream;
        stream.Attach(&file);
        ASSERT_TRUE(stream.ReadNextChunk());
        EXPECT_TRUE(NJ7Logic::CLandscapeMapStream::LoadWholeGame(stream));
        EXPECT_FALSE(stream.IsDamaged());
    }
    EXPECT_TRUE(NodeBytes() == nodes);
    EXPECT_TRUE(WriteWholeGame("again.bin") == game);
    EXPECT_TRUE(reports.Warnings().empty());
}
