// The window tests run on a real X display (CTest starts them under xvfb-run).
#include "platform/Gui.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <wx/image.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!NPlatform::StartGui(argc, argv))
    {
        std::fprintf(stderr, "no display: the window tests need one (run them under xvfb-run)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    int result = RUN_ALL_TESTS();
    NPlatform::StopGui();
    return result;
}
