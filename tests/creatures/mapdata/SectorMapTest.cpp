/*
 * Checks how the creature sector map divides a world into sectors, and how it saves itself into a
 * chunk and loads back. The helpers act on the one map that CCreatureSectorMap::Get() returns, so
 * a CCreatureWorld has to be alive while they run. The round-trip test fills the lists at random,
 * saves them, checks the bytes on disk and loads them again. It then loads altered copies of the
 * same bytes and expects empty lists each time, whether the stream stays sound or is reported
 * damaged.
 */
#include "CreatureFixture.h"

#include "base/core/Bytes.h"
#include "base/core/Storable.h"
#include "base/files/File.h"
#include "creatures/mapdata/SectorMap.h"
#include "logic/stream/ChunkStream.h"

#include "TestSupport.h"

#include <functional>
#include <string>

using namespace CreatureTest;
using namespace NJ7Creatures;
using NJ7Logic::CChunkStream;

namespace
{

// The inner block ends the stream first and then the file, in reverse order of declaration, so
// both are gone before the bytes are read back.
std::string WriteStream(const char* path, const std::function<void(CChunkStream&)>& write)
{
    {
        Grundbau::CFile file(path, false);
        file.OpenForWriting(true);
        NJ7Logic::CChunkWriter stream(&file);
        write(stream);
    }
    return TestSupport::ReadNativeFile(path);
}

// Writes the bytes raw, without a chunk writer, so that a patched header or count reaches the disk
// as it stands.
void WriteBytes(const char* path, const std::string& bytes)
{
    Grundbau::CFile file(path, false);
    file.OpenForWriting(true);
    file.Write(bytes.data(), int(bytes.size()));
}

// Reads the first chunk of the file into the sector map; true when the stream stayed sound.
bool LoadFrom(const char* path)
{
    Grundbau::CFile file(path, false);
    file.SetSoftErrors(true);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and can't be
    // used in a function returning bool.
    EXPECT_TRUE(file.OpenForReading(false));
    CChunkStream stream;
    stream.Attach(&file);
    EXPECT_TRUE(stream.ReadNextChunk());
    CCreatureSectorMap::Get()->Load(stream);
    return !stream.IsDamaged();
}

// An empty list has first -1 and count 0; a list of zeros counts as filled, because 0 is a valid
// first index.
bool AllEmpty()
{
    CCreatureSectorMap* map = CCreatureSectorMap::Get();
    for (int y = 0; y < map->GetRows(); ++y)
        for (int x = 0; x < map->GetColumns(); ++x)
        {
            CSectorCoord sector;
            sector.Set(x, y);
            for (const auto& slot : map->GetCell(sector)->lists)
                for (const SSectorList& list : slot)
                    if (list.first != -1 || list.count != 0)
                        return false;
        }
    return true;
}

} // namespace

TEST(SectorMap, SizesAndCoordinates)
{
    {
        // A sector spans 10 cells and a partial one counts in full: 25 cells give 3 columns, 41
        // give 5 rows. The block destroys this world before the next is built, and the published
        // column count is then back at 0.
        CCreatureWorld odd(25, 41, kMeadow);
        EXPECT_EQ(CCreatureSectorMap::Get()->GetColumns(), 3);
        EXPECT_EQ(CCreatureSectorMap::Get()->GetRows(), 5);
    }
    EXPECT_EQ(GetPublishedSectorColumns(), 0);
    CCreatureWorld world(64, 64, kMeadow);
    CCreatureSectorMap* map = CCreatureSectorMap::Get();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetRows(), 7);
    EXPECT_EQ(map->GetColumns(), 7);
    // In map positions a sector is 20 wide and high: 127 / 20 is 6, 19 falls in sector 0 and 20 in
    // sector 1.
    EXPECT_EQ(CSectorCoord(CMapPos(127, 0)).x, 6);
    EXPECT_EQ(CSectorCoord(CMapPos(19, 20)).x, 0);
    EXPECT_EQ(CSectorCoord(CMapPos(19, 20)).y, 1);
    EXPECT_TRUE(AllEmpty());

    CSectorCoord c;
    c.Set(6, 0);
    // Direction 1 adds one to both x and y here, so (6, 0) becomes (7, 1), one column beyond the
    // last. Clamp pulls back just the coordinate that is outside.
    c.Step(1);
    EXPECT_TRUE(c == CSectorCoord(CMapPos(140, 20)));
    EXPECT_FALSE(c.IsInside());
    c.Clamp();
    EXPECT_EQ(c.x, 6);
    EXPECT_EQ(c.y, 1);
    // Direction 5 takes one off both coordinates per step: (6, 1) becomes (3, -2). A cell lookup
    // there gives null until Clamp makes it (3, 0).
    c.StepTimes(5, 3);
    EXPECT_EQ(c.x, 3);
    EXPECT_EQ(c.y, -2);
    EXPECT_EQ(map->GetCell(c), nullptr);
    c.Clamp();
    EXPECT_NE(map->GetCell(c), nullptr);
    EXPECT_NE(map->GetScanRecord(c, 20), nullptr);
    EXPECT_EQ(map->GetScanRecord(c, 21), nullptr);
}

TEST(SectorMap, ChunkRoundTripAndDamage)
{
    TestSupport::CTempDir dir;
    CCreatureWorld world(30, 20, kMeadow);
    CCreatureSectorMap* map = CCreatureSectorMap::Get();
    ASSERT_EQ(map->GetColumns() * map->GetRows(), 6);
    // About one list in four gets values and the others stay empty, so the saved chunk holds both
    // sorts. The fixed seed keeps runs alike.
    Grundbau::CRandom random(5);
    for (int y = 0; y < map->GetRows(); ++y)
        for (int x = 0; x < map->GetColumns(); ++x)
        {
            CSectorCoord sector;
            sector.Set(x, y);
            for (auto& slot : map->GetCell(sector)->lists)
                for (SSectorList& list : slot)
                    if (random.Next() % 4 == 0)
                        list = {int32_t(random.Next() % 1000), int32_t(random.Next() % 50)};
        }
    const std::string first = WriteStream("first.dat", [&](CChunkStream& s) { map->Save(s); });
    // The payload is two 4-byte counts and six sector records of 1344 bytes, each holding 168
    // lists of 8 bytes.
    ASSERT_EQ(first.size(), size_t(NJ7Logic::kChunkHeaderSize + 8 + 6 * 1344));
    EXPECT_EQ(Grundbau::GB_GetU32(first.data() + 4), Grundbau::GB_Tag("saam"));
    EXPECT_EQ(Grundbau::GB_GetU32(first.data() + 8), 1u);
    EXPECT_EQ(Grundbau::GB_GetI32(first.data() + 32), 3); // sectors across
    EXPECT_EQ(Grundbau::GB_GetI32(first.data() + 36), 2); // sectors down
    // Records row by row: sector (x, y) at y * 3 + x, each list of each player slot in order as
    // its first index and its count.
    for (int y = 0; y < map->GetRows(); ++y)
        for (int x = 0; x < map->GetColumns(); ++x)
        {
            CSectorCoord sector;
            sector.Set(x, y);
            // Sector (1, 1) is record 1 * 3 + 1 = 4, so it starts 8 + 4 * 1344 = 5384 bytes after
            // the header.
            size_t at = size_t(NJ7Logic::kChunkHeaderSize + 8 + (y * 3 + x) * 1344);
            for (const auto& slot : map->GetCell(sector)->lists)
                for (const SSectorList& list : slot)
                {
                    EXPECT_EQ(Grundbau::GB_GetI32(first.data() + at), list.first) << x << "," << y << " at " << at;
                    EXPECT_EQ(Grundbau::GB_GetI32(first.data() + at + 4), list.count) << x << "," << y << " at " << at;
                    at += 8;
                }
        }

    ASSERT_TRUE(LoadFrom("first.dat"));
    const std::string second = WriteStream("second.dat", [&](CChunkStream& s) { CCreatureSectorMap::Get()->Save(s); });
    EXPECT_EQ(first, second);

    // Another version is skipped: empty lists, a sound stream.
    std::string other = first;
    // The version sits at offset 8. The map still holds the lists of first.dat, so finding it
    // empty shows that a skipped chunk clears it too.
    Grundbau::GB_PutU32(other.data() + 8, 2);
    WriteBytes("other.dat", other);
    EXPECT_TRUE(LoadFrom("other.dat"));
    EXPECT_TRUE(AllEmpty());

    // Counts of another map, or a length that does not hold the cells: damaged, nothing read.
    std::string counts = first;
    // Swapping 3 by 2 into 2 by 3 keeps the product at 6 and the payload length right, so just
    // comparing each count with the map can reveal it.
    Grundbau::GB_PutI32(counts.data() + 32, 2);
    Grundbau::GB_PutI32(counts.data() + 36, 3);
    // The stream checks no payload checksums: the loader itself refuses the counts.
    WriteBytes("counts.dat", counts);
    // Fills the lists again, so that the empty map after the refused load is the work of that
    // load.
    ASSERT_TRUE(LoadFrom("first.dat"));
    EXPECT_FALSE(LoadFrom("counts.dat"));
    EXPECT_TRUE(AllEmpty());

    // The counts are right but one record follows instead of six. Its zeros would load as first 0,
    // which AllEmpty would notice.
    const std::string shortPayload = WriteStream("short.dat",
                                                 [&](CChunkStream& s)
                                                 {
                                                     s.BeginChunk(Grundbau::GB_Tag("saam"), 1);
                                                     s.WriteInt(3);
                                                     s.WriteInt(2);
                                                     s.WriteFill(0, 1344);
                                                     s.EndChunk();
                                                 });
    EXPECT_FALSE(LoadFrom("short.dat"));
    EXPECT_TRUE(AllEmpty());
}
