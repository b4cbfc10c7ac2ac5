#include "logic/map/LogicMap.h"
#include "logic/services/CreatureServices.h"

#include "ChunkFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NJ7Logic;
using namespace LogicTest;

// Without creature behaviour the links are not built: the records a map or game holds are
// written back as they were read; chunks that do not fit the map are not kept.
TEST(MinimalConnectivity, KeepsTheStoredLinksByteForByte)
{
    SEventLog log;
    std::unique_ptr<CLogicMap> map(new CLogicMap(30, 20));
    CSectorConnectivity& links = *CSectorConnectivity::GetInstance();
    const int bytes = 2 * GetSectorColumns() * GetSectorRows() * CSectorConnectivity::kLinkSize;
    ASSERT_EQ(GetSectorColumns() * GetSectorRows(), 6);
    auto chunk = [&](uint32_t tag, uint32_t version, int length, bool counts)
    {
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
    const std::string zeros = SaveChunks([&](CChunkStream& s) { links.SaveMapPart(s); });
    struct SCase
    {
        uint32_t tag;
        uint32_t version;
        int length;
        bool kept;
    };
    for (const SCase& c : {SCase{kMap, 4, bytes, true}, SCase{kGame, 3, bytes, true}, SCase{kMap, 3, bytes, false},
                           SCase{kMap, 4, bytes - 1, false}})
    {
        SCOPED_TRACE(::testing::Message() << (c.tag == kGame ? "sasw " : "lasw ") << c.version << " " << c.length);
        // A map of its own: its connectivity has loaded nothing yet.
        map.reset();
        map.reset(new CLogicMap(30, 20));
        CSectorConnectivity& loaded = *CSectorConnectivity::GetInstance();
        const bool game = c.tag == kGame;
        const std::string stored = chunk(c.tag, c.version, c.length, game);
        SChunkReader reader(stored);
        ASSERT_TRUE(reader.atChunk);
        game ? loaded.Load(reader.stream) : loaded.LoadMapPart(reader.stream);
        EXPECT_FALSE(reader.stream.IsDamaged());
        const std::string again =
            SaveChunks([&](CChunkStream& s) { game ? loaded.Save(s) : (void)loaded.SaveMapPart(s); });
        if (c.kept)
            EXPECT_EQ(again, stored);
        else
            EXPECT_EQ(again.size(), game ? zeros.size() + 8 : zeros.size());
    }
}
