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

} // namespace ObjectTest
