// The weather grid's rectangles and bilinear sampling, and rain, snow and sand drawn over a
// 16-bit frame.
#include "ObjectScene.h"

#include "engine/render/WeatherDrawing.h"
#include "engine/weather/WeatherMap.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

class WeatherDrawingTest : public ObjectScene
{
protected:
    static CWeatherMap& Weather() { return *CWeatherMap::GetInstance(); }
};

// Swapped corners set the same cells; intensities are held to 0..10000.
TEST_F(WeatherDrawingTest, RectanglesAndSampling)
{
    MakeMap(30, 30); // 60 x 60 nodes, 6 x 6 cells
    ASSERT_NE(CWeatherMap::GetInstance(), nullptr);
    ASSERT_EQ(Weather().GetWidth(), 6);
    Weather().SetRect(CMapPos(24, 14), CMapPos(5, 5), CWeatherMap::WK_Rain, 25000);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Weather().GetCell(x, y)->rain, x <= 1 && y == 0 ? 10000 : 0) << x << ", " << y;
    Weather().SetRect(CMapPos(5, 5), CMapPos(24, 14), CWeatherMap::WK_Rain, -3);
    EXPECT_EQ(Weather().GetCell(1, 0)->rain, 0);
    Weather().SetRect(CMapPos(0, 0), CMapPos(14, 14), CWeatherMap::WK_Snow, 8000);
    // Node 5 is the centre of cell 0, node 10 halfway to cell 1, node 14 90 % of the way.
    EXPECT_EQ(Weather().GetSnow(CMapPos(5, 5)), 8000);
    EXPECT_EQ(Weather().GetSnow(CMapPos(10, 5)), 4000);
    EXPECT_EQ(Weather().GetSnow(CMapPos(14, 5)), 800);
    EXPECT_EQ(Weather().GetSnow(CMapPos(10, 10)), 2000);
    EXPECT_EQ(Weather().GetSnow(CMapPos(0, 0)), 8000);
    // The last row and column repeat; a kind other than 1..3 is nothing.
    Weather().SetRect(CMapPos(59, 59), CMapPos(59, 59), CWeatherMap::WK_Sand, 600);
    EXPECT_EQ(Weather().GetSand(CMapPos(59, 59)), 600);
    EXPECT_EQ(Weather().GetIntensity(4, CMapPos(59, 59)), 0);
    Weather().SetRect(CMapPos(0, 0), CMapPos(59, 59), 4, 600);
    EXPECT_EQ(Weather().GetSand(CMapPos(0, 0)), 0);
}

// Rain at full intensity on a 640 x 480 view counts 7680 drops, at 0 none; 32-bit frames get
// no weather.
TEST_F(WeatherDrawingTest, Counts)
{
    CBitmap frame(640, 480, Grundbau::GB_PIXEL_16), deep(64, 64, Grundbau::GB_PIXEL_32);
    frame.Fill16(0x4208);
    EXPECT_EQ(DrawWeather(TWeather::Rain, frame, 10000, 0, 0, 1000), 7680);
    EXPECT_EQ(DrawWeather(TWeather::Rain, frame, 0, 0, 0, 1000), 0);
    EXPECT_EQ(DrawWeather(TWeather::Rain, frame, 20000, 0, 0, 1000), 7680);
    EXPECT_EQ(DrawWeather(TWeather::Snow, frame, 10000, 0, 0, 1000), 6144);
    EXPECT_EQ(DrawWeather(TWeather::Rain, deep, 10000, 0, 0, 1000), 0);
}

// Rain, snow and sand side by side, each at two times 200 ms apart: the drops keep their
// identity and move on.
TEST_F(WeatherDrawingTest, GoldenWeather)
{
    CBitmap picture(300, 200, Grundbau::GB_PIXEL_16);
    picture.Fill16(m_format16.MakePixel(90, 110, 70));
    const TWeather kinds[3] = {TWeather::Rain, TWeather::Snow, TWeather::Sand};
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < 2; ++t)
        {
            CBitmap part(100, 100, Grundbau::GB_PIXEL_16);
            part.Fill16(m_format16.MakePixel(90, 110, 70));
            DrawWeather(kinds[k], part, 6000, 0, 0, 5000 + 200 * t);
            part.Blit(picture, 100 * k, 100 * t);
        }
    ExpectGolden(picture, "weather.bmp");
}

} // namespace ObjectTest
