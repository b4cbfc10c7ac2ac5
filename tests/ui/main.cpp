// The window tests run on a real X display (CTest starts them under xvfb-run).
#include "platform/Gui.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/image.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Scroll bars beside the view, as the editor has them, not drawn over its pixels.
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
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
