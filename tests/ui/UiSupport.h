// What the window tests share: waiting for the display, screenshots into build/screenshots, and
// a command target that records what reached it.
#pragma once

#include "editor/app/Commands.h"
#include "editor/app/ViewController.h"

#include <wx/gdicmn.h>

#include <set>
#include <string>
#include <vector>

class wxWindow;

namespace UiTest
{

// Handles events for a while (the display and the toolkit's timers get their turn).
void Pump(int milliseconds);
// Waits until the condition holds or the time is over; the result of the condition.
template <class F>
bool PumpUntil(F condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20)
    {
        if (condition())
            return true;
        Pump(20);
    }
    return condition();
}
// A copy of the folder tree; files that vanish while it is copied (a test running beside may keep
// a scratch file there for a moment) are left out.
void CopyTree(const std::string& from, const std::string& to, int retries = 3);
// Writes the whole display as build/screenshots/<name>.png; false when the tool fails.
bool SaveScreenshot(const std::string& name);
// A click of the left button at a point of the screen, the pointer moved there first.
void ClickAt(const wxPoint& onScreen, int settleMs = 140);
// The left button pressed at one point of the screen, moved in steps to another, released there.
void DragAlong(const wxPoint& from, const wxPoint& to, int steps = 6, int stepMs = 120);

struct CRecordingTarget : NJ7Editor::ICommandTarget, NJ7Editor::IViewEditing
{
    std::vector<int> commands;
    std::vector<std::string> opened;
    std::set<int> disabled;
    int editMode = 6;
    bool modifiedAnswer = true;

    void RunCommand(int command) override { commands.push_back(command); }
    bool IsCommandEnabled(int command) const override { return disabled.count(command) == 0; }
    bool IsCommandChecked(int command) const override { return command == NJ7Editor::CMD_Buildings; }
    int GetEditMode() const override { return editMode; }
    bool OpenDocument(const std::string& path) override
    {
        opened.push_back(path);
        return true;
    }
    bool SaveModified() override { return modifiedAnswer; }

    bool HasMap() const override { return false; }
    void LeftAction(int, int) override {}
    void RightAction(int, int) override {}
    void AfterAction() override {}
    void ScrollViewBy(int, int) override {}
    void SetViewScroll(int, int) override {}
    void GetViewScroll(int& x, int& y) const override { x = y = 0; }
    void GetMapPixelSize(int& w, int& h) const override { w = h = 0; }
    void ChangeBrushSize(int) override {}
    bool UpdateCursor(int, int, int&, int&) override { return false; }
    void RenderMap() override {}
    void DropMapView() override {}
};

} // namespace UiTest
