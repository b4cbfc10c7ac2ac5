// The window system of the window surfaces, over the toolkit's windows (TWinGWindow is a
// wxWindow*).
#pragma once

namespace NPlatform
{

void InstallWinGDisplay();
void RemoveWinGDisplay();

} // namespace NPlatform
