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
    for (int waited = 0; waited <= milliseconds; waited += 10)
    {
        NPlatform::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
        sim.MouseMove(from + (to - from) * i / steps);
        Pump(stepMs);
    }
    sim.MouseUp();
    Pump(stepMs);
}

} // namespace UiTest
