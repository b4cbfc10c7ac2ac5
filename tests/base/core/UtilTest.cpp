// Lists, rectangles, points, the random generators, the checksum and the name comparison.
#include "base/core/Util.h"
#include "base/core/List.h"
#include "base/core/Random.h"
#include "base/core/Rect.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Grundbau;

namespace
{
// Counts destructions in an int owned by the test, which must outlive every instance.
struct SCounted
{
    explicit SCounted(int* counter_) : counter(counter_) {}
    ~SCounted() { ++*counter; }
    int* counter;
};

// Copies the ints in list order. The walk takes a null element for the end, so it suits only lists
// without null entries.
std::vector<int> Elements(const CList& list)
{
    std::vector<int> out;
    CListIterator it(list);
    for (void* e = it.First(); e; e = it.Next())
        out.push_back(*static_cast<int*>(e));
    return out;
}
} // namespace

TEST(ListTest, AddsInsertsAndRemoves)
{
    int v[6] = {0, 1, 2, 3, 4, 5};
    // The elements live on the stack, so the list must not own them: false keeps it from deleting
    // them.
    CTypedList<int> list(false);
    list.AddTail(&v[1]);
    list.AddTail(&v[3]);
    list.AddHead(&v[0]);
    list.InsertBefore(&v[3], &v[2]);
    EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2, 3}));
    list.InsertBefore(&v[5], &v[4]); // not in the list: goes first
    EXPECT_EQ(Elements(list), (std::vector<int>{4, 0, 1, 2, 3}));
    list.Remove(&v[1]);
    list.Remove(&v[5]); // absent: nothing
    EXPECT_EQ(list.RemoveTail(), &v[3]);
    EXPECT_EQ(list.RemoveHead(), &v[4]);
    EXPECT_EQ(Elements(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.GetCount(), 2);
    list.AddTail(&v[5]); // the last node is still right after removing the tail
    EXPECT_EQ(Elements(list), (std::vector<int>{0, 2, 5}));

    // Removing the only element has to clear both ends of the list; a stale tail would break the
    // AddTail further down.
    CTypedList<int> one(false);
    one.AddTail(&v[1]);
    EXPECT_EQ(one.RemoveTail(), &v[1]);
    EXPECT_EQ(one.GetHead(), nullptr);
    EXPECT_EQ(one.RemoveTail(), nullptr);
    EXPECT_EQ(one.RemoveHead(), nullptr);
    one.AddTail(&v[2]);
    EXPECT_EQ(Elements(one), (std::vector<int>{2}));
}

TEST(ListTest, IteratorRestartsAfterTheEnd)
{
    int v[2] = {7, 8};
    CTypedList<int> list(false);
    list.AddTail(&v[0]);
    list.AddTail(&v[1]);
    CListIterator it(list);
    EXPECT_EQ(it.Next(), &v[0]); // Next before First starts at the first element
    EXPECT_EQ(it.Next(), &v[1]);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Next(), &v[0]);
}

TEST(ListTest, TypedListsDeleteTheirElements)
{
    int deleted = 0;
    {
        CTypedList<SCounted> list(true);
        for (int i = 0; i < 3; ++i)
            list.AddTail(new SCounted(&deleted));
        // Deletes one element at once; the other two go when the owning list leaves the scope,
        // which brings the counter to 3.
        list.DeleteHead();
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 3);

    CTypedList<SCounted> withNull(true);
    withNull.AddTail(nullptr);
    SCounted* kept = new SCounted(&deleted);
    withNull.AddTail(kept);
    withNull.DeleteAll(); // stops at once on a null first element
    EXPECT_EQ(withNull.GetCount(), 2);
    EXPECT_EQ(deleted, 3);
}

TEST(RectTest, ClipIntersectNormalize)
{
    CRect a(0, 0, 100, 100);
    // The arguments are x, y, width and height: 0..100 clipped to 50..150 leaves 50..100, a width
    // of 50. The result tells whether the rectangle changed, hence false for the larger clip
    // below.
    EXPECT_TRUE(a.ClipToChanged(CRect(50, 50, 100, 100)));
    EXPECT_EQ(a, CRect(50, 50, 50, 50));
    EXPECT_FALSE(a.ClipToChanged(CRect(0, 0, 200, 200)));
    CRect apart(0, 0, 10, 10);
    apart.ClipTo(CRect(20, 20, 5, 5));
    // Rectangles that don't overlap leave a width of zero or less, so callers must test for <= 0
    // and not for 0 alone.
    EXPECT_LE(apart.width, 0);

    // Right and bottom edges are exclusive: a rectangle ending at x = 10 does not meet one
    // starting there, while a start at 9 shares one unit. Inside allows equal edges: 2 + 3 = 5
    // still fits in 5, 2 + 4 = 6 does not.
    struct
    {
        CRect a, b;
        bool intersects, inside;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false, false}, {{0, 0, 10, 10}, {9, 9, 10, 10}, true, false},
        {{2, 2, 3, 3}, {0, 0, 5, 5}, true, true}, // edges touch
        {{2, 2, 4, 3}, {0, 0, 5, 5}, true, false},       {{-5, -5, 2, 2}, {0, 0, 5, 5}, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.a.IsInside(c.b), c.inside);
    }

    // A negative size moves the origin: x = 10 - 4 = 6 with width 4, y = 10 - 6 = 4 with height 6.
    CRect n(10, 10, -4, -6);
    n.Normalize();
    EXPECT_EQ(n, CRect(6, 4, 4, 6));
    // The size is rounded down, 103 to 100; the height of 8 is already a multiple of 4.
    CRect s(0, 0, 103, 8);
    s.AlignSizeTo4();
    EXPECT_EQ(s, CRect(0, 0, 100, 8));
    s.Offset(3, -2);
    EXPECT_EQ(s, CRect(3, -2, 100, 8));

    // The last point inside is (9, 4), as x = 10 and y = 5 are already outside.
    CRect r(0, 0, 10, 5);
    EXPECT_TRUE(CPoint(9, 4).IsInside(r));
    EXPECT_FALSE(CPoint(10, 4).IsInside(r));
    EXPECT_FALSE(CPoint(-1, 0).IsInside(r));
}

TEST(RandomTest, MinimalStandardStep)
{
    // The published check value of the minimal standard generator.
    uint32_t state = 1;
    for (int i = 0; i < 10000; ++i)
        state = CRandom::Step(state);
    EXPECT_EQ(state, 1043618065u);
    // The largest state. The full product is about 3.6e13, far beyond 32 bits, so a step that cuts
    // it off fails here.
    EXPECT_EQ(CRandom::Step(0x7FFFFFFEu), 2147466840u); // 16807 * (m - 1) mod m = m - 16807

    // Zero would stay zero under multiplication for ever, so a seed of 0 has to become some other
    // state.
    CRandom zero(0);
    EXPECT_NE(zero.GetState(), 0u);
    EXPECT_NE(zero.Next(), 0u);
    // The seeds include 0 and values above the modulus 0x7FFFFFFF. Whatever the seed, the values
    // stay within 1..m - 1, and equal seeds give equal sequences.
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 0x80000000u, 12345u})
    {
        CRandom a(seed), b(seed);
        for (int i = 0; i < 100; ++i)
        {
            uint32_t v = a.Next();
            ASSERT_EQ(v, b.Next());
            ASSERT_GE(v, 1u);
            ASSERT_LE(v, 0x7FFFFFFEu);
        }
    }
}

TEST(RandomTest, RuntimeLibraryStyleGenerator)
{
    // The first three values of the Microsoft C runtime's rand() after srand(1). The state becomes
    // 214013 + 2531011 = 2745024, and shifting it right by 16 gives 41.
    CCrtRandom r(1);
    EXPECT_EQ(r.Next(), 41);
    EXPECT_EQ(r.Next(), 18467);
    EXPECT_EQ(r.Next(), 6334);
}

TEST(UtilTest, ChecksumIsStableAndSensitive)
{
    const char text[] = "hoix chunk payload";
    // The terminating zero is left out: 18 bytes, the last length in kKnown below.
    uint32_t sum = GB_ComputeBlockChecksum(text, sizeof text - 1);
    // Chunk streams written earlier carry this value: the function must not change.
    EXPECT_EQ(sum, GB_ComputeBlockChecksum(text, sizeof text - 1));
    // With no input only the constants remain. The product wraps at 32 bits, and the result is the
    // entry for length 0 in kKnown.
    EXPECT_EQ(GB_ComputeBlockChecksum("", 0), 0x3C6EF372u ^ (0xA54FF53Au * 0x85EBCA6Bu));
    std::string changed(text);
    // Flips a single bit, turning the 'c' of "chunk" into 'b'.
    changed[5] ^= 1;
    EXPECT_NE(GB_ComputeBlockChecksum(changed.data(), changed.size()), sum);
    EXPECT_NE(GB_ComputeBlockChecksum(text, sizeof text - 2), sum);
    std::string zeros(8, '\0');
    // Both inputs hold nothing but zero bytes, so only their length can tell the sums apart.
    EXPECT_NE(GB_ComputeBlockChecksum(zeros.data(), 8), GB_ComputeBlockChecksum(zeros.data(), 4));
    // The values of whole groups and of each length of a last, padded group.
    const std::pair<std::size_t, uint32_t> kKnown[] = {{0, 0x5247b04cu}, {1, 0xa7e14cb9u}, {2, 0x65a234dau},
                                                       {3, 0x534956b3u}, {4, 0xaeb61d40u}, {5, 0x869e05fbu},
                                                       {18, 0x89a98c5fu}};
    for (const auto& [length, value] : kKnown)
        EXPECT_EQ(GB_ComputeBlockChecksum(text, length), value) << length;
}

TEST(UtilTest, HelpersAndNameComparison)
{
    char* copy = GB_DuplicateString("abc");
    EXPECT_STREQ(copy, "abc");
    // The copy belongs to the caller and comes from new[], so it needs delete[], not free.
    delete[] copy;
    EXPECT_EQ(GB_DuplicateString(nullptr), nullptr);
    char buffer[4] = {1, 2, 3, 4};
    GB_ZeroMemory(buffer, 4);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_TRUE(GB_IsNameChar('_'));
    EXPECT_FALSE(GB_IsNameChar('-'));

    EXPECT_EQ(CompareNamesUmlaut("Hans", "HANS"), 0);
    EXPECT_LT(CompareNamesUmlaut("Anna", "Berta"), 0);
    // A capital A-umlaut sorts with the A names, and the rest of the name counts unchanged.
    EXPECT_GT(CompareNamesUmlaut("\xC4rger", "Anna"), 0);
    EXPECT_LT(CompareNamesUmlaut("\xC4rger", "Berta"), 0);
    EXPECT_EQ(CompareNamesUmlaut("\xC4rger", "arger"), 0);
    // The literal is split because 'b' and 'e' are hex digits and would be read as part of the
    // \xFC escape. "\xC4rger" needs no split, since 'r' is not one.
    EXPECT_EQ(CompareNamesUmlaut("\xFC"
                                 "ber",
                                 "Uber"),
              0);
    EXPECT_NE(CompareNamesUmlaut("A\xE4", "Aa"), 0); // only the first character is folded
}
