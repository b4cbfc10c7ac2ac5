// Where the main window stands between runs: its normal rectangle and whether it was maximised or
// minimised, kept in the profile section "Window size" ("Rect", "icon", "max"). Where the tool
// dialogs stand: each opens where it covers no other open dialog, and the place the user moved it
// to is kept in the section "Dialog positions" ("Dialog<id>" = "x y").
#pragma once

#include "editor/app/Profile.h"

namespace NJ7Editor
{

// Show commands and placement flags as the profile's values mean them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimised = 2;
constexpr int kShowMaximised = 3;
constexpr int kShowMinimisedInactive = 7;
constexpr int kPlacementSetMinPosition = 0x1;
constexpr int kPlacementRestoreToMaximised = 0x2;

struct SPlacementRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const SPlacementRect&) const = default;
};

struct SWindowPlacement
{
    int showCommand = kShowNormal;
    int flags = kPlacementSetMinPosition;
    SPlacementRect normal;
};

// The placement to start with. A missing "Rect" covers the desktop; a "Rect" that does not hold
// four integers is ignored as well, and one that does is moved and cut to lie on the desktop.
SWindowPlacement LoadWindowPlacement(const IProfile& profile, const SPlacementRect& desktop);
// Writes "Rect" as "%04d %04d %04d %04d", then "icon" and "max". A show command other than normal,
// minimised and maximised is stored as normal.
void SaveWindowPlacement(IProfile& profile, const SWindowPlacement& placement);

// A tool dialog's remembered top left corner; false when none is kept or its text is not two
// integers.
bool LoadDialogPosition(const IProfile& profile, int dialog, int& x, int& y);
void SaveDialogPosition(IProfile& profile, int dialog, int x, int y);

// Where a dialog of width x height opens: the preferred corner when the dialog there lies on the
// desktop and covers none of the open rectangles; otherwise the first free place beside, below,
// above or left of an open one (or of the preferred place), nearest to the preferred corner;
// when the desktop has no free place, the preferred corner moved onto the desktop.
void ChooseDialogPosition(int width, int height, int preferredX, int preferredY, const SPlacementRect& desktop,
                          const SPlacementRect* open, int openCount, int& x, int& y);
// A remembered corner moved so that the whole dialog lies on the desktop.
void KeepDialogOnDesktop(int width, int height, const SPlacementRect& desktop, int& x, int& y);

// The four integers of a "Rect" text, separated by blanks; false unless there are exactly four.
bool ParsePlacementRect(const char* text, SPlacementRect& rect);

} // namespace NJ7Editor
