// The object scene with people, animals and vehicles of two present players on it, and the
// golden pictures of the creature tests beside this file (BMP, written anew with
// UPDATE_GOLDEN=1).
#pragma once

#include "objects/ObjectScene.h"

#include "base/core/SystemClock.h"

#include "engine/display/CreatureGfxTables.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/vehicles/VehicleCreature.h"

namespace CreatureTest
{

inline std::string CreatureGoldenPath(const std::string& name)
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

class CreatureScene : public ObjectTest::ObjectScene
{
protected:
    // Selected creatures pulse with the millisecond clock: it stands still at 300 ms.
    void SetUp() override
    {
        ObjectScene::SetUp();
        Grundbau::GB_System_SetMillisecondSource([]() -> uint32_t { return 300; });
    }
    void TearDown() override
    {
        Grundbau::GB_System_SetMillisecondSource(nullptr);
        ObjectScene::TearDown();
    }
    void MakeCreatureMap(int w, int h)
    {
        MakeMap(w, h);
        // Players 1 and 2 take part, in colours 0 (red) and 1 (blue).
        for (int p : {1, 2})
        {
            NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(p);
            player.present = 1;
            player.colour = p - 1;
        }
    }

    static int Human(int player, int job, int x, int y)
    {
        return NJ7Logic::CHumanList::GetInstance()->CreateHuman(player, 1, job, NJ7Logic::CMapPos(x, y), 0, 0);
    }
    static NJ7Logic::CMapMoveable& MoveableOf(int moveable) { return *NJ7Logic::FindMapMoveable(moveable); }

    static void ExpectCreatureGolden(const Grundbau::CBitmap& picture, const std::string& name)
    {
        const std::string path = CreatureGoldenPath(name);
        if (std::getenv("UPDATE_GOLDEN"))
        {
            ASSERT_TRUE(Grundbau::GB_Picture_WriteBMP24(path.c_str(), picture));
        }
        const std::vector<uint8_t> bmp = Grundbau::GB_Picture_EncodeBMP24(picture);
        const std::string golden = TestSupport::ReadNativeFile(path);
        ASSERT_FALSE(golden.empty()) << path;
        EXPECT_TRUE(golden == std::string(bmp.begin(), bmp.end())) << name << " differs from the golden picture";
    }

    // The bounding box of the pixels that differ from the background colour; false when none.
    static bool DrawnBox(const Grundbau::CBitmap& picture, uint32_t background, Grundbau::CRect& box)
    {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetPixel32(x, y) != background)
                {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        if (x1 < 0)
            return false;
        box = Grundbau::CRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        return true;
    }
};

} // namespace CreatureTest
