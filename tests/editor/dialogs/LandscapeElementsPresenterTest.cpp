// The Set Landscape Elements dialog's rules: the category lists, the groups each pair of
// categories shows, what each button shows as the bar scrolls by columns of four, and clicks.
#include "TerrainTables.h"

#include "editor/app/ViewController.h"
#include "editor/dialogs/LandscapeElementsPresenter.h"
#include "editor/tool/EditTool.h"

#include <numeric>

using namespace NJ7Editor;

namespace
{

struct LandscapeElementsPresenterTest : EditorTest::TerrainTablesTest
{
    void SetUp() override
    {
        TerrainTablesTest::SetUp();
        LoadTables(0, 30);
        presenter.Fill();
    }
    std::vector<std::string> Names(const std::vector<SCategoryItem>& items)
    {
        std::vector<std::string> names;
        for (const SCategoryItem& item : items)
            names.push_back(item.name + "=" + std::to_string(item.data));
        return names;
    }
    CJ7EditTool tool;
    CLandscapeElementsPresenter presenter{tool};
};

} // namespace

TEST_F(LandscapeElementsPresenterTest, CategoriesFilterTheGroups)
{
    using TNames = std::vector<std::string>;
    EXPECT_EQ(Names(presenter.GetMainItems()), (TNames{"Vegetation=0", "Minerals=1", "Water=2", "Decoration=3"}));
    EXPECT_EQ(presenter.GetMainSelection(), 0);
    EXPECT_EQ(Names(presenter.GetSubItems()), (TNames{"All=0", "Trees=1", "Bushes=2"}));
    EXPECT_EQ(presenter.GetSubSelection(), 0);

    struct SCase
    {
        int main, sub;
        TNames subs;
        std::vector<int> list;
    };
    std::vector<int> every(30), even, odd;
    std::iota(every.begin(), every.end(), 0);
    for (int i = 0; i < 30; ++i)
        (i % 2 == 0 ? even : odd).push_back(i);
    const SCase cases[] = {
        // Sub-category 0 is listed under main category 0: every group belongs to both.
        {0, 0, {"All=0", "Trees=1", "Bushes=2"}, every},
        {0, 1, {"All=0", "Trees=1", "Bushes=2"}, even},
        {0, 2, {"All=0", "Trees=1", "Bushes=2"}, odd},
        {1, 0, {"Stones=5", "Rocks=6"}, {0, 5, 10, 15, 20, 25}},
        {1, 1, {"Stones=5", "Rocks=6"}, {}},
        {2, 0, {"Reeds=8"}, {}},
        {3, 0, {}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub));
        ASSERT_TRUE(presenter.SelectMainCategory(c.main));
        EXPECT_EQ(Names(presenter.GetSubItems()), c.subs);
        // A new main category starts at its first sub category.
        EXPECT_EQ(presenter.GetSubSelection(), c.subs.empty() ? -1 : 0);
        if (c.sub > 0)
        {
            ASSERT_TRUE(presenter.SelectSubCategory(c.sub));
        }
        EXPECT_EQ(presenter.GetList(), c.list);
        EXPECT_EQ(presenter.GetScrollBar().max, int(c.list.size()) / 4);
        EXPECT_EQ(presenter.GetScrollBar().page, 5);
    }
    EXPECT_FALSE(presenter.SelectMainCategory(4));
    EXPECT_FALSE(presenter.SelectMainCategory(-1));
    EXPECT_FALSE(presenter.SelectSubCategory(0)); // "Decoration" has none
    EXPECT_EQ(presenter.GetMainSelection(), 3);
}

TEST_F(LandscapeElementsPresenterTest, ScrollingMovesOneColumnOfFour)
{
    // 30 groups: positions 0 .. 7 with a page of 5, so the bar goes up to 3.
    presenter.OnScroll(TScrollCode::ThumbPosition, 0);
    ASSERT_EQ(presenter.GetScrollBar().position, 0);
    EXPECT_EQ(presenter.GroupOfButton(1001), 0);
    EXPECT_EQ(presenter.GroupOfButton(1004), 3);
    EXPECT_EQ(presenter.GroupOfButton(1005), 4); // the second column
    EXPECT_EQ(presenter.GroupOfButton(1020), 19);
    EXPECT_EQ(presenter.GroupOfButton(1000), -1);
    EXPECT_EQ(presenter.GroupOfButton(1021), -1);

    struct SCase
    {
        TScrollCode code;
        int reported;
        int position; // from 1
    };
    const SCase cases[] = {
        {TScrollCode::LineDown, 0, 2},   {TScrollCode::PageDown, 0, 2},   {TScrollCode::Bottom, 0, 2},
        {TScrollCode::LineUp, 0, 0},     {TScrollCode::PageUp, 0, 0},     {TScrollCode::Top, 0, 0},
        {TScrollCode::ThumbTrack, 3, 3}, {TScrollCode::ThumbTrack, 4, 3}, {TScrollCode::ThumbPosition, -2, 0},
        {TScrollCode::EndScroll, 3, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(int(c.code));
        presenter.OnScroll(TScrollCode::ThumbPosition, 1);
        EXPECT_EQ(presenter.OnScroll(c.code, c.reported), c.position != 1);
        EXPECT_EQ(presenter.GetScrollBar().position, c.position);
        EXPECT_EQ(presenter.GroupOfButton(1001), 4 * c.position);
    }
    // At either end one more step stays.
    presenter.OnScroll(TScrollCode::ThumbPosition, 3);
    EXPECT_FALSE(presenter.OnScroll(TScrollCode::LineDown, 0));
    EXPECT_EQ(presenter.GroupOfButton(1001), 12);
    EXPECT_EQ(presenter.GroupOfButton(1018), 29);
    EXPECT_EQ(presenter.GroupOfButton(1019), -1); // past the list's end
    presenter.OnScroll(TScrollCode::ThumbPosition, 0);
    EXPECT_FALSE(presenter.OnScroll(TScrollCode::LineUp, 0));
    // 20 groups or fewer do not scroll.
    presenter.SelectSubCategory(1);
    EXPECT_EQ(presenter.GetScrollBar().GetLastPosition(), 0);
    EXPECT_FALSE(presenter.OnScroll(TScrollCode::LineDown, 0));
}

TEST_F(LandscapeElementsPresenterTest, ClicksChooseTheGroupAndEmptyButtonsNothing)
{
    ASSERT_TRUE(presenter.SelectMainCategory(1)); // groups 0, 5, 10, 15, 20, 25
    EXPECT_EQ(tool.GetLandscapeGroup(), 0);       // the first visible group is chosen
    EXPECT_EQ(presenter.GetToolTip(1002), "landscape 5");
    EXPECT_EQ(presenter.GetToolTip(1007), "");
    EXPECT_EQ(presenter.GroupOfButton(1006), 25);
    EXPECT_EQ(presenter.GroupOfButton(1007), -1);
    EXPECT_EQ(presenter.Click(1003), (std::vector<int>{1001, 1003}));
    EXPECT_EQ(tool.GetLandscapeGroup(), 10);
    EXPECT_EQ(presenter.Click(1003), std::vector<int>{1003});
    EXPECT_TRUE(presenter.Click(1007).empty());
    EXPECT_TRUE(presenter.Click(1040).empty());
    EXPECT_EQ(tool.GetLandscapeGroup(), 10);
    // A chosen group out of sight repaints only the clicked button.
    ASSERT_TRUE(presenter.SelectMainCategory(0));
    ASSERT_TRUE(presenter.SelectSubCategory(2)); // the odd groups
    EXPECT_EQ(tool.GetLandscapeGroup(), 1);
    presenter.SelectMainCategory(1);
    presenter.Click(1006);
    presenter.SelectSubCategory(1); // "Rocks": nothing listed, the choice stays
    EXPECT_EQ(tool.GetLandscapeGroup(), 25);
    presenter.SelectMainCategory(0);
    presenter.SelectSubCategory(1);
    EXPECT_EQ(tool.GetLandscapeGroup(), 0);
    tool.SetLandscapeGroup(29);
    EXPECT_EQ(presenter.Click(1002), std::vector<int>{1002});
}
