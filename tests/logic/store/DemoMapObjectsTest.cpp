// The demo map carries objects of every kind in its staticobjects.inc, and the logic brings back
// those it can place without the engine's house graphics: every creature and guide.
#include "logic/Game.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/store/MapPersistence.h"
#include "logic/vehicles/VehicleCreature.h"

#include "CurrentFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;

TEST(DemoMap, CarriesStaticObjectsOfEveryKind)
{
    CCurrentFolder root(DEMO_ROOT_DIR);
    const std::string text = TestSupport::ReadNativeFile(std::string(DEMO_ROOT_DIR) + "/Maps/Demo01/staticobjects.inc");
    for (const char* key : {"\r\nsethouse ", "\r\naddgoods ", "\r\nsetvehicle ", "\r\nsethuman ", "\r\nsetexpierence ",
                            "\r\nattachtohouse ", "\r\nattachtovehicle ", "\r\nmoveintovehicle\r\n", "\r\nmarry ",
                            "\r\nchildOfWoman ", "\r\nsetanimal ", "\r\nsetguide "})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    TestSupport::CReportCapture reports;
    CGame game;
    ASSERT_TRUE(LoadMapFromFolder("maps\\DEMO01", false, false));
    EXPECT_EQ(CHumanList::GetInstance()->GetUsedCount(), 5);
    EXPECT_EQ(CVehicleList::GetInstance()->GetUsedCount(), 1);
    EXPECT_EQ(CAnimalList::GetInstance()->GetUsedCount(), 2);
    EXPECT_EQ(CGuideNetManager::GetInstance()->GetGuideList()->GetUsedCount(), 2);
    // The driver rides the cart, the couple is married.
    int seated = 0, married = 0;
    for (int i = 0; i < CHumanList::kCapacity; ++i)
        if (const CHumanCreature* human = FindHuman(i))
        {
            seated += human->inVehicle && human->HasValidVehicle();
            married += human->spouse != -1;
        }
    EXPECT_EQ(seated, 1);
    EXPECT_EQ(married, 2);
}
