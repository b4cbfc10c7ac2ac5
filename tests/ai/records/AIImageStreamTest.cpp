/*
 * Tests the byte form in which a computer player's image is stored, and the validity test applied
 * to an image. One test sends pseudo-random bytes out through WriteAIPlayerImage and back through
 * ReadAIPlayerImage, another pins chosen fields to fixed offsets, and the last puts one value at a
 * time at its limit and just past it. The tests share no state; a change of the record layout must
 * be matched by the offsets and limits written here.
 */
#include "ai/records/AIImageStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace NJ7AI;

namespace
{
// The field walk covers every byte of the image at its own offset: on this little-endian
// machine the stored form of any image equals its memory, whatever the bytes are.
TEST(AIImageStream, StoresEveryFieldAtItsOffset)
{
    auto image = std::make_unique<SAIPlayerImage>();
    auto* raw = reinterpret_cast<uint8_t*>(image.get());
    uint32_t state = 12345;
    for (size_t i = 0; i < sizeof(SAIPlayerImage); ++i)
    {
        // A linear congruential step that wraps at 32 bits. Bits 16 to 23 are used because the low
        // bits of such a generator repeat after a short period; the fixed start gives the same
        // bytes in each run.
        state = state * 214013u + 2531011u;
        raw[i] = uint8_t(state >> 16);
    }
    // Doubles whose bits are random stay the same bits.
    auto bytes = std::make_unique<uint8_t[]>(kAIPlayerImageSize);
    auto& stored = *reinterpret_cast<uint8_t(*)[kAIPlayerImageSize]>(bytes.get());
    WriteAIPlayerImage(*image, stored);
    EXPECT_EQ(std::memcmp(stored, raw, kAIPlayerImageSize), 0);

    auto back = std::make_unique<SAIPlayerImage>();
    ReadAIPlayerImage(stored, *back);
    EXPECT_EQ(std::memcmp(back.get(), raw, kAIPlayerImageSize), 0);
}

// The round trip would still pass if a field moved in memory and in the stored form together, so
// the offsets are written out as numbers here.
TEST(AIImageStream, KnownFieldsLandAtTheirOffsets)
{
    auto image = std::make_unique<SAIPlayerImage>();
    image->player = 7;
    image->tasks[1].priority = 0x01020304;
    image->conditions[2].SetParamNode(300, -2);
    image->soldiers[199].targetSerial = -5;
    image->operationShares[3] = 62.5;
    image->chaseOrigins[199] = {11, 12};
    auto bytes = std::make_unique<uint8_t[]>(kAIPlayerImageSize);
    auto& stored = *reinterpret_cast<uint8_t(*)[kAIPlayerImageSize]>(bytes.get());
    WriteAIPlayerImage(*image, stored);
    auto i32 = [&](int at)
    { return int32_t(stored[at] | stored[at + 1] << 8 | stored[at + 2] << 16 | stored[at + 3] << 24); };
    EXPECT_EQ(i32(0), 7);
    // The task table starts at 7216, a task takes 68 bytes and the priority lies 40 bytes into it,
    // so task 1 is read at 7324.
    EXPECT_EQ(i32(7216 + 68 + 40), 0x01020304);
    // SetParamNode packs x into the low 16 bits and y into the high 16; -2 in 16 bits is 0xFFFE.
    EXPECT_EQ(i32(12 + 2 * 72 + 24), int32_t(300 | (0xFFFE << 16)));
    EXPECT_EQ(i32(24940 + 199 * 84 + 80), -5);
    double share;
    uint64_t bits = 0;
    for (int b = 0; b < 8; ++b)
        bits |= uint64_t(stored[41840 + 3 * 8 + b]) << (8 * b);
    std::memcpy(&share, &bits, 8);
    EXPECT_EQ(share, 62.5);
    EXPECT_EQ(i32(45156), 11 | 12 << 16);
}

// Every count and index of a stored image is checked against its table, on each side of its
// bound.
TEST(AIImageStream, CountsAreCheckedAgainstTheirTables)
{
    struct SCase
    {
        const char* what;
        void (*set)(SAIPlayerImage&, bool over);
    };
    // A count may equal the size of its table, an index must stay below it: 50 active tasks pass,
    // but slot 50 fails.
    const SCase cases[] = {
        {"highest condition", [](SAIPlayerImage& m, bool over) { m.highestCondition = over ? 100 : 99; }},
        {"highest task", [](SAIPlayerImage& m, bool over) { m.highestTask = over ? 50 : 49; }},
        {"active tasks", [](SAIPlayerImage& m, bool over) { m.activeCount = over ? 51 : 50; }},
        {"active slot",
         [](SAIPlayerImage& m, bool over)
         {
             // With a count of 1, slot 0 lies in the part of the table that is in use, so its
             // value matters.
             m.activeCount = 1;
             m.activeSlots[0] = over ? 50 : 49;
         }},
        {"operations",
         [](SAIPlayerImage& m, bool over)
         {
             // The operations get one task each, as an operation in use without tasks is itself
             // invalid and would make the permitted count of 50 fail.
             m.operationCount = over ? 51 : 50;
             for (SAITaskGroup& g : m.operations)
                 g.taskCount = 1;
         }},
        {"an operation without tasks",
         [](SAIPlayerImage& m, bool over)
         {
             m.operationCount = 1;
             m.operations[0].taskCount = over ? 0 : 1;
         }},
        {"tasks of an operation",
         [](SAIPlayerImage& m, bool over)
         {
             m.operationCount = 1;
             m.operations[0].taskCount = over ? 11 : 10;
         }},
        {"houses", [](SAIPlayerImage& m, bool over) { m.houseCount = over ? 101 : 100; }},
        {"walls", [](SAIPlayerImage& m, bool over) { m.wallCount = over ? 1001 : 1000; }},
        {"gates", [](SAIPlayerImage& m, bool over) { m.gateCount = over ? 51 : 50; }},
        {"vehicles", [](SAIPlayerImage& m, bool over) { m.vehicleCount = over ? 31 : 30; }},
        {"soldiers", [](SAIPlayerImage& m, bool over) { m.soldierCount = over ? 201 : 200; }},
        {"candidates", [](SAIPlayerImage& m, bool over) { m.candidateCount = over ? 201 : 200; }},
        {"candidate entry",
         [](SAIPlayerImage& m, bool over)
         {
             m.candidateCount = 1;
             m.candidates[0].entry = over ? 200 : 199;
         }},
        {"condition ids",
         [](SAIPlayerImage& m, bool over)
         {
             m.conditions[4].kind = ACK_OnConditions;
             m.conditions[4].Param(28) = over ? 11 : 10;
         }},
        {"condition kind", [](SAIPlayerImage& m, bool over) { m.conditions[0].kind = over ? 14 : 13; }},
        {"task kind", [](SAIPlayerImage& m, bool over) { m.tasks[0].kind = over ? 9 : 8; }},
        {"share", [](SAIPlayerImage& m, bool over)
         { m.operationShares[0] = over ? std::numeric_limits<double>::infinity() : 100.0; }},
    };
    for (const SCase& c : cases)
    {
        for (bool over : {false, true})
        {
            // A fresh image for each side of the bound, so that no value of an earlier case
            // remains.
            auto image = std::make_unique<SAIPlayerImage>();
            image->player = 3;
            image->soldiers[0].operation = -1;
            for (SAISoldierEntry& s : image->soldiers)
                s.operation = -1;
            c.set(*image, over);
            EXPECT_EQ(IsAIPlayerImageValid(*image, 3), !over) << c.what;
        }
    }
    auto image = std::make_unique<SAIPlayerImage>();
    image->player = 3;
    EXPECT_FALSE(IsAIPlayerImageValid(*image, 4)) << "an image of another player";
}
} // namespace
