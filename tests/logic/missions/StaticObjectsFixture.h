// The house fixture's game with named house graphics, four present players (player 2 a computer
// player) and a world holding objects of every kind that staticobjects.inc keeps: houses with
// stock, a family with a home and work places, a builder, an ox cart with cargo, a driver seated
// in it and a passenger on the way to it, animals of a player and of nature, and guides.
#pragma once

#include "StaticObjectsWorld.h"
#include "base/files/IniFile.h"
#include "houses/HouseFixture.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/humans/HumanCreature.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

#include <string>
#include <strings.h>
#include <vector>

namespace StaticObjectsTest
{

using namespace NJ7Logic;

// The player lines of the map folder: players 0, 1 and 3 human, 2 a computer player.
constexpr const char* kPlayerInc = "[playerdata]\r\nplayer 0 1 1 0\r\nplayer 1 1 1 1\r\nplayer 2 2 1 2\r\n"
                                   "player 3 1 1 3\r\n";

// Index into g_pVehicleTypes and the type BuildWorld passes to CreateVehicle, so the good that
// SetUp adds to this type is one the world's cart can carry.
constexpr int kOxCart = 2;
constexpr int kCartGood = 3;
constexpr int kHighGood = 60; // a cargo good above 55

// Indices returned by the create calls in BuildWorld; a test gets the record itself through House,
// Human or FindVehicle. Animals and guides have no field here, since BuildWorld only checks that
// they could be made.
struct SWorld
{
    int dwelling, woodcutter, site, store;
    int woman, man, child, builder, driver, passenger, loner, computerMan;
    int cart;
};

class StaticObjectsFixture : public HouseTest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].walkDirections = 0x3F;
        CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        for (int p = 0; p < 4; ++p)
        {
            players->GetPlayer(p)->present = 1;
            players->GetPlayer(p)->type = p == 2 ? PT_Computer : PT_Human;
        }
        // The ox cart also carries a good above 55, as a data file may give it.
        SVehicleTypeData& cart = g_pVehicleTypes[kOxCart];
        // The type table is global and outlives the test, so the whole record is copied before it
        // is changed. Without the copy put back in TearDown, each further SetUp would append one
        // more cargo slot.
        m_savedCart = cart;
        cart.carriedGood[kHighGood] = 1;
        // The good takes the old count as its slot and the count then grows by one: with two goods
        // carried it gets slot 2 and the count becomes 3.
        cart.cargoSlotOfGood[kHighGood] = cart.carriedGoodCount++;
    }
    void TearDown() override
    {
        g_pVehicleTypes[kOxCart] = m_savedCart;
        // An empty set replaces any setters a test installed, so none of them is called after that
        // test has ended.
        SetHumanDisplaySetters({});
        HouseFixture::TearDown();
    }

    // Dereferences the lookup unchecked, so the index must belong to a living human.
    static CHumanCreature& Human(int index) { return *FindHuman(index); }
    static int NewHuman(int player, int job, int x, int y, int id)
    {
        const int index = CreateHuman(player, 1, job, CMapPos(x, y), id, 0);
        EXPECT_GE(index, 0);
        return index;
    }
    // Joins a human and a house from both sides: the house gets a member with the role, the human
    // a link to the house. A refused member ends the method before the human's link is touched.
    static void Link(CHumanCreature& human, int house, int role)
    {
        ASSERT_TRUE(HouseTest::HouseFixture::House(house).AddMember(human.index, role));
        // The link carries the serial as well as the index, so it can be told from a link to
        // another house in the same slot. Residents get it as home; every other role, builders
        // included, as workHouse. The man can therefore have both.
        SObjectLink link{house, uint32_t(HouseTest::HouseFixture::House(house).serial)};
        (role == HR_Resident ? human.home : human.workHouse) = link;
    }

    SWorld BuildWorld()
    {
        SWorld w{};
        w.dwelling = Create(DemoHouseGfx::kDwelling, 1, CMapPos(30, 30), true, 1);
        w.woodcutter = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(60, 30), true, 1);
        w.site = Create(DemoHouseGfx::kFortress, 0, CMapPos(90, 40), false, 1);
        w.store = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 80), true, 2);
        for (int house : {w.dwelling, w.woodcutter, w.site, w.store})
            EXPECT_GE(house, 0);
        House(w.dwelling).missionHouseId = 1001;
        House(w.woodcutter).AddStock(5, 7, false);
        House(w.store).AddStock(12, 40, false);
        House(w.store).AddStock(3, 5, false);

        w.woman = NewHuman(1, JOB_Woman, 40, 50, 11);
        w.man = NewHuman(1, 8, 42, 50, 12);
        w.child = NewHuman(1, JOB_Girl, 44, 50, 13);
        w.builder = NewHuman(1, JOB_Builder, 46, 50, 14);
        w.loner = NewHuman(3, JOB_Woman, 48, 52, 15);
        w.computerMan = NewHuman(2, 9, 36, 90, 16);
        CHumanCreature &woman = Human(w.woman), &man = Human(w.man), &child = Human(w.child);
        Link(woman, w.dwelling, HR_Resident);
        Link(man, w.dwelling, HR_Resident);
        Link(man, w.woodcutter, HR_Worker);
        Link(child, w.dwelling, HR_Resident);
        Link(Human(w.builder), w.site, HR_Builder);
        // These fields are written directly, so both directions must be set by hand: the spouses
        // name each other, both parents name the child, and the child names both parents.
        woman.spouse = man.index;
        man.spouse = woman.index;
        woman.child = man.child = child.index;
        child.mother = woman.index;
        child.father = man.index;
        man.experience[3] = 2000;
        man.experience[40] = 7;
        Human(w.computerMan).experience[5] = 300;
        // Like kHighGood, 65 lies above 55, so a high good occurs in a human's hands as well as in
        // the cargo.
        Human(w.loner).currentGood = 65;

        w.cart = CreateVehicle(1, 1, kOxCart, CMapPos(70, 70), 21);
        EXPECT_GE(w.cart, 0);
        CVehicleCreature& cart = *FindVehicle(w.cart);
        EXPECT_TRUE(cart.SetCargo(kCartGood, 4));
        EXPECT_TRUE(cart.SetCargo(kHighGood, 3));
        // The driver sits in its seat off the map; the passenger has a seat and walks to it.
        w.driver = NewHuman(1, 25, 72, 70, 22);
        EXPECT_TRUE(cart.TakeSeat(cart.GetDriverSeat(), w.driver));
        Human(w.driver).GetMoveable()->RemoveFromNode();
        w.passenger = NewHuman(1, 26, 74, 72, 23);
        // The seat and the human's vehicle link are filled in by hand instead of through TakeSeat,
        // and the passenger is not taken off its node. Index and serial must match on both sides
        // for the pair to hold.
        cart.seats[0] = {w.passenger, int32_t(Human(w.passenger).serial), 0, {}};
        Human(w.passenger).vehicle = {cart.index, cart.serial};

        EXPECT_GE(CreateAnimal(kNature, FindTribeTypeByName("deer"), kGrownAnimalJob, CMapPos(20, 100), 31, 7), 0);
        EXPECT_GE(CreateAnimal(1, FindTribeTypeByName("cattle"), kYoungAnimalJob, CMapPos(24, 100), 32, 0), 0);
        EXPECT_TRUE(PlaceGuide(1, CMapPos(100, 100), false));
        EXPECT_TRUE(PlaceGuide(3, CMapPos(100, 20), false));
        return w;
    }

    static std::string WriteToText()
    {
        const std::string path = TestSupport::ScratchFile("staticobjects.inc");
        {
            // The inner block destroys the CFile before the path is read back, so the text is not
            // read while the writer still exists.
            Grundbau::CFile file(path.c_str(), false);
            EXPECT_TRUE(file.OpenForWriting(false));
            WriteStaticObjects(file);
        }
        return TestSupport::ReadNativeFile(path);
    }
    static void ReadText(const std::string& text)
    {
        const std::string path = TestSupport::ScratchFile("read.inc");
        TestSupport::WriteNativeFile(path, text);
        Grundbau::CIniFileReader ini(path.c_str());
        ASSERT_TRUE(ini.IsLoaded());
        ReadStaticObjects(ini);
    }
    static bool Has(const std::string& text, const std::string& line)
    {
        // The line breaks on both sides make this a whole-line match: "player 1" is not found in
        // "player 10". The very first line of a text has no break before it and so never matches.
        return text.find("\r\n" + line + "\r\n") != std::string::npos;
    }
    static int CountInUse(const CSlotPool* pool) { return pool ? pool->GetUsedCount() : 0; }

    CNamedHouseGfx m_named;
    SVehicleTypeData m_savedCart{};
};

} // namespace StaticObjectsTest
