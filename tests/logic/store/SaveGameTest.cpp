/*
 * Checks that a running game survives being saved, loaded, kept in memory and listed, and that a
 * damaged file leaves the running game as it was. The basic method is a round trip: set up a small
 * game, save it, let another game run, load the file, save again and compare the two files byte
 * for byte. This works only because the fixture swaps the clocks for globals that the tests move
 * by hand. The helpers walk the chunk headers of a finished file, so that a test can find a chunk
 * and then patch, cut, remove or double it. Games, managers and the save list are program-wide
 * state, so a pointer taken before a load is fetched again afterwards.
 */
#include "logic/store/SaveGame.h"
#include "base/core/Bytes.h"
#include "base/core/Storable.h"
#include "base/core/SystemClock.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/SessionMapStore.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionInfo.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/AIServices.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/store/CurrentMapPack.h"
#include "logic/store/EngineSaveGroup.h"
#include "logic/store/SaveSnapshot.h"
#include "logic/stream/ChunkStream.h"

#include "CreatureMap.h"
#include "TestSupport.h"
#include "store/SaveFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Grundbau;
using namespace NJ7Logic;

namespace
{

using TBytes = std::string;

// The tag of a four-letter text, as GB_Tag makes it.
uint32_t TagOf(const char* tag)
{
    // The first letter ends up in the highest byte: "xend" becomes 'x' << 24 | 'e' << 16 | 'n' <<
    // 8 | 'd'.
    uint32_t value = 0;
    // The cast to unsigned char keeps a letter above 127 from being sign-extended over the bytes
    // already gathered. Exactly four characters are read, so a shorter text must not be passed.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(tag[i]);
    return value;
}

// The inverse of TagOf: the bytes are taken from the highest down, so the text reads in the order
// in which the tag was spelled.
std::string TagText(uint32_t tag)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char(tag >> shift);
    return text;
}

// Byte strings compared without printing them whole.
#define EXPECT_SAME_BYTES(a, b) EXPECT_TRUE((a) == (b))
#define EXPECT_OTHER_BYTES(a, b) EXPECT_FALSE((a) == (b))

// Makes the save folder first, whatever the path is, as a test may write here before its first
// save. A failed ASSERT leaves only this helper, not the calling test, which goes on with its own
// checks.
void WriteProgramFile(const char* path, const TBytes& bytes)
{
    GB_File_CreateDirectories(CSaveGameList::GetSaveFolder());
    CFile file(path, false);
    ASSERT_TRUE(file.OpenForWriting(false));
    file.Write(bytes.data(), int(bytes.size()));
}

// Meant for names that MakeSavePath accepts; a refused name is recorded as a failure of the
// running test.
std::string SavePath(const char* name)
{
    char path[GB_MAX_PATH];
    EXPECT_TRUE(CSaveGameList::MakeSavePath(name, path, sizeof(path)));
    return path;
}

TBytes ReadSave(const char* name) { return LogicTest::ReadSaveBytes(name); }
void WriteSave(const char* name, const TBytes& bytes) { WriteProgramFile(SavePath(name).c_str(), bytes); }

// A header in a file's bytes: where it stands and what it holds. The walk follows the file as
// the readers do: a chunk's payload is stepped over, a bare header's is not (its sub-chunks
// follow at the same level).
struct SHeaderAt
{
    // Offset of the header's first byte, the magic. Patches count from here: magic at 0, tag at 4,
    // version at 8, length at 12, checksum at 20.
    size_t offset;
    uint32_t tag, version, length;
};

// Lists the headers in file order. Chunks nested in a payload do not appear, since the payload is
// stepped over; chunks behind a bare header do. The magic is not checked, so the result makes
// sense only for a well-formed file.
std::vector<SHeaderAt> WalkHeaders(const TBytes& bytes, std::initializer_list<const char*> bare)
{
    std::vector<SHeaderAt> out;
    size_t at = 0;
    // A rest shorter than a header ends the walk, and so does a length that points past the end of
    // the file.
    while (at + kChunkHeaderSize <= bytes.size())
    {
        auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        SHeaderAt h{at, GB_GetU32(p + 4), GB_GetU32(p + 8), GB_GetU32(p + 12)};
        out.push_back(h);
        // The end marker is bare without being named in the list, as what follows it stands at the
        // same level.
        bool isBare = h.tag == kChunkEndTag;
        for (const char* tag : bare)
            isBare |= h.tag == TagOf(tag);
        // A chunk at offset 0 with length 152 puts the next header at kChunkHeaderSize + 152; a
        // bare one puts it at kChunkHeaderSize.
        at += kChunkHeaderSize + (isBare ? 0 : h.length);
    }
    return out;
}

// Headers that open a run of chunks at their own level. Were one missing here, the walk would
// trust its length field instead of going straight on to the chunks behind it.
const std::initializer_list<const char*> kBareTags = {"xgma", "XE2D", "XEma", "emmm"};

// Gives the first header with this tag, or null. The pointer points into the vector, so the vector
// has to outlive it.
const SHeaderAt* FindHeader(const std::vector<SHeaderAt>& headers, uint32_t tag)
{
    for (const SHeaderAt& h : headers)
        if (h.tag == tag)
            return &h;
    return nullptr;
}

// The save time's fields blanked, with the checksums over them (the time chunk's and the
// information block's).
TBytes WithoutTime(TBytes bytes)
{
    // The time chunk lies inside the information block, where the walk does not go. It is
    // therefore searched for by its tag, which stands in the file with its lowest byte first and
    // so reads backwards.
    auto headers = WalkHeaders(bytes, kBareTags);
    const SHeaderAt* info = FindHeader(headers, GB_Tag("xsgi"));
    if (!info)
        return bytes;
    // The block's checksum covers the nested time chunk too, so it changes with the time and has
    // to be blanked as well.
    std::memset(bytes.data() + info->offset + 20, 0, 4);
    size_t time = bytes.find("itCI"); // the tag's bytes in the file
    // The match is the tag, 4 bytes into the header, so the header starts at time - 4. The bounds
    // check keeps both memsets inside the string.
    if (time != TBytes::npos && time >= 4 && time + 28 + 28 <= bytes.size())
    {
        std::memset(bytes.data() + time - 4 + 20, 0, 4); // its checksum
        // The payload blanked here is 28 bytes, seven fields of 4 bytes like those of g_fakeTime.
        std::memset(bytes.data() + time - 4 + kChunkHeaderSize, 0, 28);
    }
    return bytes;
}

using TSubscriberLists = std::vector<std::vector<CLogicEventManager::SSubscriber>>;

// A copy of the subscriber list of each event. Comparing two such copies shows a subscription that
// a load dropped, doubled or put in another order.
TSubscriberLists Subscribers()
{
    TSubscriberLists lists;
    CLogicEventManager* hub = CLogicEventManager::GetInstance();
    for (int event = 0; event < LE_EventCount; ++event)
        lists.push_back(hub->GetSubscribers(event));
    return lists;
}

// Index 2 is the weekday and index 3 the day, which the sorting test relies on. SetUp does not
// reset this array, so a test compares with its current content or puts back what it changed.
int32_t g_fakeTime[7] = {2026, 12, 2, 15, 10, 30, 0};
Grundbau::SLocalTime FakeTime()
{
    const int32_t* t = g_fakeTime;
    return {t[0], t[1], t[2], t[3], t[4], t[5], t[6]};
}
// Moved by tests to tell the moment of a save from that of a load; SetUp puts it back to 5000.
uint32_t g_fakeMilliseconds = 5000;
uint32_t FakeMilliseconds() { return g_fakeMilliseconds; }

// The cell and node records of the running map, byte for byte.
std::string RecordBytes()
{
    // The records are taken raw, so bits that no file layer stores are compared too. The result is
    // a copy and stays valid when the map is replaced.
    const auto* c = reinterpret_cast<const char*>(g_LogicMapData.cells);
    const auto* n = reinterpret_cast<const char*>(g_LogicMapData.nodes);
    return std::string(c, c + g_LogicMapData.cellCount * sizeof(SLogicMapCell)) +
           std::string(n, n + g_LogicMapData.nodeCount * sizeof(SLogicMapNode));
}

// A game with a state of its own: terrain, explored nodes, a used random generator and serial
// counter. Objects in the pools, one of them removed again so that the pools have a gap. The
// house graphics table has to live as long as the houses.
void FillGame(CMinimalHouseGfxTable& houseGfx)
{
    const CMapPos inside(12, 14);
    LogicTest::MarkAllNodesLand();
    // Houses of the demo's house graphics, of a type that stands on any ground.
    AddDemoHouseGfxRecords(houseGfx);
    g_pHouseTypes[34].ignoreContinents = 1;
    for (int i = 0; i < 3; ++i)
    {
        // An ASSERT that fails here ends FillGame only; the test then goes on with a half-filled
        // game and fails at its counts.
        ASSERT_GE(CHumanList::GetInstance()->CreateHuman(1, 2, 3, inside, 0, 0), 0);
        ASSERT_GE(CAnimalList::GetInstance()->CreateAnimal(20, 30, 49, inside, 0, 0), 0);
        ASSERT_GE(CVehicleList::GetInstance()->CreateVehicle(4, 1, 2, inside, 0), 0);
        ASSERT_GE(
            CHouseList::GetInstance()->CreateHouse(3, DemoHouseGfx::kTradingPost, 0, CMapPos(12 + 10 * i, 14), true, 7),
            0);
    }
    // Three of each kind were made, so 2 humans, 2 houses, 3 animals and 3 vehicles remain. The
    // tests check these counts after a load.
    CHumanList::GetInstance()->DeleteHuman(1);
    CHouseList::GetInstance()->RemoveHouse(0);
    // The terrain after the houses, which level their ground and explore around them.
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
    {
        SLogicMapCell& cell = g_LogicMapData.cells[i];
        // The values repeat with different periods, so that shifted or swapped layers show up.
        // Cell 7 gets height 7, patternA 1 + 7 % 5 = 3 and patternB 1 + 7 % 3 = 2. The remainder
        // by 200 keeps the height within a byte.
        cell.height = uint8_t(i % 200);
        cell.patternA = uint8_t(1 + i % 5);
        cell.patternB = uint8_t(1 + i % 3);
    }
    // Each third node stores its own index: node 21 holds 21, which the round trip looks up after
    // loading.
    for (int i = 0; i < g_LogicMapData.nodeCount; i += 3)
        g_LogicMapData.nodes[i].explored = uint16_t(i);
    // Moves the generator off its starting state; a load that merely started it afresh would then
    // give a different second file.
    for (int i = 0; i < 7; ++i)
        CGame::Random();
    CGame::NextObjectSerial();
}

// Gives each test a running game of 24 by 20 cells, fixed clocks and a directory of its own for
// the program's files.
class SaveGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both time sources are replaced before CreateGame, so that whatever the new game reads
        // from them is already fixed.
        Grundbau::GB_System_SetLocalTimeSource(&FakeTime);
        g_fakeMilliseconds = 5000;
        Grundbau::GB_System_SetMillisecondSource(&FakeMilliseconds);
        m_game.CreateGame(24, 20, false, nullptr);
        // Taken right after the game is made and before a test adds handlers: this is the state
        // that a load has to arrive at again.
        m_fresh = Subscribers();
    }
    void TearDown() override
    {
        // The sources are set for the whole program and would otherwise outlast the fixture.
        Grundbau::GB_System_SetLocalTimeSource(nullptr);
        Grundbau::GB_System_SetMillisecondSource(nullptr);
    }

    // Sizes are in cells. The ASSERT guards the reads below it, but leaves only this helper when
    // it fails.
    static void ExpectMapSize(int w, int h)
    {
        ASSERT_NE(CLogicMap::GetInstance(), nullptr);
        EXPECT_EQ(g_LogicMapData.cellWidth, w);
        EXPECT_EQ(g_LogicMapData.cellHeight, h);
    }

    // Declared before m_game, so it is made first and destroyed last: the directory is still there
    // while the game is torn down.
    TestSupport::CTempDir m_dir;
    CGame m_game;
    TSubscriberLists m_fresh;
};

} // namespace

// Comparing two whole files catches any stored field that the load drops or changes, also those
// without a check of their own here.
TEST_F(SaveGameTest, AGameWrittenReadAndWrittenAgainGivesTheSameBytes)
{
    // A game with a state of its own and a snapshot.
    CMinimalHouseGfxTable houseGfx;
    FillGame(houseGfx);
    // A copy, because the array belongs to the map that the next CreateGame replaces.
    const std::vector<SLogicMapCell> cells(g_LogicMapData.cells, g_LogicMapData.cells + g_LogicMapData.cellCount);
    const uint8_t held[] = {1, 2, 3, 4, 5};
    // Five bytes that are no save game: the snapshot holds a file's content as it is, without
    // reading it.
    WriteSave("held", TBytes(reinterpret_cast<const char*>(held), sizeof(held)));
    ASSERT_TRUE(CSaveSnapshotManager::GetInstance()->TakeFromFile("held"));
    // Taken before the save; the load has to bring back this identity and not the one of the game
    // that ran in between.
    SGameMapIdentity identity = g_GameState.identity;

    ASSERT_TRUE(SaveGame("first", "before the flood", 4));
    m_game.CreateGame(30, 30, false, nullptr); // something else runs meanwhile
    ASSERT_TRUE(LoadGame("first", false));
    EXPECT_TRUE(CGame::IsGameRunning());
    EXPECT_EQ(g_GameState.loadedFromSave, 1);
    ExpectMapSize(24, 20);
    EXPECT_EQ(std::memcmp(cells.data(), g_LogicMapData.cells, cells.size() * sizeof(SLogicMapCell)), 0);
    EXPECT_EQ(g_LogicMapData.nodes[3 * 7].explored, 21);
    EXPECT_EQ(CHumanList::GetInstance()->GetUsedCount(), 2);
    EXPECT_EQ(CAnimalList::GetInstance()->GetUsedCount(), 3);
    EXPECT_EQ(CVehicleList::GetInstance()->GetUsedCount(), 3);
    EXPECT_EQ(CHouseList::GetInstance()->GetUsedCount(), 2);
    EXPECT_EQ(std::memcmp(&identity, &g_GameState.identity, sizeof(identity)), 0);
    EXPECT_EQ(CSaveSnapshotManager::GetInstance()->GetBytes().size(), sizeof(held));
    // Loading makes the subscribers anew; a manager that subscribed twice or not at all would show
    // here.
    EXPECT_EQ(Subscribers(), m_fresh);

    // Description and slot have to equal those of the first save, as both are stored in the file.
    ASSERT_TRUE(SaveGame("second", "before the flood", 4));
    EXPECT_SAME_BYTES(ReadSave("first"), ReadSave("second"));

    // With the clock running on, only the time and the checksum over it differ.
    g_fakeTime[6] = 59;
    ASSERT_TRUE(SaveGame("third", "before the flood", 4));
    // Put back at once, since the array is shared with the tests that follow.
    g_fakeTime[6] = 0;
    EXPECT_OTHER_BYTES(ReadSave("first"), ReadSave("third"));
    EXPECT_SAME_BYTES(WithoutTime(ReadSave("first")), WithoutTime(ReadSave("third")));
}

// Checks the copy in memory, which is stricter than a file: the records have to return bit for
// bit, and the clock values stay as they were.
TEST_F(SaveGameTest, AKeptGameComesBackWithEveryRecordAndSavesTheSameBytes)
{
    CMinimalHouseGfxTable houseGfx;
    FillGame(houseGfx);
    // Bits that no layer stores come back as well: the copy holds the records whole.
    g_LogicMapData.nodes[5].unused1 = 9;
    g_LogicMapData.nodes[6].marks |= kMarkPlannedWall;
    // Values that a new game or a load at the current clock would not produce, so a restore that
    // recomputed them would be noticed.
    g_GameState.loadedFromSave = 1;
    g_GameState.loadTimeMs = 1234;
    g_GameState.identity.clock.baseTime = 1234.0;
    // The reference file is written before anything is replaced; each case has to end in a game
    // that saves these same bytes.
    ASSERT_TRUE(SaveGame("before", "kept", 4));
    const TBytes saved = ReadSave("before");
    const std::string records = RecordBytes();
    const SGameMapIdentity identity = g_GameState.identity;
    const TSubscriberLists subscribers = Subscribers();

    // What runs when the kept game is brought back.
    struct SCase
    {
        const char* what;
        // Runs between keeping and restoring, and may leave a different game or none at all.
        std::function<void(CGame&)> replace;
    };
    const SCase cases[] = {
        {"the same game", [](CGame&) {}},
        {"a game of another size", [](CGame& game) { game.CreateGame(30, 26, false, nullptr); }},
        {"a game of the same size", [](CGame& game) { game.CreateGame(24, 20, false, nullptr); }},
        {"no game, as a load leaves it half-way", [](CGame& game) { game.DestroyGame(); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy can be restored once only, so each case takes its own. It starts from the game
        // that the case before restored, so an error would carry over and show.
        CKeptGame kept(false);
        ASSERT_TRUE(kept.IsKept());
        c.replace(m_game);
        // The clock jumps, yet loadTimeMs has to stay 1234: a restore continues the old game,
        // whereas LoadGame sets the times from the clock.
        g_fakeMilliseconds = 99999;
        ASSERT_TRUE(kept.Restore());
        EXPECT_FALSE(kept.Restore()); // brought back once
        ExpectMapSize(24, 20);
        EXPECT_TRUE(RecordBytes() == records);
        EXPECT_EQ(std::memcmp(&identity, &g_GameState.identity, sizeof(identity)), 0);
        EXPECT_EQ(g_GameState.loadedFromSave, 1);
        EXPECT_EQ(g_GameState.loadTimeMs, 1234u);
        EXPECT_EQ(Subscribers(), subscribers);
        EXPECT_EQ(CHumanList::GetInstance()->GetUsedCount(), 2);
        EXPECT_EQ(CHouseList::GetInstance()->GetUsedCount(), 2);
        ASSERT_TRUE(SaveGame("after", "kept", 4));
        EXPECT_SAME_BYTES(ReadSave("after"), saved);
    }
}

// The layout used for the copy in memory must not work as a file format: a load has to refuse it
// and leave the running game alone.
TEST_F(SaveGameTest, TheMemoryFormOfTheRecordsIsNeverTakenFromAFile)
{
    g_LogicMapData.cells[3].height = 77;
    g_LogicMapData.nodes[3].region = 5;
    {
        // A file written as a kept copy is: where the records lie in memory, no layers.
        GB_File_CreateDirectories(CSaveGameList::GetSaveFolder());
        CFile file(SavePath("copy").c_str(), false);
        ASSERT_TRUE(file.OpenForWriting(false));
        std::vector<uint8_t> aside;
        // The writer gets the file and a separate buffer, declared before it so that it outlives
        // it. The enclosing block destroys both writer and file before the bytes are read back.
        CUnpackedChunkWriter stream(&file, &aside);
        WriteGameState(stream, nullptr, kSaveSlotNone);
    }
    const TBytes bytes = ReadSave("copy");
    // Tags stand backwards in the file: the memory form's "xmrc" is there and the layer tag "lmhe"
    // is not, which proves that the intended form was written.
    EXPECT_NE(bytes.find("crmx"), TBytes::npos); // the tag's bytes in the file
    EXPECT_EQ(bytes.find("ehml"), TBytes::npos);
    // Another size, and below another height than the 77 that was saved: had the load taken over
    // any of the map, one of the two would give it away.
    m_game.CreateGame(30, 30, false, nullptr);
    g_LogicMapData.cells[3].height = 5;
    // Read as a file, the records are passed over as a chunk the reader does not know, and the
    // display layers that lie beside it are damage: the running game stays.
    TestSupport::CReportCapture reports;
    EXPECT_FALSE(LoadGame("copy", false));
    ExpectMapSize(30, 30);
    EXPECT_EQ(g_LogicMapData.cells[3].height, 5);
    ASSERT_FALSE(reports.Warnings().empty());
    EXPECT_NE(reports.Warnings().back().find("the running game stays"), std::string::npos);
}

// The tick count comes from the file, while the base time and the load time come from the clock at
// loading. With the save made at 5000 and the load at 987654, a stored time could not pass for a
// new one.
TEST_F(SaveGameTest, ALoadedGameMeasuresItsTimeFromTheLoad)
{
    g_GameState.identity.clock.tick = 4321;
    ASSERT_TRUE(SaveGame("timed", "", 1));
    g_fakeMilliseconds = 987654;
    ASSERT_TRUE(LoadGame("timed", false));
    EXPECT_EQ(g_GameState.identity.clock.tick, 4321);
    EXPECT_EQ(g_GameState.identity.clock.baseTime, 987654.0);
    EXPECT_EQ(g_GameState.loadTimeMs, 987654u);
}

namespace
{
// -1 means that no announcement was seen, or that it came while there were no cells.
int g_heightSeenOnAnnouncement = -1;
bool NoteHeightOnAnnouncement(int, int, int a, int, int)
{
    // Only announcements with a == 1 count; the event is also raised with other values, which are
    // let through untouched.
    if (a == 1)
        g_heightSeenOnAnnouncement = g_LogicMapData.cells ? g_LogicMapData.cells[7].height : -1;
    return true;
}

int g_mapsAnnounced = 0;
bool CountMapAnnouncements(int, int, int a, int, int)
{
    // The comparison adds 1 or 0. The damage test reads the sum to tell whether a load went as far
    // as making a new map.
    g_mapsAnnounced += a == 1;
    return true;
}
} // namespace

// Subscribers may read the map as soon as they hear of it, so the terrain has to be in place
// before the event goes out. An announcement made too early would find another height than 93.
TEST_F(SaveGameTest, TheLoadedMapIsAnnouncedWithItsTerrain)
{
    g_LogicMapData.cells[7].height = 93;
    ASSERT_TRUE(SaveGame("terrain", "", 1));
    CLogicEventManager::GetInstance()->Subscribe(LE_LogicMap, &NoteHeightOnAnnouncement, 0, 0);
    // Reset just before the load, so that only an announcement from the load itself can set it.
    g_heightSeenOnAnnouncement = -1;
    ASSERT_TRUE(LoadGame("terrain", false));
    CLogicEventManager::GetInstance()->Unsubscribe(LE_LogicMap, &NoteHeightOnAnnouncement, 0);
    EXPECT_EQ(g_heightSeenOnAnnouncement, 93);
}

// Pins down the file layout: a chunk that is added, dropped or moved fails here, even if the
// program can still read its own files.
TEST_F(SaveGameTest, TheFileHoldsTheInformationBlockTheManagersAndTheEngineGroupInOrder)
{
    ASSERT_TRUE(SaveGame("order", "", 7));
    TBytes bytes = ReadSave("order");
    std::vector<std::string> tags;
    bool inLayers = false; // the layer stream's own chunks are its business
    for (const SHeaderAt& h : WalkHeaders(bytes, kBareTags))
    {
        std::string tag = TagText(h.tag);
        if (!inLayers || tag == "xend")
            tags.push_back(tag);
        // Updated after the push, so the opening tag itself is listed. From "xgma" on, tags are
        // dropped until "xend", which is listed and ends the stretch; "emmm" starts another one
        // the same way.
        inLayers = tag == "xgma" || tag == "emmm" || (inLayers && tag != "xend");
    }
    // The first "xend" closes the map layers and the second the managers. The last two close the
    // display layers and then the whole engine group.
    std::vector<std::string> want = {"xsgv", "xsgi", "xgam", "xgco", "xgma", "xend", "xdmx", "xdax",
                                     "xdmm", "xdpm", "xdhu", "xdma", "xdaa", "xdva", "xdna", "xdha",
                                     "xdgx", "xpsm", "xdam", "xdtx", "xdes", "xdhp", "xmsg", "x2am",
                                     "xomi", "xend", "XE2D", "XEma", "emmm", "xend", "xend"};
    EXPECT_EQ(tags, want);
    // The information block nests its seven sub-chunks one level down.
    auto headers = WalkHeaders(bytes, kBareTags);
    const SHeaderAt* info = FindHeader(headers, GB_Tag("xsgi"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->version, 2u);
    EXPECT_EQ(GB_GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + info->offset + kChunkHeaderSize + 16), 1u);
    // The identity has a fixed size. The damage test sets this length to 150 and expects the file
    // to be refused.
    EXPECT_EQ(FindHeader(headers, GB_Tag("xgam"))->length, 152u);

    SSaveGameInfo read;
    EXPECT_EQ(ReadSaveFileInfo("order", read), 1);
    // The reader gives this text for a save made without a description; a block of an older
    // version gives "(no infos found)" instead.
    EXPECT_STREQ(read.description, "(no infos)");
    EXPECT_STREQ(read.mapName, "");
    EXPECT_EQ(read.slot, 7);
    EXPECT_EQ(std::memcmp(read.time, g_fakeTime, sizeof(read.time)), 0);
    EXPECT_EQ(std::memcmp(read.mapGuid, g_GameState.identity.guid, 16), 0);
}

// A string as long as the read limit would not come back, so the writer shortens it: of 300
// letters, kChunkMaxReadString - 1 remain, which leaves room for the terminator.
TEST_F(SaveGameTest, ALongDescriptionIsCutToWhatReadsBack)
{
    std::string text(300, 'd');
    ASSERT_TRUE(SaveGame("long", text.c_str(), 1));
    SSaveGameInfo info;
    ASSERT_EQ(ReadSaveFileInfo("long", info), 1);
    EXPECT_EQ(std::string(info.description), text.substr(0, kChunkMaxReadString - 1));
}

TEST_F(SaveGameTest, TheMapNameComesFromTheMapStore)
{
    SSessionMapEntry record{};
    std::strcpy(record.folder, "UserMaps\\Delta");
    record.width = 24;
    record.height = 20;
    // The guid ties the record to the running game; without it the save would find no name in the
    // store.
    std::memcpy(record.guid, g_GameState.identity.guid, 16);
    CSessionMapStore::GetInstance()->Add(record);
    ASSERT_TRUE(SaveGame("named", "x", 1));
    SSaveGameInfo info;
    ASSERT_EQ(ReadSaveFileInfo("named", info), 1);
    // Made of the record's folder, width and height, as GetDisplayName does for a record without a
    // display text.
    EXPECT_STREQ(info.mapName, "UserMaps\\Delta - 24 * 20");
}

TEST_F(SaveGameTest, ALoadedSaveMountsTheMapPackTheStoreNamesForItsMap)
{
    TestSupport::WriteNativeFile(m_dir.Native("work/map.ini"), "[logiccontrol]\n");
    TestSupport::MakeNativeDirs(m_dir.Native("usermaps"));
    // The files were made behind the program's back, so its cached directory listings are dropped
    // before it looks for them.
    GB_NativePath_ClearCache();
    // The pack's content appears under the name given last, so map.ini of "work" becomes
    // currentusermap\map.ini once the pack is mounted.
    ASSERT_TRUE(GB_LibArchive_Pack("work", "*.*", true, "usermaps\\packed.j7m", "CurrentUserMap"));
    SSessionMapEntry record{};
    std::memcpy(record.guid, g_GameState.identity.guid, 16);
    std::strcpy(record.userMapPack, "usermaps\\packed.j7m");
    // Saved before the store knows the record: the path of the pack is looked up at loading, by
    // the guid of the map.
    ASSERT_TRUE(SaveGame("packed", "x", 1));

    // A new game has a new identity, which empties the store: the record comes afterwards.
    m_game.CreateGame(30, 30, false, nullptr);
    CSessionMapStore::GetInstance()->Add(record);
    // Makes sure that the file seen after the load can come only from the mounted pack.
    EXPECT_FALSE(GB_File_Exists("currentusermap\\map.ini"));
    ASSERT_TRUE(LoadGame("packed", false));
    EXPECT_NE(GetCurrentMapPack(), nullptr);
    EXPECT_TRUE(GB_File_Exists("currentusermap\\map.ini"));
    m_game.DestroyGame(); // unmounts it
    EXPECT_FALSE(GB_File_Exists("currentusermap\\map.ini"));

    // A pack that is gone is reported; the game loads without it.
    m_game.CreateGame(24, 20, false, nullptr);
    CSessionMapStore::GetInstance()->Add(record);
    ASSERT_TRUE(GB_File_DeleteFile("usermaps\\packed.j7m"));
    TestSupport::CReportCapture reports;
    // A missing pack costs the map files but not the game, so the load succeeds with a warning and
    // no pack is mounted.
    EXPECT_TRUE(LoadGame("packed", false));
    EXPECT_EQ(GetCurrentMapPack(), nullptr);
    EXPECT_FALSE(reports.Warnings().empty());
}

// Version 1 of the information block is not read, but the save still appears in the list, with a
// fixed text and no slot.
TEST_F(SaveGameTest, AnOlderInformationBlockListsWithoutInfos)
{
    {
        CFile file(SavePath("old").c_str(), false);
        // The folder has to exist before the file is opened; making the CFile object above does
        // not open it yet.
        GB_File_CreateDirectories(CSaveGameList::GetSaveFolder());
        ASSERT_TRUE(file.OpenForWriting(false));
        CChunkWriter stream(&file);
        stream.BeginChunk(GB_Tag("xsgv"), 1);
        stream.EndChunk();
        stream.BeginChunk(GB_Tag("xsgi"), 1);
        stream.WriteString("ignored");
        stream.EndChunk();
    }
    CSaveGameList& list = *CSaveGameList::GetInstance();
    list.Refresh(true);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetEntry(0)->name, "old");
    EXPECT_STREQ(list.GetEntry(0)->info.description, "(no infos found)");
    EXPECT_EQ(list.GetEntry(0)->info.slot, kSaveSlotNone);
}

TEST_F(SaveGameTest, TheListSortsBySlotTimeAndMapNameAndLeavesOutWhatIsNoSave)
{
    // Written in name order, which is the order the folder is scanned in.
    struct SSave
    {
        const char* name;
        int slot;
        int day, weekday;
    };
    // "a" and "c" agree in slot and time to test how ties are settled. "b" has the later day but
    // the smaller weekday, so a comparison that reached the weekday before the day would put it
    // last.
    const SSave saves[] = {{"a", 5, 8, 6}, {"b", 1, 14, 0}, {"c", 5, 8, 6}};
    for (const SSave& s : saves)
    {
        g_fakeTime[3] = s.day;
        g_fakeTime[2] = s.weekday;
        ASSERT_TRUE(SaveGame(s.name, s.name, s.slot));
    }
    // Two things the scan must pass over: a file without a valid header, and one that does not
    // have the extension of a save.
    WriteSave("junk", "not a save game at all, but long enough to hold a header or two........");
    WriteProgramFile("tempedit\\undosave\\notes.txt", "text");
    GB_NativePath_ClearCache();

    auto names = [](const CSaveGameList& list)
    {
        std::string out;
        for (int i = 0; i < list.GetCount(); ++i)
            out += list.GetEntry(i)->name;
        return out;
    };
    CSaveGameList& list = *CSaveGameList::GetInstance();
    EXPECT_EQ(list.GetSortMode(), CSaveGameList::SortBySlot);
    list.Refresh(true);
    // Slot 1 comes before slot 5, and the tie between "a" and "c" stays in scan order.
    EXPECT_EQ(names(list), "bac");
    list.SetSortMode(CSaveGameList::SortByTime);
    list.Refresh(true);
    // The 14th first whatever the weekdays; equal times put the later scanned first.
    EXPECT_EQ(names(list), "bca");
    // Mode 4 results in plain scan order. The new mode takes effect at the next real scan, which
    // Refresh(false) does not make.
    list.SetSortMode(4);
    list.Refresh(false); // scanned already: nothing changes
    EXPECT_EQ(names(list), "bca");
    list.Refresh(true);
    EXPECT_EQ(names(list), "abc");

    // Ids are handed out in scan order and keep counting.
    EXPECT_EQ(list.FindById(1), nullptr);
    ASSERT_NE(list.FindById(list.GetEntry(0)->id), nullptr);
    EXPECT_STREQ(list.FindById(list.GetEntry(2)->id)->name, "c");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

// Works on a list of its own, filled by hand, so no game and no save folder are needed.
TEST(SaveGameList, SortsByMapNameIgnoringCaseAndKeepsEqualNamesInOrder)
{
    CSaveGameList list;
    list.SetSortMode(CSaveGameList::SortByMapName);
    int id = 0;
    for (const char* map : {"delta", "Alpha", "beta", "ALPHA"})
    {
        auto* entry = new SSaveGameEntry();
        std::snprintf(entry->name, sizeof(entry->name), "%s", map);
        std::snprintf(entry->info.mapName, sizeof(entry->info.mapName), "%s", map);
        entry->id = ++id;
        // The entry is handed over to the list; the test does not delete it.
        list.InsertSorted(entry);
    }
    std::string order;
    for (int i = 0; i < list.GetCount(); ++i)
        order += std::to_string(list.GetEntry(i)->id);
    // Ids follow insertion: delta 1, Alpha 2, beta 3, ALPHA 4. Without regard to case, 2 and 4 are
    // equal and keep their order, then come beta and delta: 2, 4, 3, 1.
    EXPECT_EQ(order, "2431");
}

// A reader has to step over a chunk it does not know by its length, so that the managers before
// and behind it still find their data.
TEST_F(SaveGameTest, AnUnknownChunkBetweenTwoManagersDoesNotDisturbTheLoad)
{
    ASSERT_TRUE(SaveGame("plain", "x", 1));
    TBytes plain = ReadSave("plain");
    auto headers = WalkHeaders(plain, kBareTags);
    const SHeaderAt* at = FindHeader(headers, GB_Tag("xdhp"));
    ASSERT_NE(at, nullptr);
    // A header and six bytes of payload, all zero at first; only magic, tag, version and length
    // are then filled in.
    TBytes foreign(kChunkHeaderSize + 6, '\0');
    auto* p = reinterpret_cast<uint8_t*>(foreign.data());
    GB_PutU32(p, kChunkMagic);
    GB_PutU32(p + 4, GB_Tag("zzzz"));
    GB_PutU32(p + 8, 3);
    GB_PutU32(p + 12, 6);
    TBytes withForeign = plain;
    // The offset was measured in the plain file and fits because the copy is still unchanged at
    // this point.
    withForeign.insert(at->offset, foreign);
    WriteSave("foreign", withForeign);

    m_game.CreateGame(40, 40, false, nullptr);
    ASSERT_TRUE(LoadGame("foreign", false));
    ExpectMapSize(24, 20);
    EXPECT_NE(CPlayerMilitaryAssessment::GetInstance(), nullptr);
    EXPECT_NE(CPlayerAutoOrderManager::GetInstance(), nullptr);
    ASSERT_TRUE(SaveGame("again", "x", 1));
    // The unknown chunk is not carried along: the next save is the plain file again.
    EXPECT_SAME_BYTES(ReadSave("again"), plain);
}

// A snapshot is a whole save file held inside the game. It has to travel through another save and
// come out unchanged.
TEST_F(SaveGameTest, ASnapshotTakenSavedAndLoadedWritesBackTheSameFile)
{
    ASSERT_TRUE(SaveGame("inner", "the inner one", 2));
    TBytes inner = ReadSave("inner");
    CSaveSnapshotManager* snapshot = CSaveSnapshotManager::GetInstance();
    ASSERT_TRUE(snapshot->TakeFromFile("inner"));
    ASSERT_TRUE(SaveGame("outer", "the outer one", 3));
    // With the file gone, the one written below can come only from the snapshot inside "outer".
    ASSERT_TRUE(GB_File_DeleteFile(SavePath("inner").c_str()));

    ASSERT_TRUE(LoadGame("outer", false));
    // Fetched again, as the load has replaced the managers of the game before.
    snapshot = CSaveSnapshotManager::GetInstance();
    ASSERT_TRUE(snapshot->WriteToFile("inner"));
    EXPECT_SAME_BYTES(ReadSave("inner"), inner);
    // Writing hands the content out once and leaves the snapshot empty, so a second write fails.
    EXPECT_TRUE(snapshot->IsEmpty());
    EXPECT_FALSE(snapshot->WriteToFile("inner")); // nothing held any more

    EXPECT_FALSE(snapshot->TakeFromFile("missing"));
    // The file "outer" exists, but a name that leads out of the save folder is refused here as
    // well.
    EXPECT_FALSE(snapshot->TakeFromFile("..\\outer"));
}

TEST_F(SaveGameTest, ASnapshotChunkOfAnotherVersionLoadsEmpty)
{
    WriteSave("held", "abc");
    ASSERT_TRUE(CSaveSnapshotManager::GetInstance()->TakeFromFile("held"));
    ASSERT_TRUE(SaveGame("v2", "x", 1));
    TBytes bytes = ReadSave("v2");
    const auto headers = WalkHeaders(bytes, kBareTags);
    const SHeaderAt* at = FindHeader(headers, GB_Tag("xdes"));
    ASSERT_NE(at, nullptr);
    // Overwrites the version field, 8 bytes into the header. The load has to go through with an
    // empty snapshot, not fail and not keep "abc".
    GB_PutU32(reinterpret_cast<uint8_t*>(bytes.data()) + at->offset + 8, 2);
    WriteSave("v2", bytes);
    ASSERT_TRUE(LoadGame("v2", false));
    ASSERT_NE(CSaveSnapshotManager::GetInstance(), nullptr);
    EXPECT_TRUE(CSaveSnapshotManager::GetInstance()->IsEmpty());
}

// Derives each damaged file from one good save, tries to load it and checks that the running game
// is the same afterwards, whether it was never touched or had to be restored.
TEST_F(SaveGameTest, DamagedSaveGamesFailWithAReportAndLeaveAUsableGame)
{
    ASSERT_TRUE(SaveGame("good", "x", 1));
    const TBytes good = ReadSave("good");
    const auto headers = WalkHeaders(good, kBareTags);
    // Finds the nth header with this tag, counting from 0. The count goes down only on a matching
    // tag, so offsetOf("xend", 1) is the second end marker, the one behind the managers.
    auto offsetOf = [&](const char* tag, int nth = 0)
    {
        for (const SHeaderAt& h : headers)
            if (h.tag == TagOf(tag) && nth-- == 0)
                return h.offset;
        ADD_FAILURE() << tag;
        // Keeps the lambda's return type the same on both paths; the failure is already recorded.
        return size_t(0);
    };
    auto putU32 = [](TBytes& b, size_t at, uint32_t v) { GB_PutU32(reinterpret_cast<uint8_t*>(b.data()) + at, v); };
    auto cut = [&](size_t at) { return good.substr(0, at); };
    auto remove = [&](const char* tag)
    {
        TBytes b = good;
        size_t at = offsetOf(tag);
        // Takes out header and payload together, so the chunks behind it close up and the rest
        // stays well formed.
        b.erase(at, kChunkHeaderSize + GB_GetU32(reinterpret_cast<const uint8_t*>(good.data()) + at + 12));
        return b;
    };
    // The field counts from the start of the header: 0 is the magic, 8 the version, 12 the length,
    // and kChunkHeaderSize the first value of the payload.
    auto patched = [&](const char* tag, size_t field, uint32_t value)
    {
        TBytes b = good;
        putU32(b, offsetOf(tag) + field, value);
        return b;
    };
    // Width and height are the first two values of the chunk. 0xFFFFFFFF stands for -1 when read
    // as a signed number.
    auto lsiz = [&](uint32_t w, uint32_t h)
    {
        TBytes b = good;
        size_t at = offsetOf("lsiz") + kChunkHeaderSize;
        putU32(b, at, w);
        putU32(b, at + 4, h);
        return b;
    };
    auto twice = [&](const char* tag)
    {
        TBytes b = good;
        size_t at = offsetOf(tag);
        size_t size = kChunkHeaderSize + GB_GetU32(reinterpret_cast<const uint8_t*>(good.data()) + at + 12);
        // The copy goes in directly before the original, so both are intact and only the
        // repetition is wrong.
        b.insert(at, good.substr(at, size));
        return b;
    };

    struct SCase
    {
        const char* what;
        TBytes bytes;
        // Refused at its headers and chunks, before the running game went; else refused while
        // read, and the running game comes back from the copy kept in memory.
        bool keepsOldGame;
    };
    // The pool count sits at 2 * kChunkHeaderSize + 4 + 12: the header of the list, its 4-byte
    // capacity, the header of the nested chunk, then 12 bytes into that payload. Such values are
    // refused only when the list itself is read, so these cases expect a restored game.
    const SCase cases[] = {
        {"empty file", "", true},
        {"foreign file", TBytes(200, 'A'), true},
        {"wrong magic of the format mark", patched("xsgv", 0, GB_Tag("hoiy")), true},
        {"no information block", remove("xsgi"), true},
        {"cut in the information block", cut(offsetOf("xsgi") + 40), true},
        {"cut after the information block", cut(offsetOf("xgam")), true},
        {"cut inside the identity", cut(offsetOf("xgam") + 60), true},
        {"cut before the end marker", cut(offsetOf("xend", 1)), true},
        {"wrong magic of a manager chunk", patched("xdhp", 0, 0x12345678), true},
        {"chunk longer than the file", patched("xdax", 12, 0x7FFFFFF0), true},
        {"identity of another size", patched("xgam", 12, 150), true},
        {"assessment of another size", patched("xdhp", 12, 16), true},
        {"no map layers", remove("xgma"), true},
        {"map of width 0", lsiz(0, 20), true},
        {"map too large", lsiz(100000, 20), true},
        {"map of negative size", lsiz(0xFFFFFFFF, 0xFFFFFFFF), true},
        {"computer players stored twice", twice("xdax"), true},
        {"no computer players", remove("xdax"), true},
        {"no identity", remove("xgam"), true},
        {"identity stored twice", twice("xgam"), true},
        {"identity of another version", patched("xgam", 8, 2), true},
        {"human list of another capacity", patched("xdhu", kChunkHeaderSize, 999999), false},
        {"house list of a negative capacity", patched("xdha", kChunkHeaderSize, 0xFFFFFFFF), false},
        {"pool counting more records than it holds", patched("xdva", 2 * kChunkHeaderSize + 4 + 12, 5000), false},
        {"no guide network", remove("xdgx"), true},
        {"player data stored twice", twice("xgco"), true},
        {"display grid group cut", cut(offsetOf("emmm") + 40), true},
        {"display grid chunk longer than the file", patched("embr", 12, 0x7FFFFFF0), true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a new game, so that damage from one cannot hide in or spill into
        // the next.
        m_game.CreateGame(24, 20, false, nullptr);
        uint8_t guid[16];
        std::memcpy(guid, g_GameState.identity.guid, 16);
        g_LogicMapData.cells[3].height = 77;
        ASSERT_TRUE(SaveGame("before", "x", 1));
        const std::string records = RecordBytes();
        WriteSave("bad", c.bytes);
        TestSupport::CReportCapture reports;
        g_mapsAnnounced = 0;
        // Subscribed after CreateGame and with the counter at zero, so that only maps made by the
        // load are counted.
        CLogicEventManager::GetInstance()->Subscribe(LE_LogicMap, &CountMapAnnouncements, 0, 0);
        EXPECT_FALSE(LoadGame("bad", false));
        // Taken out before the lists are compared with m_fresh, which does not contain this
        // handler.
        CLogicEventManager::GetInstance()->Unsubscribe(LE_LogicMap, &CountMapAnnouncements, 0);
        EXPECT_TRUE(CGame::IsGameRunning());
        ExpectMapSize(24, 20);
        EXPECT_EQ(Subscribers(), m_fresh);
        EXPECT_NE(CPlayerDataManager::GetInstance(), nullptr);
        EXPECT_NE(CMissionInfoManager::GetInstance(), nullptr);
        EXPECT_NE(CSaveSnapshotManager::GetInstance(), nullptr);
        ASSERT_FALSE(reports.Warnings().empty());
        const std::string& report = reports.Warnings().back();
        // The report has to name the file, and the last warning has to be the one that says what
        // became of the game.
        EXPECT_NE(report.find("tempedit\\undosave\\bad.sav"), std::string::npos) << report;
        EXPECT_EQ(std::memcmp(guid, g_GameState.identity.guid, 16), 0);
        EXPECT_EQ(g_LogicMapData.cells[3].height, 77);
        EXPECT_NE(report.find("the running game stays"), std::string::npos) << report;
        // A game read part way was replaced and brought back from the copy: its map was made
        // anew. Where the new map lies in memory says nothing, as a freed block may be handed out
        // again.
        EXPECT_EQ(g_mapsAnnounced == 0, c.keepsOldGame) << g_mapsAnnounced;
        // Either way the running game is the one before the load, byte for byte.
        EXPECT_TRUE(RecordBytes() == records);
        ASSERT_TRUE(SaveGame("after", "x", 1));
        EXPECT_SAME_BYTES(ReadSave("after"), ReadSave("before"));
    }
    // After all of it, the good file still loads.
    EXPECT_TRUE(LoadGame("good", false));
}

// Names come in as plain text and become part of a path. Separators, colons, dots that climb up,
// control characters and an empty name are refused, by saving and loading alike.
TEST_F(SaveGameTest, SaveNamesNeverLeaveTheSaveFolder)
{
    TestSupport::CReportCapture reports;
    for (const char* name :
         {"..", "..\\escape", "a/b", "c:d", "", "sub\\x", "tab\tname", "line\nfeed", "\x01", "del\x7f"})
    {
        SCOPED_TRACE(name);
        char path[GB_MAX_PATH];
        EXPECT_FALSE(CSaveGameList::MakeSavePath(name, path, sizeof(path)));
        EXPECT_FALSE(SaveGame(name, "x", 1));
        EXPECT_FALSE(LoadGame(name, false));
    }
    EXPECT_FALSE(SaveGame(nullptr, "x", 1));
    EXPECT_FALSE(CSaveGameList::MakeSavePath(std::string(250, 'n').c_str(), nullptr, 0));
    char path[GB_MAX_PATH];
    // Folder, name and extension would take 18 + 250 + 4 = 272 characters and a terminator. The
    // call fails and does not shorten the name.
    EXPECT_FALSE(CSaveGameList::MakeSavePath(std::string(250, 'n').c_str(), path, sizeof(path)));
    ASSERT_TRUE(CSaveGameList::MakeSavePath("fine", path, sizeof(path)));
    EXPECT_STREQ(path, "tempedit\\undosave\\fine.sav");
    // This is where "..\escape" would have ended up, one level above the save folder.
    EXPECT_FALSE(TestSupport::NativeExists(m_dir.Native("tempedit/escape.sav")));
    EXPECT_TRUE(CGame::IsGameRunning());
}

TEST_F(SaveGameTest, ASaveThatCannotBeWrittenIsAWarningAndLeavesNothingBehind)
{
    // The save's name is taken by a folder: the finished file cannot be moved into place.
    TestSupport::MakeNativeDirs(m_dir.Native("tempedit/undosave/taken.sav/inside"));
    GB_NativePath_ClearCache();
    TestSupport::CReportCapture reports;
    EXPECT_FALSE(SaveGame("taken", "x", 1));
    EXPECT_FALSE(reports.Warnings().empty());
    // The failed save must not have cleared away what stood in its place.
    EXPECT_TRUE(TestSupport::NativeExists(m_dir.Native("tempedit/undosave/taken.sav/inside")));
    EXPECT_TRUE(CGame::IsGameRunning());
    EXPECT_FALSE(LoadGame("missing", false));
    EXPECT_TRUE(CGame::IsGameRunning());
}

// The save folder removed while the program runs (its listing still cached) is made again.
TEST_F(SaveGameTest, ASaveFolderRemovedWhileRunningIsMadeAgain)
{
    ASSERT_TRUE(SaveGame("first", "x", 1));
    // First the save folder alone is removed, then its parent too, so that both levels have to be
    // made again.
    for (const char* gone : {"tempedit/undosave", "tempedit"})
    {
        SCOPED_TRACE(gone);
        // Removed past the program's file layer and without clearing its cache, so the cached
        // listing still claims that the folder exists.
        std::filesystem::remove_all(m_dir.Native(gone));
        TestSupport::CReportCapture reports;
        EXPECT_TRUE(SaveGame("again", "x", 1));
        EXPECT_TRUE(reports.Warnings().empty());
        EXPECT_TRUE(TestSupport::NativeExists(m_dir.Native("tempedit/undosave/again.sav")));
        EXPECT_TRUE(LoadGame("again", false));
    }
}

TEST_F(SaveGameTest, TheGameRootStartsASaveGameOfTheListById)
{
    ASSERT_TRUE(SaveGame("listed", "x", 1));
    CSaveGameList* list = CSaveGameList::GetInstance();
    // The start request names a save by its list id, so the list has to be scanned before there is
    // an id to pass.
    list->Refresh(true);
    ASSERT_EQ(list->GetCount(), 1);
    m_game.CreateGame(30, 30, false, nullptr);
    g_GameStartRequest.mode = 2;
    g_GameStartRequest.saveGameId = list->GetEntry(0)->id;
    EXPECT_TRUE(m_game.RunStartRequest());
    ExpectMapSize(24, 20);
    // The stored-map return writes the snapshot back, loads it and removes the file again.
    ASSERT_TRUE(SaveGame("sys_temp", "x", 8000));
    m_game.CreateGame(30, 30, false, nullptr);
    // Taken after CreateGame, so that the snapshot is held by the game from which the return
    // starts.
    ASSERT_TRUE(CSaveSnapshotManager::GetInstance()->TakeFromFile("sys_temp"));
    EXPECT_TRUE(m_game.ReturnFromStoredMap());
    ExpectMapSize(24, 20);
    EXPECT_FALSE(GB_File_Exists(SavePath("sys_temp").c_str()));
}

// Builds an engine group by hand, with chunks in both of its parts, and checks that the loader
// passes over all of it and stops at the right place.
TEST(EngineSaveGroup, AStoredGroupOfTheEngineIsSkippedWhole)
{
    TestSupport::CTempDir dir;
    // The game object alone is enough for the group's instance to exist; no map is made.
    CGame game;
    {
        CFile file("group.bin", false);
        ASSERT_TRUE(file.OpenForWriting(false));
        CChunkWriter stream(&file);
        stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
        stream.WriteFileHeader(GB_Tag("XEma"), 1, 0);
        stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
        for (const char* tag : {"embr", "eapd", "emla"})
        {
            stream.BeginChunk(TagOf(tag), 1);
            stream.WriteInt(7);
            stream.EndChunk();
        }
        // Closes the run behind "emmm"; the chunks that follow still belong to the group, which
        // ends at the second marker.
        stream.WriteEndMarker();
        for (const char* tag : {"DDhm", "DDve", "DDan", "DDho", "PaMa", "MuMa", "WhMa"})
        {
            stream.BeginChunk(TagOf(tag), 1);
            stream.WriteFill(0, 100);
            stream.EndChunk();
        }
        stream.WriteEndMarker();
        stream.WriteInt(0); // what follows the group stays unread
        stream.BeginChunk(GB_Tag("next"), 1);
        stream.EndChunk();
    }
    CFile file("group.bin", false);
    file.SetSoftErrors(true);
    ASSERT_TRUE(file.OpenForReading(false));
    CChunkStream stream;
    stream.Attach(&file);
    ASSERT_NE(CEngineSaveGroup::GetInstance(), nullptr);
    CEngineSaveGroup::GetInstance()->Load(stream);
    EXPECT_FALSE(stream.IsDamaged());
    EXPECT_TRUE(stream.IsAtEndMarker());
    // One header's length is left, the size of the empty chunk "next" written last. A loader that
    // ran on too far would leave less.
    EXPECT_EQ(stream.GetRemaining(), uint32_t(kChunkHeaderSize));
}

TEST(SessionMapStore, LooksRecordsUpByGuidAndByKeys)
{
    CSessionMapStore store;
    uint8_t guid[16] = {};
    EXPECT_EQ(store.FindByGuid(guid), nullptr);
    EXPECT_EQ(store.FindByKeys(0, 0), nullptr);
    EXPECT_FALSE(CSessionMapStore::HasMapGuid(guid));
    // One byte other than zero is enough for HasMapGuid to accept the guid.
    guid[15] = 1;
    EXPECT_TRUE(CSessionMapStore::HasMapGuid(guid));

    // Both records start zeroed, so the text fields filled below are terminated and the rest count
    // as not set.
    SSessionMapEntry a{}, b{};
    std::memcpy(a.guid, guid, 16);
    a.key1 = 3;
    a.key2 = 4; // not keyed: never found by its keys
    std::strcpy(a.folder, "maps\\a");
    // With the same keys in both records, only this flag makes the lookup find b and pass over a,
    // although a was added first.
    b.flags = SSessionMapEntry::kFlagKeyed;
    b.key1 = 3;
    b.key2 = 4;
    std::strcpy(b.displayText, "The second map");
    std::memset(b.userMapPack, 'p', sizeof(b.userMapPack)); // unterminated: cut to its field
    store.Add(a);
    store.Add(b);
    EXPECT_STREQ(store.FindByGuid(guid)->folder, "maps\\a");
    ASSERT_NE(store.FindByKeys(3, 4), nullptr);
    EXPECT_STREQ(store.FindByKeys(3, 4)->displayText, "The second map");
    // The store ends the text inside its own field, so the last 'p' gives way to the terminator.
    EXPECT_EQ(std::strlen(store.FindByKeys(3, 4)->userMapPack), sizeof(b.userMapPack) - 1);
    EXPECT_EQ(store.FindByKeys(3, 5), nullptr);

    char name[100];
    CSessionMapStore::GetDisplayName(*store.FindByGuid(guid), name, sizeof(name));
    // Record a has no display text, so its name is put together from folder and size, here 0 * 0;
    // b has one and it is used as it stands.
    EXPECT_STREQ(name, "maps\\a - 0 * 0");
    CSessionMapStore::GetDisplayName(*store.FindByKeys(3, 4), name, sizeof(name));
    EXPECT_STREQ(name, "The second map");
    store.Clear();
    EXPECT_EQ(store.FindByKeys(3, 4), nullptr);

    uint8_t first[16], second[16];
    CSessionMapStore::NewMapGuid(first);
    CSessionMapStore::NewMapGuid(second);
    EXPECT_TRUE(CSessionMapStore::HasMapGuid(first));
    // Two guids made one after the other have to differ, since saves and map records are matched
    // by them.
    EXPECT_NE(std::memcmp(first, second, 16), 0);
}
