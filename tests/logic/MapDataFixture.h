// A running game whose logic map is filled with varied values in every stored field, and a
// reader of the top-level chunk sequence of a stream file, for the map layer and map folder
// tests.
#pragma once

#include "base/core/Bytes.h"
#include "base/core/Random.h"
#include "base/files/File.h"
#include "base/files/PackedBlock.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace MapDataTest
{

// One chunk as its header describes it. The struct holds no bytes, so a reader needs the byte
// string it was listed from as well.
struct SChunk
{
    uint32_t tag, version, length, level;
    size_t payload; // offset of the payload in the file
};

// The headers of a sequence, walking from chunk to chunk (bare headers have no payload).
inline std::vector<SChunk> ListChunks(const std::string& bytes, size_t from = 0)
{
    std::vector<SChunk> chunks;
    for (size_t at = from; at + 32 <= bytes.size();)
    {
        // A header takes 32 bytes, so the walk ends when fewer are left, and also at the first
        // place without the marker. A foreign tail just shortens the list and raises no error.
        const char* h = bytes.data() + at;
        if (Grundbau::GB_GetU32(h) != Grundbau::GB_Tag("hoix"))
            break;
        SChunk c{Grundbau::GB_GetU32(h + 4), Grundbau::GB_GetU32(h + 8), Grundbau::GB_GetU32(h + 12),
                 Grundbau::GB_GetU32(h + 16), at + 32};
        chunks.push_back(c);
        // Steps over the payload whole, so chunks nested in it are not listed. A chunk at 0 with
        // length 100 is followed by one at 132, a bare header of length 0 by one at 32.
        at += 32 + c.length;
    }
    return chunks;
}

// The highest byte comes first: 0x61626364 gives "abcd".
inline std::string TagName(uint32_t tag) { return {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)}; }

inline std::vector<std::string> TagNames(const std::vector<SChunk>& chunks)
{
    std::vector<std::string> names;
    for (const SChunk& c : chunks)
        names.push_back(TagName(c.tag));
    return names;
}

// The first match wins; null means there is none. The pointer leads into the given vector, which
// must outlive it unchanged, so do not pass a temporary list.
inline const SChunk* FindChunk(const std::vector<SChunk>& chunks, const char (&tag)[5])
{
    for (const SChunk& c : chunks)
        if (c.tag == Grundbau::GB_Tag(tag))
            return &c;
    return nullptr;
}

// The bytes of a layer chunk's block, unpacked.
inline std::vector<uint8_t> LayerBytes(const std::string& bytes, const SChunk& c)
{
    // A block is one byte for the packing, a 32-bit size and the data from offset 5. The size
    // counts the bytes as stored; for a packed block the unpacked size is taken from the data
    // itself.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + c.payload;
    uint32_t size = Grundbau::GB_GetU32(p + 1);
    if (p[0] == 0)
        return std::vector<uint8_t>(p + 5, p + 5 + size);
    std::vector<uint8_t> out(Grundbau::GB_PackBlock_UnpackedSize(p + 5, size));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a vector.
    EXPECT_TRUE(Grundbau::UnpackBlock(p + 5, size, out.data(), uint32_t(out.size())));
    return out;
}

class MapDataFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_game.CreateGame(kWidth, kHeight, false, nullptr); }

    static constexpr int kWidth = 24, kHeight = 20;

    // Values in every field the layers store. With wholeGame, also houses, guides, exploration
    // and moveables; without, only what the map form holds.
    static void FillMap(unsigned seed, bool wholeGame)
    {
        using namespace NJ7Logic;
        Grundbau::CRandom random;
        random.SetSeed(seed);
        // Gives 0 to n - 1. All draws share one sequence, so adding or moving one changes the
        // values after it for the same seed.
        auto next = [&random](unsigned n) { return unsigned(random.Next() % n); };
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        {
            SLogicMapCell& cell = g_LogicMapData.cells[i];
            cell.height = uint8_t(next(251));
            cell.patternA = uint8_t(next(256));
            cell.patternB = uint8_t(next(256));
        }
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            SLogicMapNode& n = g_LogicMapData.nodes[i];
            std::memset(&n, 0, sizeof(n));
            n.firstMoveable = -1;
            // Kinds 0 and 3 match no branch and get only the common fields below; 4 and 5 can be
            // drawn only for a whole game.
            unsigned kind = next(wholeGame ? 6 : 4);
            if (kind == 1)
            {
                n.kind = NK_Landscape;
                n.data2 = uint8_t(1 + next(255));
                n.data3 = uint8_t(next(256));
                n.owner = uint8_t(next(3) == 0 ? 255 : next(20));
            }
            else if (kind == 2)
            {
                n.kind = NK_LandscapePart;
                n.data2 = uint8_t(1 + next(255));
                n.data3 = uint8_t(next(256));
            }
            else if (kind == 4)
            {
                n.kind = NK_House;
                // An index up to 399 needs two bytes: 300 is stored as 44 in owner and 1 in data5.
                int index = int(next(400));
                n.owner = uint8_t(index);
                n.data5 = uint8_t(index >> 8);
                n.data2 = uint8_t(next(4));
            }
            else if (kind == 5)
            {
                n.kind = NK_Guide;
                int index = int(next(400));
                n.data2 = uint8_t(index);
                n.data3 = uint8_t(index >> 8);
            }
            n.region = uint8_t(next(250));
            n.walkDirections = uint8_t(next(64));
            n.walkState = uint8_t(next(256));
            n.marks = uint8_t(next(256) & (kMarkExtraArea | kMarkRoad | kMarkCreature | kMarkNoHouseBuilding));
            if (wholeGame)
            {
                n.explored = uint16_t(next(65536));
                n.firstMoveable = int16_t(int(next(2001)) - 1);
            }
        }
        g_LogicMapData.regionCount = int32_t(1 + next(250));
        for (SMapRegion& region : g_LogicMapData.regions)
        {
            region.kind = int32_t(next(3));
            region.position = CMapPos(int(next(48)), int(next(40)));
            for (uint8_t& b : region.labelling)
                b = uint8_t(next(256));
        }
    }

    // Members are destroyed in reverse order, so the directory and the report capture outlive the
    // game.
    TestSupport::CTempDir m_dir;
    TestSupport::CReportCapture m_reports;
    NJ7Logic::CGame m_game;
    NJ7Logic::CMinimalDisplayGrid m_grid;
};

} // namespace MapDataTest
