/*
 * Helpers that drive the editor's windows in tests as a user would. Pump is the base: it
 * alternates event handling with short sleeps, and the mouse helpers call it after each simulated
 * step so the windows can react before the next one. CopyTree and SaveScreenshot work on files and
 * handle no events.
 */
#include "UiSupport.h"

#include "platform/Gui.h"

#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace UiTest
{

void Pump(int milliseconds)
{
    // The bound is inclusive, so Pump(0) still handles events once and Pump(60) does seven rounds.
    for (int waited = 0; waited <= milliseconds; waited += 10)
    {
        NPlatform::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CopyTree(const std::string& from, const std::string& to, int retries)
{
    namespace fs = std::filesystem;
    fs::create_directories(to);
    std::error_code walking;
    for (fs::recursive_directory_iterator it(from, walking), end; !walking && it != end; it.increment(walking))
    {
        const fs::path target = fs::path(to) / fs::relative(it->path(), from);
        std::error_code ec;
        // A file gone before its copy gives no_such_file_or_directory and is skipped; other copy
        // errors throw.
        if (it->is_directory(ec))
            fs::create_directories(target, ec);
        else if (!fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec) &&
                 ec != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("cannot copy", it->path(), target, ec);
    }
    // A folder that vanished under the walk ends it: walk again over what is there now.
    if (walking == std::errc::no_such_file_or_directory && retries > 0)
        return CopyTree(from, to, retries - 1);
    if (walking)
        throw fs::filesystem_error("cannot list", from, walking);
}

bool SaveScreenshot(const std::string& name)
{
    std::filesystem::create_directories(SCREENSHOT_DIR);
    const std::string command = "/usr/bin/import -window root " + std::string(SCREENSHOT_DIR) + "/" + name + ".png";
    return std::system(command.c_str()) == 0;
}

void ClickAt(const wxPoint& onScreen, int settleMs)
{
    wxUIActionSimulator sim;
    sim.MouseMove(onScreen);
    Pump(60);
    sim.MouseClick();
    Pump(settleMs);
}

void DragAlong(const wxPoint& from, const wxPoint& to, int steps, int stepMs)
{
    wxUIActionSimulator sim;
    sim.MouseMove(from);
    Pump(stepMs);
    sim.MouseDown();
    Pump(stepMs);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing lands the last step exactly on the target: 100 pixels in 6
        // steps go to 16, 33, 50, 66, 83, 100.
        sim.MouseMove(from + (to - from) * i / steps);
        Pump(stepMs);
    }
    sim.MouseUp();
    Pump(stepMs);
}

} // namespace UiTest
