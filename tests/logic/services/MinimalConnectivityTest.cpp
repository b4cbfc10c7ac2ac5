/*
 * Checks that sector data goes into chunk streams byte for byte. The first test builds
 * connectivity chunks by hand, loads them and compares what is saved again; the second fills
 * sector lists and compares the saved chunk with one written from a separate reference. Both make
 * a CLogicMap first, because the sector counts and the instances they use depend on it.
 */
#include "logic/map/LogicMap.h"
#include "logic/services/CreatureServices.h"

#include "ChunkFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

// Without creature behaviour the links are not built: the records a map or game holds are
// written back as they were read; chunks that do not fit the map are not kept.
TEST(MinimalConnectivity, KeepsTheStoredLinksByteForByte)
{
    SEventLog log;
    std::unique_ptr<CLogicMap> map(new CLogicMap(30, 20));
    CSectorConnectivity& links = *CSectorConnectivity::GetInstance();
    // With the 6 sectors of this map, that is 12 links of kLinkSize bytes each.
    const int bytes = 2 * GetSectorColumns() * GetSectorRows() * CSectorConnectivity::kLinkSize;
    ASSERT_EQ(GetSectorColumns() * GetSectorRows(), 6);
    auto chunk = [&](uint32_t tag, uint32_t version, int length, bool counts)
    {
        // The payload runs 1, 8, 15 and so on, cut to a byte: i = 37 gives 260, stored as 4.
        // Neighbouring bytes differ, so a lost or shifted byte shows. Only the game form starts
        // with the two sector counts.
        return SaveChunks(
            [&](CChunkStream& s)
            {
                s.BeginChunk(tag, version);
                if (counts)
                {
                    s.WriteInt(GetSectorColumns());
                    s.WriteInt(GetSectorRows());
                }
                for (int i = 0; i < length; ++i)
                    s.WriteByte(uint8_t(i * 7 + 1));
                s.EndChunk();
            });
    };
    constexpr uint32_t kMap = Grundbau::GB_Tag("lasw"), kGame = Grundbau::GB_Tag("sasw");
    // What a map that has loaded nothing saves; its length is the measure for refused chunks.
    const std::string zeros = SaveChunks([&](CChunkStream& s) { links.SaveMapPart(s); });
    struct SCase
    {
        uint32_t tag;
        uint32_t version;
        int length;
        bool kept;
    };
    // The map form is kept with version 4 and the game form with version 3. A map chunk of version
    // 3, or one a single byte short, is refused.
    for (const SCase& c : {SCase{kMap, 4, bytes, true}, SCase{kGame, 3, bytes, true}, SCase{kMap, 3, bytes, false},
                           SCase{kMap, 4, bytes - 1, false}})
    {
        SCOPED_TRACE(::testing::Message() << (c.tag == kGame ? "sasw " : "lasw ") << c.version << " " << c.length);
        // A map of its own: its connectivity has loaded nothing yet.
        map.reset();
        // The old map is destroyed on the line before, since reset(new ...) alone would build the
        // new one while the old one still lived.
        map.reset(new CLogicMap(30, 20));
        CSectorConnectivity& loaded = *CSectorConnectivity::GetInstance();
        const bool game = c.tag == kGame;
        const std::string stored = chunk(c.tag, c.version, c.length, game);
        SChunkReader reader(stored);
        ASSERT_TRUE(reader.atChunk);
        game ? loaded.Load(reader.stream) : loaded.LoadMapPart(reader.stream);
        // Refusing a chunk must not mark the stream as damaged either.
        EXPECT_FALSE(reader.stream.IsDamaged());
        // The cast drops the result of SaveMapPart, so that both arms of the conditional are void.
        const std::string again =
            SaveChunks([&](CChunkStream& s) { game ? loaded.Save(s) : (void)loaded.SaveMapPart(s); });
        // A refused chunk is compared by length only. The game form is 8 bytes longer for its two
        // counts.
        if (c.kept)
            EXPECT_EQ(again, stored);
        else
            EXPECT_EQ(again.size(), game ? zeros.size() + 8 : zeros.size());
    }
}

// Every sector's lists in row order, each as its first object and count (the chains the logic
// keeps, and empty lists before any is asked for), on maps whose sectors fill blocks of the
// writer unevenly.
TEST(MinimalSectorMap, StoresEverySectorsListsAsFirstAndCount)
{
    SEventLog log;
    struct SCase
    {
        int width, height; // cells
        bool chains;
    };
    for (const SCase& c :
         {SCase{30, 20, false}, SCase{30, 20, true}, SCase{97, 83, true}, SCase{80, 80, true}, SCase{10, 10, true}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.chains ? " with chains" : ""));
        std::unique_ptr<CLogicMap> map(new CLogicMap(c.width, c.height));
        ASSERT_NE(CSectorMap::GetInstance(), nullptr);
        CSectorMap& sectors = *CSectorMap::GetInstance();
        const int columns = GetSectorColumns(), rows = GetSectorRows();
        // A stored list takes 8 bytes, an int for the first object and one for the count, so this
        // is the number of lists per sector.
        constexpr int kLists = CSectorMap::kCellSize / 8;
        // The reference: every list empty but the chains set below.
        std::vector<CSectorMap::SObjectList> lists(size_t(columns) * size_t(rows) * kLists, {-1, 0});
        // Without chains GetObjectList is not called at all, so Save has to write the empty lists
        // by itself.
        if (c.chains)
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    for (int player : {0, 7, 20})
                        for (int list : {CSectorMap::kFirstHouseList, CSectorMap::kSecondHouseList})
                        {
                            // The pointer leads into the sector map, so the assignment below
                            // changes what Save writes. Sector (1, 1), player 7 gets first = 1010
                            // + list and count = 8, values that give away a swapped row, column or
                            // list.
                            CSectorMap::SObjectList* chain = sectors.GetObjectList(x, y, player, list);
                            ASSERT_NE(chain, nullptr);
                            *chain = {x * 1000 + y * 10 + list, player + y};
                            // Rows come first, then columns, then players, then lists. With 3
                            // columns, sector (1, 1) is number 4 and its lists start at 4 *
                            // kLists.
                            lists[(size_t(y) * size_t(columns) + size_t(x)) * kLists +
                                  size_t(player * CSectorMap::kListsPerSlot + list)] = *chain;
                        }
        const std::string expected = SaveChunks(
            [&](CChunkStream& s)
            {
                s.BeginChunk(Grundbau::GB_Tag("saam"), CSectorMap::kChunkVersion);
                s.WriteInt(columns);
                s.WriteInt(rows);
                for (const CSectorMap::SObjectList& list : lists)
                {
                    s.WriteInt(list.first);
                    s.WriteInt(list.count);
                }
                s.EndChunk();
            });
        // Whole chunks are compared, so tag, version, sector counts and list order all have to
        // match.
        EXPECT_EQ(SaveChunks([&](CChunkStream& s) { sectors.Save(s); }), expected);
    }
}
