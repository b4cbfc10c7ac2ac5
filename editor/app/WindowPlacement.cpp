#include "editor/app/WindowPlacement.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace NJ7Editor
{

namespace
{

constexpr const char* kSection = "Window size";

// Moves the rectangle onto the desktop, cutting it to the desktop's size first.
SPlacementRect l_ClampToDesktop(SPlacementRect rect, const SPlacementRect& desktop)
{
    const int width = std::min(rect.Width(), desktop.Width());
    const int height = std::min(rect.Height(), desktop.Height());
    rect.left = std::clamp(rect.left, desktop.left, desktop.right - width);
    rect.top = std::clamp(rect.top, desktop.top, desktop.bottom - height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

} // namespace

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
    rect = {values[0], values[1], values[2], values[3]};
    return true;
}

SWindowPlacement LoadWindowPlacement(const IProfile& profile, const SPlacementRect& desktop)
{
    SWindowPlacement placement;
    placement.normal = desktop;
    const std::string text = profile.GetProfileString(kSection, "Rect", std::string());
    SPlacementRect stored;
    if (!text.empty() && ParsePlacementRect(text.c_str(), stored) && stored.Width() > 0 && stored.Height() > 0)
        placement.normal = l_ClampToDesktop(stored, desktop);

    const int icon = profile.GetProfileInt(kSection, "icon", 0);
    const int max = profile.GetProfileInt(kSection, "max", 0);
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
        max = placement.flags != 0 && (placement.flags & kPlacementRestoreToMaximised) ? 1 : 0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", placement.normal.left, placement.normal.top,
                  placement.normal.right, placement.normal.bottom);
    profile.WriteProfileString(kSection, "Rect", text);
    profile.WriteProfileInt(kSection, "icon", icon);
    profile.WriteProfileInt(kSection, "max", max);
}

} // namespace NJ7Editor
