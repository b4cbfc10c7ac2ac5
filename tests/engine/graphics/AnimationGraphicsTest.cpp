/*
 * Writes small animation files as text and checks what CAnimationGraphics reads from them and
 * which records its lookups return. Data goes from the section builder into the data file, then
 * into a freshly constructed object, so the file has to be written before the object is made. One
 * test covers atomics found by tribe, job, action and sub id, the other walk atomics found by good
 * and speed.
 */
#include "DataFiles.h"

#include "engine/graphics/AnimationGraphics.h"

#include <set>
#include <string>
#include <vector>

using namespace NJ7Engine;
using EngineTest::DataFileTest;

namespace
{
// The extra lines go after the mode and the frame list, so they still belong to this section and
// are read when tribe, job, action and mode are set.
std::string Atomic(int tribe, int job, int action, int frame, const std::string& extra = "")
{
    return "[gfxanimatomic]\nlogictribe = " + std::to_string(tribe) + "\nlogicjob = " + std::to_string(job) +
           "\nlogicatomicaction = " + std::to_string(action) +
           "\ngfxanimmode = 0\ngfxanimframelist = " + std::to_string(frame) + "\n" + extra;
}

// The lookup result is dereferenced unchecked, so an atomic for tribe 1, job 2 and this action
// must be in the file.
std::vector<int> Picks(CAnimationGraphics& animations, int action, int count)
{
    std::vector<int> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(animations.FindAnimAtomic(1, 2, action, 0)->frames[0]);
    return frames;
}
} // namespace

TEST_F(DataFileTest, AnimationAtomicsArePickedRepeatablyFromTheFirstTen)
{
    std::string text = "[bobseq]\nseq = \"body\", 40\n";
    for (int i = 0; i < 3; ++i)
        text += Atomic(1, 2, 5, 100 + i);
    for (int i = 0; i < 12; ++i)
        text += Atomic(1, 2, 7, 200 + i);
    text += Atomic(1, 2, 5, 300, "logicinhouseatomicsubid = 5\n");
    text += Atomic(1, 2, 3, 400, "gfxbobseqbody = \"body\"\ngfxbobseqhead = \"unknown\"\n");
    text += "[gfxanimatomic]\nlogicjob = 2\nlogicatomicaction = 9\nlogictribe = 1\ngfxbobseqbody = "
            "\"body\"\ngfxanimmode = 1\n"
            "gfxanimframelistdir = 3, 1, 2\ngfxanimframelist = 9\ngfxanimframelistdir = 8, 1\n";
    text += Atomic(60, 2, 1, 1) + Atomic(-1, 2, 1, 1);
    EngineTest::WriteDataFile(CAnimationGraphics::kAnimationFile, text);
    std::vector<int> first, second;
    {
        // This object is gone before the next one is built, and both ask for action 5 first, so
        // equal picks show that a new object starts the same sequence again.
        CAnimationGraphics animations;
        first = Picks(animations, 5, 30);
        std::vector<int> seven = Picks(animations, 7, 200);
        EXPECT_EQ(std::set<int>(seven.begin(), seven.end()).size(), 10u);
        // Twelve candidates carry frames 200 to 211; the last two, 210 and 211, must not come up.
        EXPECT_LT(*std::max_element(seven.begin(), seven.end()), 210);
        EXPECT_EQ(animations.FindAnimAtomic(1, 2, 5, 5)->frames[0], 300);
        // A sub id without a record gives null; it does not fall back to the records of sub id 0.
        EXPECT_EQ(animations.FindAnimAtomic(1, 2, 5, 6), nullptr);
        const SAnimAtomic* named = animations.FindAnimAtomic(1, 2, 3, 0);
        EXPECT_EQ(named->bodySequence, 40);
        EXPECT_EQ(named->headSequence, -1);
        // Action before tribe: kept 0; sequence before the mode: ignored; one kind of list only.
        const SAnimAtomic* late = animations.FindAnimAtomic(1, 2, 0, 0);
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(late->bodySequence, 0);
        EXPECT_EQ(late->directionFrames[3], (std::vector<int>{1, 2}));
        EXPECT_TRUE(late->frames.empty());
        EXPECT_EQ(animations.FindAnimAtomic(60, 2, 1, 0), nullptr);
        EXPECT_EQ(animations.FindAnimAtomic(1, 99, 1, 0), nullptr);
        // 3 + 12 + 1 + 1 + 1 + 2 = 20: the two sections with tribes 60 and -1 are counted too,
        // although the lookup for tribe 60 finds nothing.
        EXPECT_EQ(animations.GetAnimAtomicCount(), 20);
    }
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 3u);
    CAnimationGraphics again;
    second = Picks(again, 5, 30);
    EXPECT_EQ(first, second);
}

TEST_F(DataFileTest, WalkAtomicsByGoodAndSpeed)
{
    EngineTest::WriteDataFile(
        CAnimationGraphics::kAnimationFile,
        "[gfxwalkatomic]\nlogictribe = 1\nlogicjob = 2\nlogicgoodtype = 4\nlogicwalkspeed = 300\n"
        "gfxwalkframelist = 2, 30\n[gfxwalkatomic]\nlogictribe = 1\nlogicjob = 2\nlogicgoodtype = 4\n"
        "logicwalkspeed = 100\ngfxwalkframelist = 2, 10\ngfxturnframelist = 9, 1\n"
        "[gfxwalkatomic]\nlogictribe = 1\nlogicjob = 2\ngfxwalkframelist = 2, 0\n");
    CAnimationGraphics animations;
    // The smallest listed speed that is not below the wanted one wins, whatever the file order:
    // 150 takes the 300 record, 50 the 100 record, and 400 finds none.
    EXPECT_EQ(animations.FindWalkAtomic(1, 2, 4, 150)->walkFrames[2][0], 30);
    EXPECT_EQ(animations.FindWalkAtomic(1, 2, 4, 50)->walkFrames[2][0], 10);
    EXPECT_EQ(animations.FindWalkAtomic(1, 2, 4, 400), nullptr);
    EXPECT_EQ(animations.FindWalkAtomic(1, 2, 0, 5)->walkFrames[2][0], 0);
    // A good without walk records does not borrow the record that names no good.
    EXPECT_EQ(animations.FindWalkAtomic(1, 2, 7, 5), nullptr);
}
