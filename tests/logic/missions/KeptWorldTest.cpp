// A save or a load that fails leaves the open world as it was, byte for byte: a map save that
// fails part way keeps the old files of the folder and the houses and guides it took out, and a
// map.dat or save game damaged inside whole chunk headers brings back the game it replaced.
#include "StaticObjectsFixture.h"

#include "MapDataFixture.h"

#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/players/PlayerData.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/HandedRecords.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <utility>

using namespace StaticObjectsTest;

namespace
{

const char* const kFolderFiles[] = {"map.ini",  "mission.inc", "staticobjects.inc", "ai.inc", "player.inc",
                                    "misc.inc", "map.dat"};

// The whole world as a save game writes it.
std::string WorldBytes()
{
    const std::string path = TestSupport::ScratchFile("world.sav");
    EXPECT_TRUE(WriteSaveFile(path.c_str(), "world", 1));
    return TestSupport::ReadNativeFile(path);
}

// Once map.dat has been handed to its subscribers, files may grow no further than the limit: the
// small files of the folder still fit, map.dat does not.
rlim_t g_limit = RLIM_INFINITY;
bool LimitFileSize(int, int, int, int, int)
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = g_limit;
    setrlimit(RLIMIT_FSIZE, &limit);
    return true;
}
void LiftFileSizeLimit()
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::string Damaged(std::string bytes, size_t at)
{
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = char(i == 3 ? 0x7F : 0xFF);
    return bytes;
}

class KeptWorld : public StaticObjectsFixture
{
protected:
    void SetUp() override
    {
        StaticObjectsFixture::SetUp();
        BuildWorld();
        m_dir = std::make_unique<TestSupport::CTempDir>();
        TestSupport::MakeNativeDirs(m_dir->Native("First"));
        TestSupport::WriteNativeFile(m_dir->Native("First/player.inc"), kPlayerInc);
        ASSERT_TRUE(SaveMap("First", true, false, 0, 0, false));
        ASSERT_EQ(Houses().GetUsedCount(), 4);
    }
    std::string File(const char* folder, const char* name) const
    {
        return TestSupport::ReadNativeFile(m_dir->Native(std::string(folder) + "/" + name));
    }
    // A failed save: the folder First holds its old files, the world its houses and guides.
    void ExpectFolderAndWorldAsBefore(const std::vector<std::string>& before, const std::string& world)
    {
        for (size_t i = 0; i < std::size(kFolderFiles); ++i)
            EXPECT_TRUE(File("First", kFolderFiles[i]) == before[i]) << kFolderFiles[i];
        EXPECT_EQ(Houses().GetUsedCount(), 4);
        EXPECT_EQ(CountInUse(CGuideNetManager::GetInstance()->GetGuideList()), 2);
        EXPECT_TRUE(WorldBytes() == world);
    }

    TestSupport::CFixedClocks m_clocks;
    TestSupport::CReportCapture m_reports;
    std::unique_ptr<TestSupport::CTempDir> m_dir;
};

} // namespace

TEST_F(KeptWorld, AMapSaveThatFailsPartWayKeepsTheOldFilesAndTheWorld)
{
    std::vector<std::string> before;
    size_t small = 0;
    for (const char* name : kFolderFiles)
    {
        before.push_back(File("First", name));
        if (std::string(name) != "map.dat")
            small = std::max(small, before.back().size());
    }
    ASSERT_GT(File("First", "map.dat").size(), small + 4096);
    const std::string world = WorldBytes();

    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    g_limit = rlim_t(small + 1024);
    SubscribeLogicEvent(LE_MapDataWritten, &LimitFileSize, 77, 1);
    m_reports.Clear();
    EXPECT_FALSE(SaveMap("First", true, false, 0, 0, true));
    UnsubscribeLogicEvent(LE_MapDataWritten, &LimitFileSize, 77);
    LiftFileSizeLimit();
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(m_reports.Warnings().empty());

    ExpectFolderAndWorldAsBefore(before, world);
    // Nothing half-written is left beside the files, and the next save goes through.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir->Native("First")),
                            std::filesystem::directory_iterator()),
              std::ptrdiff_t(std::size(kFolderFiles)));
    EXPECT_TRUE(SaveMap("First", true, false, 0, 0, false));
}

TEST_F(KeptWorld, AMapSaveThatCannotKeepTheWorldFirstSavesNothingAndTakesNothingOut)
{
    std::vector<std::string> before;
    for (const char* name : kFolderFiles)
        before.push_back(File("First", name));
    const std::string world = WorldBytes();
    ASSERT_GT(world.size(), File("First", "map.ini").size() + 4096);

    // Too small for the copy of the world in memory, as for map.dat.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    g_limit = rlim_t(File("First", "map.ini").size() + 1024);
    LimitFileSize(0, 0, 0, 0, 0);
    m_reports.Clear();
    const bool saved = SaveMap("First", true, false, 0, 0, false);
    LiftFileSizeLimit();
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(m_reports.Warnings().empty());

    ExpectFolderAndWorldAsBefore(before, world);
}

TEST_F(KeptWorld, ADamagedMapDataOrSaveGameBringsBackTheOpenWorld)
{
    const std::string world = WorldBytes();
    const std::string dat = File("First", "map.dat");
    const std::string save = world;
    TestSupport::MakeNativeDirs(m_dir->Native("Bad"));
    for (const char* name : kFolderFiles)
        TestSupport::WriteNativeFile(m_dir->Native(std::string("Bad/") + name), File("First", name));

    struct SSource
    {
        const char* what;
        const std::string& bytes;
        bool map;
    };
    for (const SSource& source : {SSource{"map.dat", dat, true}, SSource{"save game", save, false}})
    {
        // Points spread over the file, and the first bytes of every chunk's payload (mostly a
        // count or a capacity, which a loader checks only once it reads them).
        std::vector<size_t> points;
        const size_t step = std::max<size_t>(1, source.bytes.size() / 30);
        for (size_t at = 40; at + 4 < source.bytes.size(); at += step)
            points.push_back(at);
        for (const MapDataTest::SChunk& chunk : MapDataTest::ListChunks(source.bytes))
        {
            if (chunk.length >= 4)
                points.push_back(chunk.payload);
            for (const MapDataTest::SChunk& inner : MapDataTest::ListChunks(source.bytes, chunk.payload))
                if (inner.payload + 4 < source.bytes.size() && inner.length >= 4)
                    points.push_back(inner.payload);
        }
        int refused = 0;
        for (size_t at : points)
        {
            SCOPED_TRACE(::testing::Message() << source.what << " at " << at);
            const std::string bytes = Damaged(source.bytes, at);
            bool loaded;
            if (source.map)
            {
                TestSupport::WriteNativeFile(m_dir->Native("Bad/map.dat"), bytes);
                loaded = LoadMapFromFolder("Bad", false, false);
            }
            else
            {
                const std::string path = TestSupport::ScratchFile("bad.sav");
                TestSupport::WriteNativeFile(path, bytes);
                loaded = ReadSaveFile(path.c_str());
            }
            if (loaded)
            {
                // Damage that reads as other values: the open world is what the file says now.
                ASSERT_TRUE(LoadMapFromFolder("First", false, false));
                continue;
            }
            ++refused;
            ASSERT_TRUE(CGame::IsGameRunning());
            EXPECT_TRUE(WorldBytes() == world);
        }
        EXPECT_GT(refused, 0) << source.what;
    }
}

// A load keeps the open world by taking over the map's records as the world goes, instead of
// copying them: the teardown of the world leaves them as they were, and the kept world brings
// them back. A world kept while another holds records copies its own.
TEST_F(KeptWorld, AKeptWorldTakesOverTheMapRecordsAsTheWorldGoesAndBringsThemBack)
{
    // Bytes in the missions' and the players' blocks that their fresh managers do not hold, up to
    // the last of each block.
    SMissionDataBlock& missions = CMissionDataManager::GetInstance()->GetBlock();
    missions.missions[SMissionDataBlock::kMaxMissions - 1].debugInfo[0] = 'k';
    missions.won = 1;
    SPlayerDataBlock& players = CPlayerDataManager::GetInstance()->GetBlock();
    players.players[kPlayerSlots - 1].goodsTraded[kPlayerSlots - 1] = 77;
    players.gameKind = 5;
    const std::string world = WorldBytes();
    auto bytesOf = [](const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); };
    const std::string cells = bytesOf(g_LogicMapData.cells, size_t(g_LogicMapData.cellCount) * sizeof(SLogicMapCell));
    const std::string nodes = bytesOf(g_LogicMapData.nodes, size_t(g_LogicMapData.nodeCount) * sizeof(SLogicMapNode));
    const std::string missionBytes = bytesOf(&missions, sizeof missions);
    const std::string playerBytes = bytesOf(&players, sizeof players);
    {
        CKeptGame kept(true, true);
        ASSERT_TRUE(kept.IsKept());
        // Nothing is handed over before the world goes.
        EXPECT_EQ(CRecordHandOver::GetHeld(THandedRecords::MapCells), nullptr);
        IGameRoot::GetInstance()->DestroyGame();
        kept.GameDestroyed();
        ASSERT_TRUE(kept.IsKept());
        const std::pair<THandedRecords, const std::string*> records[] = {{THandedRecords::MapCells, &cells},
                                                                         {THandedRecords::MapNodes, &nodes},
                                                                         {THandedRecords::MissionBlock, &missionBytes},
                                                                         {THandedRecords::PlayerBlock, &playerBytes}};
        for (const auto& [which, bytes] : records)
        {
            const CHeldRecords* held = CRecordHandOver::GetHeld(which);
            ASSERT_NE(held, nullptr);
            EXPECT_TRUE(bytesOf(held->Data(), held->Bytes()) == *bytes);
        }
        ASSERT_TRUE(kept.Restore());
        EXPECT_TRUE(WorldBytes() == world);

        // The first copy still holds its records: the second copies the map's.
        CKeptGame second(true, true);
        ASSERT_TRUE(second.IsKept());
        IGameRoot::GetInstance()->DestroyGame();
        second.GameDestroyed();
        ASSERT_TRUE(second.IsKept());
        ASSERT_TRUE(second.Restore());
        EXPECT_TRUE(WorldBytes() == world);
    }
    // The copy gave the records back as it went.
    for (THandedRecords which : {THandedRecords::MapCells, THandedRecords::MapNodes, THandedRecords::MissionBlock,
                                 THandedRecords::PlayerBlock})
        EXPECT_EQ(CRecordHandOver::GetHeld(which), nullptr);
    // A load after it hands over again: a good save game reads as the world it holds.
    const std::string path = TestSupport::ScratchFile("good.sav");
    TestSupport::WriteNativeFile(path, world);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(ReadSaveFile(path.c_str()));
        EXPECT_TRUE(WorldBytes() == world);
    }
}

// A kept world holds the landscapes the display grid shows as it is kept, also where they changed
// after the world was last written (the grid's own copy of its group is then behind the grid), and
// whether the copy takes over the map's records or copies them.
TEST_F(KeptWorld, AKeptWorldHoldsTheLandscapesTheDisplayGridShowsAsItIsKept)
{
    IDisplayGridLandscapes* grid = GetDisplayGridLandscapes();
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(GetLandscapeGfxData()->GetCount(), 2);
    const int w = g_LogicMapData.nodeWidth, h = g_LogicMapData.nodeHeight;
    // The first and last nodes of the grid and one inside it: the landscapes the world is kept with.
    const std::pair<CMapPos, int> shown[] = {
        {CMapPos(0, 0), 1}, {CMapPos(w - 1, h - 1), 0}, {CMapPos(5, 7), 1}, {CMapPos(6, 7), -1}};
    for (bool handOver : {false, true})
    {
        SCOPED_TRACE(::testing::Message() << "hand over " << handOver);
        for (const auto& [node, gfx] : shown)
            grid->SetNodeLandscape(node, gfx);
        const std::string world = WorldBytes();
        // Other landscapes written, then those shown again without a write.
        for (const auto& [node, gfx] : shown)
            grid->SetNodeLandscape(node, gfx == 1 ? 0 : 1);
        ASSERT_FALSE(WorldBytes() == world);
        for (const auto& [node, gfx] : shown)
            grid->SetNodeLandscape(node, gfx);
        {
            CKeptGame kept(true, handOver);
            ASSERT_TRUE(kept.IsKept());
            IGameRoot::GetInstance()->DestroyGame();
            kept.GameDestroyed();
            ASSERT_TRUE(kept.Restore());
        }
        grid = GetDisplayGridLandscapes();
        ASSERT_NE(grid, nullptr);
        for (const auto& [node, gfx] : shown)
            EXPECT_EQ(grid->GetNodeLandscape(node), gfx) << node.x << "," << node.y;
        EXPECT_TRUE(WorldBytes() == world);
    }
}

namespace
{
// The map's records the kept copy holds while map.dat is read, as their bytes (empty: none).
std::string g_heldCells, g_heldNodes;
bool NoteHeldRecords(int, int, int, int, int)
{
    auto bytesOf = [](THandedRecords which)
    {
        const CHeldRecords* held = CRecordHandOver::GetHeld(which);
        return held ? std::string(static_cast<const char*>(held->Data()), held->Bytes()) : std::string();
    };
    g_heldCells = bytesOf(THandedRecords::MapCells);
    g_heldNodes = bytesOf(THandedRecords::MapNodes);
    return true;
}
} // namespace

// A map load keeps the open world by taking over the map's records as the world goes: a good
// load reads as the same load that keeps nothing, also when the records of the load before came
// back as spares, and a damaged or cut map.dat brings the open world back byte for byte.
TEST_F(KeptWorld, AMapLoadTakesOverTheOpenWorldsRecordsAndReadsOrBringsItBackByteForByte)
{
    // The load that keeps nothing (its caller keeps the world): the bytes a good load must give.
    std::string loaded;
    {
        CCallerKeepsGame callerKeeps;
        ASSERT_TRUE(LoadMapFromFolder("First", false, false));
        loaded = WorldBytes();
    }
    SubscribeLogicEvent(LE_MapDataRead, &NoteHeldRecords, 78, 1);
    auto records = []
    {
        return std::make_pair(std::string(reinterpret_cast<const char*>(g_LogicMapData.cells),
                                          size_t(g_LogicMapData.cellCount) * sizeof(SLogicMapCell)),
                              std::string(reinterpret_cast<const char*>(g_LogicMapData.nodes),
                                          size_t(g_LogicMapData.nodeCount) * sizeof(SLogicMapNode)));
    };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(::testing::Message() << "load " << i);
        const auto [cells, nodes] = records();
        g_heldCells.clear();
        g_heldNodes.clear();
        ASSERT_TRUE(LoadMapFromFolder("First", false, false));
        // The copy held the open world's records while map.dat was read, and gave them back after.
        EXPECT_TRUE(g_heldCells == cells);
        EXPECT_TRUE(g_heldNodes == nodes);
        EXPECT_EQ(CRecordHandOver::GetHeld(THandedRecords::MapCells), nullptr);
        EXPECT_TRUE(WorldBytes() == loaded);
    }

    const std::string world = WorldBytes();
    const std::string dat = File("First", "map.dat");
    TestSupport::MakeNativeDirs(m_dir->Native("Bad"));
    for (const char* name : kFolderFiles)
        TestSupport::WriteNativeFile(m_dir->Native(std::string("Bad/") + name), File("First", name));
    // The first bytes of every chunk's payload and of the chunks inside, each damaged, and
    // map.dat cut one byte short, one header short and in the middle.
    std::vector<std::string> files;
    for (const MapDataTest::SChunk& chunk : MapDataTest::ListChunks(dat))
    {
        if (chunk.length >= 4)
            files.push_back(Damaged(dat, chunk.payload));
        for (const MapDataTest::SChunk& inner : MapDataTest::ListChunks(dat, chunk.payload))
            if (inner.payload + 4 < dat.size() && inner.length >= 4)
                files.push_back(Damaged(dat, inner.payload));
    }
    for (size_t cut : {size_t(1), size_t(NJ7Logic::kChunkHeaderSize), dat.size() / 2})
        files.push_back(dat.substr(0, dat.size() - cut));
    int refused = 0, refusedWhileHeld = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(::testing::Message() << "file " << i);
        g_heldCells.clear();
        TestSupport::WriteNativeFile(m_dir->Native("Bad/map.dat"), files[i]);
        if (LoadMapFromFolder("Bad", false, false))
        {
            // Damage that reads as other values: the open world is what the file says now.
            ASSERT_TRUE(LoadMapFromFolder("First", false, false));
            continue;
        }
        ++refused;
        refusedWhileHeld += !g_heldCells.empty();
        ASSERT_TRUE(CGame::IsGameRunning());
        EXPECT_TRUE(WorldBytes() == world);
        EXPECT_EQ(CRecordHandOver::GetHeld(THandedRecords::MapCells), nullptr);
    }
    UnsubscribeLogicEvent(LE_MapDataRead, &NoteHeldRecords, 78);
    EXPECT_GT(refused, 0);
    EXPECT_GT(refusedWhileHeld, 0);
    // A good load after them still reads as the load that keeps nothing.
    ASSERT_TRUE(LoadMapFromFolder("First", false, false));
    EXPECT_TRUE(WorldBytes() == loaded);
}
