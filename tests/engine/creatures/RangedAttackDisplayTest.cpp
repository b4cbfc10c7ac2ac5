// A ranged attack run tick by tick the way the game runs it: the shooter's blow sends its missile,
// the engine flies it, and the map view draws it between the shooter and its target, moving on
// toward the target as the particles age; the struck human's event shows its effect.
#include "CreatureScene.h"

#include "../../creatures/TickDriver.h"

#include "creatures/humans/HumanVocabulary.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/MapRenderer.h"
#include "logic/static/StaticWeaponTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using NJ7Logic::CMapPos;

namespace CreatureTest
{

namespace
{
constexpr int kTribe = 1;
constexpr int kTestWeapon = 21; // a weapon type the demo tribe leaves unused
constexpr int kSoldier = 31;
constexpr int kGatherer = 8;
constexpr int kArrow = 0; // the demo's munition table: 0 is the arrow
} // namespace

class RangedAttackDisplayTest : public CreatureScene
{
protected:
    void SetUp() override
    {
        CreatureScene::SetUp();
        MakeCreatureMap(30, 30);
        m_saved = Weapon();
        NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
        players.GetPlayer(1)->relations[2] = players.GetPlayer(2)->relations[1] = 3;
        Weapon().minimumRange = 0;
        Weapon().maximumRange = 8;
        Weapon().hasMunition = 1;
        Weapon().munitionType = kArrow;
        Weapon().atomicActionType = NJ7Creatures::AA_AttackSomeone;
        CParticleSystem::GetInstance()->Reset();
        CParticleSystem::GetInstance()->SetRandomSeed(7);
    }
    void TearDown() override
    {
        Weapon() = m_saved;
        CreatureScene::TearDown();
    }
    static NJ7Logic::SWeaponTypeData& Weapon() { return NJ7Logic::g_pWeaponTypes[kTribe][kTestWeapon]; }

    // The frame with its particles and without them; false when they do not differ. The box
    // holds the pixels that differ.
    static bool ParticlePixels(CMapView& view, CBitmap& picture, Grundbau::CRect& box)
    {
        view.SetDisplayFlags(kViewDrawParticles, false);
        view.DrawFrame();
        CBitmap without(picture.GetWidth(), picture.GetHeight(), Grundbau::GB_PIXEL_32);
        picture.Blit(without, 0, 0);
        view.SetDisplayFlags(kViewDrawParticles, true);
        view.DrawFrame();
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetPixel32(x, y) != without.GetPixel32(x, y))
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0)
            return false;
        box = Grundbau::CRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        return true;
    }

    NJ7Logic::SWeaponTypeData m_saved{};
};

TEST_F(RangedAttackDisplayTest, TheShootersMissileFliesTowardItsTargetOnTheMap)
{
    const CMapPos from(26, 30), to(30, 30);
    const int shooter = Human(1, kSoldier, from.x, from.y);
    const int target = Human(2, kGatherer, to.x, to.y);
    ASSERT_GE(shooter, 0);
    ASSERT_GE(target, 0);
    NJ7Logic::CHumanCreature& h = *NJ7Logic::FindHuman(shooter);
    h.weapon = kTestWeapon;
    h.needs[0] = h.needs[1] = 10000;
    h.attackTarget = NJ7Logic::CObjectRef::Object(NJ7Logic::ORK_Human, target, NJ7Logic::FindHuman(target)->serial);
    h.activity = NJ7Creatures::HA_Attack;
    h.activityStatus = NJ7Creatures::TS_NeedToStart;

    CTickDriver driver;
    CParticleSystem& particles = *CParticleSystem::GetInstance();
    for (int t = 0; t < 3 && particles.CountActive() == 0; ++t)
        driver.GameTick();
    // The blow sends the missile, and the struck human's event its effect (the demo's dust, in
    // the shooter's colour).
    ASSERT_EQ(particles.CountActive(), 2);
    const SParticle *missile = nullptr, *effect = nullptr;
    for (int i = 0; i <= particles.GetHighestParticle(); ++i)
        if (const SParticle& p = particles.GetParticle(i); p.active)
            (p.movement == PM_Arc ? missile : effect) = &p;
    ASSERT_NE(missile, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(missile->type, CParticleTypes::GetInstance()->GetMunitionType(kArrow));
    EXPECT_EQ(missile->nodeX, from.x);
    EXPECT_EQ(effect->type, CParticleTypes::GetInstance()->FindByName("dust"));
    EXPECT_EQ(effect->owner, 1);

    CBitmap picture(400, 220, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    view->CenterOnNode(CMapPos(28, 29));
    Grundbau::CRect start;
    ASSERT_TRUE(ParticlePixels(*view, picture, start)) << "the missile is drawn";
    // The screen points of the two nodes in the view.
    const Grundbau::CPoint origin = view->GetRequestedOrigin();
    Grundbau::CPoint a = view->NodeToMapPixel(from, false), b = view->NodeToMapPixel(to, false);
    a.x -= origin.x, a.y -= origin.y, b.x -= origin.x, b.y -= origin.y;
    ASSERT_LT(a.x, b.x);
    EXPECT_GE(start.x, a.x - 20);
    EXPECT_LE(start.x + start.width, b.x + 20);
    EXPECT_LT(std::abs(start.y - a.y), 60);
    EXPECT_LT(std::abs(start.y + start.height - a.y), 60);

    // Half its flight later it has moved on toward the target.
    for (int t = 0; t < 4; ++t)
        particles.Tick();
    Grundbau::CRect later;
    ASSERT_TRUE(ParticlePixels(*view, picture, later));
    EXPECT_GT(later.x, start.x);
    EXPECT_LE(later.x + later.width, b.x + 20);
}

} // namespace CreatureTest
