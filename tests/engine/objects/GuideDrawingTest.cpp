// Signposts: the arrow sprite of a link's direction, and a post with arrows towards its linked
// guides drawn in a view.
#include "ObjectScene.h"

#include "engine/render/GuideDrawing.h"
#include "logic/guides/Guide.h"
#include "logic/objects/ObjectLists.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

class GuideDrawingTest : public ObjectScene
{
};

// 18 arrows of 20 degrees: straight down is 10, straight up 1; right and left lie on the
// boundaries of 5 and 6, 14 and 15, and go to the higher one. The boundaries lie 10 degrees
// beside each arrow's own direction.
TEST_F(GuideDrawingTest, ArrowSprites)
{
    EXPECT_EQ(GuideArrowSprite(0, 10), 10);
    EXPECT_EQ(GuideArrowSprite(0, -10), 1);
    EXPECT_EQ(GuideArrowSprite(10, 0), 6);
    EXPECT_EQ(GuideArrowSprite(-10, 0), 15);
    const double d9 = std::tan(9.0 * 3.14159265358979 / 180), d11 = std::tan(11.0 * 3.14159265358979 / 180);
    EXPECT_EQ(GuideArrowSprite(d9 * 10, 10), 10);
    EXPECT_EQ(GuideArrowSprite(d11 * 10, 10), 9);
    EXPECT_EQ(GuideArrowSprite(-d9 * 10, 10), 10);
    EXPECT_EQ(GuideArrowSprite(-d11 * 10, 10), 11);
}

// A guide of player 1 linked to four others around it, drawn by the view's main pass: arrows
// towards the back stand behind the post, the others before it.
TEST_F(GuideDrawingTest, PostWithArrows)
{
    MakeMap(40, 40);
    NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance();
    ASSERT_NE(guides, nullptr);
    // Guides of one player keep 16 nodes apart; the last is player 2's.
    const CMapPos nodes[5] = {{40, 40}, {58, 40}, {30, 58}, {44, 22}, {34, 36}};
    int index[5];
    NJ7Logic::CMapChangeBatch::Begin();
    for (int k = 0; k < 5; ++k)
    {
        index[k] = guides->CreateGuide(k == 4 ? 2 : 1, nodes[k]);
        ASSERT_GE(index[k], 0) << k;
    }
    NJ7Logic::CMapChangeBatch::End();
    for (int k = 1; k < 5; ++k)
        EXPECT_TRUE(guides->GetRecord(index[0])->AddLink(index[k]));
    CBitmap picture(240, 180, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    view->CenterOnNode(nodes[0]);
    view->DrawFrame();
    ExpectGolden(picture, "guides.bmp");
}

// A guide the view marks is outlined in the mark's colour (white for mark 1) around its post and
// its arrows; a guide without a mark has no outline.
TEST_F(GuideDrawingTest, AMarkedGuideIsOutlinedInItsMarksColour)
{
    MakeMap(40, 40);
    NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance();
    ASSERT_NE(guides, nullptr);
    NJ7Logic::CMapChangeBatch::Begin();
    const int post = guides->CreateGuide(1, CMapPos(40, 40)), other = guides->CreateGuide(1, CMapPos(58, 40));
    NJ7Logic::CMapChangeBatch::End();
    ASSERT_GE(post, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(guides->GetRecord(post)->AddLink(other));
    auto whitePixels = [&](bool marked)
    {
        CBitmap picture(240, 180, Grundbau::GB_PIXEL_32);
        picture.Fill32(0);
        auto view = MakeView(picture);
        view->CenterOnNode(CMapPos(40, 40));
        view->DrawFrame();
        picture.Fill32(0);
        if (marked)
        {
            EXPECT_TRUE(view->AddMark(NJ7Logic::WOK_Guide, post, guides->GetRecord(post)->serial, 1));
        }
        const Grundbau::CPoint at = view->NodeToScreen(CMapPos(40, 40), false);
        DrawGuide(post, picture, at.x, at.y, 256, *view);
        const uint32_t white = picture.ColorToPixel(Grundbau::CColor(255, 255, 255));
        int count = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                count += picture.GetPixel32(x, y) == white;
        return count;
    };
    EXPECT_EQ(whitePixels(false), 0);
    EXPECT_GT(whitePixels(true), 20);
}

} // namespace ObjectTest
