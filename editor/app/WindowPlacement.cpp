/*
 * Turns profile texts into positions for the main window and its dialogs, and positions back into
 * texts. Parsing is strict: a text with a missing, extra or non-integer word is refused whole and
 * the outputs stay untouched. A stored window rectangle goes through l_ClampToDesktop while
 * loading; a dialog corner is returned as read, so a caller that needs it on the desktop passes it
 * to KeepDialogOnDesktop afterwards. No state is held between calls: the profile, the desktop and
 * the open rectangles come from the caller.
 */
#include "editor/app/WindowPlacement.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace NJ7Editor
{

namespace
{

constexpr const char* kSection = "Window size";
constexpr const char* kDialogSection = "Dialog positions";
// The space left between a dialog and its neighbours.
constexpr int kDialogGap = 8;

// Moves the rectangle onto the desktop, cutting it to the desktop's size first.
SPlacementRect l_ClampToDesktop(SPlacementRect rect, const SPlacementRect& desktop)
{
    // The size is cut before the position is clamped, because std::clamp needs its lower bound not
    // above its upper one; with width at most the desktop's, desktop.right - width cannot fall
    // below desktop.left. On a desktop from 0 to 1920, a rectangle from 1800 to 2200 keeps its
    // width of 400 and moves to 1520..1920.
    const int width = std::min(rect.Width(), desktop.Width());
    const int height = std::min(rect.Height(), desktop.Height());
    rect.left = std::clamp(rect.left, desktop.left, desktop.right - width);
    rect.top = std::clamp(rect.top, desktop.top, desktop.bottom - height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x 100 and one starting at x 100 are both allowed.
bool l_Overlaps(const SPlacementRect& a, const SPlacementRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string l_DialogKey(int dialog) { return "Dialog" + std::to_string(dialog); }

} // namespace

bool LoadDialogPosition(const IProfile& profile, int dialog, int& x, int& y)
{
    std::istringstream in(profile.GetProfileString(kDialogSection, l_DialogKey(dialog), std::string()));
    std::string first, second, rest;
    int a = 0, b = 0;
    // The attempt to read a third word refuses texts such as "10 20 30". x and y are assigned only
    // after both words parse, so the caller's values survive a false return.
    if (!(in >> first >> second) || (in >> rest) || !ParseProfileInt(first, a) || !ParseProfileInt(second, b))
        return false;
    x = a;
    y = b;
    return true;
}

void SaveDialogPosition(IProfile& profile, int dialog, int x, int y)
{
    profile.WriteProfileString(kDialogSection, l_DialogKey(dialog), std::to_string(x) + " " + std::to_string(y));
}

void KeepDialogOnDesktop(int width, int height, const SPlacementRect& desktop, int& x, int& y)
{
    // Only the corner is handed back, not the cut size. A dialog wider than the desktop therefore
    // ends at the desktop's left edge and still reaches past the right one.
    const SPlacementRect placed = l_ClampToDesktop({x, y, x + width, y + height}, desktop);
    x = placed.left;
    y = placed.top;
}

void ChooseDialogPosition(int width, int height, int preferredX, int preferredY, const SPlacementRect& desktop,
                          const SPlacementRect* open, int openCount, int& x, int& y)
{
    auto fits = [&](int cx, int cy)
    {
        const SPlacementRect r{cx, cy, cx + width, cy + height};
        // Touching the desktop's edge is allowed, so a dialog may end exactly at desktop.right.
        if (r.left < desktop.left || r.top < desktop.top || r.right > desktop.right || r.bottom > desktop.bottom)
            return false;
        for (int i = 0; i < openCount; ++i)
            if (l_Overlaps(r, open[i]))
                return false;
        return true;
    };
    // The candidates: the preferred corner, then the places around each open rectangle and
    // around the places found so far, so that dialogs line up in columns and rows.
    std::vector<std::pair<int, int>> candidates{{preferredX, preferredY}};
    // For an open rectangle (100, 100, 300, 200) and a new dialog of 50 x 40, the gap of 8 gives y
    // 208 below, x 42 to the left, y 52 above and x 308 to the right.
    for (int i = 0; i < openCount; ++i)
    {
        const SPlacementRect& r = open[i];
        candidates.push_back({preferredX, r.bottom + kDialogGap});
        candidates.push_back({r.left, r.bottom + kDialogGap});
        candidates.push_back({r.left - width - kDialogGap, r.top});
        candidates.push_back({r.left - width - kDialogGap, preferredY});
        candidates.push_back({preferredX, r.top - height - kDialogGap});
        candidates.push_back({r.right + kDialogGap, r.top});
        candidates.push_back({r.left, r.top - height - kDialogGap});
    }
    bool found = false;
    long long best = 0;
    for (const auto& [cx, cy] : candidates)
    {
        if (!fits(cx, cy))
            continue;
        // The squares are formed in long long, since an offset of 50000 squared is already beyond
        // a 32-bit int.
        const long long dx = cx - preferredX, dy = cy - preferredY;
        const long long distance = dx * dx + dy * dy;
        // Strictly less keeps the earlier candidate on a tie, so the order of the list above
        // decides. The preferred corner has distance 0 and wins whenever it fits.
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            x = cx;
            y = cy;
        }
    }
    if (found)
        return;
    // This fallback looks at the desktop only, so the dialog may cover open ones.
    x = preferredX;
    y = preferredY;
    KeepDialogOnDesktop(width, height, desktop, x, y);
}

bool ParsePlacementRect(const char* text, SPlacementRect& rect)
{
    std::istringstream in(text ? text : "");
    int values[4];
    for (int& v : values)
    {
        std::string word;
        if (!(in >> word) || !ParseProfileInt(word, v))
            return false;
    }
    std::string rest;
    if (in >> rest)
        return false;
    // The order left, top, right, bottom follows the fields of SPlacementRect and must match what
    // SaveWindowPlacement writes.
    rect = {values[0], values[1], values[2], values[3]};
    return true;
}

SWindowPlacement LoadWindowPlacement(const IProfile& profile, const SPlacementRect& desktop)
{
    SWindowPlacement placement;
    placement.normal = desktop;
    const std::string text = profile.GetProfileString(kSection, "Rect", std::string());
    SPlacementRect stored;
    // A rectangle of zero or negative size, such as "100 100 100 300", parses but is dropped, and
    // the desktop set above stays as the normal rectangle.
    if (!text.empty() && ParsePlacementRect(text.c_str(), stored) && stored.Width() > 0 && stored.Height() > 0)
        placement.normal = l_ClampToDesktop(stored, desktop);

    const int icon = profile.GetProfileInt(kSection, "icon", 0);
    const int max = profile.GetProfileInt(kSection, "max", 0);
    // "icon" is tested before "max", so with both set the window starts minimised and the flag
    // remembers that restoring it leads to the maximised state.
    if (icon)
    {
        placement.showCommand = kShowMinimisedInactive;
        placement.flags = max ? kPlacementRestoreToMaximised : kPlacementSetMinPosition;
    }
    else if (max)
    {
        placement.showCommand = kShowMaximised;
        placement.flags = kPlacementRestoreToMaximised;
    }
    else
    {
        placement.showCommand = kShowNormal;
        placement.flags = kPlacementSetMinPosition;
    }
    return placement;
}

void SaveWindowPlacement(IProfile& profile, const SWindowPlacement& placement)
{
    int icon = 0;
    int max = 0;
    if (placement.showCommand == kShowMaximised)
        max = 1;
    else if (placement.showCommand == kShowMinimised || placement.showCommand == kShowMinimisedInactive)
    {
        icon = 1;
        // For a minimised window "max" records the state it would be restored to, the counterpart
        // of the flag chosen in LoadWindowPlacement.
        max = placement.flags != 0 && (placement.flags & kPlacementRestoreToMaximised) ? 1 : 0;
    }
    // Four 32-bit numbers take at most 11 characters each, so with three blanks and the terminator
    // 48 bytes are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", placement.normal.left, placement.normal.top,
                  placement.normal.right, placement.normal.bottom);
    profile.WriteProfileString(kSection, "Rect", text);
    profile.WriteProfileInt(kSection, "icon", icon);
    profile.WriteProfileInt(kSection, "max", max);
}

} // namespace NJ7Editor
