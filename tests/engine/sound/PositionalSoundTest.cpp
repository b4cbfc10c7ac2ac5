/*
 * Checks how logic events become positioned sounds, by reading the plays that a recording sample
 * bank logs. The fixture sets up a game with demo data, makes the ground explored and walkable,
 * and draws one frame so that the view has a visible node rectangle. Tests place effects relative
 * to that rectangle and broadcast events, then compare the number, length, volume and pan of the
 * logged plays. The voice test calls the human sounds directly, and the last test repeats the
 * basic calls without a bank.
 */
#include "EngineFixture.h"
#include "SoundFixture.h"

#include "base/raster/Bitmap.h"
#include "engine/display/ViewList.h"
#include "engine/render/MapRenderer.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/sound/PositionalSound.h"
#include "engine/sound/SoundFXData.h"
#include "engine/view/MapView.h"
#include "logic/core/EffectEvents.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"

#include <sstream>

using namespace NJ7Engine;
using NJ7Logic::CMapPos;

namespace
{

// Volume and pan of one logged play; the sample's length is dropped.
struct SPlayed
{
    int volume, pan;
};

// The demo's sound data over a recording bank, heard through a main view of 320 x 240 pixels.
class PositionalSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.CreateGame(60, 60, false, nullptr);
        // The view shows explored ground only; creatures stand on nodes of a land region.
        NJ7Logic::CLogicMap::ExploreAll(0);
        // A count of two makes region 1 a valid number, and every node is then put into it, so
        // humans can be created at any node a test picks.
        NJ7Logic::g_LogicMapData.regionCount = 2;
        NJ7Logic::g_LogicMapData.regions[1].kind = 1;
        for (int i = 0; i < NJ7Logic::g_LogicMapData.nodeCount; ++i)
            NJ7Logic::g_LogicMapData.nodes[i].region = 1;
        m_view = std::make_unique<CMapView>(&m_target, true, nullptr);
        m_view->CenterOnNode(CMapPos(60, 60));
        // The visible rectangle is taken from a drawn frame. Tests compute all their nodes from
        // it, so an empty one stops them here.
        m_view->DrawFrame();
        ASSERT_GT(Rect().width, 0);
    }
    const NJ7Logic::CMapRect& Rect() const { return m_view->GetVisibleNodes().rect; }
    // What one position effect (the logic's event 23) of the hammer at the node played.
    std::vector<SPlayed> Hammer(const CMapPos& node)
    {
        // Only the plays of this one event may end up in the result.
        m_bank.Log().clear();
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PositionEffect, true, 0, node.GetPacked(), 0);
        std::vector<SPlayed> out;
        for (const std::string& line : m_bank.Log())
        {
            // A log line reads like "play 8820 0 0": the word, the sample's bytes, the volume and
            // the pan. The first two are read only to get past them.
            std::istringstream words(line);
            std::string play;
            int bytes;
            SPlayed played;
            words >> play >> bytes >> played.volume >> played.pan;
            out.push_back(played);
        }
        return out;
    }

    // Members are destroyed in reverse order: the view goes first, then its target bitmap, and the
    // game and the bank outlast both.
    TestSupport::CReportCapture m_reports;
    EngineTest::CDemoRoot m_root;
    SoundTest::CRecordingBank m_bank;
    NJ7Logic::CGame m_game;
    CEngine2D m_engine;
    Grundbau::CBitmap m_target{320, 240, Grundbau::GB_PIXEL_32};
    std::unique_ptr<CMapView> m_view;
};

TEST_F(PositionalSoundTest, PositionEffectsArePannedAndFadeWithDistance)
{
    const NJ7Logic::CMapRect& r = Rect();
    const CMapPos centre(r.x + r.width / 2, r.y + r.height / 2);
    const std::vector<SPlayed> middle = Hammer(centre);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].pan, 0);
    // Both nodes lie just inside the rectangle, at its left and right ends and on the centre's
    // row, so only the horizontal distance differs.
    const std::vector<SPlayed> left = Hammer(CMapPos(r.x + 1, centre.y));
    const std::vector<SPlayed> right = Hammer(CMapPos(r.x + r.width - 1, centre.y));
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_LT(left[0].pan, -8000);
    EXPECT_GT(right[0].pan, 8000);
    // Outside the view nothing plays.
    EXPECT_TRUE(Hammer(CMapPos(r.x - 1, centre.y)).empty());
    EXPECT_TRUE(Hammer(CMapPos(centre.x, r.y + r.height)).empty());
    // Farther away is quieter, for either of the hammer's two variants (volumes 80 and 70).
    EXPECT_GE(middle[0].volume, Grundbau::GB_VolumeToBuffer(70));
    // Either variant may play, so the bound starts from the quieter one: even volume 80 at the
    // edge must fall more than 200 below what 70 gives at full strength.
    EXPECT_LT(left[0].volume, Grundbau::GB_VolumeToBuffer(70) - 200);
    // A logic sound type without an effect plays nothing.
    m_bank.Log().clear();
    // The three types are one within the table that has no effect, one below it and one above it.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PositionEffect, true, 77, centre.GetPacked(), 0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PositionEffect, true, -3, centre.GetPacked(), 0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PositionEffect, true, 500, centre.GetPacked(), 0);
    EXPECT_TRUE(m_bank.Log().empty());
    // The count is one past the last effect index, the smallest index that is too high.
    EXPECT_FALSE(PlayPositionalSound(centre, CSoundFXData::GetInstance()->GetStaticCount(), m_view.get(), false, true));
    // Not positional: the variant's own volume wherever the node is.
    m_bank.Log().clear();
    EXPECT_TRUE(PlayPositionalSound(CMapPos(0, 0), CSoundFXData::GetInstance()->FindStaticByName("bell"), m_view.get(),
                                    false, false));
    EXPECT_EQ(m_bank.Log().size(), 1u);
}

TEST_F(PositionalSoundTest, MessagesOfTheWatchedPlayerPlayTheirJingle)
{
    // Player 1 is not the one this view watches, so the message is silent; the same message for
    // the watched player plays below.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayerMessage, true, 1, 6, 0);
    EXPECT_TRUE(m_bank.Log().empty());
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayerMessage, true, m_view->GetWatchedPlayer(), 6, 0);
    EXPECT_EQ(m_bank.Log(), std::vector<std::string>{"play 8820 0 0"});
}

TEST_F(PositionalSoundTest, UnexploredGroundIsSilentWhileTheViewShowsExploredGroundOnly)
{
    const NJ7Logic::CMapRect& r = Rect();
    const CMapPos centre(r.x + r.width / 2, r.y + r.height / 2);
    // A new game starts without the fixture's ExploreAll, so the centre node is unexplored again.
    m_game.CreateGame(60, 60, false, nullptr);
    m_view->DrawFrame();
    EXPECT_TRUE(Hammer(centre).empty());
    // The ground stays unexplored; only the view's flag changes. Hearing follows what the view is
    // set to show, not the exploration state alone.
    m_view->SetDisplayFlags(kViewExploredOnly, false);
    EXPECT_EQ(Hammer(centre).size(), 1u);
}

TEST_F(PositionalSoundTest, HumansSpeakWithTheVoiceOfTheirTribeAndClass)
{
    const NJ7Logic::CMapRect& r = Rect();
    const CMapPos centre(r.x + r.width / 2, r.y + r.height / 2);
    NJ7Logic::CHumanList& humans = *NJ7Logic::CHumanList::GetInstance();
    CHumanSounds& sounds = *CHumanSounds::GetInstance();
    // The child's sample has 2646 bytes, while woman and man both have 3307 (3307.5 cut off).
    // Length therefore tells a child from an adult, and the ClassOf check tells the two adults
    // apart.
    const struct
    {
        int job;
        int humanClass;
        int bytes; // the demo's child_hey, woman_hey and man_hey
    } cases[] = {{NJ7Logic::JOB_Girl, 0, 22050 * 120 / 1000},
                 {NJ7Logic::JOB_Woman, 1, 22050 * 150 / 1000},
                 {NJ7Logic::JOB_Builder, 2, 22050 * 150 / 1000}};
    for (const auto& c : cases)
    {
        const int human = humans.CreateHuman(0, 1, c.job, centre, 0, 0);
        ASSERT_GE(human, 0) << c.job;
        EXPECT_EQ(CHumanSounds::ClassOf(*humans.GetRecord(human)), c.humanClass);
        sounds.CountHuman(*humans.GetRecord(human));
        // Each case has a class of its own, so the counter stands at 1 although the humans of
        // earlier cases still exist.
        EXPECT_EQ(sounds.GetBlock(1, c.humanClass)->visible, 1);
        m_bank.Log().clear();
        sounds.PlayGenericSound(*humans.GetRecord(human));
        ASSERT_EQ(m_bank.Log().size(), 1u) << c.job;
        // rfind from position 0 tests for a prefix. The space after the number keeps a longer
        // number from matching, and volume and pan are left open.
        EXPECT_EQ(m_bank.Log()[0].rfind("play " + std::to_string(c.bytes) + " ", 0), 0u) << m_bank.Log()[0];
    }
    // Nobody drawn: nobody speaks, however often the tick changes.
    sounds.ClearCounters();
    EXPECT_EQ(sounds.GetBlock(1, 1)->visible, 0);
    m_bank.Log().clear();
    for (int tick = 1; tick <= 20; ++tick)
    {
        // The tick has to change between the calls, as the voice is picked per tick; the counter
        // of 20 below shows that each of them was handled.
        NJ7Logic::g_GameState.identity.clock.tick = tick;
        sounds.PickAmbientVoice(*m_view);
    }
    EXPECT_TRUE(m_bank.Log().empty());
    EXPECT_EQ(sounds.GetFirstCounter(), 20);
}

// A human event (event 39) gives the generic sound of the human it names, when the serial still
// names that human.
TEST_F(PositionalSoundTest, AHumanEventGivesTheHumansGenericSound)
{
    const NJ7Logic::CMapRect& r = Rect();
    const CMapPos centre(r.x + r.width / 2, r.y + r.height / 2);
    NJ7Logic::CHumanList& humans = *NJ7Logic::CHumanList::GetInstance();
    const int human = humans.CreateHuman(0, 1, NJ7Logic::JOB_Builder, centre, 0, 0);
    ASSERT_GE(human, 0);
    for (int stale : {0, 1})
    {
        NJ7Logic::SHumanEventRecord record;
        record.human = human;
        // With stale at 1 the serial is one too high, as if the human's slot had passed to
        // somebody else since the event was made.
        record.serial = humans.GetRecord(human)->serial + uint32_t(stale);
        record.node = centre;
        record.secondNode = centre;
        m_bank.Log().clear();
        NJ7Logic::BroadcastHumanEvent(record);
        ASSERT_EQ(m_bank.Log().size(), stale ? 0u : 1u) << "stale " << stale;
        if (!stale)
        {
            EXPECT_EQ(m_bank.Log()[0].rfind("play " + std::to_string(22050 * 150 / 1000) + " ", 0), 0u)
                << m_bank.Log()[0];
        }
    }
}

// Game, view and drawn frame are all present and only the sample bank is lacking, so the false
// results come from that alone. Both ways in are tried, by logic sound type and by effect index.
TEST(PositionalSoundWithoutBankTest, NothingPlays)
{
    EngineTest::CDemoRoot root;
    NJ7Logic::CGame game;
    CEngine2D engine;
    game.CreateGame(20, 20, false, nullptr);
    Grundbau::CBitmap target(100, 80, Grundbau::GB_PIXEL_32);
    CMapView view(&target, true, nullptr);
    view.DrawFrame();
    EXPECT_FALSE(PlayLogicSound(0, CMapPos(20, 20).GetPacked(), false));
    EXPECT_FALSE(PlayPositionalSound(CMapPos(20, 20), 0, &view, false, false));
}

} // namespace
