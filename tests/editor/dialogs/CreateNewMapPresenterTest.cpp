// The Create New Map dialog's rules: sliders and edits follow each other, values outside the
// edits' range are refused, OK corrects each side in turn with its message, the template flag
// follows only a template that loaded, and the browser's folder.
#include "editor/dialogs/CreateNewMapPresenter.h"
#include "editor/dialogs/SketchMapPresenter.h"
#include "editor/strings/EditorStrings.h"

#include <gtest/gtest.h>

using NJ7Editor::CCreateNewMapPresenter;

namespace
{

// Short names for the string ids that ValidateOk returns. The case tables list them in the order
// the messages come, and MessagesHaveTheirTexts ties each id to its text.
constexpr int kDiv = CCreateNewMapPresenter::kStringNotDivisible;
constexpr int kSmall = CCreateNewMapPresenter::kStringTooSmall;
constexpr int kBig = CCreateNewMapPresenter::kStringTooBig;

} // namespace

TEST(CreateNewMapPresenter, StartsAtTheSmallestMapWithoutATemplate)
{
    // A side is 100 plus 20 for each slider step, so position 0 stands for 100 and position 20 for
    // 500. ValidateOk returns the ids of the messages to show; an empty list means the size was
    // accepted as it is.
    CCreateNewMapPresenter presenter;
    EXPECT_EQ(presenter.GetWidth(), 100);
    EXPECT_EQ(presenter.GetHeight(), 100);
    EXPECT_EQ(presenter.GetSliderPosition(true), 0);
    EXPECT_EQ(presenter.GetSliderPosition(false), 0);
    EXPECT_FALSE(presenter.IsTemplateShown());
    EXPECT_FALSE(presenter.IsResetEnabled());
    EXPECT_TRUE(presenter.ValidateOk().empty());
}

TEST(CreateNewMapPresenter, SlidersSetTheirEditsOnStepsAndTracking)
{
    struct SCase
    {
        int code, position, tracked;
        bool changed;
        int value;
    };
    // Codes 0 to 3 read the position argument and ignore the tracked one: position 3 gives 100 + 3
    // * 20 = 160 although 9 is tracked. Code 5 does the reverse, so tracked 9 gives 280, and
    // tracked 21 is held at step 20, which is 500. Codes 4, 6, 8 and -1 report no change and leave
    // the side at 100.
    const SCase cases[] = {
        {0, 3, 9, true, 160},   {1, 4, 9, true, 180},  {2, 0, 9, true, 100},  {3, 20, 9, true, 500},
        {5, 3, 9, true, 280},   {4, 3, 9, false, 100}, {6, 3, 9, false, 100}, {8, 3, 9, false, 100},
        {-1, 3, 9, false, 100}, {5, 0, 21, true, 500},
    };
    for (const SCase& c : cases)
        for (bool width : {true, false})
        {
            // Each run needs its own presenter, because the rows that change nothing expect the
            // starting 100, and so does the other side in every row.
            CCreateNewMapPresenter presenter;
            EXPECT_EQ(presenter.OnSliderScroll(width, c.code, c.position, c.tracked), c.changed) << c.code;
            EXPECT_EQ(width ? presenter.GetWidth() : presenter.GetHeight(), c.value) << c.code;
            EXPECT_EQ(width ? presenter.GetHeight() : presenter.GetWidth(), 100) << c.code;
        }
}

TEST(CreateNewMapPresenter, EditsTakeWholeNumbersOfTheirRangeAndMoveTheSliders)
{
    struct SCase
    {
        const char* text;
        bool taken;
        int value, slider;
    };
    // A refused text leaves both the side at 100 and the slider at 0. Sides off the 20 step are
    // taken and the slider rounds down: 499 gives (499 - 100) / 20 = 19. Below 100 the slider
    // stays at 0 and above 500 at 20, while the side keeps the typed number. Blanks around a
    // number are ignored, but trailing letters, a minus sign and numbers too large for an int are
    // refused.
    const SCase cases[] = {
        {"260", true, 260, 8},  {"0", true, 0, 0},
        {"500", true, 500, 20}, {"501", true, 501, 20},
        {"-1", false, 100, 0},  {" 240 ", true, 240, 7},
        {"600", true, 600, 20}, {"2147483648", false, 100, 0},
        {"abc", false, 100, 0}, {"", false, 100, 0},
        {"12x", false, 100, 0}, {"90", true, 90, 0},
        {"499", true, 499, 19}, {"99999999999999999999", false, 100, 0},
    };
    for (const SCase& c : cases)
    {
        CCreateNewMapPresenter presenter;
        std::string error;
        EXPECT_EQ(presenter.OnEditChanged(true, c.text, &error), c.taken) << c.text;
        EXPECT_EQ(presenter.GetWidth(), c.value) << c.text;
        EXPECT_EQ(presenter.GetSliderPosition(true), c.slider) << c.text;
        // The error text is written only on refusal; a taken value leaves the string empty.
        EXPECT_EQ(error, c.taken ? "" : "Please enter an integer between 0 and 500.") << c.text;
    }
}

TEST(CreateNewMapPresenter, OkCorrectsEachSideInTurnWithItsMessage)
{
    struct SCase
    {
        int width, height;
        std::vector<int> messages;
        int correctedWidth, correctedHeight;
    };
    // Both sides are first rounded down to a multiple of 20, then raised to 100 if still smaller.
    // In the last row 99 becomes 80 and 101 becomes 100, two kDiv messages, and only then does 80
    // become 100 with kSmall. A side of 0 divides evenly, so it gets kSmall alone.
    const std::vector<SCase> cases = {
        {230, 100, {kDiv}, 220, 100},
        {90, 100, {kDiv, kSmall}, 100, 100},
        {500, 60, {kSmall}, 500, 100},
        {100, 100, {}, 100, 100},
        {500, 500, {}, 500, 500},
        {120, 480, {}, 120, 480},
        {80, 100, {kSmall}, 100, 100},
        {499, 500, {kDiv}, 480, 500},
        {0, 0, {kSmall, kSmall}, 100, 100},
        {119, 121, {kDiv, kDiv}, 100, 120},
        {99, 101, {kDiv, kDiv, kSmall}, 100, 100},
    };
    for (const SCase& c : cases)
    {
        CCreateNewMapPresenter presenter;
        // The edits take sides that OK will correct later, so a refusal here would mean the row
        // never reaches ValidateOk.
        ASSERT_TRUE(presenter.OnEditChanged(true, std::to_string(c.width)));
        ASSERT_TRUE(presenter.OnEditChanged(false, std::to_string(c.height)));
        EXPECT_EQ(presenter.ValidateOk(), c.messages) << c.width << " x " << c.height;
        EXPECT_EQ(presenter.GetWidth(), c.correctedWidth) << c.width;
        EXPECT_EQ(presenter.GetHeight(), c.correctedHeight) << c.height;
        // The correction is stored in the presenter, so a second OK has nothing left to report.
        EXPECT_TRUE(presenter.ValidateOk().empty()) << "the corrected size passes";
    }
}

TEST(CreateNewMapPresenter, SidesAboveTheLargestMapComeDownToIt)
{
    // 600 typed a key at a time: every step is taken, and OK brings it down with message 167.
    {
        CCreateNewMapPresenter presenter;
        // The values on the way, 6 and 60, are below the smallest map, yet they must be taken or
        // nobody could type a longer number. The limits of a map are applied by ValidateOk, not
        // while typing.
        for (const char* typed : {"6", "60", "600"})
            ASSERT_TRUE(presenter.OnEditChanged(true, typed)) << typed;
        EXPECT_EQ(presenter.GetWidth(), 600);
        EXPECT_EQ(presenter.ValidateOk(), (std::vector<int>{kBig}));
        EXPECT_EQ(presenter.GetWidth(), 500);
        EXPECT_EQ(presenter.GetSliderPosition(true), 20);
    }
    // A 600 x 60 map: 166 for the height first, then 167.
    CCreateNewMapPresenter presenter;
    // Tracking to step 20 makes the width 500, which is allowed, so the height of 60 is the only
    // side corrected and kSmall the only message.
    ASSERT_TRUE(presenter.OnSliderScroll(true, 5, 0, 20));
    ASSERT_TRUE(presenter.OnEditChanged(false, "60"));
    EXPECT_EQ(presenter.ValidateOk(), (std::vector<int>{kSmall}));
    EXPECT_EQ(presenter.GetWidth(), 500);
    EXPECT_EQ(presenter.GetHeight(), 100);
    EXPECT_EQ(presenter.GetSliderPosition(false), 0);
}

TEST(CreateNewMapPresenter, MessagesHaveTheirTexts)
{
    EXPECT_STREQ(NJ7Editor::GetEditorString(kDiv), "Map size must be divisible by 20!");
    EXPECT_STREQ(NJ7Editor::GetEditorString(kSmall), "Map too small.");
    EXPECT_STREQ(NJ7Editor::GetEditorString(kBig), "Map too big!");
    EXPECT_STREQ(NJ7Editor::GetEditorString(CCreateNewMapPresenter::kStringSelectImage), "Select an image file.");
}

TEST(CreateNewMapPresenter, TheTemplateFlagFollowsOnlyATemplateThatLoaded)
{
    CCreateNewMapPresenter presenter;
    // A failed load on a fresh dialog must not switch the template on, and Reset stays disabled
    // with it.
    presenter.OnTemplateChosen(false);
    EXPECT_FALSE(presenter.IsTemplateShown());
    EXPECT_FALSE(presenter.IsResetEnabled());
    presenter.OnTemplateChosen(true);
    EXPECT_TRUE(presenter.IsTemplateShown());
    EXPECT_TRUE(presenter.IsResetEnabled());
    // A later refused picture keeps what the dialog shows.
    presenter.OnTemplateChosen(false);
    EXPECT_TRUE(presenter.IsTemplateShown());
    presenter.OnResetImage();
    EXPECT_FALSE(presenter.IsTemplateShown());
    EXPECT_FALSE(presenter.IsResetEnabled());
}

TEST(CreateNewMapPresenter, TheBrowserStartsInThePremapsFolderAndThenAtTheLastChoice)
{
    // The folder is static and outlives any presenter, so it is reset before the first check and
    // again at the end to keep this test's choice out of others.
    CCreateNewMapPresenter::ResetBrowseFolder();
    EXPECT_EQ(CCreateNewMapPresenter::GetBrowseFolder(), "Editor\\Premaps");
    CCreateNewMapPresenter::SetChosenPath("Editor/Premaps/Island.pcx");
    // The whole chosen path comes back, file name included, and not just its folder.
    EXPECT_EQ(CCreateNewMapPresenter::GetBrowseFolder(), "Editor/Premaps/Island.pcx");
    CCreateNewMapPresenter::ResetBrowseFolder();
}

TEST(SketchMapPresenter, OkOnlyCloses)
{
    EXPECT_TRUE(NJ7Editor::CSketchMapPresenter::OnOk());
    EXPECT_STREQ(NJ7Editor::CSketchMapPresenter::kColourNames[3], "Colour_D");
}
