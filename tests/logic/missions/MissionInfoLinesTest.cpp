/*
 * Checks the mission info block, a table of lines per player that each hold a kind and nine
 * values. Every test starts from a small new game with a few players marked present, writes
 * through SetLine and reads back through GetLine or straight from the block's bytes. SetLine and
 * GetLine work on one shared block, which the tests reset by assigning an empty SMissionInfoBlock.
 * The last test sends that block through a save file and back, so its byte layout is part of what
 * is checked.
 */
#include "logic/missions/MissionInfo.h"

#include "logic/Game.h"
#include "logic/players/PlayerData.h"
#include "logic/store/SaveGame.h"

#include "MapDataFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{

// A game with players 0, 2 and 7 present.
class MissionInfoLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game is created first and the players are marked afterwards, so the presence flags
        // are the last thing written before a test runs.
        m_game.CreateGame(20, 20, false, nullptr);
        for (int p : {0, 2, 7})
            CPlayerDataManager::GetInstance()->GetBlock().players[p].present = 1;
    }
    static CMissionInfoManager& Info() { return *CMissionInfoManager::GetInstance(); }
    // Flattens a line into ten numbers, the kind followed by the nine values, so that one
    // comparison covers it whole. The pointer from GetLine is used without a check, so player and
    // line must be in range.
    static std::vector<int32_t> Line(int player, int line)
    {
        const SMissionInfoLine* l = Info().GetLine(player, line);
        std::vector<int32_t> values{l->kind};
        values.insert(values.end(), std::begin(l->values), std::end(l->values));
        return values;
    }
    // Passing -1, -1 matches no pair, which turns this into a check that the entire block is zero.
    static bool AllZeroExcept(int player, int line)
    {
        for (int p = 0; p < SMissionInfoBlock::kPlayers; ++p)
            for (int n = 0; n < SMissionInfoBlock::kLinesPerPlayer; ++n)
                if ((p != player || n != line) && Line(p, n) != std::vector<int32_t>(10, 0))
                    return false;
        return true;
    }

    TestSupport::CTempDir m_dir;
    CGame m_game;
};

// The same numbers in the same order as the arguments of SetLine after player and line.
const std::vector<int32_t> kGoodsLine = {MIL_Goods, 12, 5, 30, 40, 6, 100, 0, 0, 0};

} // namespace

TEST_F(MissionInfoLines, ALineOfAPresentPlayerIsReplacedWhole)
{
    EXPECT_EQ(Line(2, 3), std::vector<int32_t>(10, 0));
    Info().SetLine(2, 3, MIL_Goods, 12, 5, 30, 40, 6, 100, 0, 0, 0);
    EXPECT_EQ(Line(2, 3), kGoodsLine);
    EXPECT_TRUE(AllZeroExcept(2, 3));
    // Line n of player p lies at byte 200 p + 40 n of the stored block.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&Info().GetBlock());
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 200 * 2 + 40 * 3), MIL_Goods);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 200 * 2 + 40 * 3 + 36), 0);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 200 * 2 + 40 * 3 + 24), 100);

    // The second write carries zeros where the first had 5, 30, 40, 6 and 100, so a value left
    // over from the old line would show.
    Info().SetLine(2, 3, MIL_Text, 44, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Line(2, 3), (std::vector<int32_t>{MIL_Text, 44, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MissionInfoLines, LinesAndPlayersOutsideTheirRangesAndAbsentPlayersChangeNothing)
{
    struct SCase
    {
        int player, line;
    };
    // Covers a line just past the end, a player in range but absent (3), the numbers next to the
    // two that mean all players (21 and -2), and those two with a bad line.
    for (SCase c : {SCase{2, 5}, {2, -1}, {2, 1000}, {3, 0}, {21, 0}, {-2, 0}, {-1, 5}, {20, -1}})
        Info().SetLine(c.player, c.line, MIL_Text, 9, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(AllZeroExcept(-1, -1));
    // 20 addresses all present players in SetLine, but it names no line that could be read back.
    EXPECT_EQ(Info().GetLine(20, 0), nullptr);
    EXPECT_EQ(Info().GetLine(0, 5), nullptr);
    EXPECT_EQ(Info().GetLine(-1, 0), nullptr);
}

TEST_F(MissionInfoLines, PlayerTwentyAndMinusOneWriteEveryPresentPlayer)
{
    for (int all : {20, -1})
    {
        // Emptied between the rounds, so the lines written for 20 cannot make the round for -1
        // pass.
        Info().GetBlock() = SMissionInfoBlock();
        Info().SetLine(all, 4, MIL_Goods, 12, 5, 30, 40, 6, 100, 0, 0, 0);
        for (int p = 0; p < SMissionInfoBlock::kPlayers; ++p)
            EXPECT_EQ(Line(p, 4), p == 0 || p == 2 || p == 7 ? kGoodsLine : std::vector<int32_t>(10, 0))
                << all << " " << p;
    }
}

TEST_F(MissionInfoLines, ASaveGameKeepsTheLinesByteForByte)
{
    TestSupport::CFixedClocks clocks;
    Info().SetLine(20, 0, MIL_Humans, 3, 10, 11, 4, 25, 0, 0, 0, 0);
    Info().SetLine(7, 2, MIL_Animals, 8, 33, 1, 2, 3, 4, 0, 0, 0);
    const std::string path = TestSupport::ScratchFile("info.sav");
    // Returns the 32 bytes ahead of the payload together with the payload, or an empty string when
    // the file has no such chunk; the size check below then fails.
    auto chunkOf = [&path]
    {
        const std::string bytes = TestSupport::ReadNativeFile(path);
        const auto chunks = MapDataTest::ListChunks(bytes);
        const MapDataTest::SChunk* chunk = MapDataTest::FindChunk(chunks, "xomi");
        return chunk ? bytes.substr(chunk->payload - 32, 32 + chunk->length) : std::string();
    };
    ASSERT_TRUE(WriteSaveFile(path.c_str(), "info", 1));
    const std::string saved = chunkOf();
    ASSERT_EQ(saved.size(), 32u + sizeof(SMissionInfoBlock));
    EXPECT_EQ(saved.substr(32),
              std::string(reinterpret_cast<const char*>(&Info().GetBlock()), sizeof(SMissionInfoBlock)));

    // With the block emptied, the lines found after reading can only have come from the file.
    Info().GetBlock() = SMissionInfoBlock();
    ASSERT_TRUE(ReadSaveFile(path.c_str()));
    EXPECT_EQ(Line(7, 2), (std::vector<int32_t>{MIL_Animals, 8, 33, 1, 2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(Line(2, 0), (std::vector<int32_t>{MIL_Humans, 3, 10, 11, 4, 25, 0, 0, 0, 0}));
    ASSERT_TRUE(WriteSaveFile(path.c_str(), "info", 1));
    // Saving the loaded state again must give the same bytes, those ahead of the payload included.
    EXPECT_EQ(chunkOf(), saved);
}
