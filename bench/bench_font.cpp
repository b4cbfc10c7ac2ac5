// Text drawing: PrintText of a 999-character text in the demo's medium font into a 32-bit
// bitmap, against a memset of the bitmap rows that the text covers.
#include "Ratio.h"

#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "base/raster/Palette.h"

#include <cstring>
#include <memory>
#include <string>

using namespace Grundbau;

namespace
{

// A font of 6 x 8 glyphs with a few holes in every row, like letters.
CFont* MakeFont()
{
    CBobEncoder encoder(0);
    for (int ch = 32; ch < 256; ++ch)
    {
        CBitmap cell(6, 8, GB_PIXEL_8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                cell.SetPixel(x, y, (x * 3 + y * 5 + ch) % 4 ? 255 : 0);
        encoder.AddSprite(cell, 0, 0, 0);
    }
    return new CFont(0, 10, encoder.Finish());
}

struct SFixture
{
    CSystemManager system;
    std::unique_ptr<CFont> font{MakeFont()};
    CPalette palette;
    // 999 glyphs of advance 7, over several lines of 140 characters.
    CBitmap target{1000, 100, GB_PIXEL_32};
    std::string text;
    SFixture()
    {
        for (int i = 0; i < 256; ++i)
            palette[i] = CColor(i, i, i);
        font->SetPalette(&palette);
        for (int i = 0; i < 999; ++i)
            text += (i % 140 == 139) ? '\n' : static_cast<char>('A' + i % 26);
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void BM_MemsetTextArea(benchmark::State& state)
{
    SFixture& f = Fixture();
    for (auto _ : state)
    {
        std::memset(f.target.GetPixels(), 0, static_cast<size_t>(f.target.GetRowBytes()) * f.target.GetHeight());
        benchmark::ClobberMemory();
    }
}

void BM_PrintText999(benchmark::State& state)
{
    SFixture& f = Fixture();
    for (auto _ : state)
    {
        PrintText(f.target, *f.font, 0, 0, "%s", f.text.c_str());
        benchmark::ClobberMemory();
    }
}

void BM_PrintTextColored999(benchmark::State& state)
{
    SFixture& f = Fixture();
    for (auto _ : state)
    {
        PrintTextColored(f.target, *f.font, CColor(255, 200, 0), 0, 0, "%s", f.text.c_str());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_MemsetTextArea);
BENCHMARK(BM_PrintText999);
BENCHMARK(BM_PrintTextColored999);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        {{"BM_PrintText999", "BM_MemsetTextArea"}, {"BM_PrintTextColored999", "BM_MemsetTextArea"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
