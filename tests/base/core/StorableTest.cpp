// Stored objects, memory blocks, the scrambler and string arrays in their stored form.
#include "base/core/Storable.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/core/StringArray.h"
#include "base/files/File.h"

#include <gtest/gtest.h>
#include <random>

using namespace Grundbau;
using namespace TestSupport;

namespace
{
// The path is relative, so the caller needs a live CTempDir, which makes its folder the current
// one. A failed save is reported but does not stop the test.
std::string SaveBytes(CStorable& object, const char* path)
{
    EXPECT_TRUE(object.Storable_SaveToFile(path, false));
    return ReadNativeFile(path);
}

// The explicit length keeps zero bytes, which small numbers are full of; building the string from
// a plain char pointer would stop at the first one.
std::string U32(uint32_t v)
{
    char b[4];
    GB_PutU32(b, v);
    return std::string(b, 4);
}
} // namespace

TEST(StorableTest, MemoryBlockFillsAndStores)
{
    CTempDir dir;
    // Without a fill value the new bytes are 0xEE, not zero.
    CMemoryBlock fresh(4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fresh.GetData()), 4), "\xEE\xEE\xEE\xEE");
    CMemoryBlock filled(3, 0x41);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(filled.GetData()), 3), "AAA");

    // An empty block still stores its class id, version and size, 12 bytes in all, and loads back
    // as an object, not as null.
    CMemoryBlock empty(0);
    EXPECT_EQ(SaveBytes(empty, "empty.bin"), U32(1001) + U32(0) + U32(0));
    CStorable* loaded = GB_Storable_LoadObjectFromFile("empty.bin");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<CMemoryBlock*>(loaded)->GetSize(), 0);
    delete loaded;

    EXPECT_EQ(SaveBytes(filled, "filled.bin"), U32(1001) + U32(0) + U32(3) + "AAA");
    // Constructing from a path takes the file as raw bytes and does not parse the stored form: 8
    // bytes of header, 4 of size and 3 of data give 15.
    CMemoryBlock whole("filled.bin");
    EXPECT_EQ(whole.GetSize(), 15);
}

TEST(StorableTest, ResizeKeepsThePrefixAndFillsTheTail)
{
    CMemoryBlock block(4, 1);
    // Growing from 4 to 6 keeps the four old bytes and sets the two new ones to 9.
    EXPECT_TRUE(block.Resize(6, true, 9));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.GetData()), 6), std::string("\1\1\1\1\x09\x09", 6));
    EXPECT_TRUE(block.Resize(2, false, 0));
    EXPECT_EQ(block.GetSize(), 2);
    EXPECT_EQ(block.GetData()[1], 1);
    // A negative size is refused through the return value.
    EXPECT_FALSE(block.Resize(-1, false, 0));
}

TEST(StorableTest, ScramblerIsReversibleAndOnlyModeOneTransforms)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int length : {0, 1, 3, 17, 4096})
    {
        CMemoryBlock block(length);
        for (int i = 0; i < length; ++i)
            block.GetData()[i] = static_cast<uint8_t>(rng());
        std::string before(reinterpret_cast<char*>(block.GetData()), static_cast<size_t>(length));
        block.Scramble(0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block.GetData()), static_cast<size_t>(length)), before);
        block.Scramble(1);
        // An empty block cannot change and a very short one might come out the same, so a
        // difference is demanded only of the longer ones.
        if (length > 16)
        {
            EXPECT_NE(std::string(reinterpret_cast<char*>(block.GetData()), static_cast<size_t>(length)), before);
        }
        block.Unscramble(1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block.GetData()), static_cast<size_t>(length)), before);
    }
}

TEST(StorableTest, PeekHeader)
{
    CTempDir dir;
    WriteNativeFile(dir.Native("seven.bin"), "1234567");
    // Starting at 99 shows that both values are really written: seven bytes are too few for the
    // 8-byte header, and the answer is then 0 for each, not the old contents.
    uint32_t id = 99, version = 99;
    GB_Storable_PeekHeaderOfFile("seven.bin", id, version);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(version, 0u);
    WriteNativeFile(dir.Native("eight.bin"), U32(1021) + U32(5) + "x");
    CFile file("eight.bin", true);
    GB_Storable_PeekHeader(file, id, version);
    EXPECT_EQ(id, 1021u);
    EXPECT_EQ(version, 5u);
    // Peeking leaves the file position at the start, so the object can still be loaded from the
    // same open file.
    EXPECT_EQ(file.Position(), 0);
}

TEST(StorableTest, UnknownClassIdIsFatalOrRefused)
{
    CTempDir dir;
    WriteNativeFile(dir.Native("odd.bin"), U32(4242) + U32(0) + U32(0));
    // The plain load ends the process on an unknown class id, so it has to run in a death test.
    // The Try variant below returns null and hands the same text back as the reason.
    EXPECT_EXIT(GB_Storable_LoadObjectFromFile("odd.bin"), ::testing::ExitedWithCode(3),
                "Grundbau::GB_Storable_LoadObject\n\ncannot load unknown object - class id 4242");
    const char* reason = nullptr;
    EXPECT_EQ(GB_Storable_TryLoadObjectFromFile("odd.bin", &reason), nullptr);
    EXPECT_STREQ(reason, "Grundbau::GB_Storable_LoadObject\n\ncannot load unknown object - class id 4242");
}

TEST(StorableTest, DamagedMemoryBlocksAreRefusedWithoutReadingPastTheData)
{
    CTempDir dir;
    // The sizes are the point here: 100 bytes are announced where 3 follow, 0xFFFFFFF0 is -16 when
    // read as signed, and the last two files end inside the header and inside the size field.
    struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"size beyond the file", U32(1001) + U32(0) + U32(100) + "abc"},
        {"negative size", U32(1001) + U32(0) + U32(0xFFFFFFF0u)},
        {"header cut", U32(1001) + "\0\0"},
        {"size cut", U32(1001) + U32(0) + "\1"},
    };
    for (const auto& c : cases)
    {
        WriteNativeFile(dir.Native("bad.bin"), c.bytes);
        // Reset on each pass, so that a reason left by the case before cannot satisfy the check.
        const char* reason = nullptr;
        EXPECT_EQ(GB_Storable_TryLoadObjectFromFile("bad.bin", &reason), nullptr) << c.name;
        EXPECT_NE(reason, nullptr) << c.name;
    }
}

TEST(StringArrayTest, IndicesGrowAndAreNeverReplaced)
{
    CStringArray array;
    EXPECT_EQ(array.GetString(0), nullptr);
    EXPECT_EQ(array.GetFreeIndex(), 0);
    EXPECT_EQ(array.AddString("zero"), 0);
    EXPECT_EQ(array.AddString("one"), 1);
    EXPECT_EQ(array.AddString("two"), 2);
    // A taken index is refused and the old text stays; there is no overwriting.
    EXPECT_FALSE(array.InsertString(1, "again"));
    EXPECT_STREQ(array.GetString(1), "one");

    EXPECT_TRUE(array.InsertString(500, "far"));
    // The table grows beyond what the index needs: the capacity is 600, while the used bound is
    // the highest index plus one, 501. The first gap is still 3, right after the three added
    // strings.
    EXPECT_EQ(array.GetCapacity(), 600);
    EXPECT_EQ(array.GetString(499), nullptr);
    EXPECT_EQ(array.GetUsedBound(), 501);
    EXPECT_EQ(array.GetFreeIndex(), 3);

    // Negative and overflowing indices are refused, never used to address the table.
    EXPECT_FALSE(array.InsertString(-1, "x"));
    EXPECT_EQ(array.GetString(-1), nullptr);
    EXPECT_EQ(array.GetString(1 << 30), nullptr);
    TestSupport::CReportCapture reports;
    // 999999 is the highest index accepted, as the insert further down shows; one more is refused
    // with a warning.
    EXPECT_FALSE(array.InsertString(1000000, "x"));
    ASSERT_EQ(reports.Warnings().size(), 1u);
    EXPECT_EQ(reports.Warnings()[0], "Grundbau::CStringArray::InsertString\n\ntoo much strings! Maximum is 999999!");
    EXPECT_TRUE(array.InsertString(999999, "last"));
    // Zero, one, two, far and last are counted; the refused inserts are not.
    EXPECT_EQ(array.GetCount(), 5);
}

TEST(StringArrayTest, FreeIndexOfSparseAndAppendOnlyArrays)
{
    CStringArray sparse(false), append(true);
    for (CStringArray* a : {&sparse, &append})
    {
        a->InsertString(0, "a");
        a->InsertString(1, "b");
        a->InsertString(3, "d");
    }
    // Indices 0, 1 and 3 were asked for, so the sparse array offers the gap at 2. The append-only
    // one does not go back to it.
    EXPECT_EQ(sparse.GetFreeIndex(), 2);
    EXPECT_EQ(append.GetFreeIndex(), 3);
}

TEST(StringArrayTest, SaveLoadSaveGivesIdenticalBytes)
{
    CTempDir dir;
    CStringArray array;
    std::mt19937 rng(3);
    std::vector<std::pair<int, std::string>> expected;
    for (int i = 0; i < 3000; ++i)
    {
        // With 3000 draws from 5000 indices some repeat. The insert then returns false, and only
        // the first text for an index goes into the expected list.
        int index = static_cast<int>(rng() % 5000);
        std::string text = "line " + std::to_string(i) + std::string(rng() % 40, 'x');
        if (array.InsertString(index, text.c_str()))
            expected.emplace_back(index, text);
    }
    std::string first = SaveBytes(array, "lines.cif");
    // Saving trims the table to the used bound. The insert at 6000 shows that the array can grow
    // again afterwards; it comes after the save, so the file does not hold it.
    EXPECT_EQ(array.GetCapacity(), array.GetUsedBound());
    EXPECT_EQ(first.substr(0, 8), U32(1021) + U32(0));
    EXPECT_TRUE(array.InsertString(6000, "still usable"));

    CStorable* loaded = GB_Storable_LoadObjectFromFile("lines.cif");
    ASSERT_NE(loaded, nullptr);
    // The class id is asserted before the cast, since static_cast itself checks nothing.
    ASSERT_EQ(loaded->Storable_GetClassId(), 1021u);
    CStringArray* back = static_cast<CStringArray*>(loaded);
    for (const auto& [index, text] : expected)
        EXPECT_STREQ(back->GetString(index), text.c_str());
    EXPECT_EQ(back->GetCount(), static_cast<int>(expected.size()));
    // Equal bytes after a second save mean the stored form depends only on the contents, not on
    // how the array was filled or how large its table had grown.
    EXPECT_EQ(SaveBytes(*back, "again.cif"), first);
    delete back;

    // The texts are not readable in the stored file.
    EXPECT_EQ(first.find("line 1"), std::string::npos);
}

TEST(StringArrayTest, EmptyArrayStoresNoPool)
{
    CTempDir dir;
    CStringArray array(true);
    std::string bytes = SaveBytes(array, "empty.cif");
    EXPECT_EQ(bytes.back(), '\0');
    // 45 bytes: 8 of object header, 20 for five 32-bit fields, 12 for the header and size of the
    // offset block, 4 for a table of one entry, and the final flag byte 0, which says that no pool
    // follows.
    EXPECT_EQ(bytes.size(), 8u + 20 + 12 + 4 + 1);
    CStorable* loaded = GB_Storable_LoadObjectFromFile("empty.cif");
    ASSERT_NE(loaded, nullptr);
    CStringArray* back = static_cast<CStringArray*>(loaded);
    // The append-only mode is part of the stored form and survives the round trip.
    EXPECT_TRUE(back->IsAppendOnly());
    EXPECT_EQ(back->GetString(0), nullptr);
    EXPECT_EQ(back->AddString("first"), 0);
    delete back;
}

namespace
{
// Builds a stored array by hand, so that each field can be damaged on its own.
std::string StoredArray(int32_t count, int32_t bound, int32_t capacity, int32_t poolUsed,
                        const std::vector<int32_t>& offsets, const std::string* pool, uint8_t present = 1)
{
    // The four numbers are written as given and not checked against the table or the pool, which
    // lets a case make them disagree.
    std::string out = U32(1021) + U32(0) + U32(0) + U32(count) + U32(bound) + U32(capacity) + U32(poolUsed);
    std::string table;
    for (int32_t o : offsets)
        table += U32(static_cast<uint32_t>(o));
    // The offset table and the pool are scrambled separately, each from its own start; the block
    // headers around them stay plain.
    GB_ScrambleBytes(reinterpret_cast<uint8_t*>(table.data()), static_cast<int>(table.size()), 1);
    out += U32(1001) + U32(0) + U32(static_cast<uint32_t>(table.size())) + table;
    // Without a pool the flag is 0 whatever was passed as present.
    out += static_cast<char>(pool ? present : 0);
    if (pool)
    {
        // Scrambling works in place, so it is done on a copy; the callers use one pool for many
        // cases.
        std::string p = *pool;
        GB_ScrambleBytes(reinterpret_cast<uint8_t*>(p.data()), static_cast<int>(p.size()), 1);
        out += U32(1001) + U32(0) + U32(static_cast<uint32_t>(p.size())) + p;
    }
    return out;
}
} // namespace

TEST(StringArrayTest, DamagedStoredArraysAreRefused)
{
    CTempDir dir;
    // The explicit length keeps the embedded zeros: "ab" starts at offset 0 and "cd" at 3, each
    // with its terminator. The 5-byte pool below lacks the last one, so its second string has no
    // end.
    const std::string pool("ab\0cd\0", 6);
    const std::string unterminated("ab\0cd", 5);
    struct
    {
        const char* name;
        std::string bytes;
        bool good;
    } cases[] = {
        {"valid", StoredArray(2, 2, 2, 6, {0, 3}, &pool), true},
        {"offset past the pool", StoredArray(2, 2, 2, 6, {0, 7}, &pool), false},
        {"negative offset", StoredArray(2, 2, 2, 6, {0, -5}, &pool), false},
        {"string runs off the pool", StoredArray(2, 2, 2, 5, {0, 3}, &unterminated), false},
        {"count does not match", StoredArray(3, 2, 2, 6, {0, 3}, &pool), false},
        {"capacity does not match table", StoredArray(2, 2, 50, 6, {0, 3}, &pool), false},
        {"pool bytes beyond the pool", StoredArray(2, 2, 2, 60, {0, 3}, &pool), false},
        {"strings but no pool", StoredArray(2, 2, 2, 6, {0, 3}, nullptr), false},
        {"bad pool flag", StoredArray(2, 2, 2, 6, {0, 3}, &pool, 7), false},
        {"cut short", StoredArray(2, 2, 2, 6, {0, 3}, &pool).substr(0, 50), false},
    };
    // The whole valid file has 67 bytes; cutting it at 50 leaves the pool flag and a single byte
    // of the pool block's header.
    for (const auto& c : cases)
    {
        WriteNativeFile(dir.Native("a.cif"), c.bytes);
        CStorable* object = GB_Storable_TryLoadObjectFromFile("a.cif");
        EXPECT_EQ(object != nullptr, c.good) << c.name;
        if (object)
        {
            EXPECT_STREQ(static_cast<CStringArray*>(object)->GetString(1), "cd");
        }
        // Null for the refused cases, where delete does nothing.
        delete object;
    }
}
