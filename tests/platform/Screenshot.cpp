/*
 * Has ImageMagick's import dump the root window into a temporary PPM file, reads it back, deletes
 * it and unpacks it into a size plus RGB bytes. At then reads single pixels from those bytes. The
 * size is stored before the pixel data is checked, so a shot may be used only after TakeScreenshot
 * returned true.
 */
#include "Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace TestSupport
{

uint32_t SScreenshot::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xFF000000u;
    // Rows follow each other without padding: in a shot 200 wide, pixel (5, 2) starts at byte (2 *
    // 200 + 5) * 3 = 1215.
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

bool TakeScreenshot(SScreenshot& shot, std::string& reason)
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("editor-shot-" + std::to_string(::getpid()) + ".ppm")).string();
    std::string command = "/usr/bin/import -window root -depth 8 ppm:" + path;
    if (std::system(command.c_str()) != 0)
    {
        reason = "the screenshot tool failed: " + command;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // P6, width, height, maximum value, one white space, then the pixels.
    std::istringstream header(bytes);
    std::string magic;
    int maxValue = 0;
    header >> magic >> shot.width >> shot.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0)
    {
        reason = "not an 8-bit PPM screenshot";
        return false;
    }
    // After "P6\n200 90\n255" the stream stands at 13, so the pixels start at 14.
    size_t start = static_cast<size_t>(header.tellg()) + 1;
    size_t size = static_cast<size_t>(shot.width) * shot.height * 3;
    if (bytes.size() < start + size)
    {
        reason = "the screenshot is cut short";
        return false;
    }
    shot.rgb.assign(bytes.begin() + start, bytes.begin() + start + size);
    return true;
}

} // namespace TestSupport
