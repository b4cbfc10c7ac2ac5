// Small data sets of the engine's files, written into a temporary folder: the managers are built
// on them one by one.
#pragma once

#include "EngineFixture.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/PictureWriter.h"

#include <string>

namespace EngineTest
{

// A temporary game root with the report capture.
class DataFileTest : public ::testing::Test
{
protected:
    TestSupport::CTempDir m_dir;
    TestSupport::CReportCapture m_reports;
};

// A picture of the size and depth, whose palette is a grey ramp times 'scale' / 4.
inline void WritePicture(const std::string& programPath, int width, int height, int scale = 4)
{
    std::string native = programPath;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    std::filesystem::create_directories(std::filesystem::path(native).parent_path());
    Grundbau::CBitmap bitmap(width, height, Grundbau::GB_PIXEL_8);
    bitmap.Clear(3);
    Grundbau::CPalette palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = Grundbau::CColor(i * scale / 4, i * scale / 4, i * scale / 4);
    ASSERT_TRUE(Grundbau::GB_Picture_WritePCX(programPath.c_str(), bitmap, &palette));
}

} // namespace EngineTest
