/*
 * Runs game commands against a small new world and looks at the objects afterwards. The table test
 * sends its commands as raw bytes through the queue, while the later tests mostly call the
 * executor directly. A command that acts on an object names it by index and serial, so many
 * refusals are shown with a serial that is one too high. Orders to humans and vehicles are mostly
 * expected in the object's own command slots; other opcodes change houses, players, guides or the
 * clock. No tick runs between a command and its check, so the effect must be there when the call
 * returns.
 */
#include "creatures/executor/GameCommandExecutor.h"

#include "../../logic/CurrentFolder.h"
#include "../MeadowWorld.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/players/PlayerAutoOrders.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kMeadow = 1;
constexpr int kWorker = 8, kSoldier = 31, kHero = 42, kOxCart = 2;

// The world every row starts from: on a meadow of players 0 and 1, a worker, a woman, a
// soldier and a hero of player 0, a worker of player 1, player 0's headquarters and hut, and
// player 0's ox cart.
struct SWorld
{
    // Indexes are kept instead of pointers, so a check can look an object up again after a command
    // removed it. They stay -1 until NewWorld fills them in.
    int worker = -1, woman = -1, soldier = -1, hero = -1, stranger = -1;
    int headquarters = -1, hut = -1, cart = -1;

    // These accessors dereference what the lookup returns, so they may be used only while the
    // object exists. Checks for a removal call FindHuman, GetHouseChecked or FindVehicle
    // themselves and compare with null.
    CHumanCreature& Human(int h) const { return *FindHuman(h); }
    CHouse& House(int h) const { return *GetHouseChecked(h); }
    CVehicleCreature& Vehicle() const { return *FindVehicle(cart); }
    // The serial is read at the moment the command is built, and rows add 1 to it to get a serial
    // that does not match the record.
    int Serial(int human) const { return int(FindHuman(human)->serial); }
    int HouseSerial(int house) const { return int(GetHouseChecked(house)->serial); }
};

// A slot is free when its code is 0, so one nonzero code anywhere in the array makes the answer
// false. Only the slots are looked at, not what the human is doing.
bool NoCommandQueued(const CHumanCreature& human)
{
    for (const SGameCommandRecord& slot : human.commands)
        if (slot.code != 0)
            return false;
    return true;
}

// Vehicle slots are plain arrays whose first element is zero when the slot is free. The comparison
// adds 0 or 1 per slot, so the result is the number of waiting commands.
int QueuedVehicleCommands(const CVehicleCreature& vehicle)
{
    int n = 0;
    for (const auto& slot : vehicle.commands)
        n += slot[0] != 0;
    return n;
}

// The command slot a human command fills: code, player and the four values as submitted.
bool HoldsCommand(const CHumanCreature& human, const SGameCommandRecord& command)
{
    // Each code has its own slot, found as the code less 2: command 4 is looked for in slot 2,
    // command 83 in slot 81 and command 87 in slot 85. The code must therefore be at least 2, or
    // the index would fall before the array.
    const SGameCommandRecord& slot = human.commands[command.code - 2];
    return slot.code == command.code && slot.player == command.player &&
           std::memcmp(slot.values, command.values, sizeof slot.values) == 0;
}

class GameCommandExecutorTest : public ::testing::Test
{
protected:
    // Runs before each test body, after all members are built. The services and the demo house
    // graphics have to be in place before NewWorld creates houses and other objects.
    void SetUp() override
    {
        RegisterCreatureServices();
        AddDemoHouseGfxRecords(m_houseGfx);
    }

    // Starts a new game, lays the ground, brings in the players and then creates what belongs to
    // them. The table test calls this once per row within one fixture, so a row that removed the
    // worker or demolished the hut does not spoil the next one. Indexes are returned and not
    // assumed, and a failed creation is reported here before a check stumbles over it.
    SWorld NewWorld()
    {
        m_game.CreateGame(60, 60, false, nullptr);
        CreatureTest::MakeMeadowOfOneRegion(kMeadow);
        CreatureTest::MakePlayersPresent({0, 1});
        SWorld w;
        w.worker = CreateHuman(0, 1, kWorker, CMapPos(20, 20), 0, 0);
        w.woman = CreateHuman(0, 1, JOB_Woman, CMapPos(22, 20), 0, 0);
        w.soldier = CreateHuman(0, 1, kSoldier, CMapPos(24, 20), 0, 0);
        w.hero = CreateHuman(0, 1, kHero, CMapPos(26, 20), 0, 0);
        w.stranger = CreateHuman(1, 1, kWorker, CMapPos(28, 20), 0, 0);
        w.headquarters = CreateHouse(0, DemoHouseGfx::kHeadquarters, 0, CMapPos(40, 40), true, 0);
        w.hut = CreateHouse(0, DemoHouseGfx::kDwelling, 0, CMapPos(60, 40), true, 0);
        w.cart = NJ7Logic::CreateVehicle(0, 1, kOxCart, CMapPos(80, 80), 0);
        for (int i : {w.worker, w.woman, w.soldier, w.hero, w.stranger})
            EXPECT_NE(FindHuman(i), nullptr);
        EXPECT_NE(GetHouseChecked(w.headquarters), nullptr);
        EXPECT_NE(GetHouseChecked(w.hut), nullptr);
        EXPECT_NE(FindVehicle(w.cart), nullptr);
        return w;
    }
    // Submitted the way the goal evaluation does: the bytes of the record to the logic's queue.
    static void Submit(const SGameCommandRecord& command)
    {
        // The queue takes bytes and not a record, so the first 20 bytes of the record are copied
        // out. Callers check the result right after this call, so the command must have been
        // carried out by the time Submit returns.
        uint8_t bytes[20];
        std::memcpy(bytes, &command, sizeof bytes);
        CGameCommandQueue::GetInstance()->Submit(bytes, 0, 0);
    }

    // The folder comes first because members are built in this order: the current folder is
    // already the demo's when the game is constructed, and it is put away only after the game has
    // been destroyed.
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
};

// One row: the command built for the world, then what must hold afterwards.
struct SOpCase
{
    // The command is a function because indexes and serials are known only once the row's world
    // exists. The check receives the very command that was sent, so it can compare slots with it
    // without building it a second time.
    const char* name;
    std::function<void(SWorld&)> prepare;
    std::function<SGameCommandRecord(const SWorld&)> command;
    std::function<void(const SWorld&, const SGameCommandRecord&)> check;
};

// Fills the prepare step of rows that need no change to the world, so the loop can call prepare
// without asking whether it is set.
void Nothing(SWorld&) {}

TEST_F(GameCommandExecutorTest, EveryOpcodeDoesWhatItsRowSays)
{
    // Rows that need a cell share this one. The packed form travels in a command value, and the
    // plain form is what a placed guide's position is compared with.
    const CMapPos cell(30, 30);
    const int packed = cell.GetPacked();
    // Values are given as code, player, then four numbers. For human, house and vehicle opcodes
    // the first two of the four are index and serial. Rows on both sides of a range's end pin the
    // end down: 87 still reaches a human and 88 does not, 97 reaches a house and 98 does not, 115
    // reaches a vehicle and 116 does not, 137 removes objects and 138 does not.
    const SOpCase cases[] = {
        {"2 removes the human", Nothing,
         [](const SWorld& w) { return MakeGameCommand(2, 0, w.worker, w.Serial(w.worker), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(FindHuman(w.worker), nullptr); }},
        {"2 with a stale serial does nothing", Nothing,
         [](const SWorld& w) { return MakeGameCommand(2, 0, w.worker, w.Serial(w.worker) + 1, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_NE(FindHuman(w.worker), nullptr); }},
        {"3 reaches the human's slot", Nothing,
         [](const SWorld& w) { return MakeGameCommand(3, 0, w.worker, w.Serial(w.worker), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord& c) { EXPECT_TRUE(HoldsCommand(w.Human(w.worker), c)); }},
        {"4 reaches the human's slot with its cell", Nothing,
         [packed](const SWorld& w) { return MakeGameCommand(4, 0, w.worker, w.Serial(w.worker), packed, 0); },
         [](const SWorld& w, const SGameCommandRecord& c) { EXPECT_TRUE(HoldsCommand(w.Human(w.worker), c)); }},
        {"87 reaches the last slot", Nothing,
         [](const SWorld& w) { return MakeGameCommand(87, 0, w.worker, w.Serial(w.worker), 33, -1); },
         [](const SWorld& w, const SGameCommandRecord& c) { EXPECT_TRUE(HoldsCommand(w.Human(w.worker), c)); }},
        {"4 with a stale serial does nothing", Nothing,
         [packed](const SWorld& w) { return MakeGameCommand(4, 0, w.worker, w.Serial(w.worker) + 1, packed, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_TRUE(NoCommandQueued(w.Human(w.worker))); }},
        {"4 to a free slot does nothing", Nothing,
         [](const SWorld& w) { return MakeGameCommand(4, 0, 999, w.Serial(w.worker), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_TRUE(NoCommandQueued(w.Human(w.worker))); }},
        {"88 is outside the table", Nothing,
         [](const SWorld& w) { return MakeGameCommand(88, 0, w.worker, w.Serial(w.worker), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_TRUE(NoCommandQueued(w.Human(w.worker))); }},
        {"90 demolishes the house", Nothing,
         [](const SWorld& w) { return MakeGameCommand(90, 0, w.hut, w.HouseSerial(w.hut), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // Demolishing may free the record at once or leave it in place with its flag set.
             // Both count as done, so the pointer is tested before the flag is read.
             const CHouse* hut = GetHouseChecked(w.hut);
             EXPECT_TRUE(!hut || hut->demolished);
         }},
        {"90 with a stale serial does nothing", Nothing,
         [](const SWorld& w) { return MakeGameCommand(90, 0, w.hut, w.HouseSerial(w.hut) + 1, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.hut).demolished, 0); }},
        {"91 upgrades the hut", Nothing,
         [](const SWorld& w) { return MakeGameCommand(91, 0, w.hut, w.HouseSerial(w.hut), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.hut).state, HS_Upgrading); }},
        {"92 cancels the upgrade", [](SWorld& w) { ASSERT_TRUE(w.House(w.hut).Upgrade()); },
         [](const SWorld& w) { return MakeGameCommand(92, 0, w.hut, w.HouseSerial(w.hut), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.hut).state, HS_Finished); }},
        {"93 sets a stock slot flag", Nothing,
         [](const SWorld& w) { return MakeGameCommand(93, 0, w.hut, w.HouseSerial(w.hut), HSP_Good15, 5); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.hut).specials[HSP_Good15].enabled, 1); }},
        {"94 stops the orders", Nothing,
         [](const SWorld& w) { return MakeGameCommand(94, 0, w.hut, w.HouseSerial(w.hut), 1, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         { EXPECT_EQ(w.House(w.hut).specials[HSP_OrderStop].enabled, 1); }},
        {"95 with c set raises the order counter by d",
         [](SWorld& w) { w.House(w.hut).specials[HSP_OrderStop].counter = 5; },
         [](const SWorld& w) { return MakeGameCommand(95, 0, w.hut, w.HouseSerial(w.hut), 1, 3); },
         [](const SWorld& w, const SGameCommandRecord&)
         { EXPECT_EQ(w.House(w.hut).specials[HSP_OrderStop].counter, 8); }},
        {"95 with c = 0 lowers it by d", [](SWorld& w) { w.House(w.hut).specials[HSP_OrderStop].counter = 5; },
         [](const SWorld& w) { return MakeGameCommand(95, 0, w.hut, w.HouseSerial(w.hut), 0, 3); },
         [](const SWorld& w, const SGameCommandRecord&)
         { EXPECT_EQ(w.House(w.hut).specials[HSP_OrderStop].counter, 2); }},
        {"96 sets the stock reserve", Nothing,
         [](const SWorld& w) { return MakeGameCommand(96, 0, w.headquarters, w.HouseSerial(w.headquarters), 5, 7); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.headquarters).GetStockReserve(5), 7); }},
        {"97 switches the defence mode on", Nothing,
         [](const SWorld& w) { return MakeGameCommand(97, 0, w.headquarters, w.HouseSerial(w.headquarters), 1, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.headquarters).defenceMode, 1); }},
        {"98 is outside the table", Nothing,
         [](const SWorld& w) { return MakeGameCommand(98, 0, w.headquarters, w.HouseSerial(w.headquarters), 1, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.headquarters).defenceMode, 0); }},
        {"100 removes the vehicle", Nothing,
         [](const SWorld& w) { return MakeGameCommand(100, 0, w.cart, int(w.Vehicle().serial), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(FindVehicle(w.cart), nullptr); }},
        {"100 with a stale serial does nothing", Nothing,
         [](const SWorld& w) { return MakeGameCommand(100, 0, w.cart, int(w.Vehicle().serial) + 1, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_NE(FindVehicle(w.cart), nullptr); }},
        {"101 is queued by the vehicle", Nothing,
         [packed](const SWorld& w) { return MakeGameCommand('e', 0, w.cart, int(w.Vehicle().serial), packed, 0); },
         [](const SWorld& w, const SGameCommandRecord& c)
         {
             // The character 'e' is 101 in ASCII. The count is asserted first, so the bytes are
             // compared only when exactly one command waits; the vehicle must hold the whole
             // record unchanged in its first slot.
             ASSERT_EQ(QueuedVehicleCommands(w.Vehicle()), 1);
             EXPECT_EQ(std::memcmp(w.Vehicle().commands[0], &c, sizeof c), 0);
         }},
        {"111 is answered by the vehicle", Nothing,
         [](const SWorld& w) { return MakeGameCommand('o', 0, w.cart, int(w.Vehicle().serial), 9, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // The character 'o' is 111. Unlike 101, this command takes effect at once: the value
             // 9 is already in the vehicle and no slot was used.
             EXPECT_EQ(w.Vehicle().orderValue, 9);
             EXPECT_EQ(QueuedVehicleCommands(w.Vehicle()), 0);
         }},
        {"115 ends the vehicle opcodes", Nothing,
         [](const SWorld& w) { return MakeGameCommand(115, 0, w.cart, int(w.Vehicle().serial), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(QueuedVehicleCommands(w.Vehicle()), 1); }},
        {"101 with a stale serial does nothing", Nothing,
         [packed](const SWorld& w) { return MakeGameCommand('e', 0, w.cart, int(w.Vehicle().serial) + 1, packed, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(QueuedVehicleCommands(w.Vehicle()), 0); }},
        {"116 is outside the table", Nothing,
         [](const SWorld& w) { return MakeGameCommand(116, 0, w.cart, int(w.Vehicle().serial), 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(QueuedVehicleCommands(w.Vehicle()), 0); }},
        {"125 places a guide", Nothing, [packed](const SWorld&) { return MakeGameCommand(125, 0, packed, 0, 0, 0); },
         [cell](const SWorld&, const SGameCommandRecord&)
         {
             // The cell comes packed in the first value and the owner from the command's player
             // byte. A count of exactly 1 also shows that the new world began without guides, so
             // the lowest used record is the one just placed.
             const CGuideList& guides = *CGuideNetManager::GetInstance()->GetGuideList();
             ASSERT_EQ(guides.GetUsedCount(), 1);
             EXPECT_EQ(guides.GetRecord(guides.GetLowestUsed())->position, cell);
             EXPECT_EQ(guides.GetRecord(guides.GetLowestUsed())->player, 0);
         }},
        {"127 sets the relation", Nothing, [](const SWorld&) { return MakeGameCommand(127, 5, 0, 1, REL_Enemy, 0); },
         [](const SWorld&, const SGameCommandRecord&)
         { EXPECT_EQ(CPlayerDataManager::GetInstance()->GetDiplomacy(0, 1), REL_Enemy); }},
        {"129 sends men without item A for it", Nothing,
         [](const SWorld&) { return MakeGameCommand(129, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // The broadcast reaches a man as command 83 with his own index and serial and good
             // 30, so the expected record is built per human. The soldier is included here, while
             // 130 and 131 pass him over.
             for (int h : {w.worker, w.soldier})
                 EXPECT_TRUE(HoldsCommand(w.Human(h), MakeGameCommand(83, 0, h, w.Serial(h), 30, 0))) << h;
             // The woman and the hero belong to the right player but are left out by kind; the
             // stranger is a worker like the first one but belongs to player 1.
             for (int h : {w.woman, w.hero, w.stranger})
                 EXPECT_TRUE(NoCommandQueued(w.Human(h))) << h;
         }},
        {"129 passes over a man who has item A",
         [](SWorld& w)
         {
             // The item is given together with a wear value above zero, so the man really counts
             // as having it. The same command sent to him in the row before, so the silence here
             // comes from the item.
             w.Human(w.worker).itemA = 30;
             w.Human(w.worker).wearA = 100;
         },
         [](const SWorld&) { return MakeGameCommand(129, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_TRUE(NoCommandQueued(w.Human(w.worker))); }},
        {"130 sends civilians without item B for good 31", Nothing,
         [](const SWorld&) { return MakeGameCommand(130, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // The soldier, who was sent by 129, has to stay without a command here; only the
             // worker is left of the five humans.
             EXPECT_TRUE(HoldsCommand(w.Human(w.worker), MakeGameCommand(83, 0, w.worker, w.Serial(w.worker), 31, 0)));
             for (int h : {w.woman, w.soldier, w.hero, w.stranger})
                 EXPECT_TRUE(NoCommandQueued(w.Human(h))) << h;
         }},
        {"131 the same for good 32", Nothing, [](const SWorld&) { return MakeGameCommand(131, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             EXPECT_TRUE(HoldsCommand(w.Human(w.worker), MakeGameCommand(83, 0, w.worker, w.Serial(w.worker), 32, 0)));
             EXPECT_TRUE(NoCommandQueued(w.Human(w.soldier)));
         }},
        {"131 passes over a man who has item B",
         [](SWorld& w)
         {
             // The man holds good 31 while the command would send him for 32. Having any good in
             // that place is enough to be passed over; it need not be the one asked for.
             w.Human(w.worker).itemB = 31;
             w.Human(w.worker).wearB = 100;
         },
         [](const SWorld&) { return MakeGameCommand(131, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_TRUE(NoCommandQueued(w.Human(w.worker))); }},
        {"132 sends every man but heroes for good 43", Nothing,
         [](const SWorld&) { return MakeGameCommand(132, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // The last value of the queued command is -1 here, where 129 to 131 queue 0.
             // HoldsCommand compares all four values, so a mix-up between the two would show.
             for (int h : {w.worker, w.soldier})
                 EXPECT_TRUE(HoldsCommand(w.Human(h), MakeGameCommand(83, 0, h, w.Serial(h), 43, -1))) << h;
             for (int h : {w.woman, w.hero, w.stranger})
                 EXPECT_TRUE(NoCommandQueued(w.Human(h))) << h;
         }},
        {"133 changes the player's automatic orders", Nothing,
         [](const SWorld&) { return MakeGameCommand(133, 1, AOS_Boys, 3, 0, 0); },
         [](const SWorld&, const SGameCommandRecord&)
         {
             // The manager is reached through its base class, and the records are visible only on
             // the creature side's class. The cast yields null if another manager is installed,
             // and the assertion then ends the check before it is used.
             auto* orders = dynamic_cast<CCreatureAutoOrderManager*>(CPlayerAutoOrderManager::GetInstance());
             ASSERT_NE(orders, nullptr);
             // The command's player byte is 1, so the new number belongs in record 1; record 0 is
             // read as well to show that it was not written.
             EXPECT_EQ(orders->GetRecord(1).wantedBoys, 3);
             EXPECT_EQ(orders->GetRecord(0).wantedBoys, 0);
         }},
        {"134 raises the alarm", Nothing, [](const SWorld&) { return MakeGameCommand(134, 0, 1, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.headquarters).defenceMode, 1); }},
        {"134 with 0 ends it", [](SWorld& w) { w.House(w.headquarters).SetDefenceMode(true); },
         [](const SWorld&) { return MakeGameCommand(134, 0, 0, 0, 0, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_EQ(w.House(w.headquarters).defenceMode, 0); }},
        {"135 pauses", Nothing, [](const SWorld&) { return MakeGameCommand(135, 0, 0, 0, 0, 0); },
         [](const SWorld&, const SGameCommandRecord&) { EXPECT_EQ(g_GameState.identity.clock.speed, 0.0); }},
        {"135 sets the speed", Nothing, [](const SWorld&) { return MakeGameCommand(135, 0, 24, 0, 0, 0); },
         [](const SWorld&, const SGameCommandRecord&) { EXPECT_EQ(g_GameState.identity.clock.speed, 24.0); }},
        {"136 removes a player's objects", Nothing, [](const SWorld&) { return MakeGameCommand(136, 0, 1, 0, 1, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // The player to clear is the first value, not the player byte: the byte is 0 and the
             // value 1, so the stranger must go and player 0's worker must stay.
             EXPECT_EQ(FindHuman(w.stranger), nullptr);
             EXPECT_NE(FindHuman(w.worker), nullptr);
         }},
        {"137 removes them the goal evaluation's way", Nothing,
         [](const SWorld&) { return MakeGameCommand(137, 0, 0, 0, 1, 0); },
         [](const SWorld& w, const SGameCommandRecord&)
         {
             // One object of each sort is looked up, since a human, a house and a vehicle are kept
             // in different lists. The stranger shows that the other player was spared.
             EXPECT_EQ(FindHuman(w.worker), nullptr);
             EXPECT_EQ(GetHouseChecked(w.headquarters), nullptr);
             EXPECT_EQ(FindVehicle(w.cart), nullptr);
             EXPECT_NE(FindHuman(w.stranger), nullptr);
         }},
        {"138 is outside the table", Nothing, [](const SWorld&) { return MakeGameCommand(138, 0, 0, 0, 1, 0); },
         [](const SWorld& w, const SGameCommandRecord&) { EXPECT_NE(FindHuman(w.worker), nullptr); }},
    };
    for (const SOpCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SWorld world = NewWorld();
        // Preparation comes before the command is built, so the command sees the world as the row
        // changed it. A failed ASSERT inside a row's function leaves only that function; the loop
        // goes on with the remaining steps and rows.
        c.prepare(world);
        const SGameCommandRecord command = c.command(world);
        Submit(command);
        c.check(world, command);
    }
}

// Opcode 117 carries the item kind and the item's value packed into its last number. Each case
// starts from a new world, places one hut at most and then looks at three things: the state of the
// house, which item is gone, and the stock of every slot.
TEST_F(GameCommandExecutorTest, PlacingAHousePaysWithTheItemAndKindFourFillsTheInputStock)
{
    const CMapPos cell(30, 30);
    struct SPlaceCase
    {
        const char* name;
        int itemKind;
        bool hasItem;
        bool placed;
        bool finished;
        bool stocked;
    };
    // The third row differs from the second only in the missing item, so it is the lack of payment
    // that must keep the house from being placed.
    const SPlaceCase cases[] = {
        {"kind 0: a building site, no item touched", 0, true, true, false, false},
        {"kind 4: paid, finished, input stock full", 4, true, true, true, true},
        {"kind 4 without the item: nothing", 4, false, false, false, false},
        {"another kind: paid and finished", 2, true, true, true, false},
    };
    for (const SPlaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SWorld w = NewWorld();
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        // The same value is used to give the item, to name it in the command and to ask for it
        // afterwards; an item is identified by kind and value together.
        const int value = 7;
        if (c.hasItem)
        {
            // Both kinds are handed out in every case that has items, so that paying with the
            // wrong one would be noticed below.
            ASSERT_TRUE(players.AddSpecialItem(0, 4, value));
            ASSERT_TRUE(players.AddSpecialItem(0, 2, value));
        }
        const int before = CHouseList::GetInstance()->GetUsedCount();
        // The kind goes into the upper 16 bits and the value into the lower 16. Kind 4 with value
        // 7 gives 4 * 65536 + 7 = 262151, and kind 0 gives just 7. The shift is done unsigned and
        // the result converted to the signed field.
        ExecuteGameCommand(MakeGameCommand(117, 0, DemoHouseGfx::kDwelling, 0, cell.GetPacked(),
                                           int32_t(uint32_t(c.itemKind) << 16 | uint32_t(value))));
        ASSERT_EQ(CHouseList::GetInstance()->GetUsedCount(), before + (c.placed ? 1 : 0));
        // Nothing was placed, so there is no house to examine; the unchanged count above is the
        // whole result of such a case.
        if (!c.placed)
            continue;
        const CHouse* placed = nullptr;
        // The command does not report the index of the new house, so the list is searched for a
        // record that is neither of the two the world began with. The count has just risen by
        // exactly one, so there is only one such house to find.
        for (int i = 0; i < CHouseList::GetInstance()->GetCapacity(); ++i)
            if (i != w.headquarters && i != w.hut && GetHouseChecked(i))
                placed = GetHouseChecked(i);
        ASSERT_NE(placed, nullptr);
        const CHouse& house = *placed;
        // Comparing two truth values checks both directions: a paid house must be finished, and a
        // building site must not be.
        EXPECT_EQ(house.state == HS_Finished, c.finished);
        EXPECT_EQ(house.player, 0);
        // The item paid is gone; the other stays.
        const int otherKind = c.itemKind == 4 ? 2 : 4;
        // Removing serves as the question whether the item is still there, since it succeeds only
        // when there is something to remove. For kind 4 the other kind is 2; for kinds 2 and 0 it
        // is 4.
        EXPECT_EQ(players.RemoveSpecialItem(0, otherKind, value), c.hasItem);
        if (c.itemKind != 0)
        {
            // The command has already used up the item paid with, so a second removal must fail.
            // Kind 0 pays with nothing and is left out.
            EXPECT_FALSE(players.RemoveSpecialItem(0, c.itemKind, value));
        }
        const SHouseTypeData& type = *house.GetTypeData();
        int inputs = 0;
        for (int slot = 0; slot < type.stockCount; ++slot)
        {
            const SHouseStockEntry& entry = type.stock[slot];
            // The capacity is expected only when the case stocks the house and the slot is an
            // input; output slots stay at 0 even for kind 4. For the other kinds every slot must
            // be empty.
            const int expected = c.stocked && entry.isInput ? house.GetSlotCapacity(slot) : 0;
            EXPECT_EQ(house.GetStock(entry.good, false), expected) << "good " << entry.good;
            inputs += entry.isInput;
        }
        // Without at least one input slot the loop would expect 0 everywhere, and the case for
        // kind 4 would pass without showing that anything was filled.
        EXPECT_GT(inputs, 0) << "the hut keeps input goods";
    }
}

// Numbers inside a command are used to index tables, so each range is tried just outside its ends
// and then at its last valid entry, which must still work. Otherwise a check that refused
// everything would pass too.
TEST_F(GameCommandExecutorTest, PlayersAndTheTributeSlotAreRangeChecked)
{
    SWorld w = NewWorld();
    CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
    // The relation is read beforehand instead of assuming a default. REL_Enemy is what the refused
    // commands ask for, so any of them that got through to these two players would change it.
    const int before = players.GetDiplomacy(0, 1);
    // Each pair has one valid player and one outside 0 to 19, on either side, so both numbers have
    // to be checked.
    for (const auto& [a, b] : {std::pair{-1, 1}, std::pair{0, 20}, std::pair{20, 0}, std::pair{0, 255}})
        ExecuteGameCommand(MakeGameCommand(127, 0, a, b, REL_Enemy, 0));
    EXPECT_EQ(players.GetDiplomacy(0, 1), before);
    EXPECT_EQ(players.GetDiplomacy(1, 0), before);
    // Player 19 is made present before being used, so the commands after it test the range and not
    // an absent player.
    CreatureTest::MakePlayersPresent({19});
    // One command is sent each way and each direction is read back, so 19 is tried both as the
    // first and as the second player.
    ExecuteGameCommand(MakeGameCommand(127, 0, 19, 0, REL_Enemy, 0));
    ExecuteGameCommand(MakeGameCommand(127, 0, 0, 19, REL_Enemy, 0));
    EXPECT_EQ(players.GetDiplomacy(19, 0), REL_Enemy) << "19 is the last player";
    EXPECT_EQ(players.GetDiplomacy(0, 19), REL_Enemy);

    // The third number is 1, as in the rows where these opcodes do remove objects, so only the
    // player number can stop them. 1 << 20 has its lower 16 bits clear and would turn into player
    // 0 if it were cut to a shorter type.
    for (int op : {136, 137})
        for (int player : {-1, 20, 21, 1 << 20})
            ExecuteGameCommand(MakeGameCommand(op, 0, player, 0, 1, 0));
    EXPECT_NE(FindHuman(w.worker), nullptr);
    EXPECT_NE(FindHuman(w.stranger), nullptr);

    // A player byte above 19 acts for nobody.
    ExecuteGameCommand(MakeGameCommand(134, 20, 1, 0, 0, 0));
    ExecuteGameCommand(MakeGameCommand(129, 200, 0, 0, 0, 0));
    ExecuteGameCommand(MakeGameCommand(117, 20, DemoHouseGfx::kDwelling, 0, CMapPos(30, 30).GetPacked(), 0));
    // An alarm for player 0 would have switched this mode on, and a placed hut would raise the
    // count of houses from the two that the world starts with to three.
    EXPECT_EQ(w.House(w.headquarters).defenceMode, 0);
    EXPECT_EQ(CHouseList::GetInstance()->GetUsedCount(), 2);

    // The tribute slot: 0..39 and in use; the slot's player pays from its headquarters.
    CTributeManager& tributes = *CTributeManager::GetInstance();
    // Ten units of good 5 are the purse for the whole block, so a payment that goes through can be
    // read off the stock.
    ASSERT_TRUE(w.House(w.headquarters).AddStock(5, 10, false));
    // Slot 39 is the last one and asks for 4 units of good 5.
    ASSERT_TRUE(tributes.InitSlot(0, 1, 39));
    ASSERT_TRUE(tributes.AddGood(39, 5, 4));
    ASSERT_TRUE(tributes.InitSlot(0, 1, 0));
    ASSERT_TRUE(tributes.AddGood(0, 5, 1));
    // Slot 0 is first set up completely, with 1 unit asked, and then marked as not in use. Its
    // number is in range and its contents are payable, so only the mark can keep the stock from
    // dropping to 9.
    tributes.GetSlot(0)->used = 0;
    // The slot number is the third value. -1, 40 and 1 << 30 lie outside the range; 0 was just
    // marked unused and 7 was not set up by this test.
    for (int slot : {-1, 40, 1 << 30, 0, 7})
        ExecuteGameCommand(MakeGameCommand(128, 0, 0, 0, slot, 0));
    EXPECT_EQ(w.House(w.headquarters).GetStock(5, false), 10);
    ExecuteGameCommand(MakeGameCommand(128, 0, 0, 0, 39, 0));
    // 10 units less the 4 asked by slot 39 leave 6, which also shows that the last slot is still
    // accepted.
    EXPECT_EQ(w.House(w.headquarters).GetStock(5, false), 6);
    EXPECT_EQ(tributes.GetSlot(39)->paid, 1);
}

TEST_F(GameCommandExecutorTest, AGuideGoesOnlyWithItsSerialAndASubmitWithoutOpcodeDoesNothing)
{
    // The returned indexes are not needed here; the call is made for the map and the players.
    NewWorld();
    const CMapPos node(30, 30);
    ExecuteGameCommand(MakeGameCommand(125, 0, node.GetPacked(), 0, 0, 0));
    const CGuideList& guides = *CGuideNetManager::GetInstance()->GetGuideList();
    ASSERT_EQ(guides.GetUsedCount(), 1);
    // Index and serial are read from the list and not assumed, because the removals below depend
    // on matching both.
    const int guide = guides.GetLowestUsed();
    const int serial = guides.GetRecord(guide)->serial;
    // First the right index with a wrong serial, then the right serial at two wrong indexes. The
    // guide must survive all three and go only when both numbers fit.
    ExecuteGameCommand(MakeGameCommand(126, 0, guide, serial + 1, 0, 0));
    ExecuteGameCommand(MakeGameCommand(126, 0, 400, serial, 0, 0));
    ExecuteGameCommand(MakeGameCommand(126, 0, -1, serial, 0, 0));
    EXPECT_EQ(guides.GetUsedCount(), 1);
    ExecuteGameCommand(MakeGameCommand(126, 0, guide, serial, 0, 0));
    EXPECT_EQ(guides.GetUsedCount(), 0);

    // Opcode 0 is no command, not even a removal of player 0's objects.
    const int humans = CHumanList::GetInstance()->GetUsedCount();
    // The values are those of the row in which 137 clears player 0, so only the opcode differs. It
    // goes through the queue, as the table's commands do, and the number of humans must stay the
    // same.
    Submit(MakeGameCommand(0, 0, 0, 0, 1, 0));
    EXPECT_EQ(CHumanList::GetInstance()->GetUsedCount(), humans);
}

} // namespace
