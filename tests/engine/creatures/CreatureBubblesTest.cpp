// The bubbles above a person that the creature behaviour sets: the work skill of a selected
// person of the viewer (sprites 9 down to 6 for a quarter, a half, three quarters and all of it)
// and the mark of an order the automatic orders gave and the person still remembers (sprite 22),
// each checked against the plain person with the bubble printed on top, and a row of them
// against a golden picture.
#include "CreatureScene.h"

#include "base/raster/BobManager.h"
#include "creatures/humans/HumanExperience.h"
#include "creatures/knowledge/Knowledge.h"
#include "creatures/search/OrderMemory.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/CreatureDrawing.h"
#include "logic/static/StaticAnimalTypes.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using Grundbau::CColor;
using Grundbau::CRect;
using NJ7Logic::CMapPos;

namespace CreatureTest
{

namespace
{
constexpr int kViewer = 1;
constexpr int kGatherer = 8;
constexpr int kWood = 5;
constexpr int kAutoOrderBubble = 22;
constexpr int kBubbleTop = 56;
constexpr int kHealthBarHeight = 20;
constexpr int kEquipOrder = 83;

void Clear(CBitmap& picture)
{
    picture.FillRectRGB(CRect(0, 0, picture.GetWidth(), picture.GetHeight()), CColor(0x30, 0x50, 0x30));
}
std::vector<uint8_t> Pixels(const CBitmap& picture) { return Grundbau::GB_Picture_EncodeBMP24(picture); }
} // namespace

class CreatureBubblesTest : public CreatureScene
{
protected:
    void SetUp() override
    {
        CreatureScene::SetUp();
        MakeCreatureMap(30, 30);
    }
    void TearDown() override
    {
        if (m_factorType > 0)
            NJ7Logic::g_pJobExperienceTypes[m_factorType].experienceFactor = m_savedFactor;
        CreatureScene::TearDown();
    }

    // A gatherer working on wood whose experience type weighs its value at 100 percent, with its
    // needs met.
    int Worker(int player, int x, int y)
    {
        const int index = Human(player, kGatherer, x, y);
        EXPECT_GE(index, 0);
        NJ7Logic::CHumanCreature& h = *NJ7Logic::FindHuman(index);
        h.currentGood = kWood;
        h.needs[0] = h.needs[1] = 5000;
        int general = 0, ofGood = 0;
        NJ7Creatures::GetExperienceTypesForJobGood(h.job, kWood, general, ofGood);
        const int type = ofGood != 0 ? ofGood : general;
        EXPECT_GT(type, 0) << "the gatherer has an experience type for wood";
        if (type > 0 && m_factorType <= 0)
        {
            m_factorType = type;
            m_savedFactor = NJ7Logic::g_pJobExperienceTypes[type].experienceFactor;
            NJ7Logic::g_pJobExperienceTypes[type].experienceFactor = 100;
        }
        return index;
    }
    void SetExperience(int human, int value) const
    {
        if (m_factorType > 0)
            NJ7Logic::FindHuman(human)->experience[m_factorType] = value;
    }
    static void Select(int human)
    {
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanDisplayFlags, true, human, 0x03, 0);
    }
    static int MoveableOfHuman(int human) { return NJ7Logic::FindHuman(human)->moveable; }
    static void Draw(int human, CBitmap& picture, int x, int y)
    {
        Clear(picture);
        ASSERT_TRUE(DrawMapMoveable(MoveableOfHuman(human), picture, x, y, nullptr, false, kViewer));
    }
    static void PrintBubble(int sprite, CBitmap& picture, int x, int y, int brightness)
    {
        const Grundbau::CBobManager* bubbles = CBobLibraryRegistry::GetInstance()->GetBubbleLibrary();
        ASSERT_NE(bubbles, nullptr);
        const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
        Grundbau::CPalette* palette = palettes->GetPalette(palettes->GetGuiBubblesIndex());
        ASSERT_NE(palette, nullptr);
        bubbles->PrintBob_AlphaBrightness(sprite, picture, x, y, palette, brightness);
    }

    int m_factorType = 0;
    int m_savedFactor = 0;
};

// The work skill is the work experience percentage; every full quarter of it adds a star. The
// value x = 1 gives 17, 2 gives 29, 4 gives 45, 5 gives 51, 13 gives 74, 14 gives 75, 161 gives
// 98 and 162 gives 100.
TEST_F(CreatureBubblesTest, ASelectedPersonOfTheViewerShowsAStarForEachQuarterOfItsWorkSkill)
{
    const int human = Worker(kViewer, 20, 20);
    Select(human);
    struct SCase
    {
        int experience, percent, sprite; // sprite -1: no bubble
    };
    const SCase cases[] = {{0, 0, -1},  {1, 17, -1}, {2, 29, 9},   {4, 45, 9},   {5, 51, 8},
                           {13, 74, 8}, {14, 75, 7}, {161, 98, 7}, {162, 100, 6}};
    CBitmap plain(60, 110, Grundbau::GB_PIXEL_32), drawn(60, 110, Grundbau::GB_PIXEL_32);
    SetExperience(human, 0);
    Draw(human, plain, 30, 100);
    const int brightness = SelectedCreatureBrightness(300);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "experience " << c.experience);
        SetExperience(human, c.experience);
        ASSERT_EQ(NJ7Creatures::GetWorkExperiencePercent(*NJ7Logic::FindHuman(human)), c.percent);
        Draw(human, drawn, 30, 100);
        CBitmap expected(60, 110, Grundbau::GB_PIXEL_32);
        plain.Blit(expected, 0, 0);
        if (c.sprite >= 0)
            PrintBubble(c.sprite, expected, 30, 100 - kBubbleTop - kHealthBarHeight, brightness);
        EXPECT_TRUE(Pixels(drawn) == Pixels(expected));
    }
}

// Only the viewer's people show their skill, and only while selected.
TEST_F(CreatureBubblesTest, TheSkillShowsOnlyOnASelectedPersonOfTheViewer)
{
    struct SCase
    {
        int player;
        bool selected;
    };
    for (const SCase& c : {SCase{kViewer, false}, SCase{2, true}, SCase{2, false}})
    {
        SCOPED_TRACE(testing::Message() << "player " << c.player << (c.selected ? " selected" : ""));
        const int human = Worker(c.player, 20, 20);
        if (c.selected)
            Select(human);
        CBitmap unskilled(60, 110, Grundbau::GB_PIXEL_32), skilled(60, 110, Grundbau::GB_PIXEL_32);
        SetExperience(human, 0);
        Draw(human, unskilled, 30, 100);
        SetExperience(human, 1000);
        Draw(human, skilled, 30, 100);
        EXPECT_TRUE(Pixels(unskilled) == Pixels(skilled));
        NJ7Logic::CHumanList::GetInstance()->DeleteHuman(human);
    }
}

// An order of the automatic orders that the person remembers marks it, whoever it belongs to; the
// memory's active flag decides, not a slot that still holds an order.
TEST_F(CreatureBubblesTest, ARememberedAutomaticOrderMarksThePerson)
{
    for (int player : {kViewer, 2})
    {
        SCOPED_TRACE(player);
        const int human = Worker(player, 20, 20);
        NJ7Logic::CHumanCreature& h = *NJ7Logic::FindHuman(human);
        CBitmap plain(60, 110, Grundbau::GB_PIXEL_32), drawn(60, 110, Grundbau::GB_PIXEL_32);
        Draw(human, plain, 30, 100);
        NJ7Creatures::RememberOrder(h, kEquipOrder, 30, 0, 3);
        ASSERT_TRUE(NJ7Creatures::LoadOrderMemory(h).active);
        Draw(human, drawn, 30, 100);
        CBitmap expected(60, 110, Grundbau::GB_PIXEL_32);
        plain.Blit(expected, 0, 0);
        PrintBubble(kAutoOrderBubble, expected, 30, 100 - kBubbleTop, 128);
        EXPECT_TRUE(Pixels(drawn) == Pixels(expected));

        NJ7Creatures::SOrderMemory memory = NJ7Creatures::LoadOrderMemory(h);
        memory.active = 0;
        NJ7Creatures::StoreOrderMemory(h, memory);
        Draw(human, drawn, 30, 100);
        EXPECT_TRUE(Pixels(drawn) == Pixels(plain)) << "inactive memory";
        NJ7Logic::CHumanList::GetInstance()->DeleteHuman(human);
    }
}

// A row of selected people of the viewer with one to four stars, the last one also remembering
// an automatic order above its stars.
TEST_F(CreatureBubblesTest, ARowOfBubbles)
{
    const int experience[5] = {2, 5, 14, 162, 162};
    CBitmap picture(200, 110, Grundbau::GB_PIXEL_32);
    Clear(picture);
    for (int k = 0; k < 5; ++k)
    {
        const int human = Worker(kViewer, 16 + 2 * k, 20);
        Select(human);
        SetExperience(human, experience[k]);
        if (k == 4)
            NJ7Creatures::RememberOrder(*NJ7Logic::FindHuman(human), kEquipOrder, 30, 0, 3);
        ASSERT_TRUE(DrawMapMoveable(MoveableOfHuman(human), picture, 20 + 40 * k, 100, nullptr, false, kViewer));
    }
    ExpectCreatureGolden(picture, "bubbles.bmp");
}

} // namespace CreatureTest
