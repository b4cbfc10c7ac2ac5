/*
 * Checks the lookup of four-character tags by key and of keys by tag, and the byte order a tag has
 * in a written file.
 */
#include "base/core/TagTable.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/files/File.h"

#include <gtest/gtest.h>

using namespace Grundbau;

TEST(TagTableTest, LooksUpKeysIgnoringCase)
{
    static const TagTableEntry table[] = {
        {"version", GB_Tag("vers")}, {"name", GB_Tag("name")}, {"title", GB_Tag("name")}, {nullptr, 0}};
    CTagTable tags(table);
    EXPECT_EQ(tags.GetTag("Version"), GB_Tag("vers"));
    EXPECT_EQ(tags.GetTag("VERSION"), GB_Tag("vers"));
    EXPECT_EQ(tags.GetTag("vers"), 0u); // a prefix is not a key
    EXPECT_EQ(tags.GetTag("versions"), 0u);
    EXPECT_EQ(tags.GetTag("title"), GB_Tag("name"));
    EXPECT_STREQ(GB_TagTable_GetKey(table, GB_Tag("name")), "name"); // the first of its aliases
    EXPECT_EQ(GB_TagTable_GetKey(table, GB_Tag("none")), nullptr);

    // No null key ends this table, so the lookup has to stop at the empty key.
    static const TagTableEntry empty[] = {{"", 0}};
    EXPECT_EQ(GB_TagTable_GetTag(empty, "version"), 0u);
}

TEST(TagTableTest, TagsAreStoredLittleEndian)
{
    // The first character sits in the highest byte ('x' is 0x78), so writing the low byte first
    // gives "dnex".
    static_assert(GB_Tag("xend") == 0x78656E64u);
    TestSupport::CTempDir dir;
    {
        CFile file("tag.bin", false);
        ASSERT_TRUE(file.OpenForWriting(false));
        file.WriteU32(GB_Tag("xend"));
    }
    EXPECT_EQ(TestSupport::ReadNativeFile(dir.Native("tag.bin")), "dnex");
}
