// Screenshots of the whole X display, taken by ImageMagick's import (a tool that no one here
// wrote), for comparing what the window surfaces show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{

struct SScreenshot
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // 0x00RRGGBB of a pixel; 0xFF000000 outside.
    uint32_t At(int x, int y) const;
};

// False with a reason when the tool fails or its output cannot be read.
bool TakeScreenshot(SScreenshot& shot, std::string& reason);

} // namespace TestSupport
