/*
 * Checks how the text lines of a map's AI section become stored conditions, tasks and player
 * settings. Each test writes an INI file, has the manager read it and then inspects the player
 * images; some go on to evaluate conditions or run tasks, so the stored values are also seen at
 * work. The game tick matters twice: it is stamped into entries as they are read, and later
 * decides whether a time condition holds, so it is set before the step that depends on it. Refused
 * lines must not stop the lines after them from being read.
 */
#include "AIFixture.h"

#include "TestSupport.h"
#include "base/files/IniFile.h"

#include <string>

using namespace AITest;
using namespace NJ7AI;

namespace
{

class AIDataReaderTest : public AIWorld
{
protected:
    // Reads the lines as the map's ai.inc.
    static void Read(const std::string& lines)
    {
        const std::string path = TestSupport::ScratchFile("ai.inc");
        // The section header is added here, so callers pass key lines only, each ended by CR LF.
        TestSupport::WriteNativeFile(path, "[AIData]\r\n" + lines);
        Grundbau::CIniFileReader ini(path.c_str());
        // A failed assertion leaves this helper only; the calling test runs on and checks an image
        // that was never filled.
        ASSERT_TRUE(ini.IsLoaded());
        // The result is 1 even when single lines are refused, as several tests here pass such
        // lines on purpose.
        EXPECT_EQ(Manager().ReadAIData(ini), 1);
    }
    // The condition id from the line is itself the index into the array, whereas tasks take slots
    // in reading order.
    static const SAICondition& Condition(int p, int id) { return Image(p).conditions[id]; }
    static int UsedTasks(int p)
    {
        // Goes through the whole array rather than stopping at the first free slot, so a stray
        // entry further back is counted too.
        int n = 0;
        for (const SAITask& t : Image(p).tasks)
            n += t.kind != ATK_Free;
        return n;
    }
};

TEST_F(AIDataReaderTest, UnitsBecomeTicks)
{
    SetTick(100);
    // The units differ by key: OnTime counts 720 ticks each, so 10 gives 7200; the delay counts 12
    // ticks each, so 30 gives 360; the three OnTimer values are stored unscaled.
    Read("AI_SetCondition_OnTime 1 5 10\r\n"
         "AI_SetCondition_OnConditionChangeDelayed 1 6 1 5 1 30\r\n"
         "AI_SetCondition_OnTimer 1 7 720 60 7200\r\n");
    EXPECT_EQ(Condition(1, 5).kind, ACK_OnTime);
    EXPECT_EQ(Condition(1, 5).Param(24), 7200);
    EXPECT_TRUE(Condition(1, 5).latch);
    EXPECT_EQ(Condition(1, 5).creationTick, 100);
    // A tick of -1 marks a condition that has not been true yet, since 0 is a valid tick.
    EXPECT_EQ(Condition(1, 5).trueTick, -1);
    EXPECT_EQ(Condition(1, 6).Param(24), 5);
    EXPECT_EQ(Condition(1, 6).ParamByte(28), 1);
    EXPECT_EQ(Condition(1, 6).Param(32), 360);
    EXPECT_EQ(Condition(1, 7).Param(24), 720);
    EXPECT_EQ(Condition(1, 7).Param(28), 60);
    EXPECT_EQ(Condition(1, 7).Param(32), 7200);
    EXPECT_FALSE(Condition(1, 7).latch);

    // The OnTime condition holds from tick 7200 on.
    SetTick(7199);
    Player(1).EvaluateConditions(1);
    EXPECT_FALSE(Player(1).IsConditionTrue(5));
    SetTick(7200);
    Player(1).EvaluateConditions(1);
    EXPECT_TRUE(Player(1).IsConditionTrue(5));
}

TEST_F(AIDataReaderTest, TasksTakeTheirValuesInOrder)
{
    SetTick(50);
    // After the player come priority and condition id, then the values of the kind.
    // SelfDestroyPlayer has no priority in its line: 17 is the condition id, and the priority
    // becomes 1.
    Read("AI_MainTask_Defend 0 7 100000 20 21 30 2 9\r\n"
         "AI_MainTask_Attack 0 8 3 40 41 12 5 10 30 31 1\r\n"
         "AI_MainTask_CreateCreatures 0 100 4 1 31 22 23 6 2 1\r\n"
         "AI_MainTask_CreateCreatures 0 100 4 1 31 22 23 6 2\r\n"
         "AI_MainTask_ChangeDiplomacy 0 5 100000 2 3\r\n"
         "AI_MainTask_ChangeDiplomacy 0 5 100000 9 3\r\n"
         "AI_MainTask_SelfDestroyPlayer 0 17\r\n"
         "AI_MainTask_BuildHouse 0 5 100000 \"no such house\" 0 20 20 0\r\n");
    const SAITask* t = Image(0).tasks;
    // Eight lines give six tasks: diplomacy with player 9 and the unknown house name are dropped.
    // A dropped line uses no slot, so SelfDestroyPlayer follows at index 5.
    EXPECT_EQ(UsedTasks(0), 6);
    EXPECT_EQ(t[0].kind, ATK_Defend);
    EXPECT_EQ(t[0].priority, 7);
    EXPECT_EQ(t[0].conditionId, 100000);
    EXPECT_EQ(t[0].node, PackNode(20, 21));
    EXPECT_EQ(t[0].first, 30);
    EXPECT_EQ(t[0].second, 2);
    EXPECT_EQ(t[0].third, 9);
    EXPECT_EQ(t[0].creationTick, 50);
    EXPECT_EQ(t[1].kind, ATK_Attack);
    EXPECT_EQ(t[1].node, PackNode(40, 41));
    EXPECT_EQ(t[1].rally, PackNode(30, 31));
    EXPECT_EQ(t[1].value, 1);
    EXPECT_EQ(t[1].third, 10);
    // Nine values: the ninth is once; eight: once reads 0.
    EXPECT_EQ(t[2].kind, ATK_CreateCreatures);
    EXPECT_EQ(t[2].first, 1);
    EXPECT_EQ(t[2].second, 31);
    EXPECT_EQ(t[2].node, PackNode(22, 23));
    EXPECT_EQ(t[2].value, 6);
    EXPECT_EQ(t[2].third, 2);
    // CreateCreatures has no rally node; the low byte of that field holds its once flag instead.
    EXPECT_EQ(t[2].rally & 0xFF, 1);
    EXPECT_EQ(t[3].rally & 0xFF, 0);
    // Another player that is not present drops the line.
    EXPECT_EQ(t[4].kind, ATK_ChangeDiplomacy);
    EXPECT_EQ(t[4].first, 2);
    // For this kind the node field holds the plain last value of the line, not a packed position.
    EXPECT_EQ(t[4].node, 3);
    EXPECT_EQ(t[5].kind, ATK_SelfDestroyPlayer);
    EXPECT_EQ(t[5].priority, 1);
    EXPECT_EQ(t[5].conditionId, 17);
}

TEST_F(AIDataReaderTest, BuildHouseLooksTheGraphicsUpByName)
{
    struct CNamedTable : NJ7Logic::CMinimalHouseGfxTable
    {
        // Only one name is known; -1 for "Mill" makes the reader drop the second line.
        int FindByName(const char* name) const override { return std::string(name) == "Woodcutter" ? 2 : -1; }
    } table;
    AddDemoHouseGfxRecords(table);
    Read("AI_MainTask_BuildHouse 1 5 100000 \"Woodcutter\" 1 20 24 7\r\n"
         "AI_MainTask_BuildHouse 1 5 100000 \"Mill\" 1 20 24 7\r\n");
    EXPECT_EQ(UsedTasks(1), 1);
    // A reference into the image, so the done flag checked below shows what RunTasks changed.
    const SAITask& t = Image(1).tasks[0];
    EXPECT_EQ(t.kind, ATK_BuildHouse);
    EXPECT_EQ(t.first, 2);
    EXPECT_EQ(t.second, 1);
    EXPECT_EQ(t.node, PackNode(20, 24));
    EXPECT_EQ(t.third, 7);
    SetTick(0);
    Player(1).RunTasks();
    EXPECT_TRUE(t.done);
    ASSERT_EQ(Image(1).houseCount, 1);
    EXPECT_EQ(Image(1).houses[0].graphics, 2);
    EXPECT_EQ(Image(1).houses[0].node, PackNode(20, 24));
    EXPECT_EQ(Image(1).houses[0].data, 7);
}

TEST_F(AIDataReaderTest, ConditionListsAreCheckedAsTheyAreStored)
{
    Read("AI_SetCondition_OnConditions 0 1 1 1 10 11 12 13 14 15 16 17 18 19 20 21\r\n"
         "AI_SetCondition_OnConditions 0 2 0 2 5 150\r\n"
         "AI_SetCondition_OnConditions 0 3 0 3 5 6\r\n"
         "AI_SetCondition_OnConditions 0 4 0 4 100000 999999\r\n"
         "AI_SetCondition_True 0 4\r\n"
         "AI_SetCondition_OnPlayerSeen 0 5 0 1 9\r\n"
         "AI_SetCondition_OnPlayerDead 0 6 9\r\n"
         "AI_SetCondition_OnCreatureInRange 0 7 1 30 31 8 20 1 1\r\n"
         "AI_SetCondition_OnHouseInRange 0 8 0 30 31 8 2 1 13 1\r\n"
         "AI_SetCondition_OnExternal 0 9 1\r\n"
         "AI_SetCondition_OnNumberOfSoldiers 0 10 1 4 2\r\n"
         "AI_SetCondition_OnDiplomacyChange 0 11 0 0 1 3\r\n"
         "AI_SetCondition_True 0 150\r\n");
    const SAICondition& twelve = Condition(0, 1);
    EXPECT_EQ(twelve.kind, ACK_OnConditions);
    EXPECT_EQ(twelve.Param(24), ACO_All);
    EXPECT_EQ(twelve.Param(28), 10);
    // Ids start at offset 32 with four bytes each, so offset 32 + 36 is the tenth, 19. Twelve were
    // given; 20 and 21 are cut off and the count at 28 reads 10.
    EXPECT_EQ(twelve.Param(32 + 36), 19);
    EXPECT_TRUE(twelve.latch);
    EXPECT_EQ(Condition(0, 2).kind, ACK_Free) << "an id of 150 refuses the whole condition";
    EXPECT_EQ(Condition(0, 3).kind, ACK_Invalid) << "operator 3 with two ids";
    // The ids 100000 and 999999 are accepted here although 150 is refused above. The later True
    // line for id 4 does not replace the entry.
    EXPECT_EQ(Condition(0, 4).kind, ACK_OnConditions) << "the first definition stays";
    EXPECT_EQ(Condition(0, 5).kind, ACK_Free) << "a player that is not present drops the line";
    // Unlike the OnPlayerSeen line, an absent player here leaves an invalid entry in the slot
    // instead of a free one.
    EXPECT_EQ(Condition(0, 6).kind, ACK_Invalid);
    const SAICondition& range = Condition(0, 7);
    EXPECT_EQ(range.kind, ACK_OnCreatureInRange);
    EXPECT_EQ(range.ParamX(), 30);
    EXPECT_EQ(range.ParamY(), 31);
    EXPECT_EQ(range.Param(28), 8);
    EXPECT_EQ(range.Param(32), 20);
    EXPECT_EQ(range.ParamByte(36), 1);
    EXPECT_EQ(range.ParamByte(37), 1);
    const SAICondition& house = Condition(0, 8);
    EXPECT_EQ(house.Param(32), 2);
    EXPECT_EQ(house.ParamByte(36), 1);
    EXPECT_EQ(house.Param(40), 13);
    EXPECT_EQ(house.ParamByte(44), 1);
    EXPECT_EQ(Condition(0, 9).ParamByte(24), 1);
    EXPECT_EQ(Condition(0, 10).Param(24), 4);
    EXPECT_EQ(Condition(0, 10).Param(28), 2);
    EXPECT_EQ(Condition(0, 11).Param(32), 3);
    // This is the highest id stored, not a count; the refused id 150 does not raise it.
    EXPECT_EQ(Image(0).highestCondition, 11);

    // The invalid condition never becomes true.
    SetTick(800);
    Player(0).EvaluateConditions(0);
    EXPECT_FALSE(Player(0).IsConditionTrue(3));
}

TEST_F(AIDataReaderTest, OtherKeysActOnTheirPlayer)
{
    Read("AI_UnitLimit 0 33\r\n"
         "AI_MaxUnitLimit 0 44\r\n"
         "AI_SoldiersDefaultPosition 0 25 26 12\r\n"
         "AI_SoldiersDefaultPosition 1 0 0 12\r\n"
         "HAI_Disable 1\r\n"
         "HAI_DisableHouseBuild 0 8\r\n"
         "AI_AddTribute 0 1 2 3\r\n"
         "AI_Disable 1\r\n"
         "AI_UnitLimit 7 33\r\n"
         "AI_UnitLimit 25 33\r\n"
         "Unknown_Key 0 1\r\n");
    EXPECT_EQ(Image(0).unitLimit, 33);
    EXPECT_EQ(Image(0).maxUnitLimit, 44);
    EXPECT_TRUE(Image(0).defaultSet);
    EXPECT_EQ(Image(0).defaultNode.x, 25);
    EXPECT_EQ(Image(0).defaultNode.y, 26);
    EXPECT_EQ(Image(0).defaultRadius, 12);
    EXPECT_FALSE(Image(1).defaultSet) << "a node on the border ring";
    EXPECT_FALSE(Manager().IsPlayerActive(1));
    EXPECT_FALSE(Manager().GetBrain(1)->IsEnabled());
    EXPECT_TRUE(Manager().IsPlayerActive(0));
    EXPECT_TRUE(Manager().GetBrain(0)->IsEnabled());
    // The limits of 33 for players 7 and 25 must not land on another player.
    EXPECT_EQ(Image(1).unitLimit, CAIPlayer::kDefaultUnitLimit);
}

TEST_F(AIDataReaderTest, SeveralSectionsAreRead)
{
    // Read would put its own header in front, so this test writes the file itself. Section names
    // match in any case, and the 6 under [other] must not overwrite the 5.
    const std::string path = TestSupport::ScratchFile("two.inc");
    TestSupport::WriteNativeFile(path, "[aidata]\r\nAI_UnitLimit 0 5\r\n[other]\r\nAI_UnitLimit 0 6\r\n"
                                       "[AIDATA]\r\nAI_MaxUnitLimit 0 7\r\n");
    Grundbau::CIniFileReader ini(path.c_str());
    Manager().ReadAIData(ini);
    EXPECT_EQ(Image(0).unitLimit, 5);
    EXPECT_EQ(Image(0).maxUnitLimit, 7);
}
} // namespace
