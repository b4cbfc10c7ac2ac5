// Where the main window stands between runs: its normal rectangle and whether it was maximised or
// minimised, kept in the profile section "Window size" ("Rect", "icon", "max").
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

// The four integers of a "Rect" text, separated by blanks; false unless there are exactly four.
bool ParsePlacementRect(const char* text, SPlacementRect& rect);

} // namespace NJ7Editor
