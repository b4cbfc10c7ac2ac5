// The view's scroll bars as a person uses them on the demo document: they cover the whole map,
// dragging a thumb or clicking a bar's trough moves the view, keys move the bars, and the view
// keeps its place over a resize of the window and a save.
#include "SessionFixture.h"

#include "editor/app/Commands.h"
#include "editor/tool/EditTool.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <filesystem>

using namespace NJ7Editor;
namespace fs = std::filesystem;

namespace
{

struct ScrollBarsTest : UiTest::SessionFixture
{
    // The bar's strip on the screen: below the client area (horizontal) or right of it.
    wxRect BarOnScreen(bool horizontal)
    {
        const wxRect window = View().GetScreenRect();
        const wxPoint client = OnView(0, 0);
        const wxSize size = View().GetClientSize();
        if (horizontal)
            return wxRect(client.x, client.y + size.y, size.x, window.GetBottom() + 1 - (client.y + size.y));
        return wxRect(client.x + size.x, client.y, window.GetRight() + 1 - (client.x + size.x), size.y);
    }
    wxPoint ViewPlace()
    {
        int x = 0, y = 0;
        session->GetViewEditing().GetViewScroll(x, y);
        return wxPoint(x, y);
    }
    wxPoint BarPositions() { return wxPoint(View().GetScrollPos(wxHORIZONTAL), View().GetScrollPos(wxVERTICAL)); }
};

} // namespace

TEST_F(ScrollBarsTest, TheBarsCoverTheMapMoveTheViewAndTheViewKeepsItsPlace)
{
    StartEditor();
    OpenDemoDocument();
    CJ7EditTool& tool = *session->GetTool();
    ASSERT_GT(tool.GetMapPixelWidth(), View().GetClientSize().x);
    ASSERT_GT(tool.GetMapPixelHeight(), View().GetClientSize().y);
    EXPECT_EQ(View().GetScrollRange(wxHORIZONTAL), tool.GetMapPixelWidth());
    EXPECT_EQ(View().GetScrollRange(wxVERTICAL), tool.GetMapPixelHeight());
    EXPECT_EQ(View().GetScrollThumb(wxHORIZONTAL), View().GetClientSize().x);
    EXPECT_EQ(ViewPlace(), wxPoint(0, 0));
    Shot("scroll_01_opened");

    for (const bool horizontal : {true, false})
    {
        const wxRect bar = BarOnScreen(horizontal);
        ASSERT_GT(bar.width, 0);
        ASSERT_GT(bar.height, 0);
        const auto along = [&](const wxPoint& place) { return horizontal ? place.x : place.y; };
        // The thumb stands at the bar's start: dragged a third of the way along.
        const wxPoint start =
            horizontal ? wxPoint(bar.x + 8, bar.y + bar.height / 2) : wxPoint(bar.x + bar.width / 2, bar.y + 8);
        const wxPoint end = horizontal ? start + wxPoint(bar.width / 3, 0) : start + wxPoint(0, bar.height / 3);
        UiTest::DragAlong(start, end, 5, 50);
        EXPECT_TRUE(UiTest::PumpUntil([&]() { return along(ViewPlace()) > 100; }, 1000)) << horizontal;
        const int dragged = along(ViewPlace());
        EXPECT_EQ(along(BarPositions()), dragged) << horizontal;
        // A click near the bar's far end moves the view further.
        UiTest::ClickAt(horizontal ? wxPoint(bar.GetRight() - 20, start.y) : wxPoint(start.x, bar.GetBottom() - 20),
                        60);
        EXPECT_TRUE(UiTest::PumpUntil([&]() { return along(ViewPlace()) > dragged; }, 1000)) << horizontal;
        EXPECT_EQ(along(BarPositions()), along(ViewPlace())) << horizontal;
    }
    Shot("scroll_02_dragged_and_clicked");

    // An arrow key moves the view and the bar follows.
    const wxPoint beforeKey = ViewPlace();
    View().SetFocus();
    UiTest::Pump(50);
    wxUIActionSimulator sim;
    sim.Char(WXK_LEFT);
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return ViewPlace().x == beforeKey.x - 100; }, 1000));
    EXPECT_EQ(BarPositions(), ViewPlace());

    // A place inside the map, which no view size clamps, kept over a resize and a save.
    session->GetViewEditing().SetViewScroll(600, 400);
    View().GetController().SyncScrollBarsToView();
    session->GetFrame()->SetSize(wxRect(0, 0, 1000, 760));
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return View().GetClientSize().x < 1000; }, 1000));
    UiTest::Pump(100);
    EXPECT_EQ(ViewPlace(), wxPoint(600, 400));
    EXPECT_EQ(BarPositions(), wxPoint(600, 400));
    EXPECT_EQ(View().GetScrollThumb(wxHORIZONTAL), View().GetClientSize().x);
    EXPECT_EQ(View().GetScrollRange(wxHORIZONTAL), tool.GetMapPixelWidth());
    Shot("scroll_03_resized");

    session->SetScriptedSavePath((root / "UserMaps" / "Scrolled.j7e").string());
    session->RunCommand(CMD_FileSaveAs);
    UiTest::Pump(100);
    EXPECT_TRUE(fs::exists(root / "UserMaps" / "Scrolled.j7e"));
    EXPECT_EQ(ViewPlace(), wxPoint(600, 400));
    EXPECT_EQ(BarPositions(), wxPoint(600, 400));
    EXPECT_EQ(View().GetScrollRange(wxVERTICAL), tool.GetMapPixelHeight());
    Shot("scroll_04_saved");
}
