/*
 * Saves the engine's chunk group to a byte string, loads it back and checks the state and the
 * bytes that come out. The state lives in singletons (particles, music, weather grid, house
 * records), so a test changes them directly, saves, clears or replaces them, and then loads. Some
 * tests write a group by hand instead, to feed the loader chunks it does not know, other versions
 * or impossible sizes. The last test sends the same state through whole save game files under a
 * fixed clock.
 */
#include "EngineFixture.h"

#include "base/core/Bytes.h"
#include "base/core/SystemClock.h"
#include "engine/display/HouseGfxTable.h"
#include "engine/particles/ParticleSystem.h"
#include "logic/core/GameState.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/store/SaveGame.h"

#include "engine/sound/MusicController.h"
#include "engine/weather/WeatherMap.h"
#include "logic/map/DisplayGridChunks.h"
#include <cstring>

using namespace NJ7Engine;
using EngineTest::DemoEngineTest;
using Grundbau::GB_Tag;

namespace
{

class EngineGroupTest : public DemoEngineTest
{
protected:
    void SetUp() override { m_game.CreateGame(20, 20, false, nullptr); }

    static std::string SaveGroup()
    {
        return EngineTest::WriteChunks([](NJ7Logic::CChunkStream& stream) { CEngine2D::SaveEngineGroup(stream); });
    }

    // Loads the bytes as the group; tells whether the stream ends at the group's own 'xend'
    // with nothing damaged.
    static bool LoadGroup(const std::string& bytes)
    {
        // Stays false unless the reading callback runs to its end, so a load that never gets there
        // counts as failed.
        bool clean = false;
        EngineTest::ReadChunks(bytes,
                               [&](NJ7Logic::CChunkStream& stream)
                               {
                                   CEngine2D::LoadEngineGroup(stream);
                                   clean = !stream.IsDamaged() && stream.IsAtEndMarker() && stream.GetRemaining() == 0;
                               });
        return clean;
    }

    // The tags of the headers of a stream, in file order (groups are not entered).
    static std::vector<std::string> Tags(const std::string& bytes)
    {
        std::vector<std::string> tags;
        size_t at = 0;
        while (at + NJ7Logic::kChunkHeaderSize <= bytes.size())
        {
            std::string tag = bytes.substr(at + 4, 4); // stored little-endian: reversed
            tags.emplace_back(tag.rbegin(), tag.rend());
            // The length at offset 12 counts the payload only, so the step is header plus payload.
            // A header written with length 0, as for "XE2D", is followed at once by the next
            // header, which is why its contents show up in this flat list.
            at += NJ7Logic::kChunkHeaderSize + Grundbau::GB_GetU32(bytes.data() + at + 12);
        }
        return tags;
    }

    TestSupport::CTempDir m_dir;
};

} // namespace

TEST_F(EngineGroupTest, HoldsEveryChunkInOrderAndRoundTripsByteForByte)
{
    // The last argument is the key. The emitter lands in slot 0, which is the slot read after
    // loading.
    CParticleSystem::GetInstance()->AddEmitter(1, 10, 12, 17, 19, 5, 4711);
    CParticleSystem::GetInstance()->EnableEmitters(4711);
    const std::string first = SaveGroup();
    const std::vector<std::string> expected = {"XE2D", "XEma", "emmm"};
    std::vector<std::string> tags = Tags(first);
    // Asserted before the iterator arithmetic below, since end() - 9 on a shorter vector would be
    // undefined.
    ASSERT_GE(tags.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(tags.begin(), tags.begin() + 3), expected);
    // The first "xend" closes the display grid's part and the last one the whole group. The seven
    // tags between them are the engine's own chunks.
    const std::vector<std::string> tail = {"xend", "DDhm", "DDve", "DDan", "DDho", "PaMa", "MuMa", "WhMa", "xend"};
    EXPECT_EQ(std::vector<std::string>(tags.end() - 9, tags.end()), tail);

    // A fresh game forgets the emitters; loading brings them back and saves the same bytes.
    m_game.CreateGame(20, 20, false, nullptr);
    CParticleSystem::GetInstance()->Reset();
    ASSERT_TRUE(LoadGroup(first));
    EXPECT_EQ(CParticleSystem::GetInstance()->GetHighestEmitter(), 1);
    EXPECT_EQ(CParticleSystem::GetInstance()->GetEmitter(0).key, 4711);
    // Comparing all bytes also covers the stored fields that no check above names.
    EXPECT_EQ(SaveGroup(), first);
}

TEST_F(EngineGroupTest, AnUnknownChunkIsPassedOverAndTheChunksAfterItStillLoad)
{
    std::string bytes = EngineTest::WriteChunks(
        [](NJ7Logic::CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
            // The loader can get past these 40 bytes only by the chunk's length. A wrong step
            // would miss the particle chunk that follows.
            stream.BeginChunk(GB_Tag("Zzzz"), 3);
            stream.WriteFill(0x55, 40);
            stream.EndChunk();
            // The payload is the full table of kEmitters records, unused ones zeroed, followed by
            // one integer.
            SParticleEmitter emitters[CParticleSystem::kEmitters] = {};
            emitters[0].key = 99;
            emitters[0].used = 1;
            stream.BeginChunk(CParticleSystem::kChunkTag, 1);
            stream.WriteBytes(emitters, int(sizeof emitters));
            stream.WriteInt(1);
            stream.EndChunk();
            stream.WriteEndMarker();
        });
    ASSERT_TRUE(LoadGroup(bytes));
    EXPECT_EQ(CParticleSystem::GetInstance()->GetEmitter(0).key, 99);
}

TEST_F(EngineGroupTest, AGroupWrittenBeforeTheEngineLoads)
{
    // The logic's own form: the display grid group alone.
    std::string bytes = EngineTest::WriteChunks(
        [](NJ7Logic::CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
            stream.WriteFileHeader(GB_Tag("XEma"), 1, 0);
            NJ7Logic::CDisplayGridChunks::GetInstance()->SaveChunks(stream);
            stream.WriteEndMarker();
        });
    EXPECT_TRUE(LoadGroup(bytes));
    // Saved again it gains the engine's chunks in their empty forms.
    EXPECT_EQ(Tags(SaveGroup()).size(), Tags(bytes).size() + 7);
}

TEST_F(EngineGroupTest, ChunksOfOtherVersionsAreSkippedAndLeaveTheStateAlone)
{
    // Without an emitter in place beforehand, the zero expected after loading would prove nothing.
    CParticleSystem::GetInstance()->AddEmitter(0, 1, 2, 3, 4, 5, 6);
    const SMusicState before = CMusicController::GetInstance()->GetState();
    std::string bytes = EngineTest::WriteChunks(
        [](NJ7Logic::CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
            for (uint32_t tag : {GB_Tag("PaMa"), GB_Tag("MuMa"), GB_Tag("WhMa"), GB_Tag("DDho")})
            {
                // Version 2 is the only reason to skip these, as the tags are known. Were the fill
                // read as a weather grid, its width would become 0x11111111 instead of staying 4.
                stream.BeginChunk(tag, 2);
                stream.WriteFill(0x11, 104);
                stream.EndChunk();
            }
            stream.WriteEndMarker();
        });
    ASSERT_TRUE(LoadGroup(bytes));
    EXPECT_EQ(CParticleSystem::GetInstance()->GetHighestEmitter(), 0); // reset, then skipped
    EXPECT_EQ(CMusicController::GetInstance()->GetState().mood, before.mood);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetWidth(), 4);
}

TEST_F(EngineGroupTest, AWeatherGridOfImpossibleSizeIsRefused)
{
    std::string bytes = EngineTest::WriteChunks(
        [](NJ7Logic::CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
            stream.BeginChunk(GB_Tag("WhMa"), 1);
            // The product, 10,000,000,000, does not fit in 32 bits and would wrap to
            // 1,410,065,408, so a check made on a 32-bit cell count alone could be misled. The old
            // 4 x 4 grid must survive the refusal.
            stream.WriteInt(100000);
            stream.WriteInt(100000);
            stream.EndChunk();
            stream.WriteEndMarker();
        });
    EXPECT_FALSE(LoadGroup(bytes));
    EXPECT_EQ(CWeatherMap::GetInstance()->GetWidth(), 4);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetCells().size(), 16u);
}

// Houses of the logic's demo house graphics, of a type that stands on any ground.
int CreateDemoHouse(const NJ7Logic::CMapPos& node)
{
    // This changes the shared type table, not one house, and has to come before the house is
    // placed.
    NJ7Logic::g_pHouseTypes[34].ignoreContinents = 1;
    return NJ7Logic::CHouseList::GetInstance()->CreateHouse(0, NJ7Logic::DemoHouseGfx::kTradingPost, 0, node, true, 0);
}

TEST_F(EngineGroupTest, HouseDisplayRecordsTravelForTheUsedSlotsInOrder)
{
    NJ7Logic::CMinimalHouseGfxTable houseGfx;
    NJ7Logic::AddDemoHouseGfxRecords(houseGfx);
    NJ7Logic::CHouseList& houses = *NJ7Logic::CHouseList::GetInstance();
    const int first = CreateDemoHouse(NJ7Logic::CMapPos(10, 10));
    const int second = CreateDemoHouse(NJ7Logic::CMapPos(20, 10));
    const int third = CreateDemoHouse(NJ7Logic::CMapPos(30, 10));
    ASSERT_GE(third, 0);
    // Leaves a gap between two used slots. A loader that filled slots one after another would put
    // the third house's record into the second's place.
    houses.RemoveHouse(second);
    CHouseGfxTable& table = *CHouseGfxTable::GetInstance();
    table.GetRecord(first)->burningCount = 2;
    table.GetRecord(third)->burning[7] = 1;
    table.GetRecord(third)->selected = 1; // not part of the stored record
    const std::string saved = SaveGroup();
    // Only the display records are cleared. The houses stay, so the same slots are in use when the
    // group is loaded, and the values found afterwards must come from the bytes.
    table.ClearRecord(first, true);
    table.ClearRecord(third, true);
    ASSERT_TRUE(LoadGroup(saved));
    EXPECT_EQ(table.GetRecord(first)->burningCount, 2);
    EXPECT_EQ(table.GetRecord(third)->burning[7], 1);
    EXPECT_EQ(table.GetRecord(third)->selected, 0);
    EXPECT_EQ(SaveGroup(), saved);
}

namespace
{
// Keeps the local time equal in both saves, which would otherwise differ in their bytes.
Grundbau::SLocalTime FixedTime() { return {2026, 12, 15, 16, 0, 0, 0}; }

std::string SaveFile(const char* name)
{
    char path[Grundbau::GB_MAX_PATH];
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // stand in a function that returns a string.
    EXPECT_TRUE(NJ7Logic::CSaveGameList::MakeSavePath(name, path, sizeof(path)));
    std::string native = path;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return TestSupport::ReadNativeFile(native);
}
} // namespace

TEST_F(EngineGroupTest, AWholeSaveGameWithTheEngineReadsBackAndWritesTheSameBytes)
{
    Grundbau::GB_System_SetLocalTimeSource(&FixedTime);
    // A load measures the game clock from its own time: the same time for both saves.
    Grundbau::GB_System_SetMillisecondSource([]() -> uint32_t { return 5000; });
    // Equals the millisecond source, so the first save starts from the same clock base that the
    // load gives the second.
    NJ7Logic::g_GameState.identity.clock.baseTime = 5000;
    NJ7Logic::CMinimalHouseGfxTable houseGfx;
    NJ7Logic::AddDemoHouseGfxRecords(houseGfx);
    ASSERT_EQ(CreateDemoHouse(NJ7Logic::CMapPos(10, 10)), 0);
    CHouseGfxTable::GetInstance()->GetRecord(0)->burningCount = 3;
    CParticleSystem::GetInstance()->AddEmitter(0, 4, 4, 0, 0, 5, 77);
    ASSERT_TRUE(NJ7Logic::SaveGame("first", "with the engine", 1));
    // A game of another size comes between, so that what is checked below cannot be left over from
    // the first.
    m_game.CreateGame(30, 30, false, nullptr);
    ASSERT_TRUE(NJ7Logic::LoadGame("first", false));
    EXPECT_EQ(CHouseGfxTable::GetInstance()->GetRecord(0)->burningCount, 3);
    EXPECT_EQ(CParticleSystem::GetInstance()->GetEmitter(0).key, 77);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetWidth(), 4);
    // Same description and same last argument as the first save; only the file name differs, so
    // the bytes must not depend on it.
    ASSERT_TRUE(NJ7Logic::SaveGame("second", "with the engine", 1));
    // Both sources are global and would otherwise stay fixed for the tests that run later.
    Grundbau::GB_System_SetLocalTimeSource(nullptr);
    Grundbau::GB_System_SetMillisecondSource(nullptr);
    const std::string first = SaveFile("first"), second = SaveFile("second");
    EXPECT_NE(first.find("ohDD"), std::string::npos); // the engine's house records, tag stored reversed
    // Compared with == so that a failure prints the two sizes rather than two whole binary files.
    EXPECT_TRUE(first == second) << first.size() << " / " << second.size();
}
