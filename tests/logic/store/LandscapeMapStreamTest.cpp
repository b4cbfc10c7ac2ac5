/*
 * Checks the chunk streams of the logic map, its timers, plan lists and fish swarms and the
 * display grid: which chunks stand in which order, that a write and a read give the same records
 * back, and that damaged streams are refused. WriteStream and ReadStream open a file around a
 * writer or reader given as a function, and the reader's result says whether the stream was
 * accepted. The tests work on the global map data and on managers that CreateGame replaces, so
 * expected bytes are copied out before a new game is made. Where records or layers are handled in
 * blocks, the result is held against a plain reference that takes one record or one layer at a
 * time.
 */
#include "logic/store/LandscapeMapStream.h"
#include "base/core/Storable.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LandscapeTimers.h"
#include "logic/map/UnfilledNodes.h"
#include "logic/stream/ChunkStream.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include "MapDataFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Grundbau;
using namespace NJ7Logic;
using namespace MapDataTest;

namespace
{

// Gives back the bytes of the finished file, so offsets in the tests count from its start and the
// first payload begins at 32, after a chunk header. The inner scope destroys the stream and then
// the file, which has to be closed before it is read again.
std::string WriteStream(const char* path, const std::function<void(CChunkStream&)>& write)
{
    {
        CFile file(path, false);
        file.OpenForWriting(true);
        CChunkWriter stream(&file);
        write(stream);
    }
    return TestSupport::ReadNativeFile(path);
}

// Reads a file with soft errors; the result of the reader.
bool ReadStream(const char* path, const std::function<bool(CChunkStream&)>& read)
{
    CFile file(path, false);
    // With soft errors a damaged file comes back to the test as a result it can check. Without
    // them the tests that read cut files could not go on to their checks.
    file.SetSoftErrors(true);
    EXPECT_TRUE(file.OpenForReading(false));
    CChunkStream stream;
    // The stream only borrows the file, which is declared first and so outlives it.
    stream.Attach(&file);
    return read(stream);
}

// A byte layer chunk of the given tag holding count copies of the byte.
void WriteByteLayer(CChunkStream& stream, const char (&tag)[5], int count, uint8_t value)
{
    // The array reference in the signature takes exactly four characters and their end, so a tag
    // of another length does not compile.
    std::vector<uint8_t> bytes(size_t(count), value);
    stream.BeginChunk(GB_Tag(tag), 1);
    stream.WriteBlock(bytes.data(), count, TChunkPack::Rle8);
    stream.EndChunk();
}

// The raw records of all nodes, with bits that no layer stores included. A comparison therefore
// also finds a reader that touches more than it should. The copy stays good when the map is
// replaced.
std::vector<uint8_t> NodeBytes()
{
    const auto* p = reinterpret_cast<const uint8_t*>(g_LogicMapData.nodes);
    return {p, p + g_LogicMapData.nodeCount * sizeof(SLogicMapNode)};
}

std::vector<uint8_t> CellBytes()
{
    const auto* p = reinterpret_cast<const uint8_t*>(g_LogicMapData.cells);
    return {p, p + g_LogicMapData.cellCount * sizeof(SLogicMapCell)};
}

// Every byte of a block of records from the generator, as records never cleared may hold.
void ScribbleBytes(void* records, size_t size, CRandom& random)
{
    auto* bytes = static_cast<uint8_t*>(records);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(random.Next());
}

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class LandscapeMapStreamTest : public MapDataFixture
{
};

} // namespace

TEST_F(LandscapeMapStreamTest, MapFormHoldsTheLayersInOrderAndNothingOfTheWholeGame)
{
    FillMap(1, true);
    std::string bytes =
        WriteStream("map.bin", [](CChunkStream& s) { EXPECT_TRUE(CLandscapeMapStream::WriteMapOnly(s)); });
    std::vector<SChunk> chunks = ListChunks(bytes);
    // The order is part of the form: the size comes first, then the cell layers, then the node
    // layers. Types (lmlt) stand before valencies (lmlv) and owners (lmlp), which apply only to
    // nodes that are landscapes already. Nothing with a tag of the whole game, such as smho, may
    // turn up here.
    std::vector<std::string> want = {"lgmm", "lsiz", "lmhe", "lmpa", "lmpb", "lmlt", "lmlv", "lmlp",
                                     "lmco", "lmtw", "lmms", "lmpr", "lmwb", "lmbb", "lmro", "lmsb",
                                     "lmao", "lmhf", "laco", "lasw", "lafm", "xend"};
    EXPECT_EQ(TagNames(chunks), want);
    EXPECT_EQ(ListChunks(bytes).back().length, 0u);
    EXPECT_EQ(chunks[0].version, 0u);
    // The first chunk is the group header with version 0. The bound leaves out the last three of
    // the 22 chunks, lasw, lafm and xend, since lafm for one has version 2.
    for (size_t i = 1; i + 3 < chunks.size(); ++i)
    {
        EXPECT_EQ(chunks[i].version, 1u) << TagName(chunks[i].tag);
        EXPECT_EQ(chunks[i].level, 0u);
    }
    EXPECT_EQ(GB_GetI32(bytes.data() + chunks[1].payload), kWidth);
    EXPECT_EQ(GB_GetI32(bytes.data() + chunks[1].payload + 4), kHeight);
    // 4 bytes of count and a table of 4000 bytes that is written whole, however few regions are in
    // use.
    EXPECT_EQ(FindChunk(chunks, "laco")->length, 4004u);
    EXPECT_EQ(LayerBytes(bytes, *FindChunk(chunks, "lmhe")).size(), size_t(kWidth * kHeight));
    // A cell has four nodes, two across and two down, and this layer holds 16 bits for each node:
    // 4 * 2 = 8 bytes per cell. The height layer above has one byte per cell.
    EXPECT_EQ(LayerBytes(bytes, *FindChunk(chunks, "lmao")).size(), size_t(8 * kWidth * kHeight));
}

TEST_F(LandscapeMapStreamTest, EmptyMapStoresNoLandscapesAndPacksThemSmall)
{
    // A node without a landscape is stored as type 0 and owner 255, not as whatever its record
    // holds.
    std::string bytes = WriteStream("map.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteMapOnly(s); });
    std::vector<SChunk> chunks = ListChunks(bytes);
    std::vector<uint8_t> types = LayerBytes(bytes, *FindChunk(chunks, "lmlt"));
    std::vector<uint8_t> owners = LayerBytes(bytes, *FindChunk(chunks, "lmlp"));
    EXPECT_EQ(types, std::vector<uint8_t>(size_t(4 * kWidth * kHeight), 0));
    EXPECT_EQ(owners, std::vector<uint8_t>(size_t(4 * kWidth * kHeight), 255));
    // Layers of one repeated value pack into a few codes, so their size must not grow with the
    // map. 100 bytes leave room for headers and long runs.
    EXPECT_LT(FindChunk(chunks, "lmlt")->length, 100u);
    EXPECT_LT(FindChunk(chunks, "lmlp")->length, 100u);
}

TEST_F(LandscapeMapStreamTest, WholeGameFormReadsBackEveryFieldAndWritesTheSameBytes)
{
    FillMap(2, true);
    // Copied before the next game is made, because CreateGame replaces the records these come
    // from.
    std::vector<uint8_t> nodes = NodeBytes(), cells = CellBytes();
    int32_t regionCount = g_LogicMapData.regionCount;
    // The whole table is taken, entries beyond the count included, since the stream stores the
    // whole table too.
    std::vector<uint8_t> regions(reinterpret_cast<uint8_t*>(g_LogicMapData.regions),
                                 reinterpret_cast<uint8_t*>(g_LogicMapData.regions) + sizeof(g_LogicMapData.regions));
    std::string first = WriteStream("game.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteWholeGame(s); });
    // The layers up to laco are those of the map form. After them come the chunks for what arises
    // only in play, and the map form's lasw and lafm give way to the tags sasw and sfim.
    std::vector<std::string> want = {"xgma", "lsiz", "lmhe", "lmpa", "lmpb", "lmlt", "lmlv", "lmlp",
                                     "lmco", "lmtw", "lmms", "lmpr", "lmwb", "lmbb", "lmro", "lmsb",
                                     "lmao", "lmhf", "laco", "smho", "smgu", "smex", "smfm", "sasw",
                                     "saam", "satm", "sagr", "sfim", "srod", "srow", "xend"};
    EXPECT_EQ(TagNames(ListChunks(first)), want);
    EXPECT_EQ(ListChunks(first)[0].version, 1u);

    // The small map makes sure that the size comes from the stream: a load into the old map would
    // pass even if lsiz were ignored.
    m_game.CreateGame(5, 5, false, nullptr);
    EXPECT_TRUE(ReadStream("game.bin",
                           [](CChunkStream& s)
                           {
                               // LoadWholeGame goes on from a group header that has already been
                               // read, so each caller reads that chunk first.
                               EXPECT_TRUE(s.ReadNextChunk());
                               EXPECT_EQ(s.GetTag(), GB_Tag("xgma"));
                               return CLandscapeMapStream::LoadWholeGame(s) && !s.IsDamaged();
                           }));
    ASSERT_EQ(g_LogicMapData.cellWidth, kWidth);
    ASSERT_EQ(g_LogicMapData.cellHeight, kHeight);
    EXPECT_EQ(NodeBytes(), nodes);
    EXPECT_EQ(CellBytes(), cells);
    EXPECT_EQ(g_LogicMapData.regionCount, regionCount);
    EXPECT_EQ(0, std::memcmp(g_LogicMapData.regions, regions.data(), regions.size()));
    EXPECT_EQ(CLogicMap::GetInstance() != nullptr, true);
    // Writing the loaded map again also covers what the record comparison above leaves out, such
    // as the timers and plan lists, as far as they are stored.
    std::string second = WriteStream("again.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteWholeGame(s); });
    EXPECT_TRUE(first == second);
}

TEST_F(LandscapeMapStreamTest, AnOwnCopyHoldsTheRecordsWholeBesideItForItsReaderAlone)
{
    FillMap(3, true);
    // Bits that no layer stores.
    g_LogicMapData.nodes[4].unused1 = 3;
    // Set by hand because no layer carries this mark. It comes back only if the records themselves
    // are copied.
    g_LogicMapData.nodes[5].marks |= kMarkPlannedRoad;
    const std::vector<uint8_t> nodes = NodeBytes(), cells = CellBytes();
    std::vector<uint8_t> aside;
    {
        CFile file("own.bin", false);
        file.OpenForWriting(true);
        // This writer puts the cells and nodes as they lie in memory into the vector, and the file
        // holds one xmrc chunk in place of all their layers. The map form of the chunks (regions,
        // timers, plans) still goes into the file.
        CUnpackedChunkWriter stream(&file, &aside);
        CLandscapeMapStream::WriteWholeGame(stream);
    }
    const std::vector<std::string> want = {"xgma", "lsiz", "xmrc", "laco", "sasw", "saam",
                                           "satm", "sagr", "sfim", "srod", "srow", "xend"};
    EXPECT_EQ(TagNames(ListChunks(TestSupport::ReadNativeFile("own.bin"))), want);
    // The exact sum: the records stand in the vector without headers or padding, so the reader
    // must know the map size from lsiz.
    EXPECT_EQ(aside.size(), cells.size() + nodes.size());
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    // The cells of a map just allocated, as the reference for a load that has no records to copy.
    // They differ from those FillMap made, or the last check below would fail.
    const std::vector<uint8_t> fresh = CellBytes();
    for (bool withAside : {true, false})
    {
        SCOPED_TRACE(withAside);
        m_game.CreateGame(5, 5, false, nullptr);
        EXPECT_TRUE(ReadStream("own.bin",
                               [&](CChunkStream& s)
                               {
                                   // Has to be set before the first chunk is read, so the reader
                                   // knows of the memory when it comes to xmrc.
                                   if (withAside)
                                       s.SetAside(&aside);
                                   EXPECT_TRUE(s.ReadNextChunk());
                                   return CLandscapeMapStream::LoadWholeGame(s) && !s.IsDamaged();
                               }));
        ASSERT_EQ(g_LogicMapData.cellWidth, kWidth);
        // A reader of the file alone passes the records over: the map stays as allocated.
        EXPECT_EQ(NodeBytes() == nodes, withAside);
        // Without the vector the load still succeeds and the map has the right size, but the cells
        // are those of a fresh map. The pair of checks holds for both passes: equal to the filled
        // cells with the vector, equal to the fresh ones without it.
        EXPECT_EQ(CellBytes() == cells, withAside);
        EXPECT_EQ(CellBytes() == fresh, !withAside);
    }
}

// A house's index is split over two bytes of its node, and the stream joins it with the two anchor
// bits. The index 399 is chosen because it does not fit into one byte.
TEST_F(LandscapeMapStreamTest, HouseNodeKeepsItsIndexAndAnchorBits)
{
    SLogicMapNode& n = CLogicMap::GetNode(CMapPos(7, 5));
    n.kind = NK_House;
    n.owner = uint8_t(399);
    n.data5 = uint8_t(399 >> 8);
    n.data2 = 3;
    std::string bytes = WriteStream("game.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteWholeGame(s); });
    std::vector<uint8_t> houses = LayerBytes(bytes, *FindChunk(ListChunks(bytes), "smho"));
    // Nodes lie row by row and a row has 2 * kWidth of them, so node (7, 5) has the index 5 * 2 *
    // kWidth + 7. Two bytes per node double it.
    size_t at = size_t(5 * 2 * kWidth + 7) * 2;
    // 399 is 0x018F, so owner holds 0x8F and data5 holds 1. The anchor 3 takes the top two bits,
    // 0xC000, and together they give 0xC18F.
    EXPECT_EQ(GB_GetU16(&houses[at]), 0xC18F);
    // The neighbour holds no house and is stored as all ones.
    EXPECT_EQ(GB_GetU16(&houses[at + 2]), 0xFFFF);
    // Emptied so that the house can only come back from the stream. The load makes a new map, so n
    // must not be used after it, and the node is looked up again as back.
    n = SLogicMapNode();
    ReadStream("game.bin", [](CChunkStream& s) { return s.ReadNextChunk() && CLandscapeMapStream::LoadWholeGame(s); });
    const SLogicMapNode& back = CLogicMap::GetNode(CMapPos(7, 5));
    EXPECT_EQ(back.kind, NK_House);
    EXPECT_EQ(back.HouseIndex(), 399);
    EXPECT_EQ(back.data2, 3);
}

TEST_F(LandscapeMapStreamTest, MapFormLeavesTheWholeGameFieldsAndUntypedLandscapesAsAllocated)
{
    FillMap(3, true);
    SLogicMapNode& untyped = CLogicMap::GetNode(CMapPos(3, 3));
    untyped.kind = NK_Landscape;
    // A landscape without a type is written as type 0, the same value as a node without a
    // landscape. The 9 in data3 therefore has no way into the stream.
    untyped.data2 = 0;
    untyped.data3 = 9;
    WriteStream("map.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteMapOnly(s); });
    // The map form is read into a map that exists already and refuses one of another size, so the
    // fresh game has the size of the written map.
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    EXPECT_TRUE(ReadStream("map.bin", [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); }));
    // A node outside the map form's layers keeps its fresh values: nothing explored and -1 for no
    // moveable. Houses and guides of the filled map must not have come through either.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        const SLogicMapNode& n = g_LogicMapData.nodes[i];
        ASSERT_NE(n.kind, NK_House);
        ASSERT_NE(n.kind, NK_Guide);
        ASSERT_EQ(n.explored, 0);
        ASSERT_EQ(n.firstMoveable, -1);
    }
    EXPECT_EQ(CLogicMap::GetNode(CMapPos(3, 3)).kind, NK_None);
    EXPECT_EQ(CLogicMap::GetNode(CMapPos(3, 3)).data3, 0);
}

// The layers stand here in the wrong order on purpose, valencies and owners before the types. On
// the empty map no node is a landscape yet, so the 7 and the 4 fall away. The type layer then
// makes landscapes with its own start values, valency 1 and owner 255.
TEST_F(LandscapeMapStreamTest, ValenciesAndOwnersApplyOnlyToNodesAlreadyLandscapes)
{
    int nodes = g_LogicMapData.nodeCount;
    WriteStream("map.bin",
                [nodes](CChunkStream& s)
                {
                    s.WriteFileHeader(GB_Tag("lgmm"), 0, 0);
                    WriteByteLayer(s, "lmlv", nodes, 7);
                    WriteByteLayer(s, "lmlp", nodes, 4);
                    WriteByteLayer(s, "lmlt", nodes, 3);
                    s.WriteEndMarker();
                });
    EXPECT_TRUE(ReadStream("map.bin", [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); }));
    const SLogicMapNode& n = CLogicMap::GetNode(CMapPos(10, 10));
    EXPECT_EQ(n.kind, NK_Landscape);
    EXPECT_EQ(n.LandscapeType(), 3);
    EXPECT_EQ(n.Valency(), 1);
    EXPECT_EQ(n.owner, 255);
}

TEST_F(LandscapeMapStreamTest, DamagedLayerSequencesAreRefused)
{
    int nodes = g_LogicMapData.nodeCount;
    struct SCase
    {
        const char* name;
        std::function<void(CChunkStream&)> write;
    };
    // Each case has one fault between a proper header and a proper end marker, so a refusal can
    // only come from that fault.
    const SCase cases[] = {
        {"layer of another size", [nodes](CChunkStream& s) { WriteByteLayer(s, "lmco", nodes - 1, 1); }},
        {"size of another map",
         [](CChunkStream& s)
         {
             // The map form never resizes the map, so even one cell more in width is refused.
             s.BeginChunk(GB_Tag("lsiz"), 1);
             s.WriteInt(kWidth + 1);
             s.WriteInt(kHeight);
             s.EndChunk();
         }},
        {"size out of range",
         [](CChunkStream& s)
         {
             s.BeginChunk(GB_Tag("lsiz"), 1);
             s.WriteInt(-5);
             s.WriteInt(1 << 30);
             s.EndChunk();
         }},
        {"region count beyond the table",
         [](CChunkStream& s)
         {
             std::vector<uint8_t> table(4004, 0);
             // One region more than the table has room for. The chunk's length is right, so only
             // the check of the count can catch it.
             GB_PutI32(table.data(), 251);
             s.BeginChunk(GB_Tag("laco"), 1);
             s.WriteBytes(table.data(), 4004);
             s.EndChunk();
         }},
        {"block that is not a block",
         [](CChunkStream& s)
         {
             s.BeginChunk(GB_Tag("lmhe"), 1);
             // A stored block begins with a byte that says what follows, 1 for a packed block as
             // the last test writes it by hand. 7 is no such value.
             s.WriteByte(7);
             s.WriteInt(0);
             s.EndChunk();
         }},
        {"fish count beyond the table",
         [](CChunkStream& s)
         {
             std::vector<uint8_t> table(6004, 0);
             // Swarms take 12 bytes and the count comes after them: 500 * 12 = 6000. A count of
             // 501 is one more than the table holds.
             GB_PutI32(table.data() + 6000, 501);
             SaveRawChunk(s, GB_Tag("lafm"), 2, table.data(), 6004);
         }},
    };
    for (const SCase& c : cases)
    {
        WriteStream("bad.bin",
                    [&c](CChunkStream& s)
                    {
                        s.WriteFileHeader(GB_Tag("lgmm"), 0, 0);
                        c.write(s);
                        s.WriteEndMarker();
                    });
        EXPECT_FALSE(ReadStream("bad.bin", [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); }))
            << c.name;
    }
    // No end marker: the file ends inside the sequence.
    std::string good = WriteStream("map.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteMapOnly(s); });
    // 40 ends inside the header of the second chunk, the half inside the layers, and one byte
    // short inside the end marker. Cutting 32 bytes takes away exactly the end marker: all layers
    // are whole, and the file must still be refused.
    for (size_t cut : {size_t(40), good.size() / 2, good.size() - 1, good.size() - 32})
    {
        TestSupport::WriteNativeFile(m_dir.Native("cut.bin"), good.substr(0, cut));
        EXPECT_FALSE(ReadStream("cut.bin", [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); })) << cut;
    }
    // The uncut file reads well, so the refusals above come from the cuts and not from what was
    // written.
    EXPECT_TRUE(ReadStream("map.bin", [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); }));
}

TEST_F(LandscapeMapStreamTest, TimerPoolsWriteAnEmptyPoolAndKeepWhatTheyLoaded)
{
    CLandscapeTransitionTimers* timers = CLandscapeTransitionTimers::GetInstance();
    ASSERT_NE(timers, nullptr);
    std::string fresh = WriteStream("t.bin", [timers](CChunkStream& s) { timers->Save(s); });
    std::vector<SChunk> chunks = ListChunks(fresh);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(TagName(chunks[0].tag), "satm");
    // The int in front takes 4 bytes, the header of the chunk inside it 32 and its six ints 24. An
    // empty pool writes no entries after them.
    EXPECT_EQ(chunks[0].length, 4u + 32 + 24);
    EXPECT_EQ(GB_GetI32(fresh.data() + 32), 100);
    // The inner chunk begins at 36, after the outer header of 32 bytes and the int of 4. Its
    // payload begins 32 bytes later, at 68.
    std::vector<SChunk> inner = ListChunks(fresh, 36);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(TagName(inner[0].tag), "xaha");
    EXPECT_EQ(inner[0].level, 1u);
    // The fourth int is the number of entries in use, 0 in a fresh pool and 2 in the one written
    // by hand below.
    const int32_t want[6] = {100, 20, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GB_GetI32(fresh.data() + 68 + 4 * i), want[i]);

    // A pool with entries 3 and 7 in use comes back byte for byte.
    std::string stored = WriteStream("t2.bin",
                                     [](CChunkStream& s)
                                     {
                                         s.BeginChunk(GB_Tag("satm"), 1);
                                         s.WriteInt(100);
                                         s.BeginChunk(GB_Tag("xaha"), 1);
                                         // A pool with gaps: the count is 2 while the entries sit
                                         // at the indices 3 and 7. They must keep these places,
                                         // since a pool closed up on loading would be written
                                         // differently.
                                         for (int32_t v : {100, 20, 0, 2, 3, 7})
                                             s.WriteInt(v);
                                         for (int32_t index : {3, 7})
                                         {
                                             s.WriteInt(index);
                                             SLandscapeTimer t{1, {}, 30, 120, 5, CMapPos(index, 2)};
                                             // The timer is written as it lies in memory, so the
                                             // layout of SLandscapeTimer is the stored form: a
                                             // field added or moved in it changes what older
                                             // streams mean.
                                             s.WriteBytes(&t, sizeof(t));
                                         }
                                         s.EndChunk();
                                         s.EndChunk();
                                     });
    // Load gives no result, so the comma makes the function answer true. Whether the data were
    // damaged is seen from what the pool writes afterwards.
    ReadStream("t2.bin", [timers](CChunkStream& s) { return s.ReadNextChunk() && (timers->Load(s), true); });
    EXPECT_TRUE(WriteStream("t3.bin", [timers](CChunkStream& s) { timers->Save(s); }) == stored);

    // Another version leaves an empty pool without entries; a pool whose count does not match
    // its entries leaves an empty pool of the usual capacity.
    for (int broken = 0; broken < 2; ++broken)
    {
        // The first pass sets the version at offset 8 of the outer header to 2. The second sets
        // the count at 68 + 12 = 80, the fourth int of the inner chunk, to 3 while two entries
        // follow.
        std::string bytes = stored;
        if (broken)
            GB_PutI32(&bytes[68 + 12], 3);
        else
            GB_PutU32(&bytes[8], 2);
        TestSupport::WriteNativeFile(m_dir.Native("t4.bin"), bytes);
        bool damaged = false;
        ReadStream("t4.bin",
                   [timers, &damaged](CChunkStream& s)
                   {
                       s.ReadNextChunk();
                       timers->Load(s);
                       damaged = s.IsDamaged();
                       return true;
                   });
        // An unknown version is passed over without damage, while a count that does not fit its
        // entries marks the stream as damaged. Both leave no entry in use.
        EXPECT_EQ(damaged, broken == 1);
        EXPECT_EQ(timers->GetPool().GetUsedCount(), 0);
        if (broken)
            EXPECT_TRUE(WriteStream("t5.bin", [timers](CChunkStream& s) { timers->Save(s); }) == fresh);
        else
            EXPECT_EQ(timers->GetPool().GetCapacity(), 0);
    }
}

TEST_F(LandscapeMapStreamTest, PlanListsBelongToPresentPlayersAndMarkTheirNodes)
{
    // The lists are made while the game is created, so the query matters only during CreateGame.
    // It is taken out right after, so that no later game asks it.
    SetPlanPlayerQuery([](int player) { return player == 0 || player == 3; });
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    SetPlanPlayerQuery(nullptr);
    CRoadPlanManager* roads = CRoadPlanManager::GetInstance();
    std::string fresh = WriteStream("r.bin", [roads](CChunkStream& s) { roads->Save(s); });
    std::vector<SChunk> chunks = ListChunks(fresh);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].version, 2u);
    // 4 bytes for the number of players, one byte each for 20 players that says whether a list
    // follows, and 1208 bytes for each of the two lists.
    EXPECT_EQ(chunks[0].length, 4u + 20 + 2 * 1208);
    EXPECT_EQ(GB_GetI32(fresh.data() + 32), 20);
    // The bytes of the players come after that number, at 36. Player 0 has a 1 and then its list,
    // so the byte of player 1 is at 37 + 1208 and is 0.
    EXPECT_EQ(fresh[36], 1);
    EXPECT_EQ(fresh[37 + 1208], 0);

    // Player 3 plans two nodes; a load marks them.
    std::string planned = fresh;
    // Steps over player 0's byte and list, the single bytes of players 1 and 2, and player 3's own
    // byte. A player without a list takes up one byte only, so the offset depends on who is
    // present.
    size_t list3 = 36 + 1 + 1208 + 1 + 1 + 1;
    ASSERT_EQ(planned[list3 - 1], 1);
    // The list begins with 8 bytes that hold the count first. The entries follow at 6 bytes each,
    // x and y as 16-bit numbers: the first node is at +8 and +10, the second at +14 and +16.
    GB_PutI32(&planned[list3], 2);
    GB_PutI16(&planned[list3 + 8], 5);
    GB_PutI16(&planned[list3 + 10], 6);
    GB_PutI16(&planned[list3 + 14], 9);
    GB_PutI16(&planned[list3 + 16], 2);
    TestSupport::WriteNativeFile(m_dir.Native("r2.bin"), planned);
    ReadStream("r2.bin", [roads](CChunkStream& s) { return s.ReadNextChunk() && (roads->Load(s), true); });
    // The marks on the nodes are not written by the plan chunk, so the load has to set them from
    // the entries. Other code sees a planned road by its mark.
    EXPECT_TRUE(CLogicMap::GetNode(CMapPos(5, 6)).marks & kMarkPlannedRoad);
    EXPECT_TRUE(CLogicMap::GetNode(CMapPos(9, 2)).marks & kMarkPlannedRoad);
    EXPECT_EQ(roads->GetPlayerList(3)->count, 2);
    // The same payload (the header's checksum is the writer's).
    EXPECT_TRUE(WriteStream("r3.bin", [roads](CChunkStream& s) { roads->Save(s); }).substr(32) == planned.substr(32));

    // The older form leaves every player without a list; a count beyond the list is damage.
    std::string old = WriteStream("r4.bin",
                                  [](CChunkStream& s)
                                  {
                                      s.BeginChunk(GB_Tag("srod"), 1);
                                      s.WriteInt(20);
                                      s.EndChunk();
                                  });
    ReadStream("r4.bin", [roads](CChunkStream& s) { return s.ReadNextChunk() && (roads->Load(s), true); });
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ(roads->GetPlayerList(p), nullptr);
    // A list has room for (1208 - 8) / 6 = 200 nodes, so 201 is the first count that would reach
    // beyond it. The count must be refused before any entry is read.
    GB_PutI32(&planned[list3], 201);
    TestSupport::WriteNativeFile(m_dir.Native("r5.bin"), planned);
    EXPECT_FALSE(ReadStream("r5.bin",
                            [roads](CChunkStream& s)
                            {
                                s.ReadNextChunk();
                                roads->Load(s);
                                return !s.IsDamaged();
                            }));

    CWallPlanManager* walls = CWallPlanManager::GetInstance();
    std::string wallBytes = WriteStream("w.bin", [walls](CChunkStream& s) { walls->Save(s); });
    // Wall lists are built the same way and are shorter: 608 bytes are 8 and 100 entries of 6.
    EXPECT_EQ(ListChunks(wallBytes)[0].length, 4u + 20 + 2 * 608);
}

TEST_F(LandscapeMapStreamTest, FishSwarmsOfTheOlderMapFormAreTheFirstHundred)
{
    std::string bytes = WriteStream("f.bin",
                                    [](CChunkStream& s)
                                    {
                                        // The older table held 100 swarms of 12 bytes with the
                                        // count after them, 1204 bytes in all. The swarms fill
                                        // rows of 30, so the last one, number 99, stands at x 5 +
                                        // 9 = 14 and y 5 + 3 = 8.
                                        std::vector<uint8_t> old(1204, 0);
                                        for (int i = 0; i < 100; ++i)
                                        {
                                            GB_PutI16(&old[size_t(12 * i)], int16_t(5 + i % 30));
                                            GB_PutI16(&old[size_t(12 * i + 2)], int16_t(5 + i / 30));
                                            GB_PutI32(&old[size_t(12 * i + 4)], 30);
                                            GB_PutI32(&old[size_t(12 * i + 8)], 1);
                                        }
                                        GB_PutI32(&old[1200], 100);
                                        SaveRawChunk(s, GB_Tag("lafm"), 1, old.data(), 1204);
                                    });
    // The swarms stand on deep water of region 1, so the check after the map form keeps them.
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 2;
    for (int i = 0; i < 100; ++i)
    {
        SLogicMapNode& node = CLogicMap::GetNode(CMapPos(5 + i % 30, 5 + i / 30));
        node.region = 1;
        node.walkState = kNodeClearanceMask;
    }
    CFishSwarmManager* fish = CFishSwarmManager::GetInstance();
    ReadStream("f.bin", [fish](CChunkStream& s) { return s.ReadNextChunk() && (fish->LoadMapLayer(s), true); });
    EXPECT_EQ(fish->GetTable().count, 100);
    EXPECT_EQ(fish->GetTable().swarms[99].x, 5 + 99 % 30);
    EXPECT_EQ(fish->GetTable().swarms[99].amount, 30);
    // What was read in the older form is written in the present one: version 2 and 500 * 12 + 4 =
    // 6004 bytes, with the 100 swarms in front.
    std::string now = WriteStream("f2.bin", [fish](CChunkStream& s) { fish->SaveMapLayer(s); });
    EXPECT_EQ(ListChunks(now)[0].version, 2u);
    EXPECT_EQ(ListChunks(now)[0].length, 6004u);
}

TEST_F(LandscapeMapStreamTest, DisplayGridGroupOfAFreshMapAndItsLandscapes)
{
    CDisplayGridChunks* grid = CDisplayGridChunks::GetInstance();
    ASSERT_NE(grid, nullptr);
    SetNodeLandscapeGfx(CMapPos(4, 4), 17);
    std::string bytes = WriteStream("e.bin", [grid](CChunkStream& s) { grid->SaveChunks(s); });
    std::vector<SChunk> chunks = ListChunks(bytes);
    std::vector<std::string> want = {"emmm", "embr", "emvc", "emm1", "emmi", "eapd", "empa", "empb",
                                     "eatd", "emt1", "emt2", "emt3", "emt4", "eald", "emla", "xend"};
    EXPECT_EQ(TagNames(chunks), want);
    // A fresh grid is not all zero: the transitions start at 255 for none and the brightness at 0.
    // A reader that falls back to fresh arrays has to use the right value for each.
    EXPECT_EQ(LayerBytes(bytes, *FindChunk(chunks, "emt3")), std::vector<uint8_t>(size_t(kWidth * kHeight), 255));
    EXPECT_EQ(LayerBytes(bytes, *FindChunk(chunks, "embr")), std::vector<uint8_t>(size_t(kWidth * kHeight), 0));
    // Just the count, with no names after it.
    EXPECT_EQ(FindChunk(chunks, "eald")->length, 4u);
    std::vector<uint8_t> landscapes = LayerBytes(bytes, *FindChunk(chunks, "emla"));
    // Node (4, 4) lies at 4 * 2 * kWidth + 4 and each node takes two bytes. A node without a
    // graphic is stored as 0xFFFF.
    EXPECT_EQ(GB_GetU16(&landscapes[size_t(4 * 2 * kWidth + 4) * 2]), 17);
    EXPECT_EQ(GB_GetU16(&landscapes[0]), 0xFFFF);

    // Cleared first, so the 17 seen afterwards can only come from the stream.
    ClearNodeLandscapeGfx(CMapPos(4, 4));
    EXPECT_TRUE(ReadStream("e.bin", [grid](CChunkStream& s) { return grid->LoadChunks(s); }));
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(4, 4)), 17);
    EXPECT_TRUE(WriteStream("e2.bin", [grid](CChunkStream& s) { grid->SaveChunks(s); }) == bytes);

    // A group cut short is refused and leaves the empty grid.
    TestSupport::WriteNativeFile(m_dir.Native("e3.bin"), bytes.substr(0, bytes.size() - 40));
    EXPECT_FALSE(ReadStream("e3.bin", [grid](CChunkStream& s) { return grid->LoadChunks(s); }));
}

TEST_F(LandscapeMapStreamTest, DisplayGridGroupReadLeavesTheGridShowingItsLandscapesAndItsArraysFreshWhenEmpty)
{
    CDisplayGridChunks* grid = CDisplayGridChunks::GetInstance();
    ASSERT_NE(grid, nullptr);
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    // Random graphics on a node in three, none elsewhere.
    auto scatter = [&](unsigned seed)
    {
        // The sequence depends on the seed alone, so a later call with the same seed sets the same
        // graphics again and another seed gives other ones.
        CRandom random;
        random.SetSeed(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetNodeLandscapeGfx(CMapPos(x, y), random.Next() % 3 == 0 ? int(random.Next() % 40) : -1);
    };
    auto shown = [&]
    {
        // Row by row, in the order of the node index, so that entry i can be set beside
        // g_LogicMapData.nodes[i] further down.
        std::vector<int> gfx;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                gfx.push_back(GetNodeLandscapeGfx(CMapPos(x, y)));
        return gfx;
    };
    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        scatter(seed);
        const std::vector<int> stored = shown();
        const std::string bytes = WriteStream("g.bin", [grid](CChunkStream& s) { grid->SaveChunks(s); });
        // Nodes that show the stored graphic, another one or none, and none where one is stored.
        scatter(seed + 10);
        // Makes sure the grid really shows something else before the load. If both were equal, a
        // load that does nothing would pass.
        ASSERT_NE(shown(), stored);
        EXPECT_TRUE(ReadStream("g.bin", [grid](CChunkStream& s) { return grid->LoadChunks(s); }));
        EXPECT_EQ(shown(), stored);
        // Written again from the loaded grid, which shows that the arrays behind it agree with
        // what its nodes show.
        EXPECT_EQ(WriteStream("g2.bin", [grid](CChunkStream& s) { grid->SaveChunks(s); }), bytes);
    }

    // With graphics data of 30 graphics, a stored graphic beyond them is none, and takes the logic
    // landscape on its node with it (a node of another kind stays).
    {
        // While the table exists it says which graphics there are, here 0 to 29, and scatter gives
        // numbers up to 39. Its scope ends with the block, so the checks below run without it.
        CMinimalLandscapeGfxTable table;
        for (int i = 0; i < 30; ++i)
            table.AddRecord(1, 1);
        scatter(7);
        const std::vector<int> stored = shown();
        WriteStream("t.bin", [grid](CChunkStream& s) { grid->SaveChunks(s); });
        // Filled after the group was written, so the load meets logic landscapes on nodes whose
        // stored graphic is beyond the table.
        FillMap(7, true);
        std::vector<uint8_t> kinds;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            const uint8_t kind = g_LogicMapData.nodes[i].kind;
            const bool beyond = stored[size_t(i)] >= 30;
            // The rule for the logic node: a landscape goes with its unknown graphic, and a node
            // that was empty stays empty. A house or a guide under such a graphic keeps its kind.
            kinds.push_back(beyond && (kind == NK_None || kind == NK_Landscape) ? uint8_t(NK_None) : kind);
        }
        // Some landscapes must be left, or a load that clears them all would pass as well.
        ASSERT_NE(std::count(kinds.begin(), kinds.end(), NK_Landscape), 0);
        scatter(17);
        EXPECT_TRUE(ReadStream("t.bin", [grid](CChunkStream& s) { return grid->LoadChunks(s); }));
        std::vector<int> expected = stored;
        for (int& gfx : expected)
            gfx = gfx >= 30 ? -1 : gfx;
        EXPECT_EQ(shown(), expected);
        std::vector<uint8_t> kindsAfter;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            kindsAfter.push_back(g_LogicMapData.nodes[i].kind);
        EXPECT_EQ(kindsAfter, kinds);
    }

    // A stream without the group leaves the arrays as read; a group without chunks makes them
    // fresh.
    const std::vector<uint16_t> landscapes = grid->GetArrays().landscapes;
    // The arrays have to hold something other than none here, or neither of the two loads below
    // would show a difference.
    ASSERT_NE(landscapes, std::vector<uint16_t>(landscapes.size(), 0xFFFF));
    WriteStream("none.bin", [](CChunkStream& s) { s.WriteEndMarker(); });
    EXPECT_TRUE(ReadStream("none.bin", [grid](CChunkStream& s) { return grid->LoadChunks(s); }));
    EXPECT_EQ(grid->GetArrays().landscapes, landscapes);
    WriteStream("empty.bin",
                [](CChunkStream& s)
                {
                    s.WriteFileHeader(GB_Tag("emmm"), 0, 0);
                    s.WriteEndMarker();
                });
    EXPECT_TRUE(ReadStream("empty.bin", [grid](CChunkStream& s) { return grid->LoadChunks(s); }));
    EXPECT_EQ(grid->GetArrays().landscapes, std::vector<uint16_t>(landscapes.size(), 0xFFFF));
    // Index 2 is the layer emt3, which starts at 255. The fresh state covers the other arrays and
    // not just the landscapes.
    EXPECT_EQ(grid->GetArrays().transitions[2], std::vector<uint8_t>(size_t(kWidth * kHeight), 255));
}

// A grid made while the derived data are deferred leaves its arrays unmade until the group is
// read: it ends as a grid made fresh ends after reading the same stream, for a group of every
// layer, of some layers (the others fresh), of names alone, of none, a stream without the group
// (made fresh at the settling or at the first look), and a group cut short.
TEST_F(LandscapeMapStreamTest, DisplayGridMadeWhileDeferredEndsAsAFreshGridReadingTheSameGroup)
{
    CDisplayGridChunks* grid = CDisplayGridChunks::GetInstance();
    ASSERT_NE(grid, nullptr);
    CRandom random;
    random.SetSeed(5);
    // A graphic on every third node gives the stored group contents that differ from a fresh
    // grid's.
    for (int i = 0; i < g_LogicMapData.nodeCount; i += 3)
        SetNodeLandscapeGfx(CMapPos(i % g_LogicMapData.nodeWidth, i / g_LogicMapData.nodeWidth),
                            int(random.Next() % 40));
    const std::string all = WriteStream("all.bin", [grid](CChunkStream& s) { grid->SaveChunks(s); });
    const int cells = g_LogicMapData.cellCount, nodes = g_LogicMapData.nodeCount;
    // Three of the layers, each with a value that no fresh array has throughout. The layers not
    // written here must come out fresh and not as the former grid left them.
    WriteStream("some.bin",
                [&](CChunkStream& s)
                {
                    s.WriteFileHeader(GB_Tag("emmm"), 0, 0);
                    WriteByteLayer(s, "embr", cells, 9);
                    WriteByteLayer(s, "emt3", cells, 4);
                    WriteByteLayer(s, "emmi", nodes, 2);
                    s.WriteEndMarker();
                });
    WriteStream("names.bin",
                [&](CChunkStream& s)
                {
                    s.WriteFileHeader(GB_Tag("emmm"), 0, 0);
                    s.BeginChunk(GB_Tag("eald"), 1);
                    s.WriteInt(2);
                    s.WriteString("tree");
                    s.WriteString("rock");
                    s.EndChunk();
                    s.WriteEndMarker();
                });
    WriteStream("empty.bin",
                [](CChunkStream& s)
                {
                    s.WriteFileHeader(GB_Tag("emmm"), 0, 0);
                    s.WriteEndMarker();
                });
    WriteStream("none.bin", [](CChunkStream& s) { s.WriteEndMarker(); });
    // Cut inside the last layer, so the layers before it are whole. Both ways of making the grid
    // have to refuse it and end in the same state.
    TestSupport::WriteNativeFile(m_dir.Native("cut.bin"), all.substr(0, all.size() - 40));
    auto arrays = [](const CDisplayGridChunks& g)
    {
        // Brings all arrays and names of a grid into one list of byte strings, so a single
        // comparison covers them all.
        const CDisplayGridChunks::SArrays& a = g.GetArrays();
        std::vector<std::vector<uint8_t>> bytes = {a.brightness, a.vertexColour, a.overlay};
        for (const std::vector<uint8_t>& t : a.transitions)
            bytes.push_back(t);
        bytes.push_back(a.nodeFlags);
        for (const std::vector<uint16_t>* words : {&a.patternA, &a.patternB, &a.landscapes})
        {
            const auto* p = reinterpret_cast<const uint8_t*>(words->data());
            bytes.emplace_back(p, p + words->size() * 2);
        }
        for (const std::vector<std::string>* names : {&a.patternNames, &a.transitionNames, &a.landscapeNames})
        {
            bytes.emplace_back();
            // The end of each name is copied too. Without it the names "ab", "c" and "a", "bc"
            // would give the same bytes.
            for (const std::string& name : *names)
                bytes.back().insert(bytes.back().end(), name.c_str(), name.c_str() + name.size() + 1);
        }
        return bytes;
    };
    // Each grid is made over the arrays a grid with other contents left (a grid's arrays go to
    // the next grid).
    auto remake = [&](bool deferred)
    {
        // Opened in any case and ended at once when the grid is to be made fresh, so both ways run
        // the same steps.
        CDisplayGridChunks::CDeferredGridData deferral;
        if (!deferred)
            deferral.End(false);
        // Fills the outgoing grid with the full group, so the arrays passed on hold values that
        // must not show through.
        ReadStream("all.bin", [](CChunkStream& s) { return CDisplayGridChunks::GetInstance()->LoadChunks(s); });
        // The old grid goes before the new one is made: the new one takes its place as the
        // instance and its arrays. The next call deletes it through GetInstance, so nobody else
        // may delete it.
        delete CDisplayGridChunks::GetInstance();
        return new CDisplayGridChunks();
    };
    const struct
    {
        const char* path;
        bool read;
    } cases[] = {{"all.bin", true},   {"some.bin", true}, {"names.bin", true},
                 {"empty.bin", true}, {"none.bin", true}, {"cut.bin", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::vector<std::vector<uint8_t>> expected;
        {
            // The reference for this stream: a grid with its arrays made at once reads it, and its
            // arrays are copied before the next remake deletes the grid.
            CDisplayGridChunks* fresh = remake(false);
            EXPECT_EQ(ReadStream(c.path, [fresh](CChunkStream& s) { return fresh->LoadChunks(s); }), c.read);
            expected = arrays(*fresh);
        }
        for (bool settle : {true, false})
        {
            SCOPED_TRACE(settle ? "settled" : "looked at");
            // Opened before remake and held here, so the grid stays deferred after the scope
            // inside remake has ended.
            CDisplayGridChunks::CDeferredGridData deferral;
            CDisplayGridChunks* made = remake(true);
            EXPECT_EQ(ReadStream(c.path, [made](CChunkStream& s) { return made->LoadChunks(s); }), c.read);
            // One pass settles the deferred data before anyone looks. The other looks first, so
            // GetArrays itself has to make the arrays.
            if (settle)
                deferral.End(true);
            EXPECT_EQ(arrays(*made), expected);
            // Settling after a look, or a second time, must change nothing: a late fill would wipe
            // what the group had just read.
            deferral.End(true);
            EXPECT_EQ(arrays(*made), expected);
        }
    }
}

namespace
{
// A display grid with only the node-by-node calls: the group walks it row by row.
class CNodeByNodeGrid : public IDisplayGridLandscapes
{
public:
    // All nodes start at -1, without a graphic. The sizes are widened before they are multiplied,
    // so the product is not formed as int.
    CNodeByNodeGrid(int width, int height) : m_width(width), m_nodes(size_t(width) * size_t(height), -1) {}
    int GetNodeLandscape(const CMapPos& node) const override { return m_nodes[l_Index(node)]; }
    // Any negative number is kept as -1, so that two grids without a graphic on a node compare as
    // equal.
    void SetNodeLandscape(const CMapPos& node, int gfx) override { m_nodes[l_Index(node)] = gfx < 0 ? -1 : gfx; }
    const std::vector<int>& Nodes() const { return m_nodes; }

private:
    // The same row-by-row order as the stored landscape layer. Positions are not checked, so
    // callers have to stay inside the map.
    size_t l_Index(const CMapPos& node) const { return size_t(node.y) * size_t(m_width) + size_t(node.x); }
    int m_width;
    std::vector<int> m_nodes;
};
} // namespace

TEST_F(LandscapeMapStreamTest, DisplayGridGroupOfAGridInItsStoredFormIsThatOfAGridWalkedNodeByNode)
{
    CDisplayGridChunks* group = CDisplayGridChunks::GetInstance();
    ASSERT_NE(group, nullptr);
    // The grid the fixture installed. It is kept for the last line, which puts it back: plain is a
    // local, and a pointer to it would be left behind otherwise.
    IDisplayGridLandscapes* minimal = GetDisplayGridLandscapes();
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    // The grid hands out its words only when its own size is asked for. With any other width or
    // height the rows would not line up, so it answers null.
    ASSERT_NE(minimal->GetNodeLandscapeWords(width, height), nullptr);
    EXPECT_EQ(minimal->GetNodeLandscapeWords(width + 1, height), nullptr);
    EXPECT_EQ(minimal->GetNodeLandscapeWords(width, height - 1), nullptr);
    CNodeByNodeGrid plain(width, height);
    // Graphics on some nodes, none on the others, a few beyond 16 bits; the same in both grids.
    auto scatter = [&](unsigned seed)
    {
        CRandom random;
        random.SetSeed(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned pick = random.Next() % 8;
                // Half of the nodes get none, three in eight a number below 300, and one in eight
                // a number from 0xFFF0 to 0x10017. The last group crosses the 16-bit limit, where
                // both ways of saving must cut off alike.
                const int gfx = pick < 4 ? -1 : pick < 7 ? int(random.Next() % 300) : 0xFFF0 + int(random.Next() % 40);
                minimal->SetNodeLandscape(CMapPos(x, y), gfx);
                plain.SetNodeLandscape(CMapPos(x, y), gfx);
            }
    };
    auto shownBy = [&](const IDisplayGridLandscapes& grid)
    {
        std::vector<int> gfx;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                gfx.push_back(grid.GetNodeLandscape(CMapPos(x, y)));
        return gfx;
    };
    auto saveWith = [&](IDisplayGridLandscapes* grid, const char* path)
    {
        // The group works on whichever grid is set, so one group object serves both and only the
        // way to the landscapes differs.
        SetDisplayGridLandscapes(grid);
        return WriteStream(path, [group](CChunkStream& s) { group->SaveChunks(s); });
    };
    auto loadWith = [&](IDisplayGridLandscapes* grid, const char* path)
    {
        SetDisplayGridLandscapes(grid);
        return ReadStream(path, [group](CChunkStream& s) { return group->LoadChunks(s); });
    };
    for (unsigned seed : {3u, 4u, 5u})
    {
        SCOPED_TRACE(seed);
        scatter(seed);
        const std::string walked = saveWith(&plain, "walked.bin");
        // The stored words taken at once must give the same bytes as the walk, for the numbers
        // beyond 16 bits as well.
        EXPECT_EQ(saveWith(minimal, "words.bin"), walked);
        // Both grids shown other graphics, then each given the stored group: they show the same.
        scatter(seed + 100);
        EXPECT_TRUE(loadWith(&plain, "walked.bin"));
        EXPECT_TRUE(loadWith(minimal, "walked.bin"));
        std::vector<int> plainShown = shownBy(plain);
        // Brings the numbers to what 16 bits can say: 0xFFFF reads as none and 0x10005 as 5. A
        // grid that keeps whole ints and one that keeps words can then be compared.
        for (int& gfx : plainShown)
            gfx = gfx < 0 ? -1 : (gfx & 0xFFFF) == 0xFFFF ? -1 : gfx & 0xFFFF;
        EXPECT_EQ(shownBy(*minimal), plainShown);
        EXPECT_EQ(saveWith(minimal, "again.bin"), walked);
    }
    SetDisplayGridLandscapes(minimal);
}

namespace
{
// The stored forms of the display grid's layers, which the grids share.
struct SGridLayerForms : CDisplayGridChunks
{
    using CDisplayGridChunks::ReadByteLayer;
    using CDisplayGridChunks::ReadWordLayer;
    using CDisplayGridChunks::WriteByteLayer;
    using CDisplayGridChunks::WriteWordLayer;
};
} // namespace

TEST_F(LandscapeMapStreamTest, DisplayGridLayersOfAnOwnCopyLieBesideItAndComeBackWhole)
{
    // Runs and single values, and the smallest and largest a layer can hold. 0xFFFF and 0x8000
    // would show a word treated as signed or stored in the wrong byte order.
    const std::vector<uint8_t> bytes{0, 1, 2, 250, 255, 7, 7, 7};
    const std::vector<uint16_t> words{0, 1, 0x1234, 0xFFFF, 0x8000, 9};
    // The same calls serve both writers. The kind of stream alone decides whether the values go
    // into the file or into the memory beside it.
    auto write = [&](CChunkStream& s)
    {
        SGridLayerForms::WriteByteLayer(s, GB_Tag("embr"), bytes);
        SGridLayerForms::WriteWordLayer(s, GB_Tag("empa"), words);
    };
    std::vector<uint8_t> aside;
    {
        CFile file("own.bin", false);
        file.OpenForWriting(true);
        CUnpackedChunkWriter stream(&file, &aside);
        write(stream);
    }
    const std::string stored = WriteStream("stored.bin", write);
    // The own copy's file holds where the layers lie; the memory beside it, the layers as they
    // are in memory.
    EXPECT_EQ(TestSupport::ReadNativeFile("own.bin").size(), size_t(2 * (32 + 8)));
    // 8 bytes and 6 words of 2 bytes make 20. The layers follow each other in the order they were
    // written, so the words begin at 8.
    ASSERT_EQ(aside.size(), bytes.size() + 2 * words.size());
    EXPECT_EQ(std::memcmp(aside.data() + bytes.size(), words.data(), 2 * words.size()), 0);

    // Each form read by each reader: a reader of the file alone never takes an own copy, and
    // a layer of another size is left as it was.
    struct SCase
    {
        const char* what;
        const char* path;
        bool withAside;
        // The sizes of the layers that are read into, which may differ from those stored. back
        // says whether both layers must then be taken.
        size_t byteSize, wordSize;
        bool back;
    };
    const SCase cases[] = {
        {"own copy by its reader", "own.bin", true, bytes.size(), words.size(), true},
        {"stored file by a plain reader", "stored.bin", false, bytes.size(), words.size(), true},
        {"own copy by a plain reader", "own.bin", false, bytes.size(), words.size(), false},
        {"own copy into a layer one shorter", "own.bin", true, bytes.size() - 1, words.size() - 1, false},
        {"own copy into a layer one longer", "own.bin", true, bytes.size() + 1, words.size() + 1, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Filled with values that the stored layers do not hold, so both a layer taken and a layer
        // left alone can be told.
        std::vector<uint8_t> byteLayer(c.byteSize, 0x11);
        std::vector<uint16_t> wordLayer(c.wordSize, 0x2222);
        const std::vector<uint8_t> byteBefore = byteLayer;
        const std::vector<uint16_t> wordBefore = wordLayer;
        bool byteBack = false, wordBack = false;
        ReadStream(c.path,
                   [&](CChunkStream& s)
                   {
                       if (c.withAside)
                           s.SetAside(&aside);
                       EXPECT_TRUE(s.ReadNextChunk());
                       byteBack = SGridLayerForms::ReadByteLayer(s, byteLayer);
                       // Goes to the end of the first chunk whatever the first reader did with it,
                       // so a refused byte layer does not keep the word layer from being tried. In
                       // own.bin the second chunk begins at 40, after a header of 32 and a payload
                       // of 8.
                       s.SeekTo(int(s.GetPayloadEnd() < 0 ? 40 : s.GetPayloadEnd()));
                       if (s.ReadNextChunk())
                           wordBack = SGridLayerForms::ReadWordLayer(s, wordLayer);
                       return true;
                   });
        EXPECT_EQ(byteBack, c.back);
        EXPECT_EQ(wordBack, c.back);
        // A refused layer must be untouched and not partly written, so it is held against the copy
        // made before the read.
        EXPECT_EQ(byteLayer, c.back ? bytes : byteBefore);
        EXPECT_EQ(wordLayer, c.back ? words : wordBefore);
    }
}

TEST_F(LandscapeMapStreamTest, LandscapeLayersApplyAsTheNodeByNodeRulesOnRandomMaps)
{
    // The rules as the layers state them, one node after the other, as the reference.
    auto typeRule = [](SLogicMapNode& n, uint16_t v)
    {
        // Type 0 leaves the node as it was, even one that is already a landscape: the layer adds
        // landscapes and does not clear any.
        if (!v)
            return;
        n.kind = NK_Landscape;
        n.data2 = uint8_t(v);
        // The start values of a new landscape. The valency and owner layers that follow in the
        // stored order write over them.
        n.data3 = 1;
        n.owner = 255;
    };
    auto valencyRule = [](SLogicMapNode& n, uint16_t v)
    {
        if (n.kind == NK_Landscape)
            n.data3 = uint8_t(v);
    };
    auto ownerRule = [](SLogicMapNode& n, uint16_t v)
    {
        if (n.kind == NK_Landscape)
            n.owner = uint8_t(v);
    };
    auto partRule = [](SLogicMapNode& n, uint16_t v)
    {
        if (!v)
            return;
        // The low byte goes to data2 and the high byte to data3: 0x1234 gives 0x34 and 0x12. It
        // comes last among the four rules, so a part takes over a node that the type layer had
        // made a landscape.
        n.kind = NK_LandscapePart;
        n.data2 = uint8_t(v);
        n.data3 = uint8_t(v >> 8);
    };
    struct SRule
    {
        uint32_t tag;
        bool wide;
        std::function<void(SLogicMapNode&, uint16_t)> apply;
    };
    // The order is that of the stored form and matters here: valencies and owners look at the kind
    // that the type layer sets.
    const SRule rules[] = {{GB_Tag("lmlt"), false, typeRule},
                           {GB_Tag("lmlv"), false, valencyRule},
                           {GB_Tag("lmlp"), false, ownerRule},
                           {GB_Tag("lmao"), true, partRule}};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE(seed);
        FillMap(seed, true);
        // The layers go over a filled map, so the reference starts from the same records and
        // changes only what the rules touch.
        std::vector<SLogicMapNode> expected(g_LogicMapData.nodes, g_LogicMapData.nodes + g_LogicMapData.nodeCount);
        CRandom random;
        random.SetSeed(seed * 31);
        const int count = g_LogicMapData.nodeCount;
        WriteStream("layers.bin",
                    [&](CChunkStream& s)
                    {
                        s.WriteFileHeader(GB_Tag("lgmm"), 0, 0);
                        s.BeginChunk(GB_Tag("lsiz"), 1);
                        s.WriteInt(g_LogicMapData.cellWidth);
                        s.WriteInt(g_LogicMapData.cellHeight);
                        s.EndChunk();
                        for (const SRule& rule : rules)
                        {
                            std::vector<uint8_t> layer(size_t(count) * (rule.wide ? 2 : 1));
                            // The reference is worked out while the values are written, node by
                            // node within a layer, so it is complete when WriteStream returns.
                            for (int i = 0; i < count; ++i)
                            {
                                // A value in three is 0, which some rules leave alone.
                                const uint16_t v = random.Next() % 3 == 0 ? 0 : uint16_t(random.Next());
                                if (rule.wide)
                                    GB_PutU16(&layer[2 * size_t(i)], v);
                                else
                                    layer[size_t(i)] = uint8_t(v);
                                // A byte layer's rule gets the cut value, as the reader sees it.
                                // 0x0100 is stored as 0 and must make no landscape, although the
                                // 16-bit number is not zero.
                                rule.apply(expected[size_t(i)], rule.wide ? v : uint8_t(v));
                            }
                            s.BeginChunk(rule.tag, 1);
                            s.WriteBlock(layer.data(), int(layer.size()),
                                         rule.wide ? TChunkPack::Rle16 : TChunkPack::Rle8);
                            s.EndChunk();
                        }
                        s.WriteEndMarker();
                    });
        EXPECT_TRUE(ReadStream("layers.bin", [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); }));
        // Whole records are compared, so a layer that changes a field it does not own is found
        // too.
        EXPECT_EQ(std::memcmp(expected.data(), g_LogicMapData.nodes, expected.size() * sizeof(SLogicMapNode)), 0);
    }
}

TEST_F(LandscapeMapStreamTest, MapLayersHoldTheNodeByNodeValuesOnRandomMapsOfOddSizes)
{
    // Each layer's value as the layers state it, one record after the other, as the reference.
    using TCellValue = uint16_t (*)(const SLogicMapCell&);
    // A landscape counts only with a type. Without one the node is stored as if it had none,
    // whatever its valency and owner bytes hold.
    auto typed = [](const SLogicMapNode& n) { return n.kind == NK_Landscape && n.data2 != 0; };
    struct SCellLayer
    {
        char tag[5];
        TCellValue value;
    };
    const SCellLayer cellLayers[] = {
        {"lmhe", [](const SLogicMapCell& c) -> uint16_t { return c.height; }},
        {"lmpa", [](const SLogicMapCell& c) -> uint16_t { return c.patternA; }},
        {"lmpb", [](const SLogicMapCell& c) -> uint16_t { return c.patternB; }},
    };
    struct SNodeLayer
    {
        char tag[5];
        bool wide;
        std::function<uint16_t(const SLogicMapNode&)> value;
    };
    // What each layer takes from a node. Marks and walk bits are cut out with their mask and
    // shifted down, so a layer holds small numbers and not bit positions. Nodes without a typed
    // landscape give 0, and 255 in the owner layer. A landscape part joins its two bytes: data2
    // 0x34 and data3 0x12 give 0x1234.
    const SNodeLayer nodeLayers[] = {
        {"lmlt", false, [&](const SLogicMapNode& n) -> uint16_t { return typed(n) ? n.data2 : 0; }},
        {"lmlv", false, [&](const SLogicMapNode& n) -> uint16_t { return typed(n) ? n.data3 : 0; }},
        {"lmlp", false, [&](const SLogicMapNode& n) -> uint16_t { return typed(n) ? n.owner : 255; }},
        {"lmco", false, [](const SLogicMapNode& n) -> uint16_t { return n.region; }},
        {"lmtw", false, [](const SLogicMapNode& n) -> uint16_t { return n.walkDirections; }},
        {"lmms", false, [](const SLogicMapNode& n) -> uint16_t { return n.walkState & kNodeClearanceMask; }},
        {"lmpr", false, [](const SLogicMapNode& n) -> uint16_t { return (n.walkState & kNodeWalkCostMask) >> 3; }},
        {"lmwb", false, [](const SLogicMapNode& n) -> uint16_t { return n.IsBlocked() ? 1 : 0; }},
        {"lmbb", false, [](const SLogicMapNode& n) -> uint16_t { return n.marks & kMarkExtraArea; }},
        {"lmro", false, [](const SLogicMapNode& n) -> uint16_t { return (n.marks & kMarkRoad) >> 1; }},
        {"lmsb", false, [](const SLogicMapNode& n) -> uint16_t { return (n.marks & kMarkCreature) >> 4; }},
        {"lmao", true,
         [](const SLogicMapNode& n) -> uint16_t
         { return n.kind == NK_LandscapePart ? uint16_t(n.data2 | (n.data3 << 8)) : 0; }},
        {"lmhf", false, [](const SLogicMapNode& n) -> uint16_t { return (n.marks & kMarkNoHouseBuilding) >> 5; }},
    };
    struct SSize
    {
        int w, h;
    };
    // From 4 nodes to 4092. None of the node counts is a multiple of eight except by the factor of
    // four nodes per cell, so a loop over several records at once has a rest to finish.
    for (SSize size : {SSize{1, 1}, SSize{3, 5}, SSize{7, 1}, SSize{17, 9}, SSize{33, 31}})
        for (unsigned seed : {1u, 2u, 3u})
        {
            SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << ", seed " << seed);
            m_game.CreateGame(size.w, size.h, false, nullptr);
            CRandom random;
            random.SetSeed(seed);
            // Random bytes in all fields, so a layer that reads the wrong field gives wrong values
            // and not a lucky zero.
            ScribbleBytes(g_LogicMapData.cells, g_LogicMapData.cellCount * sizeof(SLogicMapCell), random);
            for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            {
                SLogicMapNode& n = g_LogicMapData.nodes[i];
                n.kind = uint8_t(random.Next() % 6);
                // A landscape without a type in four.
                n.data2 = random.Next() % 4 == 0 ? 0 : uint8_t(random.Next());
                n.data3 = uint8_t(random.Next());
                n.owner = uint8_t(random.Next());
                n.data5 = 0;
                n.region = uint8_t(random.Next());
                n.walkDirections = uint8_t(random.Next());
                n.walkState = uint8_t(random.Next());
                n.marks = uint8_t(random.Next());
                // A house keeps an index in owner and data5, and random bytes would name a house
                // that does not exist. Houses and guides are therefore turned into nodes without
                // an object.
                n.kind = n.kind == NK_House || n.kind == NK_Guide ? uint8_t(NK_None) : n.kind;
            }
            std::string bytes =
                WriteStream("layers.bin", [](CChunkStream& s) { EXPECT_TRUE(CLandscapeMapStream::WriteMapOnly(s)); });
            std::vector<SChunk> chunks = ListChunks(bytes);
            for (const SCellLayer& layer : cellLayers)
            {
                std::vector<uint8_t> expected;
                for (int i = 0; i < g_LogicMapData.cellCount; ++i)
                    expected.push_back(uint8_t(layer.value(g_LogicMapData.cells[i])));
                const SChunk* chunk = FindChunk(chunks, layer.tag);
                ASSERT_NE(chunk, nullptr) << layer.tag;
                EXPECT_EQ(LayerBytes(bytes, *chunk), expected) << layer.tag;
            }
            for (const SNodeLayer& layer : nodeLayers)
            {
                std::vector<uint8_t> expected;
                for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
                {
                    uint16_t v = layer.value(g_LogicMapData.nodes[i]);
                    expected.push_back(uint8_t(v));
                    // Low byte first, the order in which the stream stores 16-bit values.
                    if (layer.wide)
                        expected.push_back(uint8_t(v >> 8));
                }
                const SChunk* chunk = FindChunk(chunks, layer.tag);
                ASSERT_NE(chunk, nullptr) << layer.tag;
                EXPECT_EQ(LayerBytes(bytes, *chunk), expected) << layer.tag;
            }
        }
}

TEST_F(LandscapeMapStreamTest, MapAndGameLayersReadInTheirStoredOrderEndAsTheLayersOneAtATime)
{
    // A run of the map layers, or of the save game's node layers, in their stored order is spread
    // at once; the same layers each followed by a chunk of no reader are spread one at a time.
    // Both must leave every byte of the records the same, on records of random contents, for runs
    // short of and up to all of the layers, and for a whole run of each table back to back. The
    // whole run of the map layers goes over the nodes in blocks of 64, and inside a block sixteen
    // nodes at once: the sizes give a part of a block alone (12 nodes, short of sixteen; 16
    // exactly; 20, sixteen and a part), one block exactly, and whole blocks with a part after
    // them. The cells go sixteen at once too: 15, 16, 17, 21 and 32 cells.
    struct SMapLayer
    {
        char tag[5];
        bool nodes, wide;
    };
    // The table stands in the stored order: three cell layers, thirteen node layers of the map,
    // and the four that a save game adds. The runs below are index ranges in it, so a layer moved
    // here changes what they cover.
    const SMapLayer layers[] = {
        {"lmhe", false, false}, {"lmpa", false, false}, {"lmpb", false, false}, {"lmlt", true, false},
        {"lmlv", true, false},  {"lmlp", true, false},  {"lmco", true, false},  {"lmtw", true, false},
        {"lmms", true, false},  {"lmpr", true, false},  {"lmwb", true, false},  {"lmbb", true, false},
        {"lmro", true, false},  {"lmsb", true, false},  {"lmao", true, true},   {"lmhf", true, false},
        {"smho", true, true},   {"smgu", true, true},   {"smex", true, true},   {"smfm", true, true}};
    // The layers [first, first + count) of the table above.
    struct SRun
    {
        int first, count;
    };
    // {0, 16} is the whole run of the map layers and {16, 4} that of the game layers, while {0,
    // 20} has both back to back. {0, 15} and {16, 3} stop one layer short, so the layers must be
    // spread without waiting for the end of a run.
    const SRun runs[] = {{0, 1}, {0, 4}, {0, 15}, {0, 16}, {16, 1}, {16, 3}, {16, 4}, {0, 20}};
    struct SSize
    {
        int w, h;
    };
    // A cell has four nodes, so 3 x 1 gives 12 nodes, 2 x 2 gives 16, 5 x 1 gives 20 and 8 x 2 the
    // 64 of one block. 17 x 1 gives 68, a block and four nodes, and 40 x 33 gives 5280, which is
    // 82 blocks and a part of 32.
    for (SRun run : runs)
        for (SSize size : {SSize{1, 1}, SSize{3, 1}, SSize{2, 2}, SSize{5, 1}, SSize{8, 2}, SSize{7, 3}, SSize{5, 3},
                           SSize{17, 1}, SSize{8, 4}, SSize{40, 33}})
            for (unsigned seed : {1u, 2u, 3u})
            {
                SCOPED_TRACE(testing::Message() << "layers " << run.first << " + " << run.count << ", " << size.w
                                                << " x " << size.h << ", seed " << seed);
                m_game.CreateGame(size.w, size.h, false, nullptr);
                // Starts from the seed each time, so both reads begin over the same bytes. Any
                // difference afterwards comes from the reading.
                auto fillRecords = [&]
                {
                    CRandom random;
                    random.SetSeed(seed);
                    ScribbleBytes(g_LogicMapData.cells, g_LogicMapData.cellCount * sizeof(SLogicMapCell), random);
                    auto* nodeBytes = reinterpret_cast<uint8_t*>(g_LogicMapData.nodes);
                    // A byte in four is the number of a landscape, so enough nodes have that kind
                    // for the valency and owner layers to act on.
                    for (size_t i = 0; i < g_LogicMapData.nodeCount * sizeof(SLogicMapNode); ++i)
                        nodeBytes[i] = uint8_t(random.Next() % 4 == 0 ? uint32_t(NK_Landscape) : random.Next());
                };
                auto write = [&](const char* path, bool oneAtATime)
                {
                    CRandom random;
                    // Both files draw the same values. They differ only in the chunk put after
                    // each layer in the second one.
                    random.SetSeed(seed * 77);
                    WriteStream(
                        path,
                        [&](CChunkStream& s)
                        {
                            s.WriteFileHeader(GB_Tag("lgmm"), 0, 0);
                            for (int k = run.first; k < run.first + run.count; ++k)
                            {
                                const SMapLayer& layer = layers[k];
                                const int count = layer.nodes ? g_LogicMapData.nodeCount : g_LogicMapData.cellCount;
                                std::vector<uint8_t> bytes(size_t(count) * (layer.wide ? 2 : 1));
                                // A value in three is 0, which some layers leave alone,
                                // and one in three all ones (no house and no guide).
                                for (uint8_t& b : bytes)
                                {
                                    const unsigned r = random.Next() % 3;
                                    b = r == 0 ? 0 : r == 1 ? 0xFF : uint8_t(random.Next());
                                }
                                // With seed 3 houses and guides stand scattered, as on a
                                // map, between nodes of neither, which go eight at once.
                                if (seed == 3 && (layer.tag == std::string("smho") || layer.tag == std::string("smgu")))
                                    for (size_t i = 0; i < bytes.size(); i += 2)
                                        if (random.Next() % 40 != 0)
                                            bytes[i] = bytes[i + 1] = 0xFF;
                                s.BeginChunk(GB_Tag(layer.tag), 1);
                                s.WriteBlock(bytes.data(), int(bytes.size()),
                                             layer.wide ? TChunkPack::Rle16 : TChunkPack::Rle8);
                                s.EndChunk();
                                // A chunk with a tag nobody reads breaks the run, so the layer
                                // before it has to be spread by itself.
                                if (oneAtATime)
                                    WriteByteLayer(s, "zzzz", 3, 1);
                            }
                            s.WriteEndMarker();
                        });
                };
                write("run.bin", false);
                write("apart.bin", true);
                auto read = [](CChunkStream& s) { return CLandscapeMapStream::ReadMapOnly(s); };
                // The layers read one at a time give the reference. The records are then filled
                // again, or the second read would start from the result of the first.
                fillRecords();
                ASSERT_TRUE(ReadStream("apart.bin", read));
                const std::vector<uint8_t> cells = CellBytes(), nodes = NodeBytes();
                fillRecords();
                ASSERT_TRUE(ReadStream("run.bin", read));
                EXPECT_EQ(CellBytes(), cells);
                EXPECT_EQ(NodeBytes(), nodes);
            }
}

// The whole-game load makes its map with the nodes unfilled, in whatever memory the last map left,
// and a whole run of the map layers fills each block of nodes fresh just before it spreads it;
// any other first chunk, a run cut short or damaged, or no layers at all fill them fresh first.
// Over a spare of scribbled records each load must end, read or refused, byte for byte as the load
// over a map filled fresh at once.
TEST_F(LandscapeMapStreamTest, AWholeGameLoadOverUnfilledNodesEndsAsOneOverFreshNodes)
{
    // The fixture's map, of fewer nodes than the pieces the layers are unpacked in, and one of a
    // piece and a part whose last sixteen nodes are a part.
    struct SSize
    {
        int w, h;
    };
    // 41 x 27 cells have 4428 nodes, which is 276 times sixteen and 12 more, so the last group is
    // a part.
    for (const SSize size : {SSize{kWidth, kHeight}, SSize{41, 27}})
    {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        m_game.CreateGame(size.w, size.h, false, nullptr);
        // The map layers, then the node layers only a save game holds.
        const char tags[][5] = {"lmhe", "lmpa", "lmpb", "lmlt", "lmlv", "lmlp", "lmco", "lmtw", "lmms", "lmpr",
                                "lmwb", "lmbb", "lmro", "lmsb", "lmao", "lmhf", "smho", "smgu", "smex", "smfm"};
        const int cells = g_LogicMapData.cellCount, nodes = g_LogicMapData.nodeCount;
        // Layers 0 to 15 belong to the map and 16 to 19 to the save game. By the same numbers the
        // first three hold one value per cell, and layer 14 and those from 16 on hold 16 bits per
        // node.
        constexpr int kMapLayerCountForTest = 16, kLayerCountForTest = 20;
        // Ways a packed block's codes are damaged that only unpacking them shows: the chunk and the
        // block's header stand as written.
        enum TCodes
        {
            kCodesWhole,
            kCodesOneValueOver, // a repeat of one value more after the last code
            kCodesCutAtEnd,     // the last code's bytes cut short
            kCodesCutInMiddle,  // from the middle on a literal longer than the bytes left
            kCodesRaw,          // no damage: the layer stored raw
        };
        // The layers [0, count) with random values; the one at damaged is no block at all, and
        // codes[k] says how the codes of layer k are damaged. The houses and guides stand
        // scattered among nodes of neither (all ones).
        auto writeLayers = [&](CChunkStream& s, int count, int damaged, std::vector<int> codes = {},
                               const std::function<void(CChunkStream&)>& afterMap = {})
        {
            // Codes not given count as whole, so a case lists them only up to the last one it
            // damages.
            codes.resize(kLayerCountForTest, kCodesWhole);
            CRandom random;
            // The same seed for all cases. The values are drawn before any damage is done, so a
            // layer holds the same values in each case of one map size, and cases differ only in
            // their damage and in what stands around the layers.
            random.SetSeed(91);
            for (int k = 0; k < count; ++k)
            {
                // Runs just before the first game layer and so only when more than 16 layers are
                // written. With fewer the caller has to write what belongs there itself.
                if (k == kMapLayerCountForTest && afterMap)
                    afterMap(s);
                const bool wide = k == 14 || k >= kMapLayerCountForTest;
                std::vector<uint8_t> bytes(size_t(k < 3 ? cells : nodes) * (wide ? 2 : 1));
                for (uint8_t& b : bytes)
                    b = random.Next() % 3 == 0 ? 0 : uint8_t(random.Next());
                // The house and guide layers are mostly 0xFFFF, with about one node in 40 left to
                // its random value.
                if (k == 16 || k == 17)
                    for (size_t i = 0; i < bytes.size(); i += 2)
                        if (random.Next() % 40 != 0)
                            bytes[i] = bytes[i + 1] = 0xFF;
                s.BeginChunk(GB_Tag(tags[k]), 1);
                if (k == damaged)
                {
                    // No packed and no raw block begins like this, so the layer is refused before
                    // anything is unpacked.
                    s.WriteByte(7);
                    s.WriteInt(0);
                }
                else if (codes[k] == kCodesWhole)
                    s.WriteBlock(bytes.data(), int(bytes.size()), wide ? TChunkPack::Rle16 : TChunkPack::Rle8);
                else if (codes[k] == kCodesRaw)
                    s.WriteBlock(bytes.data(), int(bytes.size()), TChunkPack::None);
                else
                {
                    std::vector<uint8_t> block(GB_PackBlock_MaxSize(uint32_t(bytes.size())) + 8);
                    // The buffer is made for the largest size packing can reach and then cut to
                    // the size it took, since the damage below is done at the true end of the
                    // codes.
                    block.resize(PackBlock(wide ? GB_PACK_RLE16 : GB_PACK_RLE8, bytes.data(), uint32_t(bytes.size()),
                                           block.data(), uint32_t(block.size())));
                    const size_t width = wide ? 2 : 1;
                    if (codes[k] == kCodesOneValueOver)
                    {
                        block.push_back(0x81);
                        block.insert(block.end(), width, uint8_t(5));
                    }
                    else if (codes[k] == kCodesCutAtEnd)
                        block.pop_back();
                    else
                    {
                        // Keeps the 16 bytes of the block's header and the first half of the
                        // codes. The literal put after them asks for more values than the 40 bytes
                        // that follow can give.
                        block.resize(16 + (block.size() - 16) / 2);
                        block.push_back(0x7F);
                        block.insert(block.end(), 40, uint8_t(3));
                    }
                    // The block's own size, at offset 12, and the length in front of the block are
                    // both set to the damaged size. With either left as it was, the block would be
                    // refused by its size and its codes never unpacked.
                    GB_PutU32(block.data() + 12, uint32_t(block.size()));
                    s.WriteByte(1);
                    s.WriteInt(int32_t(block.size()));
                    s.WriteBytes(block.data(), int(block.size()));
                }
                s.EndChunk();
            }
        };
        auto writeSize = [size](CChunkStream& s)
        {
            s.BeginChunk(GB_Tag("lsiz"), 1);
            s.WriteInt(size.w);
            s.WriteInt(size.h);
            s.EndChunk();
        };
        // A region table of count regions, each of its own bytes; damaged, one byte short.
        auto writeRegions = [](CChunkStream& s, int count = 3, bool damaged = false)
        {
            // The bytes depend on the count: byte 4 is 12 in a table of 3 regions, 20 in one of 5
            // and 28 in one of 7. The result therefore shows which of two tables was applied last.
            std::vector<uint8_t> table(4004, 0);
            GB_PutI32(table.data(), count);
            for (size_t i = 4; i < table.size(); ++i)
                table[i] = uint8_t(i * count);
            s.BeginChunk(GB_Tag("laco"), 1);
            s.WriteBytes(table.data(), damaged ? 4003 : 4004);
            s.EndChunk();
        };
        // Where the region tables stand: before the layers, after them, between the map and the
        // game layers (one, one damaged, two, or two of which the second is damaged), or nowhere.
        enum TRegions
        {
            // The order of the values is used below: from kRegionsBetween on a table stands
            // between the runs, and from kRegionsTwiceBetween on a second one. The first three are
            // also given as plain -1, 0 and 1 in the cases, so their values must stay.
            kRegionsFirst = -1,
            kRegionsNone = 0,
            kRegionsLast = 1,
            kRegionsBetween,
            kRegionsBetweenDamaged,
            kRegionsTwiceBetween,
            kRegionsTwiceBetweenSecondDamaged,
        };
        // The whole-game form with the first count layers (the one at damaged no block, those in
        // codes damaged so), the region tables as regions says, and nothing else.
        auto layered = [&](int count, int damaged, int regions, std::vector<int> codes = {})
        {
            // The parameters are captured by value because the function returned here runs later,
            // when the files are written. The helpers are captured by reference and live as long
            // as the cases.
            return [=, &writeLayers, &writeSize, &writeRegions](CChunkStream& s)
            {
                s.WriteFileHeader(GB_Tag("xgma"), 1, 0);
                writeSize(s);
                if (regions == kRegionsFirst)
                    writeRegions(s);
                auto between = [&](CChunkStream& t)
                {
                    // The two tables have 5 and 7 regions, so a load that stops after the first,
                    // or takes them in the wrong order, ends with another region table.
                    if (regions >= kRegionsBetween)
                        writeRegions(t, 5, regions == kRegionsBetweenDamaged);
                    if (regions >= kRegionsTwiceBetween)
                        writeRegions(t, 7, regions == kRegionsTwiceBetweenSecondDamaged);
                };
                writeLayers(s, count, damaged, codes, between);
                // With at most 16 layers writeLayers never comes to its call of between, so the
                // tables are written here, behind the map layers.
                if (regions == kRegionsLast || (regions >= kRegionsBetween && count <= kMapLayerCountForTest))
                    between(s);
                if (regions == kRegionsLast)
                    writeRegions(s);
                s.WriteEndMarker();
            };
        };
        struct SCase
        {
            const char* name;
            std::function<void(CChunkStream&)> write;
        };
        // In layered the numbers are the count of layers, the layer that is no block (-1 for none)
        // and the place of the region tables. The place in the list after them is the number of
        // the layer: {0, 0, 0, kCodesOneValueOver} damages layer 3, lmlt. Read or refused, a case
        // passes when both loads below end alike.
        const SCase cases[] = {
            {"the whole game", [](CChunkStream& s) { CLandscapeMapStream::WriteWholeGame(s); }},
            {"every map layer", layered(16, -1, 1)},
            {"the last map layer missing", layered(15, -1, 1)},
            {"the regions first", layered(16, -1, -1)},
            {"the first layer damaged", layered(16, 0, 0)},
            {"a node layer damaged", layered(16, 9, 0)},
            {"the last layer damaged", layered(16, 15, 0)},
            {"no layers", layered(0, -1, 0)},
            // Codes that fail only as they are unpacked: the layers before the first such in the
            // stored order are spread, whichever layer's codes fail first piece by piece.
            {"a cell layer's codes cut in the middle", layered(16, -1, 1, {0, kCodesCutInMiddle})},
            {"the first node layer one value over", layered(16, -1, 1, {0, 0, 0, kCodesOneValueOver})},
            {"a node layer's codes cut at its end", layered(16, -1, 1, {0, 0, 0, 0, 0, 0, 0, kCodesCutAtEnd})},
            {"a node layer cut at its end before one cut in the middle",
             layered(16, -1, 1, {0, 0, 0, 0, kCodesCutAtEnd, 0, 0, 0, 0, 0, 0, kCodesCutInMiddle})},
            {"the 16-bit layer cut in the middle",
             layered(16, -1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesCutInMiddle})},
            {"the last layer one value over",
             layered(16, -1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesOneValueOver})},
            {"a layer's codes cut before a layer that is no block",
             layered(16, 12, 1, {0, 0, 0, 0, 0, kCodesCutAtEnd})},
            {"raw layers among packed ones",
             layered(16, -1, 1, {kCodesRaw, 0, 0, 0, kCodesRaw, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesRaw})},
            // The map layers whole wait behind the region tables for the game layers: both runs
            // whole, either cut short or damaged, the tables damaged, and layers after them.
            {"the map and game layers", layered(20, -1, kRegionsBetween)},
            {"the map and game layers, two region tables", layered(20, -1, kRegionsTwiceBetween)},
            {"the map and game layers, the region table damaged", layered(20, -1, kRegionsBetweenDamaged)},
            {"the map and game layers, the second region table damaged",
             layered(20, -1, kRegionsTwiceBetweenSecondDamaged)},
            {"the map and game layers, no region table", layered(20, -1, kRegionsNone)},
            {"the map and game layers, the regions last", layered(20, -1, kRegionsLast)},
            {"the map layers before region tables alone", layered(16, -1, kRegionsTwiceBetween)},
            {"the map layers before a damaged region table alone", layered(16, -1, kRegionsBetweenDamaged)},
            {"the last game layer missing", layered(19, -1, kRegionsBetween)},
            {"one game layer", layered(17, -1, kRegionsBetween)},
            {"a game layer that is no block", layered(20, 17, kRegionsBetween)},
            {"the last game layer that is no block", layered(20, 19, kRegionsBetween)},
            {"a game layer's codes cut in the middle",
             layered(20, -1, kRegionsBetween,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesCutInMiddle})},
            {"the first game layer one value over",
             layered(20, -1, kRegionsBetween, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesOneValueOver})},
            {"the last game layer cut at its end",
             layered(20, -1, kRegionsBetween,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesCutAtEnd})},
            {"a map layer's codes cut before whole game layers",
             layered(20, -1, kRegionsBetween, {0, 0, 0, 0, 0, kCodesCutAtEnd})},
            {"a map layer's and a game layer's codes cut",
             layered(20, -1, kRegionsBetween,
                     {0, 0, 0, 0, 0, 0, 0, kCodesCutInMiddle, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesCutAtEnd})},
            {"a map layer's codes cut before a game layer cut short",
             layered(18, -1, kRegionsBetween, {0, 0, 0, 0, 0, 0, 0, 0, kCodesCutAtEnd})},
            {"the game layers cut short after one whose codes are cut",
             layered(19, -1, kRegionsBetween, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesCutInMiddle})},
            {"a cell layer's codes cut before the game layers",
             layered(20, -1, kRegionsBetween, {0, 0, kCodesCutInMiddle})},
            {"raw game layers among packed ones",
             layered(20, -1, kRegionsBetween,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCodesRaw, 0, kCodesRaw, 0})},
        };
        // The load as it was: the map made with its nodes fresh, then the layers.
        auto loadFilled = [size](CChunkStream& s)
        {
            EXPECT_TRUE(s.ReadNextChunk());
            uint32_t version = 0, length = 0;
            // A stream that does not go on with the size is refused before a map is made, as the
            // other load must do too.
            if (!s.ExpectChunk(GB_Tag("lsiz"), version, length))
                return false;
            // The size is not read here, because all cases of this pass were written with the
            // test's own size.
            s.SkipChunk();
            // The old map has to go before the new one is made, since there is one instance. This
            // constructor fills the nodes at once, which makes this load the reference for the
            // other.
            delete CLogicMap::GetInstance();
            new CLogicMap(size.w, size.h, CLogicMap::Unannounced);
            return CLandscapeMapStream::ReadLayers(s);
        };
        auto loadUnfilled = [](CChunkStream& s)
        {
            EXPECT_TRUE(s.ReadNextChunk());
            const bool read = CLandscapeMapStream::LoadWholeGame(s);
            // Has to hold after a refused load too. Nodes left unfilled would carry the bytes of
            // whatever map had the memory before.
            EXPECT_FALSE(AreMapNodesUnfilled());
            return read;
        };
        // The spare the next map of this size takes: records of random bytes.
        auto scribbleSpare = [this, size](unsigned seed)
        {
            // Makes a map of the size to come, fills its nodes with random bytes and deletes it.
            // The next map of this size takes over that memory, so a node that is not filled fresh
            // shows the random bytes.
            m_game.CreateGame(size.w, size.h, false, nullptr);
            CRandom random;
            random.SetSeed(seed);
            ScribbleBytes(g_LogicMapData.nodes, g_LogicMapData.nodeCount * sizeof(SLogicMapNode), random);
            delete CLogicMap::GetInstance();
        };
        FillMap(5, true);
        const std::string whole =
            WriteStream("whole.bin", [](CChunkStream& s) { CLandscapeMapStream::WriteWholeGame(s); });
        // All files are written before the first load. The case of the whole game is written from
        // the filled map, which the loads below replace.
        std::vector<std::pair<std::string, std::string>> files;
        for (const SCase& c : cases)
            files.emplace_back(c.name, WriteStream("case.bin", c.write));
        // The whole game cut inside its layers and inside the states after them.
        for (size_t cut : {whole.size() / 5, whole.size() / 2, whole.size() * 4 / 5, whole.size() - 40})
            files.emplace_back("the whole game cut at " + std::to_string(cut), whole.substr(0, cut));
        for (const auto& [name, bytes] : files)
        {
            SCOPED_TRACE(name);
            TestSupport::WriteNativeFile(m_dir.Native("case.bin"), bytes);
            m_game.CreateGame(size.w, size.h, false, nullptr);
            // The reference may be a refusal. The records it leaves then count as well: the layers
            // before the damage are spread, and the other load has to stop at the same place.
            const bool filledRead = ReadStream("case.bin", loadFilled);
            const std::vector<uint8_t> filledNodes = NodeBytes(), filledCells = CellBytes();
            auto regionBytes = []
            {
                // The count and the whole table are joined into one string of bytes, so a region
                // table applied by one load and not by the other is found even if the count is the
                // same.
                std::vector<uint8_t> bytes(sizeof(g_LogicMapData.regions) + 4);
                GB_PutI32(bytes.data(), g_LogicMapData.regionCount);
                std::memcpy(bytes.data() + 4, g_LogicMapData.regions, sizeof(g_LogicMapData.regions));
                return bytes;
            };
            const std::vector<uint8_t> filledRegions = regionBytes();
            // Two different fillings of the spare: a byte that comes from the old memory cannot
            // match the reference in both, unless the two fillings happen to agree there.
            for (unsigned seed : {1u, 2u})
            {
                scribbleSpare(seed);
                EXPECT_EQ(ReadStream("case.bin", loadUnfilled), filledRead);
                // Stops the test if the map has another size, since the comparisons of the records
                // below would then say nothing useful.
                ASSERT_EQ(g_LogicMapData.nodeCount, nodes);
                EXPECT_TRUE(NodeBytes() == filledNodes);
                EXPECT_TRUE(CellBytes() == filledCells);
                EXPECT_TRUE(regionBytes() == filledRegions);
            }
        }
    }
}
