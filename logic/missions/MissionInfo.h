// The mission info lines of a game: up to five lines per player that mission results put on the
// player's screen, a text or a text with a live count of goods, houses, humans, soldiers or
// animals in an area. The game's user interface reads and shows them. The whole state is one
// block, stored raw as chunk 'xomi'.
#pragma once

#include "base/core/Bytes.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

enum TMissionInfoLineKind : int32_t
{
    MIL_Empty = 0,    // -1, then 0
    MIL_Text = 1,     // text id, then 0
    MIL_Goods = 2,    // text id, good, x, y, radius, target value, 0, 0, 0
    MIL_Houses = 3,   // text id, house type, x, y, radius, target value, 0, 0, 0
    MIL_Humans = 4,   // text id, x, y, radius, target value, 0, 0, 0, 0
    MIL_Soldiers = 5, // as humans
    MIL_Animals = 6   // text id, tribe, x, y, radius, target value, 0, 0, 0
};

// All zeros (as created) reads as an empty line with text id 0.
struct SMissionInfoLine
{
    int32_t kind; // TMissionInfoLineKind
    int32_t values[9];
};
static_assert(sizeof(SMissionInfoLine) == 40);

struct SMissionInfoBlock
{
    static constexpr int kPlayers = 20;
    static constexpr int kLinesPerPlayer = 5;
    // Player-major: line n of player p starts at byte 200 p + 40 n.
    SMissionInfoLine lines[kPlayers][kLinesPerPlayer];
};
static_assert(sizeof(SMissionInfoBlock) == 4000);
static_assert(offsetof(SMissionInfoBlock, lines[1][0]) == 200 && offsetof(SMissionInfoBlock, lines[0][1]) == 40);

class CMissionInfoManager : public TStoredBlockManager<CMissionInfoManager, SMissionInfoBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xomi");
    static constexpr uint32_t kChunkVersion = 1;
    // SetLine's player for every present player (-1 says the same).
    static constexpr int kAllPlayers = 20;

    CMissionInfoManager() = default;
    // Load constructor: version 1 reads the block; any other version leaves every line empty.
    explicit CMissionInfoManager(CChunkStream& stream) { l_Read(stream); }

    static bool IsValidBlock(const SMissionInfoBlock&) { return true; }

    // Replaces line 0..4 of a present player 0..19, or of every present player for -1 and 20,
    // with the kind (value0) and its nine values; the old line leaves nothing behind. Other
    // lines and players, and absent players, change nothing.
    void SetLine(int player, int line, int value0, int value1, int value2, int value3, int value4, int value5,
                 int value6, int value7, int value8, int value9);
    // Null outside players 0..19 and lines 0..4.
    const SMissionInfoLine* GetLine(int player, int line) const;
};

} // namespace NJ7Logic
