#include "logic/store/MapPersistence.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/SessionMapStore.h"
#include "logic/map/UnfilledNodes.h"
#include "logic/services/CreatureServices.h"
#include "logic/store/CurrentMapPack.h"
#include "logic/store/SaveGame.h"

#include "CurrentFolder.h"

#include "MapDataFixture.h"

#include <filesystem>
#include <functional>
#include <set>

using namespace Grundbau;
using namespace NJ7Logic;
using namespace MapDataTest;

namespace
{

const char* const kMapFiles[] = {"map.ini",  "mission.inc", "staticobjects.inc", "ai.inc", "player.inc",
                                 "misc.inc", "map.dat"};

std::string NodeAndCellBytes()
{
    const auto* n = reinterpret_cast<const char*>(g_LogicMapData.nodes);
    const auto* c = reinterpret_cast<const char*>(g_LogicMapData.cells);
    return std::string(n, n + g_LogicMapData.nodeCount * sizeof(SLogicMapNode)) +
           std::string(c, c + g_LogicMapData.cellCount * sizeof(SLogicMapCell));
}

std::string ExpectedMapIni(int w, int h, const uint8_t (&guid)[16])
{
    std::string guidText;
    for (uint8_t b : guid)
        guidText += " " + std::to_string(b);
    return "// DO NOT EDIT! FILE IS GENERATED!\r\n"
           "\r\n"
           "// Start of NJ7Logic::CGame part\r\n"
           "\r\n"
           "[logiccontrol]\r\n"
           "version 1\r\n"
           "mapsize " +
           std::to_string(w) + " " + std::to_string(h) +
           "\r\n"
           "mapguid" +
           guidText +
           "\r\n"
           "[logiccontrolend]\r\n"
           "\r\n"
           "#include \"$maproot$\\mission.inc\"\r\n"
           "#include \"$maproot$\\staticobjects.inc\"\r\n"
           "#include \"$maproot$\\ai.inc\"\r\n"
           "#include \"$maproot$\\player.inc\"\r\n"
           "#include \"$maproot$\\misc.inc\"\r\n"
           "\r\n"
           "// End of NJ7Logic::CGame part\r\n";
}

class MapPersistenceTest : public MapDataFixture
{
protected:
    std::string File(const std::string& folder, const char* name) const
    {
        return TestSupport::ReadNativeFile(m_dir.Native(folder + "/" + name));
    }
    bool Exists(const std::string& folder, const char* name) const
    {
        return TestSupport::NativeExists(m_dir.Native(folder + "/" + name));
    }
    std::vector<int> Subscriptions() const
    {
        std::vector<int> counts;
        for (int e = 0; e < LE_EventCount; ++e)
            counts.push_back(CLogicEventManager::GetInstance()->CountSubscriptions(e));
        return counts;
    }
};

} // namespace

TEST_F(MapPersistenceTest, SavedMapLoadsAndSavesAgainToTheSameFiles)
{
    FillMap(4, false);
    SetNodeLandscapeGfx(CMapPos(6, 9), 3);
    std::string world = NodeAndCellBytes();
    ASSERT_TRUE(SaveMap("Maps\\First", false, false, 0, 0, false));
    EXPECT_EQ(GB_File_FindPathAlias(kMapRootAlias), -1);
    std::string ini = File("Maps/First", "map.ini");
    EXPECT_EQ(ini, ExpectedMapIni(kWidth, kHeight, g_GameState.identity.guid));
    EXPECT_EQ(File("Maps/First", "mission.inc"), "");
    EXPECT_EQ(File("Maps/First", "staticobjects.inc"),
              "[StaticObjects]\r\n\r\n// Houses\r\n\r\n// Vehicles\r\n\r\n// Humans\r\n\r\n// Humans Misc\r\n\r\n"
              "// Animals\r\n\r\n// Guides\r\n");
    for (const char* empty : {"ai.inc", "player.inc", "misc.inc"})
        EXPECT_EQ(File("Maps/First", empty), "") << empty;
    std::vector<std::string> top = TagNames(ListChunks(File("Maps/First", "map.dat")));
    ASSERT_GE(top.size(), 4u);
    EXPECT_EQ(top.front(), "logi");
    EXPECT_EQ(top[1], "lgmm");
    EXPECT_EQ(top.back(), "tend");
    EXPECT_NE(std::find(top.begin(), top.end(), "emmm"), top.end());

    std::vector<int> fresh = Subscriptions();
    m_game.CreateGame(5, 5, false, nullptr);
    ASSERT_TRUE(LoadMapFromFolder("maps\\FIRST", false, false));
    EXPECT_EQ(Subscriptions(), fresh);
    EXPECT_EQ(g_LogicMapData.cellWidth, kWidth);
    EXPECT_TRUE(NodeAndCellBytes() == world);
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(6, 9)), 3);
    EXPECT_EQ(GB_File_FindPathAlias(kMapRootAlias), -1);

    ASSERT_TRUE(SaveMap("Maps\\Second", false, false, 0, 0, false));
    for (const char* name : kMapFiles)
        EXPECT_TRUE(File("Maps/First", name) == File("Maps/Second", name)) << name;
    EXPECT_TRUE(m_reports.Warnings().empty());
}

// A map load takes its nodes as the memory held them and writes each from the map layers: whatever
// the memory held before (a fresh allocation, or, when the caller keeps the running game, the
// records of that game's map of the same size, which stay for the next map), the loaded map is
// the saved one byte for byte.
TEST_F(MapPersistenceTest, AMapLoadGivesTheSavedNodesWhateverTheMemoryHeldBefore)
{
    FillMap(4, false);
    SetNodeLandscapeGfx(CMapPos(6, 9), 3);
    const std::string world = NodeAndCellBytes();
    ASSERT_TRUE(SaveMap("Maps\\Nodes", false, false, 0, 0, false));
    struct SCase
    {
        int w, h;         // the running map before the load
        unsigned seed;    // its nodes, every kind of them
        bool callerKeeps; // its records stay for the new map instead of going to a kept copy
    };
    const SCase cases[] = {
        {kWidth, kHeight, 9, false},     {kWidth, kHeight, 11, false},     {kWidth, kHeight, 13, true},
        {kWidth, kHeight, 15, true},     {kWidth + 1, kHeight, 17, false}, {kWidth, kHeight - 1, 19, true},
        {kWidth + 1, kHeight, 21, true}, {kWidth, kHeight, 23, false},
    };
    for (const SCase& c : cases)
    {
        if (c.w != g_LogicMapData.cellWidth || c.h != g_LogicMapData.cellHeight)
            m_game.CreateGame(c.w, c.h, false, nullptr);
        FillMap(c.seed, true);
        bool loaded;
        if (c.callerKeeps)
        {
            const CKeptGame kept(false);
            const CCallerKeepsGame callerKeeps;
            loaded = LoadMapFromFolder("Maps\\Nodes", false, false);
        }
        else
            loaded = LoadMapFromFolder("Maps\\Nodes", false, false);
        ASSERT_TRUE(loaded) << c.seed;
        EXPECT_FALSE(AreMapNodesUnfilled()) << c.seed;
        EXPECT_TRUE(NodeAndCellBytes() == world) << c.seed;
    }
    EXPECT_TRUE(m_reports.Warnings().empty());
}

namespace
{
std::vector<std::string> g_readOrder;
}

TEST_F(MapPersistenceTest, MapIniReadersRunAfterTheMapDataInTheirOrder)
{
    ASSERT_TRUE(SaveMap("Order", false, false, 0, 0, false));
    TestSupport::WriteNativeFile(m_dir.Native("Order/ai.inc"), "[AIData]\r\nplayer 3\r\n");
    SMapIniReaders readers;
    readers.computerPlayers = [](CIniFileReader& ini)
    {
        g_readOrder.push_back(ini.FindSection("AIData") && ini.FindKey("player") ? "ai" : "no ai");
        g_readOrder.push_back(g_LogicMapData.nodes ? "map" : "no map");
    };
    readers.tradeAgreements = [](CIniFileReader&) { g_readOrder.push_back("trade"); };
    readers.multiplayerGoals = [](CIniFileReader&) { g_readOrder.push_back("goals"); };
    SetMapIniReaders(readers);
    bool loaded = LoadMapFromFolder("Order", false, false);
    SetMapIniReaders(SMapIniReaders());
    EXPECT_TRUE(loaded);
    EXPECT_EQ(g_readOrder, (std::vector<std::string>{"ai", "map", "trade", "goals"}));
}

TEST_F(MapPersistenceTest, MapSizeAndGuidAreWrittenAndKeptAcrossAReload)
{
    m_game.CreateGame(240, 160, false, nullptr);
    std::memset(g_GameState.identity.guid, 0, 16);
    int clears = CSessionMapStore::GetInstance()->GetClearCount();
    ASSERT_TRUE(SaveMap("Big", true, false, 0, 0, false));
    uint8_t guid[16];
    std::memcpy(guid, g_GameState.identity.guid, 16);
    EXPECT_NE(std::count(guid, guid + 16, 0), 16);
    std::string ini = File("Big", "map.ini");
    EXPECT_NE(ini.find("\r\nmapsize 240 160\r\n"), std::string::npos);
    EXPECT_EQ(ini, ExpectedMapIni(240, 160, guid));
    EXPECT_GT(CSessionMapStore::GetInstance()->GetClearCount(), clears);
    // The reload ran: a game of the saved map with the same identity.
    EXPECT_TRUE(CGame::IsGameRunning());
    EXPECT_EQ(g_LogicMapData.cellWidth, 240);
    EXPECT_EQ(0, std::memcmp(g_GameState.identity.guid, guid, 16));

    ASSERT_TRUE(SaveMap("Big", false, false, 0, 0, true));
    EXPECT_NE(0, std::memcmp(g_GameState.identity.guid, guid, 16));
    // A size other than the map's is refused: map.ini would not match map.dat.
    EXPECT_FALSE(SaveMap("Big", false, false, 100, 100, false));
}

TEST_F(MapPersistenceTest, MapDataOnlyWritesNothingElseAndExistingIncludesStay)
{
    TestSupport::MakeNativeDirs(m_dir.Native("Only"));
    int clears = CSessionMapStore::GetInstance()->GetClearCount();
    ASSERT_TRUE(SaveMap("Only", false, true, 0, 0, false));
    EXPECT_TRUE(Exists("Only", "map.dat"));
    for (const char* name : {"map.ini", "mission.inc", "staticobjects.inc", "ai.inc", "player.inc", "misc.inc"})
        EXPECT_FALSE(Exists("Only", name)) << name;
    EXPECT_EQ(CSessionMapStore::GetInstance()->GetClearCount(), clears);

    TestSupport::MakeNativeDirs(m_dir.Native("Kept"));
    TestSupport::WriteNativeFile(m_dir.Native("Kept/AI.inc"), "[AIData]\r\nplayer 1\r\n");
    ASSERT_TRUE(SaveMap("Kept", false, false, 0, 0, false));
    EXPECT_EQ(File("Kept", "AI.inc"), "[AIData]\r\nplayer 1\r\n");
    EXPECT_FALSE(Exists("Kept", "ai.inc"));
    EXPECT_TRUE(Exists("Kept", "player.inc"));
}

TEST_F(MapPersistenceTest, CompiledTwinAndMapPackLoad)
{
    FillMap(5, false);
    std::string world = NodeAndCellBytes();
    ASSERT_TRUE(SaveMap("Src\\currentusermap", false, false, 0, 0, false));
    {
        GB_File_SetPathAlias(kMapRootAlias, "Src\\currentusermap");
        CIniFileReader compile("$maproot$\\map.ini", true);
        ASSERT_TRUE(compile.IsLoaded());
        GB_File_RemovePathAlias(kMapRootAlias);
    }
    for (const char* name : {"map.ini", "mission.inc", "staticobjects.inc", "ai.inc", "player.inc", "misc.inc"})
        std::filesystem::remove(m_dir.Native(std::string("Src/currentusermap/") + name));
    ASSERT_TRUE(Exists("Src/currentusermap", "map.cif"));

    m_game.CreateGame(5, 5, false, nullptr);
    ASSERT_TRUE(LoadMapFromFolder("Src\\currentusermap", false, true));
    EXPECT_TRUE(NodeAndCellBytes() == world);
    EXPECT_NE(g_GameState.keptMapIni, nullptr);
    EXPECT_STREQ(g_GameState.keptMapFolder, "Src\\currentusermap");

    ASSERT_TRUE(GB_LibArchive_Pack("Src\\currentusermap", "*.*", true, "Demo.j7m", "currentusermap"));
    std::filesystem::remove_all(m_dir.Native("Src"));
    m_game.CreateGame(5, 5, false, nullptr);
    ASSERT_TRUE(LoadMap(nullptr, "Demo.j7m", true, false));
    EXPECT_TRUE(NodeAndCellBytes() == world);
    EXPECT_NE(GetCurrentMapPack(), nullptr);
    EXPECT_GT(g_GameState.identity.clock.speed, 0.0);
    // A second pack replaces the first, although both hold the same names.
    CArchiveMount* first = GetCurrentMapPack();
    m_game.CreateGame(30, 10, false, nullptr);
    ASSERT_TRUE(SaveMap("Other\\currentusermap", false, false, 0, 0, false));
    ASSERT_TRUE(GB_LibArchive_Pack("Other\\currentusermap", "*.*", true, "Other.j7m", "currentusermap"));
    ASSERT_TRUE(LoadMap(nullptr, "Demo.j7m", false, false));
    first = GetCurrentMapPack();
    ASSERT_TRUE(LoadMap(nullptr, "Other.j7m", false, false));
    EXPECT_EQ(g_LogicMapData.cellWidth, 30);
    EXPECT_NE(GetCurrentMapPack(), first);
    // A pack that cannot be read leaves the running game with its own pack.
    first = GetCurrentMapPack();
    TestSupport::WriteNativeFile(m_dir.Native("Broken.j7m"), "not an archive");
    EXPECT_FALSE(LoadMap(nullptr, "Broken.j7m", false, false));
    EXPECT_EQ(GetCurrentMapPack(), first);
    EXPECT_GE(GB_File_UnregisterArchive(first), 0);
    GB_File_RegisterArchive(first);
    // So does a pack whose map.dat is cut: its headers are checked before the game goes, and
    // the running game's pack comes back.
    {
        CGame::GetInstance()->CreateGame(12, 8, false, nullptr);
        ASSERT_TRUE(SaveMap("Cut\\currentusermap", false, false, 0, 0, false));
        const std::string cutDat = File("Cut/currentusermap", "map.dat");
        TestSupport::WriteNativeFile(m_dir.Native("Cut/currentusermap/map.dat"), cutDat.substr(0, cutDat.size() / 2));
        ASSERT_TRUE(GB_LibArchive_Pack("Cut\\currentusermap", "*.*", true, "Cut.j7m", "currentusermap"));
        ASSERT_TRUE(LoadMap(nullptr, "Other.j7m", false, false));
        first = GetCurrentMapPack();
        const CLogicMap* running = CLogicMap::GetInstance();
        m_reports.Clear();
        EXPECT_FALSE(LoadMap(nullptr, "Cut.j7m", false, false));
        ASSERT_FALSE(m_reports.Warnings().empty());
        EXPECT_NE(m_reports.Warnings().back().find("map.dat of Cut.j7m is damaged"), std::string::npos)
            << m_reports.Warnings().back();
        EXPECT_EQ(GetCurrentMapPack(), first);
        EXPECT_EQ(CLogicMap::GetInstance(), running);
        EXPECT_EQ(g_LogicMapData.cellWidth, 30);
        EXPECT_GE(GB_File_UnregisterArchive(first), 0);
        GB_File_RegisterArchive(first);
    }
    m_game.DestroyGame();
    EXPECT_EQ(GetCurrentMapPack(), nullptr);
    EXPECT_FALSE(LoadMap(nullptr, "Missing.j7m", false, false));
    EXPECT_FALSE(LoadMap(nullptr, nullptr, false, false));
}

TEST_F(MapPersistenceTest, DamagedOrForeignMapsFailWithAReportAndKeepTheRunningGame)
{
    FillMap(6, false);
    ASSERT_TRUE(SaveMap("Good", false, false, 0, 0, false));
    const std::string dat = File("Good", "map.dat");
    const std::string ini = File("Good", "map.ini");
    std::vector<SChunk> chunks = ListChunks(dat);
    size_t lsiz = FindChunk(chunks, "lsiz")->payload;
    size_t lmhe = FindChunk(chunks, "lmhe")->payload;
    auto replaced = [](std::string s, size_t at, uint32_t value)
    {
        GB_PutU32(&s[at], value);
        return s;
    };
    auto withSize = [&ini](const std::string& size)
    {
        std::string s = ini;
        size_t at = s.find("mapsize ");
        size_t end = s.find("\r\n", at);
        return s.substr(0, at) + "mapsize " + size + s.substr(end);
    };
    struct SCase
    {
        const char* name;
        std::string dat, ini;
        // Refused before the running game makes way, which stays as it was; else the headers
        // were whole, and the running game comes back from the copy kept in memory.
        bool beforeTheGameWent;
    };
    std::string foreign(3000, 'x');
    // The block's flag byte: in the first layer, the last of the cells, the first and the last of
    // the nodes. The map layers read before it are spread over the new map's nodes, which were left
    // unfilled, the rest is never read.
    auto badBlock = [&](const char(&tag)[5])
    {
        std::string s = dat;
        s[FindChunk(chunks, tag)->payload] = 7;
        return s;
    };
    const SCase cases[] = {
        {"wrong magic", replaced(dat, 0, 0x12345678), ini, true},
        {"foreign bytes", foreign, ini, true},
        {"empty file", "", ini, true},
        {"cut in a header", dat.substr(0, 40), ini, true},
        {"cut in a layer", dat.substr(0, lmhe + 20), ini, true},
        {"cut before the end", dat.substr(0, dat.size() - 32), ini, true},
        {"layer longer than the file", replaced(dat, lmhe - 20, 0x7FFFFFFF), ini, true},
        {"layer swallowing the next header", replaced(dat, lmhe - 20, FindChunk(chunks, "lmhe")->length + 40), ini,
         true},
        {"stored size out of range", replaced(dat, lsiz, 100000), ini, true},
        {"stored size of another map", dat, withSize("25 20"), true},
        {"first layer block damaged", badBlock("lmhe"), ini, false},
        {"last cell layer block damaged", badBlock("lmpb"), ini, false},
        {"first node layer block damaged", badBlock("lmlt"), ini, false},
        {"last layer block damaged", badBlock("lmhf"), ini, false},
        {"map size zero", dat, withSize("0 0"), true},
        {"map size too large", dat, withSize("5000 20"), true},
        {"map size negative", dat, withSize("-24 20"), true},
        {"map size missing", dat, withSize(""), true},
    };
    for (const SCase& c : cases)
    {
        TestSupport::MakeNativeDirs(m_dir.Native("Bad"));
        TestSupport::WriteNativeFile(m_dir.Native("Bad/map.dat"), c.dat);
        TestSupport::WriteNativeFile(m_dir.Native("Bad/map.ini"), c.ini);
        m_game.CreateGame(7, 7, false, nullptr);
        FillMap(unsigned(&c - cases) + 1, false);
        g_LogicMapData.cells[3].height = 77;
        const std::string records = NodeAndCellBytes();
        const CLogicMap* running = CLogicMap::GetInstance();
        m_reports.Clear();
        EXPECT_FALSE(LoadMapFromFolder("Bad", false, true)) << c.name;
        EXPECT_FALSE(m_reports.Warnings().empty()) << c.name;
        EXPECT_TRUE(CGame::IsGameRunning()) << c.name;
        EXPECT_EQ(g_LogicMapData.cellWidth, 7) << c.name;
        EXPECT_EQ(g_GameState.keptMapIni, nullptr) << c.name;
        EXPECT_EQ(GB_File_FindPathAlias(kMapRootAlias), -1) << c.name;
        if (c.beforeTheGameWent)
            EXPECT_EQ(CLogicMap::GetInstance(), running) << c.name;
        else
            EXPECT_NE(m_reports.Warnings().back().find("the running game stays"), std::string::npos) << c.name;
        EXPECT_EQ(g_LogicMapData.cells[3].height, 77) << c.name;
        // Kept or brought back, the running map is the one before the load, byte for byte.
        EXPECT_TRUE(NodeAndCellBytes() == records) << c.name;
    }
    // A missing map.dat is a report, not the end of the program.
    std::filesystem::remove(m_dir.Native("Bad/map.dat"));
    TestSupport::WriteNativeFile(m_dir.Native("Bad/map.ini"), ini);
    m_reports.Clear();
    EXPECT_FALSE(LoadMapFromFolder("Bad", false, false));
    EXPECT_FALSE(m_reports.Warnings().empty());
    EXPECT_FALSE(LoadMapFromFolder("Nowhere", false, false));
    // Without a running game, a failed load leaves the default one.
    m_game.DestroyGame();
    EXPECT_FALSE(LoadMapFromFolder("Nowhere", false, false));
    EXPECT_TRUE(CGame::IsGameRunning());
    EXPECT_EQ(g_LogicMapData.cellWidth, 20);
    // The program goes on with maps that are sound.
    EXPECT_TRUE(LoadMapFromFolder("Good", false, false));
}

TEST_F(MapPersistenceTest, FailedSaveLeavesThePreviousMapAndRestoresAliasAndFlags)
{
    ASSERT_TRUE(SaveMap("Keep", false, false, 0, 0, false));
    const std::string before = File("Keep", "map.dat");
    FillMap(7, false);
    // A folder where map.ini should be: the new map.ini cannot replace it.
    std::filesystem::remove(m_dir.Native("Keep/map.ini"));
    TestSupport::MakeNativeDirs(m_dir.Native("Keep/map.ini"));
    bSilentDrops = 1;
    bSilentRemains = 0;
    m_reports.Clear();
    EXPECT_FALSE(SaveMap("Keep", true, false, 0, 0, false));
    EXPECT_FALSE(m_reports.Warnings().empty());
    EXPECT_TRUE(File("Keep", "map.dat") == before);
    EXPECT_EQ(GB_File_FindPathAlias(kMapRootAlias), -1);
    EXPECT_EQ(bSilentDrops, 1);
    EXPECT_EQ(bSilentRemains, 0);
    bSilentDrops = 0;
    // Nothing half-written is left beside the files.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Native("Keep")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>(std::begin(kMapFiles), std::end(kMapFiles)));
    // A folder name the path tables would cut is refused, not shortened.
    std::string longFolder(250, 'f');
    m_reports.Clear();
    EXPECT_FALSE(SaveMap(longFolder.c_str(), false, false, 0, 0, false));
    EXPECT_FALSE(LoadMapFromFolder(longFolder.c_str(), false, false));
    EXPECT_EQ(m_reports.Warnings().size(), 2u);
    EXPECT_FALSE(TestSupport::NativeExists(m_dir.Native(longFolder.substr(0, 240))));
    // No game: nothing to save.
    m_game.DestroyGame();
    EXPECT_FALSE(SaveMap("Keep", false, false, 0, 0, false));
}

TEST(DemoMap, OpensFromTheDemoRootWithItsTerrain)
{
    CCurrentFolder root(DEMO_ROOT_DIR);
    TestSupport::CReportCapture reports;
    CGame game;
    ASSERT_TRUE(LoadMapFromFolder("maps\\DEMO01", false, false));
    EXPECT_EQ(g_LogicMapData.cellWidth, 32);
    EXPECT_EQ(g_LogicMapData.cellHeight, 24);
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(20, 12)).patternA, 8); // the lake
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(0, 0)).patternA, 10);  // the border
    EXPECT_EQ(GetRegionKind(CLogicMap::GetNode(CMapPos(40, 24)).region), 2);
    EXPECT_EQ(CLogicMap::GetNode(CMapPos(6, 6)).kind, NK_Landscape);
    EXPECT_TRUE(CLogicMap::GetNode(CMapPos(10, 30)).marks & kMarkRoad);
    EXPECT_EQ(std::count_if(std::begin(g_GameState.identity.guid), std::end(g_GameState.identity.guid),
                            [](uint8_t b) { return b != 0; }) > 0,
              true);
}
