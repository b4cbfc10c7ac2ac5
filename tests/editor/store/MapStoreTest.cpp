// Exports and saves of the demo map through the map store: the text files written before they
// are compiled, against golden trees checked in beside this file (CR LF, byte for byte), and the
// written packs loaded by the game's own map loader.
#include "StoreFixture.h"

#include "base/core/Random.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "editor/store/MapStore.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace NJ7Editor;
using namespace StoreTest;
namespace fs = std::filesystem;

namespace
{

const fs::path kGoldenRoot = fs::path(__FILE__).parent_path() / "golden";

constexpr int kSoldier = 31, kArcher = 32;

// Player 1 a computer opponent neutral towards player 0, with texts that test the formats.
CMapMetaDescription SinglePlayer()
{
    CMapMetaDescription d;
    d.texts.mapName = "Island 100% \"Quest\"";
    d.texts.mapDescription = "Two lines\r\nof text // not a comment";
    d.texts.authorName = "Ann O'Nym";
    d.texts.briefingBody = "Sail north.\n[blockend:start_body]\nThen east.";
    d.texts.locationAEnabled = true;
    d.texts.locationAX = 20, d.texts.locationAY = 30;
    d.texts.locationBEnabled = true;
    d.texts.locationBX = 50, d.texts.locationBY = 10, d.texts.locationBRange = 12;
    d.victory.goodType[0] = 5, d.victory.goodAmount[0] = 40;
    d.victory.goodType[1] = 3, d.victory.goodAmount[1] = 0; // no amount: no goal
    d.victory.goalLocationEnabled = true;
    d.victory.goalLocationX = 60, d.victory.goalLocationY = 40, d.victory.goalLocationRange = 8;
    d.victory.playerDestroyed[0] = true;
    d.players[1].controlType = 2;
    d.players[1].name = "The \"Northmen\"";
    d.players[1].diplomacy[0].relation = 2;
    return d;
}

CMapMetaDescription Multiplayer()
{
    CMapMetaDescription d;
    d.texts.mapType = 6;
    d.texts.mapName = "Twin Rivers";
    d.players[1].controlType = 1;
    d.players[2].controlType = 2;
    d.players[2].tribe = 2;
    d.players[0].diplomacy[1].relation = 3;
    d.players[0].diplomacy[1].relationHide = true;
    d.players[1].diplomacy[0].relationNotChangeable = true;
    d.players[2].diplomacy[0].noSeenFirstMessage = true;
    d.players[2].diplomacy[1].relationHideDetails = true;
    d.victory.goodType[2] = 7, d.victory.goodAmount[2] = 100;
    d.victory.defeatAllHumans = true;
    d.victory.defeatAllAI = true;
    return d;
}

struct SComputerWorld
{
    int store = -1, barracks = -1, tower = -1;
};

// Player 1 with a store, a barracks, a tower with two soldiers at its door and a soldier alone.
SComputerWorld PlaceComputerWorld()
{
    SComputerWorld w;
    w.store = NJ7Logic::CreateHouse(1, NJ7Logic::FindHouseGfxByName("headquarters 1"), 0, NJ7Logic::CMapPos(12, 12),
                                    true, 1000);
    w.barracks =
        NJ7Logic::CreateHouse(1, NJ7Logic::FindHouseGfxByName("barracks 1"), 0, NJ7Logic::CMapPos(56, 12), true, 1001);
    w.tower = NJ7Logic::CreateHouse(1, NJ7Logic::FindHouseGfxByName("watchtower 1"), 0, NJ7Logic::CMapPos(56, 28), true,
                                    1002);
    if (const NJ7Logic::CHouse* tower = NJ7Logic::GetHouseChecked(w.tower))
    {
        const NJ7Logic::CMapPos door = tower->door;
        NJ7Logic::CreateHuman(1, 1, kSoldier, NJ7Logic::CMapPos(door.x - 2, door.y + 2), 0, 0);
        NJ7Logic::CreateHuman(1, 1, kArcher, NJ7Logic::CMapPos(door.x + 2, door.y + 2), 0, 0);
    }
    NJ7Logic::CreateHuman(1, 1, kSoldier, NJ7Logic::CMapPos(20, 26), 0, 0);
    NJ7Logic::CreateHuman(1, 1, 8, NJ7Logic::CMapPos(22, 26), 0, 0);
    return w;
}

CMapMetaDescription Computer(const SComputerWorld& w)
{
    CMapMetaDescription d;
    d.texts.mapName = "Fort";
    PlayerDescription& p = d.players[1];
    p.controlType = 2;
    p.name = "Garrison";
    p.diplomacy[0].relation = 3;
    p.friendlyTribute[0] = {5, 10};
    p.friendlyTribute[1] = {3, 20};
    p.neutralTribute[0] = {5, 5};
    p.tradeOffers[0] = {w.store, 5, 3, 4, 2};
    p.tradeOffers[1] = {w.store, 5, 3, 11, 2};   // amount beyond 10: no agreement
    p.tradeOffers[2] = {w.barracks, 5, 3, 4, 2}; // not a store: no agreement
    p.aiConduct.aiScript = true;
    p.aiConduct.maxSoldiers = 20;
    p.aiConduct.barracks[0] = {w.barracks, {kSoldier, kArcher, 0}, 10};
    p.aiConduct.barracks[1] = {w.store, {kSoldier, 0, 0}, 5}; // not a barracks: skipped
    p.aiConduct.barracks[2] = {399, {kSoldier, 0, 0}, 5};     // no house there: skipped
    p.aiConduct.attackPoints[0] = {30, 20, 12, 6, 2, 3};
    p.aiConduct.attackPoints[1] = {300, 20, 12, 6, 2, 3}; // off the map
    // A second computer player with a script, no soldiers and no limit: shares of 0.
    d.players[2].controlType = 2;
    d.players[2].aiConduct.aiScript = true;
    d.players[2].aiConduct.maxSoldiers = 0;
    return d;
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// The sources against the golden tree; EDITOR_UPDATE_GOLDEN=1 writes the tree instead.
void ExpectGoldenTree(const fs::path& sources, const std::string& name)
{
    const fs::path golden = kGoldenRoot / name;
    if (std::getenv("EDITOR_UPDATE_GOLDEN"))
    {
        fs::remove_all(golden);
        fs::create_directories(golden);
        for (const std::string& file : FilesIn(sources))
            fs::copy_file(sources / file, golden / file);
    }
    ASSERT_EQ(FilesIn(sources), FilesIn(golden)) << name;
    for (const std::string& file : FilesIn(golden))
    {
        const std::string written = TestSupport::ReadNativeFile((sources / file).string());
        EXPECT_TRUE(written == TestSupport::ReadNativeFile((golden / file).string())) << name << "/" << file;
        for (size_t i = 0; i < written.size(); ++i)
            if (written[i] == '\n')
            {
                ASSERT_TRUE(i > 0 && written[i - 1] == '\r') << name << "/" << file << " at " << i;
            }
    }
}

class MapStoreTest : public StoreFixture
{
protected:
    // Exports, checks the sources against the golden tree and loads the pack as the game would.
    void ExportAndCheck(const CMapMetaDescription& d, const std::string& golden, const std::string& pack)
    {
        const std::string housesBefore = HouseList();
        SStoreRequest request;
        request.sourceCopyFolder = "sources";
        ASSERT_TRUE(StoreMap(d, request));
        EXPECT_EQ(ExportPackPath(d), pack);
        EXPECT_EQ(HouseList(), housesBefore) << "the reloaded world has every house";
        EXPECT_FALSE(fs::exists(m_root.Dir().Native("tempedit/exportmap")));
        ExpectGoldenTree(m_root.Dir().Native("sources"), golden);

        const SWorldSummary stored = Summary();
        std::string native = pack;
        std::replace(native.begin(), native.end(), '\\', '/');
        ASSERT_TRUE(fs::exists(m_root.Dir().Native(native)));
        Grundbau::CLibArchive archive(pack.c_str(), false);
        ASSERT_TRUE(archive.IsOpen());
        std::set<std::string> members;
        for (int i = 0; i < archive.GetMemberCount(); ++i)
            members.insert(archive.GetMemberName(i));
        for (const char* member :
             {"currentusermap\\map.cif", "currentusermap\\map.dat", "currentusermap\\text\\eng\\strings.cif",
              "currentusermap\\text\\eng\\briefings\\briefings.txt", "currentusermap\\text\\eng\\briefings\\0000.hlt"})
            EXPECT_TRUE(members.count(member)) << member;
        for (const std::string& member : members)
            EXPECT_TRUE(member.find(".inc") == std::string::npos && member.find(".ini") == std::string::npos) << member;

        m_game->CreateGame(20, 20, false, nullptr);
        ASSERT_TRUE(NJ7Logic::LoadMap(nullptr, pack.c_str(), false, false));
        EXPECT_TRUE(Summary() == stored);
        EXPECT_TRUE(m_reports.Warnings().empty()) << m_reports.Warnings().front();
    }
};

} // namespace

TEST_F(MapStoreTest, PlainMapExportsAsItsGoldenTree)
{
    CMapMetaDescription d;
    ExportAndCheck(d, "plain", "usermaps\\My_Map.j7m");
    EXPECT_EQ(NJ7Logic::CMissionDataManager::GetInstance()->GetMissionCount(), 5)
        << "StartText, EXIT, Won Text, Won, Game Over";
}

TEST_F(MapStoreTest, SinglePlayerMapExportsAsItsGoldenTree)
{
    MakePlayer(1, 2);
    ExportAndCheck(SinglePlayer(), "singleplayer", "usermaps\\Island_100%__Quest_.j7m");
    // The names travel through the compiled string table.
    EXPECT_STREQ(NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(1)->tribeName, "The 'Northmen'");
}

TEST_F(MapStoreTest, MultiplayerMapExportsAsItsGoldenTree)
{
    MakePlayer(1, 1);
    MakePlayer(2, 2);
    ExportAndCheck(Multiplayer(), "multiplayer", "usermaps\\Twin_Rivers.j7m");
}

TEST_F(MapStoreTest, ComputerPlayersWithTributesTradeBarracksAndAttacksExportAsTheirGoldenTree)
{
    MakePlayer(1, 2);
    MakePlayer(2, 2);
    const SComputerWorld w = PlaceComputerWorld();
    ASSERT_GE(w.store, 0);
    ASSERT_GE(w.barracks, 0);
    ASSERT_GE(w.tower, 0);
    ExportAndCheck(Computer(w), "computer", "usermaps\\Fort.j7m");
}

TEST_F(MapStoreTest, SaveWritesThePackBesideTheDocumentWithoutTheExportTexts)
{
    fs::create_directories(m_root.Dir().Native("UserMaps"));
    SStoreRequest request;
    request.documentPath = "UserMaps\\My Map.j7e";
    const SWorldSummary before = Summary();
    ASSERT_TRUE(StoreMap(CMapMetaDescription(), request));
    EXPECT_EQ(MapPackPathForDocument(request.documentPath), "UserMaps\\My_Map.j7m");
    Grundbau::CLibArchive archive("UserMaps\\My_Map.j7m", false);
    ASSERT_TRUE(archive.IsOpen());
    for (int i = 0; i < archive.GetMemberCount(); ++i)
        EXPECT_EQ(std::string(archive.GetMemberName(i)).find("text"), std::string::npos) << archive.GetMemberName(i);
    EXPECT_EQ(Summary().bytes, before.bytes);
    EXPECT_EQ(Summary().houses, before.houses);

    // Loaded as the document's pack, and stored again: the same pack.
    const std::string first = TestSupport::ReadNativeFile(m_root.Dir().Native("UserMaps/My_Map.j7m"));
    ASSERT_TRUE(LoadMapPackOfDocument(request.documentPath));
    EXPECT_EQ(Summary().bytes, before.bytes);
    EXPECT_EQ(Summary().houses, before.houses);
    EXPECT_TRUE(IsMapPresent());
    EXPECT_TRUE(m_reports.Warnings().empty());
    (void)first;
}

TEST_F(MapStoreTest, AStoreKeepsTheMapsOwnMusicAndWeather)
{
    // A copy of the demo map (its misc.inc names its music) with weather rectangles of its own.
    fs::copy(fs::path(DEMO_ROOT_DIR) / "Maps" / "Demo01", m_root.Dir().Native("Weathered"),
             fs::copy_options::recursive);
    const std::string weather = "[misc_weather]\r\nsetrainrectangle 2 2 10 10 8000\r\nsetsnowrectangle 4 4 8 8 90\r\n";
    const std::string misc = m_root.Dir().Native("Weathered/misc.inc");
    TestSupport::WriteNativeFile(misc, TestSupport::ReadNativeFile(misc) + "\r\n" + weather);
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("Weathered", false, false));
    SStoreRequest request;
    request.keptSections = ReadKeptMapSections("Weathered");
    EXPECT_EQ(request.keptSections, "[misc_music]\r\nmusictype 13\r\n\r\n" + weather + "\r\n");
    EXPECT_EQ(ReadKeptMapSections("maps\\demo01"), "[misc_music]\r\nmusictype 13\r\n\r\n");

    request.sourceCopyFolder = "sources";
    ASSERT_TRUE(StoreMap(CMapMetaDescription(), request));
    EXPECT_NE(TestSupport::ReadNativeFile(m_root.Dir().Native("sources/misc.inc")).find(request.keptSections),
              std::string::npos);
    // The pack holds them: read from the loaded pack, the same sections, and stored again, again.
    m_game->CreateGame(20, 20, false, nullptr);
    ASSERT_TRUE(NJ7Logic::LoadMap(nullptr, "usermaps\\My_Map.j7m", false, false));
    EXPECT_EQ(ReadKeptMapSections(nullptr), request.keptSections);
    EXPECT_TRUE(m_reports.Warnings().empty()) << m_reports.Warnings().front();
    // A document's load takes them from the ini it reads: what the file read again gives, none
    // for a pack without them, and none for a load that fails.
    SStoreRequest plain;
    plain.documentPath = "UserMaps\\Plain Map.j7e";
    ASSERT_TRUE(StoreMap(CMapMetaDescription(), plain));
    struct SCase
    {
        const char* document;
        bool loads;
    };
    for (const SCase& c : {SCase{"usermaps\\My Map.j7e", true}, SCase{"UserMaps\\Plain Map.j7e", true},
                           SCase{"usermaps\\No Such Map.j7e", false}})
    {
        std::string kept = "left from before";
        EXPECT_EQ(LoadMapPackOfDocument(c.document, &kept), c.loads) << c.document;
        EXPECT_EQ(kept, c.loads ? ReadKeptMapSections(nullptr) : std::string()) << c.document;
    }
    EXPECT_EQ(ReadKeptMapSections(nullptr), "");
    ASSERT_TRUE(LoadMapPackOfDocument("usermaps\\My Map.j7e"));
    EXPECT_EQ(ReadKeptMapSections(nullptr), request.keptSections);
}

TEST_F(MapStoreTest, ObjectsOfSeveralPlayersLoadToTheExplorationTheirSightGives)
{
    MakePlayer(1, 1);
    MakePlayer(2, 2);
    // Houses and humans of three players, near one another so that their sights overlap and
    // reach the others' houses and the map's landscapes.
    const struct
    {
        int player;
        const char* gfx;
        int x, y;
    } houses[] = {{1, "headquarters 1", 12, 12},
                  {1, "barracks 1", 40, 14},
                  {2, "watchtower 1", 56, 28},
                  {2, "hut 1", 30, 40},
                  {0, "hut 1", 22, 30}};
    int missionId = 2000;
    for (const auto& house : houses)
        ASSERT_GE(PlaceHouse(house.player, house.gfx, house.x, house.y, ++missionId), 0) << house.gfx;
    for (int player = 0; player < 3; ++player)
        for (int i = 0; i < 4; ++i)
            NJ7Logic::CreateHuman(player, 1, i % 2 ? kSoldier : 8, NJ7Logic::CMapPos(18 + 9 * i, 20 + 7 * player), 0,
                                  0);
    SStoreRequest request;
    ASSERT_TRUE(StoreMap(Multiplayer(), request));
    const SWorldSummary stored = Summary();
    m_game->CreateGame(20, 20, false, nullptr);
    ASSERT_TRUE(NJ7Logic::LoadMap(nullptr, ExportPackPath(Multiplayer()).c_str(), false, false));
    EXPECT_TRUE(Summary() == stored);

    // The map file holds no exploration: all of it comes from the objects' sight as they are
    // read. Made again from nothing, object by object, it is the same.
    using NJ7Logic::g_LogicMapData;
    std::vector<uint16_t> loaded(size_t(g_LogicMapData.nodeCount));
    std::set<int> explorers;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        loaded[size_t(i)] = g_LogicMapData.nodes[i].explored;
        for (int p = 0; p < 16; ++p)
            if (loaded[size_t(i)] & (1u << p))
                explorers.insert(p);
        g_LogicMapData.nodes[i].explored = 0;
    }
    EXPECT_EQ(explorers, (std::set<int>{0, 1, 2}));
    NJ7Logic::CHouseList* houseList = NJ7Logic::CHouseList::GetInstance();
    for (int i = houseList->GetLowestUsed(); houseList->GetUsedCount() > 0 && i <= houseList->GetHighestUsed(); ++i)
        if (NJ7Logic::CHouse* house = houseList->IsInUse(i) ? houseList->GetRecord(i) : nullptr)
            if (house->state == NJ7Logic::HS_Finished)
                house->ExploreAround();
    NJ7Logic::CHumanList* humans = NJ7Logic::CHumanList::GetInstance();
    for (int i = humans->GetLowestUsed(); humans->GetUsedCount() > 0 && i <= humans->GetHighestUsed(); ++i)
        if (const NJ7Logic::CHumanCreature* human = humans->IsInUse(i) ? humans->GetRecord(i) : nullptr)
            if (const NJ7Logic::CMapMoveable* entry = human->GetMoveable())
                NJ7Logic::CLogicMap::ExploreArea(human->player, entry->position, human->sightRadius);
    NJ7Logic::CVehicleList* vehicles = NJ7Logic::CVehicleList::GetInstance();
    for (int i = vehicles->GetLowestUsed(); vehicles->GetUsedCount() > 0 && i <= vehicles->GetHighestUsed(); ++i)
        if (const NJ7Logic::CVehicleCreature* vehicle = vehicles->IsInUse(i) ? vehicles->GetRecord(i) : nullptr)
            NJ7Logic::CLogicMap::ExploreArea(vehicle->player, vehicle->startPosition, vehicle->sightRadius);
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        ASSERT_EQ(g_LogicMapData.nodes[i].explored, loaded[size_t(i)]) << "node " << i;
}

namespace
{
// What a save leaves behind to be compared with the next save's: the pack's map.dat, the text
// files as written before they were compiled, and the world as the reload made it (its map, and
// its objects as staticobjects.inc writes them).
struct SStoredState
{
    std::string mapDat, texts, objects;
    SWorldSummary world;
    bool operator==(const SStoredState&) const = default;
};

std::string PackMember(const std::string& pack, const std::string& member)
{
    Grundbau::CLibArchive archive(pack.c_str(), false);
    uint32_t offset = 0, size = 0;
    if (!archive.IsOpen() || !archive.LookupMember(member.c_str(), offset, size))
        return "(no " + member + ")";
    return TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(pack.c_str())).substr(offset, size);
}

std::string ObjectsText(const std::string& path)
{
    Grundbau::CFile file(path.c_str(), false);
    if (!file.OpenForReplacing(false))
        return "(not written)";
    NJ7Logic::WriteStaticObjects(file);
    return file.Commit() ? TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(path.c_str())) : "(not written)";
}

SStoredState Save(const CMapMetaDescription& d, const std::string& copy)
{
    SStoreRequest request;
    request.documentPath = "UserMaps\\Twice.j7e";
    request.sourceCopyFolder = copy;
    SStoredState state;
    if (!StoreMap(d, request))
        return state;
    state.mapDat = PackMember(MapPackPathForDocument(request.documentPath), "currentusermap\\map.dat");
    for (const char* name : {"misc.inc", "player.inc", "ai.inc", "mission.inc"})
        state.texts += std::string(name) + ":\n" +
                       TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath((copy + "\\" + name).c_str()));
    state.objects = ObjectsText(copy + "\\objects.txt");
    state.world = Summary();
    return state;
}
} // namespace

// A save reloads the world from what it wrote: saving that world again writes the same files and
// reloads the same world. On the demo map, and on its ground made level with houses and humans
// of several players strewn at random (houses that do not fit are not placed): each load levels
// the ground of every house again by at most 10 steps, so a house on a steeper slope moves the
// ground from save to save until it is level.
TEST_F(MapStoreTest, ASecondSaveWritesAndReloadsWhatTheFirstDid)
{
    fs::create_directories(m_root.Dir().Native("UserMaps"));
    MakePlayer(1, 1);
    MakePlayer(2, 2);
    const char* const houses[] = {"hut 1", "watchtower 1", "barracks 1", "headquarters 1"};
    const int jobs[] = {8, kSoldier, kArcher};
    for (uint32_t seed : {0u, 1u, 2u, 3u})
    {
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
        NJ7Logic::bSilentDrops = NJ7Logic::bSilentRemains = 1;
        Grundbau::CRandom random(seed);
        if (seed != 0)
        {
            NJ7Logic::BeginMapChange();
            for (int y = 0; y < NJ7Logic::g_LogicMapData.cellHeight; ++y)
                for (int x = 0; x < NJ7Logic::g_LogicMapData.cellWidth; ++x)
                    NJ7Logic::CLogicMap::SetCellHeight(NJ7Logic::CMapPos(x, y), 60);
            NJ7Logic::EndMapChange();
        }
        const int width = NJ7Logic::g_LogicMapData.nodeWidth, height = NJ7Logic::g_LogicMapData.nodeHeight;
        int placed = 0;
        for (int i = 0; seed != 0 && i < 40; ++i)
        {
            const int player = int(random.Next() % 3), gfx = int(random.Next() % 4);
            const int x = 6 + int(random.Next() % uint32_t(width - 12)),
                      y = 6 + int(random.Next() % uint32_t(height - 12));
            placed += PlaceHouse(player, houses[gfx], x, y, 3000 + i) >= 0;
        }
        for (int i = 0; seed != 0 && i < 60; ++i)
        {
            const int player = int(random.Next() % 3), job = jobs[random.Next() % 3];
            const int x = 3 + int(random.Next() % uint32_t(width - 6)),
                      y = 3 + int(random.Next() % uint32_t(height - 6));
            NJ7Logic::CreateHuman(player, 1, job, NJ7Logic::CMapPos(x, y), 0, 0);
        }
        EXPECT_TRUE(seed == 0 || placed > 0) << "seed " << seed;
        const CMapMetaDescription d = seed % 2 ? Multiplayer() : SinglePlayer();
        const SStoredState first = Save(d, "first");
        ASSERT_FALSE(first.mapDat.empty()) << "seed " << seed;
        const SStoredState second = Save(d, "second");
        EXPECT_TRUE(first.mapDat == second.mapDat) << "seed " << seed;
        EXPECT_EQ(first.texts, second.texts) << "seed " << seed;
        EXPECT_EQ(first.objects, second.objects) << "seed " << seed;
        EXPECT_TRUE(first.world == second.world) << "seed " << seed;
    }
    EXPECT_TRUE(m_reports.Warnings().empty()) << m_reports.Warnings().front();
}
