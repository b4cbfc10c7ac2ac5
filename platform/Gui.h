// Start and stop of the GUI toolkit, and the wait for the window system.
//
// Only this layer includes the toolkit; the rest of the program sees windows as TWinGWindow
// handles and shows pictures through window surfaces (base/WinGDibSection.h), whose window
// system StartGui registers.
#pragma once

namespace NPlatform
{

// Starts the toolkit without running its main loop. False when there is no display.
bool StartGui(int& argc, char** argv);
void StopGui();
bool IsGuiUp();

// Handles every event that the window system has queued, then waits until the display has
// carried out every request made so far (so that another client sees the result).
void ProcessEvents();
// Only the second half: waits until the display has carried out every request made so far.
void SyncDisplay();

} // namespace NPlatform
