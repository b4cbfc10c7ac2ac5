// The map view's mouse, wheel, key, scroll bar and timer rules, driven without a window.
#include "editor/app/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NJ7Editor;

namespace
{

// Feeds mouse, wheel, key, scroll and timer events to a CViewController and reads the outcome from
// two fakes. The controller turns an event into calls on the window side, such as capturing the
// mouse or moving a scroll bar, and on the editing side, such as acting at a point or scrolling
// the map. Both fakes only count or store these calls in public fields, which the tests compare
// after each step. No clock runs: a timer tick happens only when a test calls its handler, so the
// order of the calls in a test is the whole timing.
struct CFakeWindow : IViewWindow
{
    int captures = 0, releases = 0, redraws = 0;
    bool repeating = true;
    // -1 marks a value the controller has not set yet, which differs from a bar set to 0.
    int hPos = -1, vPos = -1, hRange = -1, vRange = -1, hPage = -1, vPage = -1;
    std::string position;
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { ++releases; }
    void RedrawMap() override { ++redraws; }
    void ShowNodePosition(int x, int y) override { position = std::to_string(x) + "/" + std::to_string(y); }
    void SetScrollPosition(bool horizontal, int p) override { (horizontal ? hPos : vPos) = p; }
    void SetScrollRange(bool horizontal, int range, int page) override
    {
        (horizontal ? hRange : vRange) = range;
        (horizontal ? hPage : vPage) = page;
    }
    void SetRepeatTimerRunning(bool running) override { repeating = running; }
};

// Stands in for the map and its tool. The scroll setters store what they are given without any
// limit, so a value that stays inside the range was limited by the controller.
struct CFakeEditing : IViewEditing
{
    bool map = true;
    // One text per action in the order they came, for example "L64,32" for the left button at x
    // 64, y 32.
    std::vector<std::string> actions;
    int afterActions = 0, renders = 0, scrollX = 0, scrollY = 0, brushDelta = 0;
    bool HasMap() const override { return map; }
    void LeftAction(int x, int y) override { actions.push_back("L" + std::to_string(x) + "," + std::to_string(y)); }
    void RightAction(int x, int y) override { actions.push_back("R" + std::to_string(x) + "," + std::to_string(y)); }
    void AfterAction() override { ++afterActions; }
    void ScrollViewBy(int dx, int dy) override
    {
        scrollX += dx;
        scrollY += dy;
    }
    void SetViewScroll(int x, int y) override
    {
        scrollX = x;
        scrollY = y;
    }
    void GetViewScroll(int& x, int& y) const override
    {
        x = scrollX;
        y = scrollY;
    }
    void GetMapPixelSize(int& width, int& height) const override
    {
        width = 2560;
        height = 1280;
    }
    void ChangeBrushSize(int delta) override { brushDelta += delta; }
    bool UpdateCursor(int x, int y, int& nodeX, int& nodeY) override
    {
        // A made-up grid of 32 by 16 pixels per node, enough to show that the position text comes
        // from the node and not the pixel: 64, 32 gives "2/2".
        nodeX = x / 32;
        nodeY = y / 16;
        return true;
    }
    void RenderMap() override { ++renders; }
    void DropMapView() override {}
};

struct ViewControllerTest : ::testing::Test
{
    CFakeWindow window;
    CFakeEditing editing;
    // Must stay below the two fakes. Members are built in the order of declaration, and the
    // controller is handed references to both.
    CViewController view{window, editing};
};

} // namespace

TEST_F(ViewControllerTest, AHeldButtonRepeatsEveryTickAndMovesActAtMostOnce)
{
    view.OnMouseMove(false, 64, 32);
    EXPECT_EQ(window.position, "2/2");
    view.OnLeftDown(64, 32);
    EXPECT_EQ(editing.actions, (std::vector<std::string>{"L64,32"}));
    // The press has already acted at this place, so a second one before a tick or a move must not
    // act again.
    view.OnLeftDown(64, 32); // no move, no tick: nothing
    EXPECT_EQ(editing.actions.size(), 1u);
    view.OnRepeatTimer();
    view.OnRepeatTimer();
    EXPECT_EQ(editing.actions, (std::vector<std::string>{"L64,32", "L64,32", "L64,32"}));
    view.OnMouseMove(false, 96, 32);
    EXPECT_EQ(editing.actions.back(), "L96,32");
    // One press, two ticks and one move make four actions, and each was followed by its own
    // AfterAction call.
    EXPECT_EQ(editing.afterActions, 4);
    view.OnLeftUp();
    view.OnRepeatTimer();
    EXPECT_EQ(editing.actions.size(), 4u);
    EXPECT_EQ(window.captures, 1);
    EXPECT_EQ(window.releases, 1);
}

TEST_F(ViewControllerTest, TheCaptureLastsUntilBothButtonsAreUp)
{
    view.OnMouseMove(false, 10, 10);
    view.OnLeftDown(10, 10);
    // The second button joins a capture that is already held, so the count stays at 1.
    view.OnRightDown(10, 10);
    EXPECT_EQ(window.captures, 1);
    view.OnLeftUp();
    EXPECT_TRUE(view.IsCaptured());
    EXPECT_EQ(window.releases, 0);
    view.OnRepeatTimer(); // the right button still acts
    EXPECT_EQ(editing.actions.back(), "R10,10");
    view.OnRightUp();
    EXPECT_FALSE(view.IsCaptured());
    EXPECT_EQ(window.releases, 1);
}

TEST_F(ViewControllerTest, MiddleDragScrollsTwiceTheDistance)
{
    // Gives the controller a starting point, since a drag is measured from the previous mouse
    // position.
    view.OnMouseMove(false, 100, 100);
    view.OnMouseMove(true, 110, 100);
    EXPECT_EQ(editing.scrollX, 20);
    EXPECT_EQ(editing.scrollY, 0);
    EXPECT_EQ(window.hPos, 20);
    // Only y changes, by -5, so the view goes -10 and the earlier 20 in x stays.
    view.OnMouseMove(true, 110, 95);
    EXPECT_EQ(editing.scrollY, -10);
}

TEST_F(ViewControllerTest, WheelArrowsAndScrollBars)
{
    view.OnWheel(120);
    EXPECT_EQ(editing.brushDelta, -1); // forward: smaller
    view.OnWheel(-120);
    // Only the direction of the wheel counts, not the amount: -240 is one step like -120, so the
    // sum goes from -1 over 0 to 1.
    view.OnWheel(-240);
    EXPECT_EQ(editing.brushDelta, 1);
    view.OnWheel(0);
    EXPECT_EQ(editing.brushDelta, 1);

    view.OnArrowKey(+1, 0);
    view.OnArrowKey(0, +1);
    // One arrow step is 100 pixels.
    EXPECT_EQ(editing.scrollX, 100);
    EXPECT_EQ(editing.scrollY, 100);
    view.OnArrowKey(-1, 0);
    EXPECT_EQ(editing.scrollX, 0);

    view.OnSize(800, 600);
    EXPECT_EQ(window.hRange, 2560);
    EXPECT_EQ(window.hPage, 800);
    EXPECT_EQ(window.vRange, 1280);
    // The arrow keys have moved the view since the start, so the bars are brought to its present
    // place before they are used.
    view.SyncScrollBarsToView();
    view.OnScroll(true, TScrollCode::LineDown, 0);
    EXPECT_EQ(editing.scrollX, 100);
    // A page step is 100 pixels just like a line step, and does not follow the window width of
    // 800.
    view.OnScroll(true, TScrollCode::PageDown, 0);
    EXPECT_EQ(editing.scrollX, 200);
    view.OnScroll(true, TScrollCode::ThumbTrack, 777);
    EXPECT_EQ(editing.scrollX, 777);
    view.OnScroll(false, TScrollCode::LineUp, 0); // stays at the top
    EXPECT_EQ(editing.scrollY, 0);
    view.OnScroll(true, TScrollCode::ThumbTrack, 9999); // stays inside the range
    // The upper limit is the full range of 2560, without the page of 800 taken off.
    EXPECT_EQ(editing.scrollX, 2560);
}

// The general map moves the view elsewhere: the bars follow, and the next bar step goes on from
// there.
TEST_F(ViewControllerTest, TheBarsFollowAViewMovedElsewhere)
{
    view.OnSize(800, 600);
    // Changes the fake directly, behind the controller's back. ShowViewPlace then tells the
    // controller about it, and without that call its bars would have no word of the new place.
    editing.SetViewScroll(500, 300);
    view.ShowViewPlace(500, 300);
    EXPECT_EQ(window.hPos, 500);
    EXPECT_EQ(window.vPos, 300);
    view.OnScroll(true, TScrollCode::LineDown, 0);
    EXPECT_EQ(editing.scrollX, 600);
    view.OnScroll(false, TScrollCode::PageUp, 0);
    EXPECT_EQ(editing.scrollY, 200);
    EXPECT_EQ(window.vPos, 200);
}

TEST_F(ViewControllerTest, WithoutAMapNothingActsOrScrolls)
{
    editing.map = false;
    view.OnMouseMove(false, 10, 10);
    view.OnLeftDown(10, 10);
    view.OnRepeatTimer();
    // With a map this drag of 20 pixels would have scrolled the view by 40.
    view.OnMouseMove(true, 30, 10);
    view.OnArrowKey(1, 0);
    view.OnScroll(true, TScrollCode::LineDown, 0);
    view.OnRedrawTimer();
    EXPECT_TRUE(editing.actions.empty());
    EXPECT_EQ(editing.scrollX, 0);
    EXPECT_EQ(editing.renders, 0);
}

TEST_F(ViewControllerTest, ALimitWarningEndsTheHeldActionUntilTheNextPress)
{
    view.OnMouseMove(false, 10, 10);
    view.OnLeftDown(10, 10);
    view.OnLimitWarning();
    EXPECT_FALSE(view.IsCaptured());
    EXPECT_EQ(window.releases, 1);
    view.OnRepeatTimer();
    view.OnMouseMove(false, 12, 10);
    // The button was never released, yet neither the tick nor the move acts, because the warning
    // dropped the held state together with the capture.
    EXPECT_EQ(editing.actions.size(), 1u);
    view.OnLeftDown(12, 10);
    EXPECT_EQ(editing.actions.back(), "L12,10");
}

// While the warning shows, its box runs the toolkit's events: ticks of the repeat and moves of
// the mouse that arrive then act no more, so that one press gives one warning.
TEST_F(ViewControllerTest, WhileALimitWarningShowsNothingActsAndTheRepeatStands)
{
    // Both passes use the same controller and window, so each has to end with the button up and
    // the repeat timer running again.
    for (const bool left : {true, false})
    {
        editing.actions.clear();
        view.OnMouseMove(false, 10, 10);
        left ? view.OnLeftDown(10, 10) : view.OnRightDown(10, 10);
        ASSERT_EQ(editing.actions.size(), 1u) << left;
        view.BeginLimitWarning();
        EXPECT_FALSE(window.repeating) << left;
        view.OnRepeatTimer();
        view.OnMouseMove(false, 14, 10);
        view.OnCaptureLost(); // the box takes the mouse
        view.OnRepeatTimer();
        view.OnMouseMove(false, 16, 10);
        // The count is still the one from the press, although two ticks, two moves and the loss of
        // the capture arrived in between.
        EXPECT_EQ(editing.actions.size(), 1u) << left;
        view.OnLimitWarning();
        EXPECT_TRUE(window.repeating) << left;
        EXPECT_FALSE(view.IsCaptured()) << left;
        view.OnRepeatTimer();
        EXPECT_EQ(editing.actions.size(), 1u) << left; // the button no longer counts as held
        left ? view.OnLeftDown(16, 10) : view.OnRightDown(16, 10);
        EXPECT_EQ(editing.actions.size(), 2u) << left; // the next press acts again
        left ? view.OnLeftUp() : view.OnRightUp();
    }
}

TEST_F(ViewControllerTest, TheRedrawTimerRendersOnlyWhileDrawingIsEnabled)
{
    view.OnRedrawTimer();
    EXPECT_EQ(editing.renders, 1);
    // The timer itself goes on ticking here; the controller just leaves out the rendering.
    view.SetDrawingEnabled(false);
    view.OnRedrawTimer();
    EXPECT_EQ(editing.renders, 1);
}
