// The display grid's group 'emmm' in map.dat and in save games: what the logic's minimal grid
// wrote comes back byte for byte, a painted map travels through a save and a load unchanged,
// graphics are found again by their names, and damaged groups are refused before anything is
// taken over.
#include "GridFixture.h"
#include "TestSupport.h"

#include "base/core/Bytes.h"
#include "engine/core/EngineIni.h"
#include "engine/core/EngineLookups.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/queries/LogicQueries.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

using namespace NJ7Engine;
using EngineTest::GridTest;
using EngineTest::SBatch;
using Grundbau::GB_Tag;
using NJ7Logic::CChunkStream;
using NJ7Logic::CMapPos;

namespace
{

// Every field of every record, as text, so that a difference shows where it is.
std::string Describe(const CEngineMap& grid)
{
    std::string text;
    for (int y = 0; y < grid.GetCellHeight(); ++y)
        for (int x = 0; x < grid.GetCellWidth(); ++x)
        {
            const SEngineMapCell& c = *grid.GetCellXY(x, y);
            text += std::to_string(c.patternA) + "," + std::to_string(c.patternB) + "," + std::to_string(c.brightness) +
                    "," + std::to_string(c.vertexColour) + "," + std::to_string(c.overlayMask) + "," +
                    std::to_string(c.transitionA0) + "," + std::to_string(c.transitionB0) + "," +
                    std::to_string(c.transitionA1) + "," + std::to_string(c.transitionB1) + ";";
        }
    for (int y = 0; y < grid.GetNodeHeight(); ++y)
        for (int x = 0; x < grid.GetNodeWidth(); ++x)
        {
            const SEngineMapNode& n = *grid.GetNodeXY(x, y);
            text += std::to_string(n.landscape) + "/" + std::to_string(n.flags) + ";";
        }
    return text;
}

// The pieces of a hand-made group.
void WriteNames(CChunkStream& stream, const char (&tag)[5], const std::vector<std::string>& names)
{
    stream.BeginChunk(GB_Tag(tag), 1);
    stream.WriteInt(int32_t(names.size()));
    for (const std::string& name : names)
        stream.WriteString(name.c_str());
    stream.EndChunk();
}

void WriteBytes(CChunkStream& stream, const char (&tag)[5], const std::vector<uint8_t>& bytes)
{
    stream.BeginChunk(GB_Tag(tag), 1);
    stream.WriteBlock(bytes.data(), int(bytes.size()), NJ7Logic::TChunkPack::Rle8);
    stream.EndChunk();
}

void WriteWords(CChunkStream& stream, const char (&tag)[5], const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i)
        Grundbau::GB_PutU16(&bytes[2 * i], words[i]);
    stream.BeginChunk(GB_Tag(tag), 1);
    stream.WriteBlock(bytes.data(), int(bytes.size()), NJ7Logic::TChunkPack::Rle16);
    stream.EndChunk();
}

class GridStoreTest : public GridTest
{
protected:
    static constexpr int kCells = kWidth * kHeight, kNodes = 4 * kCells;

    // Loads the bytes into the grid: the load's answer, and whether the stream came out sound.
    static bool Load(const std::string& bytes, bool* damaged = nullptr)
    {
        bool result = false;
        EngineTest::ReadChunks(bytes,
                               [&](CChunkStream& stream)
                               {
                                   result = Grid()->LoadChunks(stream);
                                   if (damaged)
                                       *damaged = stream.IsDamaged();
                               });
        return result;
    }
    static std::string Save()
    {
        return EngineTest::WriteChunks([](CChunkStream& stream) { Grid()->SaveChunks(stream); });
    }

    // A group with every cell's vertex colour and no brightness.
    static std::string WithoutBrightness()
    {
        return EngineTest::WriteChunks(
            [](CChunkStream& stream)
            {
                stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
                WriteBytes(stream, "emvc", std::vector<uint8_t>(kCells, 0));
                stream.WriteEndMarker();
            });
    }

    // Grids made one after another under a deferral, each reading its group: the whole group
    // gives the painted grid, a group without brightness, none in the stream, a damaged one and
    // none read at all the grid made at once (made); nothing is made before the group. The grid
    // of the last case stays.
    static void ExpectDeferredGrids(NJ7Logic::CDisplayGridChunks::TDeferredFrom from, const std::string& group,
                                    const std::string& painted, const std::string& made)
    {
        const std::string withoutBrightness = WithoutBrightness();
        const std::string damaged = group.substr(0, group.size() / 2);
        const std::string absent = EngineTest::WriteChunks([](CChunkStream& stream) { stream.WriteEndMarker(); });
        struct SCase
        {
            const char* what;
            const std::string* group; // null: no group is read
            const std::string* expected;
        };
        const SCase cases[] = {
            {"the whole group", &group, &painted},      {"a group without brightness", &withoutBrightness, &made},
            {"no group in the stream", &absent, &made}, {"a damaged group", &damaged, &made},
            {"no group read", nullptr, &made},
        };
        for (const SCase& c : cases)
        {
            delete Grid();
            NJ7Logic::CDisplayGridChunks::CDeferredGridData deferred(from);
            ASSERT_NE(new CEngineMap(), nullptr);
            EXPECT_EQ(Grid()->GetCellXY(kWidth / 2, kHeight / 2)->brightness, 0) << c.what;
            if (c.group)
                Load(*c.group);
            deferred.End(true);
            EXPECT_FALSE(NJ7Logic::CDisplayGridChunks::IsDerivedDataDeferred()) << c.what;
            EXPECT_TRUE(Describe(*Grid()) == *c.expected) << c.what;
        }
    }

    // A map with something of every kind on it, all through the editor's functions.
    void PaintEverything()
    {
        PaintAll(m_meadow);
        MakeLand();
        Paint(8, 8, 11, 10, m_water);
        Paint(14, 4, 16, 6, m_rock);
        const int shore = FindPatternTransition("water shore");
        {
            SBatch batch;
            for (int x = 5; x < 15; ++x)
                for (int y = 5; y < 14; ++y)
                {
                    SetCellTransitionInBatch(CMapPos(x, y), true, shore, 0);
                    SetCellTransitionInBatch(CMapPos(x, y), false, shore, 1);
                }
            for (int x = 14; x < 18; ++x)
                NJ7Logic::CLogicMap::SetCellHeight(CMapPos(x, 15), 40 + x);
            for (int x = 6; x < 30; ++x)
                NJ7Logic::SetLogicRoadInBatch(CMapPos(x, 34), true);
            ASSERT_TRUE(PlaceLandscapeInBatch(CMapPos(36, 12), LookupLandscapeGfx("oak"), 1, false, 0));
        }
        PaintVertexColorRings(CMapPos(18, 18), 3, 12, false);
        Grid()->SetHouseGroundVariant(CMapPos(30, 30), true);
    }
};

} // namespace

TEST_F(GridStoreTest, ThePaintedMapTravelsThroughMapDatUnchanged)
{
    PaintEverything();
    const std::string painted = Describe(*Grid());
    TestSupport::CTempDir dir;
    ASSERT_TRUE(NJ7Logic::SaveMap("Painted", false, false, 0, 0, false));
    const std::string dat = TestSupport::ReadNativeFile(dir.Native("Painted/map.dat"));
    // The names of the graphics travel with the map.
    EXPECT_NE(dat.find("water shore"), std::string::npos);
    EXPECT_NE(dat.find("oak"), std::string::npos);

    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    ASSERT_NE(Describe(*Grid()), painted);
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("painted", false, false));
    EXPECT_TRUE(Describe(*Grid()) == painted);
    EXPECT_EQ(NJ7Logic::GetNodeLandscapeGfx(CMapPos(36, 12)), LookupLandscapeGfx("oak"));
    ASSERT_TRUE(NJ7Logic::SaveMap("Again", false, false, 0, 0, false));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("Again/map.dat")) == dat);
}

TEST_F(GridStoreTest, TheMinimalGridsMapDatComesBackByteForByte)
{
    const std::string original = TestSupport::ReadNativeFile(std::string(DEMO_ROOT_DIR) + "/Maps/Demo01/map.dat");
    ASSERT_FALSE(original.empty());
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
    // Its name tables are empty: the patterns are none the data know, and show the border.
    const int border = CPatternGraphics::GetInstance()->GetBorderPattern();
    EXPECT_EQ(Cell(10, 10).patternA, border);
    TestSupport::CTempDir dir;
    ASSERT_TRUE(NJ7Logic::SaveMap("Copy", false, false, 0, 0, false));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("Copy/map.dat")) == original);

    // Once the map is edited, the grid writes what it holds, with the names.
    Paint(10, 10, 12, 12, m_sand);
    ASSERT_TRUE(NJ7Logic::SaveMap("Edited", false, false, 0, 0, false));
    const std::string edited = TestSupport::ReadNativeFile(dir.Native("Edited/map.dat"));
    EXPECT_NE(edited, original);
    EXPECT_NE(edited.find("shallow water"), std::string::npos);
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("edited", false, false));
    EXPECT_EQ(Cell(11, 11).patternB, m_sand);
    EXPECT_EQ(Cell(5, 5).patternA, border);
}

TEST_F(GridStoreTest, StoredIndicesAreTranslatedByName)
{
    MakeLand();
    const int oak = LookupLandscapeGfx("oak");
    const int rockEdge = FindPatternTransition("rock edge");
    const int border = CPatternGraphics::GetInstance()->GetBorderPattern();

    std::vector<uint16_t> patterns(kCells, 0);
    patterns[1] = 1;
    patterns[2] = 2; // a name the data do not have
    patterns[3] = 3; // beyond the stored table
    std::vector<uint8_t> transitions(kCells, 255);
    transitions[0] = 0 * 6 + 4;
    transitions[1] = 1 * 6 + 2; // unknown name
    transitions[2] = 7 * 6 + 1; // beyond the table
    std::vector<uint16_t> landscapes(kNodes, 0xFFFF);
    landscapes[0] = 0;
    landscapes[1] = 1; // unknown
    landscapes[2] = 9; // beyond
    const std::string group = EngineTest::WriteChunks(
        [&](CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
            WriteNames(stream, "eapd", {"sand", "MEADOW", "no such pattern"});
            WriteWords(stream, "empa", patterns);
            WriteNames(stream, "eatd", {"rock edge", "gone"});
            WriteBytes(stream, "emt3", transitions);
            WriteNames(stream, "eald", {"oak", "lost tree"});
            WriteWords(stream, "emla", landscapes);
            stream.BeginChunk(GB_Tag("zzzz"), 1); // unknown chunks are passed over
            stream.WriteInt(5);
            stream.EndChunk();
            stream.WriteEndMarker();
        });
    ASSERT_TRUE(Load(group));
    EXPECT_EQ(Cell(0, 0).patternA, m_sand);
    EXPECT_EQ(Cell(1, 0).patternA, m_meadow);
    EXPECT_EQ(Cell(2, 0).patternA, border);
    EXPECT_EQ(Cell(3, 0).patternA, border);
    EXPECT_EQ(Cell(0, 0).transitionA1, rockEdge * 6 + 4);
    EXPECT_EQ(Cell(1, 0).transitionA1, kNoTransition);
    EXPECT_EQ(Cell(2, 0).transitionA1, kNoTransition);
    EXPECT_EQ(Grid()->GetNodeXY(0, 0)->landscape, oak);
    EXPECT_EQ(Grid()->GetNodeXY(1, 0)->landscape, -1);
    EXPECT_EQ(Grid()->GetNodeXY(2, 0)->landscape, -1);
    // The layers the group lacks keep what they held.
    EXPECT_EQ(Cell(0, 0).transitionA0, kNoTransition);
    // What could not be translated is written back as it was read while nothing changed.
    EXPECT_TRUE(Save() == group);
    Paint(10, 10, 10, 10, m_rock);
    EXPECT_FALSE(Save() == group);

    // A logic landscape whose graphic the data lack goes with it, and the group as read is not
    // written back: it would bring the graphic back without its logic landscape.
    NJ7Logic::CLogicMap::GetNode(CMapPos(1, 0)).kind = NJ7Logic::NK_Landscape;
    NJ7Logic::CLogicMap::GetNode(CMapPos(2, 0)).kind = NJ7Logic::NK_Landscape;
    ASSERT_TRUE(Load(group));
    EXPECT_EQ(NJ7Logic::CLogicMap::GetNode(CMapPos(1, 0)).kind, NJ7Logic::NK_None);
    EXPECT_EQ(NJ7Logic::CLogicMap::GetNode(CMapPos(2, 0)).kind, NJ7Logic::NK_None);
    const std::string written = Save();
    EXPECT_FALSE(written == group);
    EXPECT_EQ(written.find("lost tree"), std::string::npos);
    EXPECT_NE(written.find("oak"), std::string::npos);

    // An array without its name table: every entry is unknown.
    ASSERT_TRUE(Load(EngineTest::WriteChunks(
        [](CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
            WriteWords(stream, "empb", std::vector<uint16_t>(kCells, 0));
            stream.WriteEndMarker();
        })));
    EXPECT_EQ(Cell(4, 0).patternB, border);
    EXPECT_EQ(Cell(0, 0).patternA, m_sand);
}

TEST_F(GridStoreTest, DamagedGroupsAreRefusedAndLeaveTheGridAsItWas)
{
    PaintEverything();
    const std::string before = Describe(*Grid());
    const std::string good = Save();
    struct SCase
    {
        const char* what;
        std::function<void(CChunkStream&)> write;
    };
    const SCase cases[] = {
        {"a block one value short",
         [](CChunkStream& stream)
         {
             stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
             WriteNames(stream, "eapd", {"sand"});
             WriteWords(stream, "empa", std::vector<uint16_t>(kCells - 1, 0));
             stream.WriteEndMarker();
         }},
        {"a node layer of cell size",
         [](CChunkStream& stream)
         {
             stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
             WriteBytes(stream, "emmi", std::vector<uint8_t>(kCells, 4));
             stream.WriteEndMarker();
         }},
        {"more names than bytes",
         [](CChunkStream& stream)
         {
             stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
             stream.BeginChunk(GB_Tag("eald"), 1);
             stream.WriteInt(1000000);
             stream.EndChunk();
             stream.WriteEndMarker();
         }},
        {"a negative name count",
         [](CChunkStream& stream)
         {
             stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
             stream.BeginChunk(GB_Tag("eatd"), 1);
             stream.WriteInt(-3);
             stream.EndChunk();
             stream.WriteEndMarker();
         }},
        {"no end marker",
         [](CChunkStream& stream)
         {
             stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
             WriteBytes(stream, "embr", std::vector<uint8_t>(kCells, 9));
         }},
    };
    for (const SCase& c : cases)
    {
        bool damaged = false;
        EXPECT_FALSE(Load(EngineTest::WriteChunks(c.write), &damaged)) << c.what;
        EXPECT_TRUE(damaged) << c.what;
        EXPECT_TRUE(Describe(*Grid()) == before) << c.what;
    }
    // Cut anywhere inside, the good group is refused as well.
    for (size_t cut : {good.size() - 1, good.size() / 2, size_t(30)})
    {
        EXPECT_FALSE(Load(good.substr(0, cut))) << cut;
        EXPECT_TRUE(Describe(*Grid()) == before) << cut;
    }
    // A stream without the group is left to its next reader.
    bool damaged = true;
    EXPECT_TRUE(Load(EngineTest::WriteChunks([](CChunkStream& stream) { stream.WriteEndMarker(); }), &damaged));
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(Describe(*Grid()) == before);
}

TEST_F(GridStoreTest, TheSaveGameFormTravelsBehindItsOwnHeader)
{
    PaintEverything();
    const std::string painted = Describe(*Grid());
    const std::string chunk = EngineTest::WriteChunks([](CChunkStream& stream) { Grid()->SaveEngineMapChunk(stream); });
    ASSERT_GT(chunk.size(), size_t(NJ7Logic::kChunkHeaderSize));
    EXPECT_EQ(Grundbau::GB_GetU32(chunk.data() + 4), GB_Tag("XEma"));
    EXPECT_EQ(Grundbau::GB_GetU32(chunk.data() + 8), 1u);
    const std::string group = Save();
    EXPECT_TRUE(chunk.substr(NJ7Logic::kChunkHeaderSize) == group);

    const std::string engineGroup =
        EngineTest::WriteChunks([](CChunkStream& stream) { CEngine2D::SaveEngineGroup(stream); });
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    EngineTest::ReadChunks(engineGroup, [](CChunkStream& stream) { CEngine2D::LoadEngineGroup(stream); });
    EXPECT_TRUE(Describe(*Grid()) == painted);
}

TEST_F(GridStoreTest, WhateverALoadTakesOverHoldsOnlyIndicesTheDataKnow)
{
    PaintEverything();
    const std::string good = Save();
    const int patterns = CPatternGraphics::GetInstance()->GetCount();
    const int transitions = CPatternTransitions::GetInstance()->GetCount();
    const int landscapes = NJ7Logic::GetLandscapeGfxData()->GetCount();
    uint32_t state = 99;
    auto next = [&state]
    {
        state = state * 214013 + 2531011;
        return (state >> 16) & 0x7FFF;
    };
    for (int trial = 0; trial < 120; ++trial)
    {
        std::string bytes = good;
        for (int n = 1 + int(next() % 4); n > 0; --n)
            bytes[(next() << 15 | next()) % bytes.size()] = char(next());
        Load(bytes);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const SEngineMapCell& c = Cell(x, y);
                ASSERT_LT(c.patternA, patterns);
                ASSERT_LT(c.patternB, patterns);
                for (uint8_t t : {c.transitionA0, c.transitionB0, c.transitionA1, c.transitionB1})
                    ASSERT_TRUE(t == kNoTransition || t / 6 < transitions) << int(t);
            }
        for (int y = 0; y < 2 * kHeight; ++y)
            for (int x = 0; x < 2 * kWidth; ++x)
                ASSERT_LT(Grid()->GetNodeXY(x, y)->landscape, landscapes);
        // Whatever was taken over saves again and reads back.
        EXPECT_TRUE(Load(Save()));
    }
}

TEST_F(GridStoreTest, WithoutABorderPatternUnknownPatternsTakeTheFirst)
{
    // Pattern data without "border": the engine root deletes the replacement at its end.
    delete CPatternGraphics::GetInstance();
    {
        TestSupport::CTempDir dir;
        EngineTest::WriteDataFile(CPatternGraphics::kFile, "[GfxPattern]\neditname = \"meadow\"\nlogictype = 1\n"
                                                           "[GfxPattern]\neditname = \"sand\"\nlogictype = 6\n");
        (void)new CPatternGraphics();
    }
    ASSERT_EQ(CPatternGraphics::GetInstance()->GetBorderPattern(), -1);
    std::vector<uint16_t> patterns(kCells, 1);
    patterns[0] = 0;
    ASSERT_TRUE(Load(EngineTest::WriteChunks(
        [&](CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
            WriteNames(stream, "eapd", {"gone", "sand"});
            WriteWords(stream, "empa", patterns);
            stream.WriteEndMarker();
        })));
    EXPECT_EQ(Cell(0, 0).patternA, 0);
    EXPECT_EQ(Cell(1, 0).patternA, 1);
}

// A grid made while a save game is read leaves the brightness of its cells to the group; what
// it ends up with is what a grid made at once has, whichever way its group comes: whole with
// the brightness, without it, absent, damaged, or not read at all.
TEST_F(GridStoreTest, AGridMadeForASaveGameEndsWithTheBrightnessItWouldHaveHad)
{
    TestSupport::CFixedClocks clocks;
    PaintEverything();
    const std::string painted = Describe(*Grid());
    // A save game read with the engine's grid brings the painted map back as it was.
    const std::string save = TestSupport::ScratchFile("grid.sav");
    ASSERT_TRUE(NJ7Logic::WriteSaveFile(save.c_str(), nullptr, NJ7Logic::kSaveSlotNone));
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    ASSERT_TRUE(NJ7Logic::ReadSaveFile(save.c_str()));
    EXPECT_FALSE(NJ7Logic::CDisplayGridChunks::IsDerivedDataDeferred());
    ASSERT_TRUE(Describe(*Grid()) == painted);

    const std::string group = Save();
    // What a grid made now over the painted terrain holds, before any group is read into it.
    delete Grid();
    ASSERT_NE(new CEngineMap(), nullptr);
    const std::string made = Describe(*Grid());
    std::vector<uint8_t> brightness;
    for (int i = 0; i < kCells; ++i)
        brightness.push_back(Grid()->GetCellXY(i % kWidth, i / kWidth)->brightness);
    ASSERT_TRUE(std::any_of(brightness.begin(), brightness.end(), [](uint8_t b) { return b != 0; }));

    ExpectDeferredGrids(NJ7Logic::CDisplayGridChunks::TDeferredFrom::CurrentMap, group, painted, made);
    for (int i = 0; i < kCells; ++i)
        ASSERT_EQ(Grid()->GetCellXY(i % kWidth, i / kWidth)->brightness, brightness[size_t(i)]) << i;
}

// A grid made while a map.dat is read leaves the brightness to the group as well, but what no
// group gives it is the brightness a grid made at once had: that of the fresh map it was made
// for, not of the map layers read before the group. A cell whose brightness is made while it
// waits starts from that too. Compared with grids made at once, over the fresh map and over the
// painted one, for groups whole, without brightness, absent, damaged or not read, and for cells
// made on the edge, one inside it and at random.
TEST_F(GridStoreTest, AGridMadeForAMapDatEndsWithTheBrightnessAGridMadeAtOnceHad)
{
    using NJ7Logic::CDisplayGridChunks;
    auto brightnessOf = [](const CEngineMap& grid)
    {
        std::vector<uint8_t> all;
        for (int i = 0; i < kCells; ++i)
            all.push_back(grid.GetCellXY(i % kWidth, i / kWidth)->brightness);
        return all;
    };
    // The fixture's grid was made at once over the fresh map (whose pattern shades nothing in
    // the demo data: every cell dark).
    const std::string fresh = Describe(*Grid());
    const std::vector<uint8_t> freshBrightness = brightnessOf(*Grid());
    PaintEverything();
    const std::string painted = Describe(*Grid());
    const std::string group = Save();
    delete Grid();
    ASSERT_NE(new CEngineMap(), nullptr);
    const std::vector<uint8_t> paintedBrightness = brightnessOf(*Grid());
    ASSERT_NE(paintedBrightness, freshBrightness);

    ExpectDeferredGrids(CDisplayGridChunks::TDeferredFrom::FreshMap, group, painted, fresh);

    // Cells made while the brightness waits: the corners and edges (never shaded), the first and
    // last cells inside them, and random ones; each round then reads no group or a group
    // without brightness.
    Grundbau::CRandom random(5);
    std::vector<CMapPos> cells = {{0, 0}, {kWidth - 1, kHeight - 1}, {1, 1}, {kWidth - 2, kHeight - 2}, {0, 7}, {9, 0}};
    for (int i = 0; i < 12; ++i)
        cells.emplace_back(int(random.Next() % kWidth), int(random.Next() % kHeight));
    for (size_t round = 0; round < cells.size(); ++round)
    {
        std::vector<uint8_t> expected = freshBrightness;
        delete Grid();
        CDisplayGridChunks::CDeferredGridData deferred(CDisplayGridChunks::TDeferredFrom::FreshMap);
        ASSERT_NE(new CEngineMap(), nullptr);
        for (size_t k = round; k < cells.size(); k += 5)
        {
            Grid()->ComputeCellBrightness(cells[k]);
            const size_t at = size_t(cells[k].y) * kWidth + size_t(cells[k].x);
            expected[at] = paintedBrightness[at];
        }
        if (round % 2)
            Load(WithoutBrightness());
        deferred.End(true);
        EXPECT_EQ(brightnessOf(*Grid()), expected) << round;
    }
}

// A world kept in memory (an own copy, read back by this run alone) holds the records as they
// are, and beside them the group as a load read it when the grid keeps that one; a file never
// holds them, and an own copy whose memory does not match is refused.
TEST_F(GridStoreTest, AnOwnCopyBringsBackTheRecordsAndTheGroupAsRead)
{
    std::vector<uint8_t> aside;
    auto writeOwnCopy = [&]
    {
        return EngineTest::WriteChunks(
            [&](CChunkStream& stream)
            {
                stream.SetAside(&aside);
                aside.clear();
                Grid()->SaveChunks(stream);
            });
    };
    auto readOwnCopy = [&](const std::string& bytes, const std::vector<uint8_t>& memory, bool& damaged)
    {
        bool result = false;
        std::vector<uint8_t> kept = memory;
        EngineTest::ReadChunks(bytes,
                               [&](CChunkStream& stream)
                               {
                                   stream.SetAside(&kept);
                                   result = Grid()->LoadChunks(stream);
                                   damaged = stream.IsDamaged();
                               });
        return result;
    };
    auto holdsChunk = [](const std::string& bytes, const char(&tag)[5])
    {
        char stored[4];
        Grundbau::GB_PutU32(reinterpret_cast<uint8_t*>(stored), GB_Tag(tag));
        return bytes.find(std::string(stored, 4)) != std::string::npos;
    };
    bool damaged = false;

    PaintEverything();
    const std::string painted = Describe(*Grid());
    const std::string file = Save();
    const std::string copy = writeOwnCopy();
    const std::vector<uint8_t> memory = aside;
    EXPECT_TRUE(holdsChunk(copy, "emrc"));
    Paint(0, 0, kWidth - 1, kHeight - 1, m_rock);
    ASSERT_FALSE(Describe(*Grid()) == painted);
    EXPECT_TRUE(readOwnCopy(copy, memory, damaged));
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(Describe(*Grid()) == painted);
    EXPECT_TRUE(Save() == file);

    // Memory that is not the copy's: refused, the grid as it was.
    Paint(0, 0, 3, 3, m_rock);
    const std::string changed = Describe(*Grid());
    for (size_t size : {memory.size() - 1, size_t(0)})
    {
        EXPECT_FALSE(readOwnCopy(copy, std::vector<uint8_t>(memory.begin(), memory.begin() + long(size)), damaged));
        EXPECT_TRUE(damaged);
        EXPECT_TRUE(Describe(*Grid()) == changed) << size;
    }
    // In a file the chunk is passed over like any the group does not know.
    const std::string inFile = EngineTest::WriteChunks(
        [](CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
            stream.BeginChunk(GB_Tag("emrc"), 1);
            stream.WriteInt(0);
            stream.WriteInt(12);
            stream.EndChunk();
            stream.WriteEndMarker();
        });
    EXPECT_TRUE(Load(inFile, &damaged));
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(Describe(*Grid()) == changed);

    // A group with a name the data lack is kept as read, and comes back with the own copy.
    const std::string unknown = EngineTest::WriteChunks(
        [](CChunkStream& stream)
        {
            stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
            WriteNames(stream, "eapd", {"MEADOW", "no such pattern"});
            std::vector<uint16_t> patterns(kCells, 0);
            patterns[5] = 1;
            WriteWords(stream, "empb", patterns);
            stream.WriteEndMarker();
        });
    ASSERT_TRUE(Load(unknown));
    ASSERT_TRUE(Save() == unknown);
    const std::string read = Describe(*Grid());
    const std::string keptCopy = writeOwnCopy();
    const std::vector<uint8_t> keptMemory = aside;
    EXPECT_TRUE(holdsChunk(keptCopy, "emsg"));
    ASSERT_TRUE(Load(file));
    EXPECT_FALSE(Save() == unknown);
    EXPECT_TRUE(readOwnCopy(keptCopy, keptMemory, damaged));
    EXPECT_TRUE(Describe(*Grid()) == read);
    EXPECT_TRUE(Save() == unknown);
}

// The stored names are found in one pass over the records: each answer is the one of the
// search for that name alone (the first record of the name, ignoring case), on records with
// names twice over in other cases, empty names and names none of them has.
TEST_F(GridStoreTest, NamesAreFoundInOnePassAsOneByOne)
{
    struct SNamed
    {
        char name[16];
    };
    Grundbau::CRandom random(31);
    const char* const words[] = {"oak", "OAK", "Oak", "pine", "", "Meadow", "meadow ", "rock", "ROCK", "sand"};
    for (int round = 0; round < 20; ++round)
    {
        std::vector<SNamed> records(random.Next() % 9);
        for (SNamed& record : records)
            std::snprintf(record.name, sizeof record.name, "%s", words[random.Next() % std::size(words)]);
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i)
            names.push_back(i % 5 == 4 ? "lost tree" : words[random.Next() % std::size(words)]);
        const std::vector<int> found = FindRecordsByNames(records, names);
        ASSERT_EQ(found.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(found[i], FindRecordByName(records, names[i].c_str())) << round << " " << names[i];
    }
    // The graphics tables of the data, with their own names in other cases.
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    ASSERT_TRUE(patterns && transitions && landscapes);
    auto check = [&](const auto* table, auto get)
    {
        std::vector<std::string> names = {"no such graphic", ""};
        for (int i = 0; i < table->GetCount(); ++i)
        {
            std::string name = (table->*get)(i)->name;
            for (char& c : name)
                c = random.Next() % 2 ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            names.push_back(name);
        }
        const std::vector<int> found = table->FindByNames(names);
        ASSERT_EQ(found.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(found[i], table->FindByName(names[i].c_str())) << names[i];
        EXPECT_GT(table->GetCount(), 0);
    };
    check(patterns, &CPatternGraphics::GetPattern);
    check(transitions, &CPatternTransitions::GetTransition);
    check(landscapes, &CLandscapeGraphics::GetLandscape);
}

// A table of the current names in their order (the usual case) lets a load keep every value
// the table covers; a value just beyond it is still translated as unknown, even where the data
// hold a graphic of that index. Each case stands in the vector body and in the last values of
// a layer, on a grid whose layers end on a whole vector and on one whose layers do not.
TEST_F(GridStoreTest, UnderTheCurrentNamesOnlyValuesBeyondTheTableChange)
{
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    ASSERT_TRUE(patterns && transitions && landscapes);
    const int border = patterns->GetBorderPattern();
    auto firstNames = [](const auto* table, auto get, int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back((table->*get)(i)->name);
        EXPECT_EQ(table->FindByNames(names),
                  [&]
                  {
                      std::vector<int> same(names.size());
                      for (int i = 0; i < count; ++i)
                          same[size_t(i)] = i;
                      return same;
                  }())
            << "the names must be the table's own, once each";
        return names;
    };
    for (auto [width, height] : {std::pair{24, 24}, std::pair{23, 21}})
    {
        m_game.CreateGame(width, height, false, nullptr);
        const int cells = width * height, nodes = 4 * cells;
        for (bool whole : {false, true})
        {
            const int p = whole ? patterns->GetCount() : 1, t = whole ? transitions->GetCount() : 1;
            const int l = whole ? landscapes->GetCount() : 1;
            const int transitionLimit = std::min(6 * t, int(kNoTransition) / 6 * 6);
            for (bool last : {false, true})
                for (bool beyond : {false, true})
                {
                    SCOPED_TRACE(::testing::Message() << width << "x" << height << " whole " << whole << " last "
                                                      << last << " beyond " << beyond);
                    const int cell = last ? cells - 1 : 5, node = last ? nodes - 1 : 5;
                    std::vector<uint16_t> patternLayer(size_t(cells), 0), landscapeLayer(size_t(nodes), 0xFFFF);
                    std::vector<uint8_t> transitionLayer(size_t(cells), kNoTransition);
                    patternLayer[size_t(cell)] = uint16_t(beyond ? p : p - 1);
                    transitionLayer[size_t(cell)] = uint8_t(beyond ? transitionLimit : transitionLimit - 1);
                    landscapeLayer[size_t(node)] = uint16_t(beyond ? l : l - 1);
                    ASSERT_TRUE(Load(EngineTest::WriteChunks(
                        [&](CChunkStream& stream)
                        {
                            stream.WriteFileHeader(GB_Tag("emmm"), 0, 0);
                            WriteNames(stream, "eapd", firstNames(patterns, &CPatternGraphics::GetPattern, p));
                            WriteWords(stream, "empa", patternLayer);
                            WriteNames(stream, "eatd", firstNames(transitions, &CPatternTransitions::GetTransition, t));
                            WriteBytes(stream, "emt1", transitionLayer);
                            WriteNames(stream, "eald", firstNames(landscapes, &CLandscapeGraphics::GetLandscape, l));
                            WriteWords(stream, "emla", landscapeLayer);
                            stream.WriteEndMarker();
                        })));
                    const SEngineMapCell& changed = Cell(cell % width, cell / width);
                    EXPECT_EQ(changed.patternA, beyond ? border : p - 1);
                    EXPECT_EQ(changed.transitionA0, beyond ? kNoTransition : transitionLimit - 1);
                    EXPECT_EQ(Grid()->GetNodeXY(node % (2 * width), node / (2 * width))->landscape,
                              beyond ? -1 : l - 1);
                    // The values around it are kept.
                    const SEngineMapCell& other = Cell(last ? 0 : width - 1, last ? 0 : height - 1);
                    EXPECT_EQ(other.patternA, 0);
                    EXPECT_EQ(other.transitionA0, kNoTransition);
                    EXPECT_EQ(Grid()->GetNodeXY(last ? 0 : 2 * width - 1, last ? 0 : 2 * height - 1)->landscape, -1);
                }
        }
    }
}
