/*
 * Checks how landscape records and tribe links are read from small data files and what the lookups
 * then answer. A test writes its text before it builds a table, as the constructors take no
 * arguments and the file must already be there. Answers are indices in file order, with -1 or null
 * for nothing found. Time comes from g_ms and random numbers from g_next, so the expected phases
 * and picks are exact.
 */
#include "DataFiles.h"

#include "base/core/SystemClock.h"
#include "engine/core/EngineLookups.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/TribeLinkData.h"
#include "logic/map/MapArea.h"

#include <string>

using namespace NJ7Engine;
using EngineTest::DataFileTest;

namespace
{
// Seven records, numbered 0 to 6 in this order; the tests use these numbers, so inserting or
// moving a record shifts them. The transitions of the first name "late", which stands further down
// and in capitals, so names must resolve forwards and without regard to case.
const char* const kLandscapes =
    "[GfxLandscape]\neditname = \"lists\"\nlogictype = 7\ngfxframes = 5, 50, 51\ngfxframes = 0, 1, "
    "2\ngfxframes = 5, 52\n"
    "gfxframes = 101, 9\nlogicwalkblockarea = 4, 0, 0, 2\nlogicwalkblockarea = 0, 0, 0, "
    "1\nlogicwalkblockarea = 12, 0, 0, 9\n"
    "logicadditionalattachpointarea = 1, 1, 1\ngfxtransition = 3, \"late\"\ngfxtransition = 4, \"nowhere\"\n"
    "gfxtransition = 5, \"late\"\ngfxtransition = 6, \"late\"\ngfxtransition = 7, \"late\"\ngfxshadingfactor "
    "= 0.5\n"
    "gfxstatic = 1\n"
    "[GfxLandscape]\neditname = \"high\"\ngfxframes = 3, 7\n"
    "[GfxLandscape]\neditname = \"progress\"\ngfxframes = 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
    "19\ngfxtransition = 13, \"late\"\n"
    "[GfxLandscape]\neditname = \"loop\"\ngfxloopanimation = 1\ngfxframes = 0, 20, 21, 22\n"
    "[GfxLandscape]\neditname = \"LATE\"\nlogictype = 9\nlogicispileableonmap = 1\n"
    "[GfxLandscape]\neditname = \"gate_01\"\n[GfxLandscape]\neditname = \"gate_01_open\"\n";

uint32_t g_ms = 0;
uint32_t FixedMilliseconds() { return g_ms; }
} // namespace

TEST_F(DataFileTest, LandscapeFrameListsAreasAndLinks)
{
    EngineTest::WriteDataFile(CLandscapeGraphics::kFile, kLandscapes);
    CLandscapeGraphics landscapes;
    ASSERT_EQ(landscapes.GetCount(), 7);
    const SGfxLandscape& lists = *landscapes.GetLandscape(0);
    ASSERT_EQ(lists.frameLists.size(), 2u);
    // No list starts with 4, so the nearest lower one, 0, answers. The two lines starting with 5
    // join in file order, and the line for 101 is dropped, which leaves two lists.
    EXPECT_EQ(lists.FindFrameList(4)->frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(lists.FindFrameList(5)->frames, (std::vector<int>{50, 51, 52}));
    EXPECT_EQ(landscapes.GetLandscape(1)->FindFrameList(2), nullptr);
    EXPECT_EQ(ChooseLandscapeBob(*landscapes.GetLandscape(1), 2, 0, true), -1);
    // Areas by valency: 0 up to 3, 4 from there; valency 12 is none of them.
    EXPECT_EQ(lists.areas[0].size(), 2u);
    // Valency 3 still uses the line for 0, with 1 node; valency 7 uses the line for 4, with 2
    // nodes.
    EXPECT_EQ(landscapes.GetArea(0, 3, 0)->GetNodeTotal(), 1);
    EXPECT_EQ(landscapes.GetArea(0, 7, 0)->GetNodeTotal(), 2);
    EXPECT_NE(landscapes.GetArea(0, 0, 3), nullptr);
    EXPECT_EQ(landscapes.GetArea(0, 0, 1), nullptr);
    EXPECT_EQ(landscapes.GetArea(-1, 0, 0), nullptr);
    // Links: unknown names dropped, four lines at most.
    ASSERT_EQ(lists.transitions.size(), 3u);
    // The dropped "nowhere" line still uses up one of the four: 3, 4, 5 and 6 are read, 4 falls
    // out, and 7 comes too late.
    EXPECT_EQ(landscapes.GetFollowUp(0, 3), 4);
    EXPECT_EQ(landscapes.GetFollowUp(0, 4), -1);
    EXPECT_EQ(landscapes.GetFollowUp(0, 7), -1);
    EXPECT_EQ(lists.shadingFactor, 128);
    EXPECT_FALSE(lists.mainLayer);
    EXPECT_EQ(landscapes.GetStaticFlag(0), 1);
    EXPECT_TRUE(landscapes.IsPileable(4));
    EXPECT_EQ(landscapes.FindByName("late"), 4);
    // The data holds a single gate number, yet both 4 and -2 find it, so numbers outside the range
    // are brought into it; the flag picks the open record.
    EXPECT_EQ(landscapes.GetGate(4, false), 5);
    EXPECT_EQ(landscapes.GetGate(-2, true), 6);
    EXPECT_EQ(landscapes.GetWall(-1), -1);
}

TEST_F(DataFileTest, LandscapePhasesFollowProgressAndTime)
{
    EngineTest::WriteDataFile(CLandscapeGraphics::kFile, kLandscapes);
    CLandscapeGraphics landscapes;
    const SGfxLandscape& progress = *landscapes.GetLandscape(2);
    ASSERT_TRUE(progress.progressFrames);
    // Ten frames cover the progress: 100 must land on the last frame, not one past it, and a
    // negative value is held at the first. With the last argument false even 100 gives the first
    // frame.
    EXPECT_EQ(ChooseLandscapeBob(progress, 0, 100, true), 19);
    EXPECT_EQ(ChooseLandscapeBob(progress, 0, 5, true), 10);
    EXPECT_EQ(ChooseLandscapeBob(progress, 0, -40, true), 10);
    EXPECT_EQ(ChooseLandscapeBob(progress, 0, 100, false), 10);
    // The clock source and the flag are global, so both are set back at the end; otherwise later
    // tests would run on the frozen g_ms.
    Grundbau::GB_System_SetMillisecondSource(&FixedMilliseconds);
    g_RealTimeAnimation = true;
    const SGfxLandscape& loop = *landscapes.GetLandscape(3);
    g_ms = 0;
    EXPECT_EQ(ChooseLandscapeBob(loop, 0, 1, true), 21);
    g_ms = 83;
    EXPECT_EQ(ChooseLandscapeBob(loop, 0, 1, true), 22);
    // A step lasts 83 ms and is added to phase 1: 248 is the last millisecond of step 2, and (1 +
    // 2) % 3 wraps to the first frame, 20.
    g_ms = 82 + 83 * 2;
    EXPECT_EQ(ChooseLandscapeBob(loop, 0, 1, true), 20);
    g_RealTimeAnimation = false;
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}

namespace
{
// Takes the place of a random source by counting up, so the number behind a pick is known once
// g_next is set to 0.
unsigned g_next = 0;
unsigned Counting() { return g_next++; }
} // namespace

TEST_F(DataFileTest, TribeLinksPickByWeightAndFallBack)
{
    EngineTest::WriteDataFile(CLandscapeGraphics::kFile, "[GfxLandscape]\neditname = \"A\"\n[GfxLandscape]\neditname = "
                                                         "\"B\"\n[GfxLandscape]\neditname = \"C\"\n");
    EngineTest::WriteDataFile(
        CTribeLinkData::kFile,
        "[tribelandscapelinkdata]\nlogictribetype = 1\nlogiclandscapetype = 82\nlandscapename = \"B\"\n"
        "[tribelandscapelinkdata]\nlogictribetype = 1\nlogiclandscapetype = 82\nlandscapename = \"C\"\n"
        "[tribehouseLinkData]\nlogictribetype = 1\nlogichousetype = 5\nlandscapename = \"nothing\", 0\n"
        "[tribehouseLinkData]\nlogictribetype = 1\nlogichousetype = 5\nlandscapename = \"A\"\nlandscapename "
        "= \"B\", 3\n"
        "[tribehouseLinkData]\nlogictribetype = 1\nlogichousetype = 0\nlandscapename = \"C\"\n");
    // The links answer with indices into these records (A 0, B 1, C 2), so the landscapes are
    // built first.
    CLandscapeGraphics landscapes;
    CTribeLinkData links;
    EXPECT_EQ(links.FindTribeLandscape(1, 82), 1);
    EXPECT_EQ(links.FindTribeLandscape(2, 82), -1);
    // A has no weight in the file and counts as 1, so the total is 1 + 3.
    EXPECT_EQ(links.GetHouseLink(1).weightTotal, 4);
    // r = 0 and 1 give A, 2 and 3 give B; the link without weight is passed over.
    int picks[4];
    g_next = 0;
    for (int& pick : picks)
        pick = links.PickHouseLandscape(1, 5, &Counting);
    EXPECT_EQ(picks[0], 0);
    EXPECT_EQ(picks[1], 0);
    EXPECT_EQ(picks[2], 1);
    EXPECT_EQ(picks[3], 1);
    // House type 9 has no link, so the tribe's link for house type 0 answers with C; tribe 3 has
    // no link at all.
    EXPECT_EQ(links.PickHouseLandscape(1, 9, &Counting), 2);
    EXPECT_EQ(links.PickHouseLandscape(3, 9, &Counting), -1);
}

// Weights from the file add up wide: a total beyond an int is held at the largest int, and the
// pick still walks the landscapes in order.
TEST_F(DataFileTest, TribeLinkWeightsBeyondAnIntAddUpSafely)
{
    EngineTest::WriteDataFile(CLandscapeGraphics::kFile, "[GfxLandscape]\neditname = \"A\"\n[GfxLandscape]\neditname = "
                                                         "\"B\"\n");
    EngineTest::WriteDataFile(CTribeLinkData::kFile,
                              "[tribehouseLinkData]\nlogictribetype = 1\nlogichousetype = 5\n"
                              "landscapename = \"A\", 2147483647\nlandscapename = \"B\", 2147483647\n"
                              "[tribehouseLinkData]\nlogictribetype = 1\nlogichousetype = 6\n"
                              "landscapename = \"A\", -2147483647\nlandscapename = \"B\", -2147483647\n");
    CLandscapeGraphics landscapes;
    CTribeLinkData links;
    EXPECT_EQ(links.GetHouseLink(0).weightTotal, 2147483647);
    // The true sum, -4294967294, is held at the smallest int, written as a subtraction because
    // 2147483648 does not fit an int.
    EXPECT_EQ(links.GetHouseLink(1).weightTotal, -2147483647 - 1);
    g_next = 0;
    EXPECT_EQ(links.PickHouseLandscape(1, 5, &Counting), 0);
    // A total below 1 has nothing to pick.
    EXPECT_EQ(links.PickHouseLandscape(1, 6, &Counting), -1);
}

TEST_F(DataFileTest, WithoutLandscapesTheFixedNamesAreNone)
{
    CLandscapeGraphics landscapes;
    EXPECT_EQ(landscapes.GetCount(), 0);
    EXPECT_EQ(landscapes.GetFire(0), -1);
    EXPECT_EQ(landscapes.GetGate(1, true), -1);
    EXPECT_EQ(LookupLandscapeGfx("oak"), -1);
    EXPECT_EQ(GetLandscapeGfxLogicInfo(0), nullptr);
}
