// The map's [AIData]: every key line names its player first, then its values in a fixed order;
// task keys add a task, condition keys a condition, the others act at once. Minutes become
// ticks (x 720) and seconds too (x 12); a value missing at the end of a line reads as 0.
#include "ai/manager/AIManager.h"

#include "base/core/TagTable.h"
#include "base/files/IniFile.h"
#include "logic/core/GameClock.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"

#include <initializer_list>
#include <iterator>

namespace NJ7AI
{

namespace
{
using Grundbau::GB_Tag;

// ReadAIData looks each key name up here and hands the tag to CLineReader::Read, whose switch
// holds the same four letters. A key needs an entry here and a case there: a name without an entry
// yields tag 0 and its line is passed over. The null entry ends the table.
const Grundbau::TagTableEntry kAIDataTags[] = {
    {"AI_MainTask_Defend", GB_Tag("aide")},
    {"AI_MainTask_Attack", GB_Tag("aiat")},
    {"AI_MainTask_BuildHouse", GB_Tag("aibh")},
    {"AI_MainTask_ChangeDiplomacy", GB_Tag("aicy")},
    {"AI_MainTask_CreateCreatures", GB_Tag("aicx")},
    {"AI_MainTask_SelfDestroyPlayer", GB_Tag("aidp")},
    {"AI_MainTask_ClearTributes", GB_Tag("aicl")},
    {"AI_MainTask_BuildMilestone", GB_Tag("aibm")},
    {"AI_SetCondition_True", GB_Tag("aico")},
    {"AI_SetCondition_OnTime", GB_Tag("aict")},
    {"AI_SetCondition_OnConditions", GB_Tag("aicc")},
    {"AI_SetCondition_OnConditionChangeDelayed", GB_Tag("aicz")},
    {"AI_SetCondition_OnDiplomacyChange", GB_Tag("aicd")},
    {"AI_SetCondition_OnCreatureInRange", GB_Tag("aicr")},
    {"AI_SetCondition_OnHouseInRange", GB_Tag("aich")},
    {"AI_SetCondition_OnPlayerSeen", GB_Tag("aics")},
    {"AI_SetCondition_OnPlayerDead", GB_Tag("aicp")},
    {"AI_SetCondition_OnNumberOfSoldiers", GB_Tag("ains")},
    {"AI_SetCondition_OnExternal", GB_Tag("aice")},
    {"AI_SetCondition_OnTimer", GB_Tag("asct")},
    {"AI_AddTribute", GB_Tag("aitr")},
    {"AI_SetTributeHireling", GB_Tag("aith")},
    {"AI_UnitLimit", GB_Tag("aiul")},
    {"AI_MaxUnitLimit", GB_Tag("aimu")},
    {"AI_SoldiersDefaultPosition", GB_Tag("aisd")},
    {"AI_Disable", GB_Tag("aids")},
    {"HAI_Disable", GB_Tag("haid")},
    {"HAI_DisableHouseBuild", GB_Tag("hdhb")},
    {"HAI_DisableHouseUpgrade", GB_Tag("hdhu")},
    {"HAI_DisableGuideBuild", GB_Tag("hdgb")},
    {"HAI_DisableRoadBuild", GB_Tag("hdrb")},
    {"HAI_DisableMilitary", GB_Tag("hdmi")},
    {"HAI_DisableHomeExpansion", GB_Tag("hdhe")},
    {"HAI_DisableCollectResources", GB_Tag("hdcr")},
    {nullptr, 0},
};
static_assert(std::size(kAIDataTags) == 35);

constexpr int kTicksPerSecond = 12;
// Slots 0 to 7 of a brain's house switches. The slot is added to the first switch of a group, so
// the bound keeps a number from the map from reaching other switches.
constexpr int kBrainSlots = 8;

bool IsPresentPlayer(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return player >= 0 && player < NJ7Logic::kPlayerSlots && players && players->IsPresent(player);
}

// Reads one line after its player number. The object lives for that one line, and the tick taken
// when it is made stamps the line's task or condition.
class CLineReader
{
public:
    CLineReader(CAIManager& manager, Grundbau::CIniFileReader& ini, int player)
        : m_manager(manager), m_ini(ini), m_player(player), m_tick(NJ7Logic::GetGameTime())
    {
    }

    // Each call takes the next value of the line, so the order of calls is the file's order.
    // Coordinates therefore go into locals first: in PackNode(Int(), Int()) either argument may be
    // evaluated first, which could swap x and y.
    int Int() { return m_ini.ReadInt(); }

    // The empty initializer gives defined values to the fields that a key does not set, such as
    // the rally of a defend task.
    SAITask Task(int kind, int priority, int conditionId) const
    {
        SAITask task{};
        task.kind = kind;
        task.priority = priority;
        task.conditionId = conditionId;
        task.creationTick = m_tick;
        return task;
    }

    void AddTask(const SAITask& task) { m_manager.AddTask(m_player, task); }
    void AddCondition(int id, const SAICondition& condition) { m_manager.AddCondition(m_player, id, condition); }
    SAICondition Condition(int kind, bool latch) const { return SAICondition::Make(kind, latch, m_tick); }

    void Read(uint32_t tag);

private:
    CAIManager& m_manager;
    Grundbau::CIniFileReader& m_ini;
    int m_player;
    int m_tick;
};

// The task and condition cases read their values first and hand over the finished record as the
// last step. A case that breaks off before this adds nothing, and the values left on the line are
// not used.
void CLineReader::Read(uint32_t tag)
{
    CAIBrain* brain = m_manager.GetBrain(m_player);
    switch (tag)
    {
    // Both keys share seven values and an attack has three more. For an attack, 5 2 100 120 7 8 9
    // 40 50 1 gives priority 5, condition 2, node (100, 120), first 7, second 8, third 9, rally
    // (40, 50) and value 1.
    case GB_Tag("aide"):
    case GB_Tag("aiat"):
    {
        const int priority = Int();
        const int condition = Int();
        SAITask task = Task(tag == GB_Tag("aide") ? ATK_Defend : ATK_Attack, priority, condition);
        const int x = Int();
        const int y = Int();
        task.node = PackNode(x, y);
        task.first = Int();
        task.second = Int();
        task.third = Int();
        if (task.kind == ATK_Attack)
        {
            const int rx = Int();
            const int ry = Int();
            task.rally = PackNode(rx, ry);
            task.value = Int();
        }
        AddTask(task);
        break;
    }
    case GB_Tag("aibh"):
    {
        const int priority = Int();
        const int condition = Int();
        // The type is looked at before reading: a number or a missing name leaves the pointer
        // null, which counts as an unknown house and drops the task.
        const char* name = m_ini.PeekValueType() == Grundbau::CIniFileReader::VT_String ? m_ini.ReadString() : nullptr;
        const int graphics = name ? NJ7Logic::FindHouseGfxByName(name) : -1;
        if (graphics < 0)
            break;
        SAITask task = Task(ATK_BuildHouse, priority, condition);
        task.first = graphics;
        task.second = Int();
        const int x = Int();
        const int y = Int();
        task.node = PackNode(x, y);
        task.third = Int();
        AddTask(task);
        break;
    }
    case GB_Tag("aicy"):
    {
        const int priority = Int();
        const int condition = Int();
        SAITask task = Task(ATK_ChangeDiplomacy, priority, condition);
        task.first = Int();
        if (!IsPresentPlayer(task.first))
            break;
        // For this kind the node field carries a plain number from the line, not a packed
        // position.
        task.node = Int();
        AddTask(task);
        break;
    }
    case GB_Tag("aicx"):
    {
        const int priority = Int();
        const int condition = Int();
        SAITask task = Task(ATK_CreateCreatures, priority, condition);
        task.first = Int();
        task.second = Int();
        const int x = Int();
        const int y = Int();
        task.node = PackNode(x, y);
        task.value = Int();
        task.third = Int();
        task.rally = Int() != 0 ? 1 : 0;
        AddTask(task);
        break;
    }
    case GB_Tag("aidp"):
    {
        const int condition = Int();
        AddTask(Task(ATK_SelfDestroyPlayer, 1, condition));
        break;
    }
    case GB_Tag("aico"):
    {
        const int id = Int();
        // The latch is fixed for this kind and no value is read for it. Kinds whose latch the line
        // chooses read it right after the id.
        AddCondition(id, Condition(ACK_True, true));
        break;
    }
    case GB_Tag("aict"):
    {
        const int id = Int();
        SAICondition c = Condition(ACK_OnTime, true);
        // Multiplied in 64 bits because the product of a large minute count would overflow int,
        // which is undefined. 5 minutes become 5 x 720 = 3600 ticks.
        c.Param(24) = int(int64_t(Int()) * NJ7Logic::kTicksPerMinute);
        AddCondition(id, c);
        break;
    }
    case GB_Tag("aicc"):
    {
        const int id = Int();
        const bool latch = Int() != 0;
        SAICondition c = Condition(ACK_OnConditions, latch);
        c.Param(24) = Int();
        int count = 0;
        // The rest of the line is a list of condition ids, ended by the first value that is not a
        // number. With ids 3, 7 and 9, Param(32), Param(36) and Param(40) take them and Param(28)
        // becomes 3.
        while (m_ini.PeekValueType() == Grundbau::CIniFileReader::VT_Number)
        {
            // Read before the capacity test: an id beyond the capacity must still be consumed, or
            // the peek would see the same number again and the loop would not end.
            const int other = Int();
            if (count < kAIConditionIds)
                c.Param(32 + 4 * count++) = other;
        }
        c.Param(28) = count;
        AddCondition(id, c);
        break;
    }
    case GB_Tag("aicz"):
    {
        const int id = Int();
        const bool latch = Int() != 0;
        SAICondition c = Condition(ACK_OnConditionChangeDelayed, latch);
        c.Param(24) = Int();
        c.SetParamByte(28, Int() != 0);
        // The delay is kept in ticks: 10 seconds become 120.
        c.Param(32) = int(int64_t(Int()) * kTicksPerSecond);
        AddCondition(id, c);
        break;
    }
    case GB_Tag("aicd"):
    {
        const int id = Int();
        const bool latch = Int() != 0;
        SAICondition c = Condition(ACK_OnDiplomacyChange, latch);
        for (int offset : {24, 28, 32})
            c.Param(offset) = Int();
        AddCondition(id, c);
        break;
    }
    // Both range kinds share the layout up to the byte at 36. Then creatures have one more flag at
    // 37, while houses have an int at 40 and a flag at 44.
    case GB_Tag("aicr"):
    case GB_Tag("aich"):
    {
        const int id = Int();
        const bool latch = Int() != 0;
        const bool creatures = tag == GB_Tag("aicr");
        SAICondition c = Condition(creatures ? ACK_OnCreatureInRange : ACK_OnHouseInRange, latch);
        const int x = Int();
        const int y = Int();
        c.SetParamNode(x, y);
        c.Param(28) = Int();
        c.Param(32) = Int();
        c.SetParamByte(36, Int() != 0);
        if (creatures)
            c.SetParamByte(37, Int() != 0);
        else
        {
            c.Param(40) = Int();
            c.SetParamByte(44, Int() != 0);
        }
        AddCondition(id, c);
        break;
    }
    case GB_Tag("aics"):
    {
        const int id = Int();
        const bool latch = Int() != 0;
        SAICondition c = Condition(ACK_OnPlayerSeen, latch);
        c.Param(24) = Int();
        c.Param(28) = Int();
        // Both players must be present, otherwise the line adds no condition.
        if (IsPresentPlayer(c.Param(24)) && IsPresentPlayer(c.Param(28)))
            AddCondition(id, c);
        break;
    }
    case GB_Tag("aicp"):
    {
        const int id = Int();
        SAICondition c = Condition(ACK_OnPlayerDead, true);
        c.Param(24) = Int();
        AddCondition(id, c);
        break;
    }
    case GB_Tag("ains"):
    {
        const int id = Int();
        const bool latch = Int() != 0;
        SAICondition c = Condition(ACK_OnNumberOfSoldiers, latch);
        c.Param(24) = Int();
        c.Param(28) = Int();
        AddCondition(id, c);
        break;
    }
    case GB_Tag("aice"):
    {
        const int id = Int();
        SAICondition c = Condition(ACK_OnExternal, false);
        c.SetParamByte(24, Int());
        AddCondition(id, c);
        break;
    }
    case GB_Tag("asct"):
    {
        const int id = Int();
        SAICondition c = Condition(ACK_OnTimer, false);
        for (int offset : {24, 28, 32})
            c.Param(offset) = Int();
        AddCondition(id, c);
        break;
    }
    case GB_Tag("aiul"):
        m_manager.SetUnitLimit(m_player, Int());
        break;
    case GB_Tag("aimu"):
        m_manager.SetMaxUnitLimit(m_player, Int());
        break;
    case GB_Tag("aisd"):
    {
        const int x = Int();
        const int y = Int();
        const int radius = Int();
        m_manager.SetSoldiersDefaultPosition(m_player, NJ7Logic::CMapPos(x, y), radius);
        break;
    }
    case GB_Tag("aids"):
        // Stops the AI player and its brain, where HAI_Disable stops the brain alone.
        m_manager.DisablePlayer(m_player);
        break;
    case GB_Tag("haid"):
        if (brain)
            brain->Disable();
        break;
    case GB_Tag("hdhb"):
    case GB_Tag("hdhu"):
    {
        // The slot picks one switch of the group: slot 3 of HAI_DisableHouseBuild clears
        // BS_HouseBuild + 3. Slots outside the range are ignored.
        const int slot = Int();
        if (brain && slot >= 0 && slot < kBrainSlots)
            brain->ClearSwitch((tag == GB_Tag("hdhb") ? CAIBrain::BS_HouseBuild : CAIBrain::BS_HouseUpgrade) + slot);
        break;
    }
    case GB_Tag("hdgb"):
    case GB_Tag("hdrb"):
    case GB_Tag("hdmi"):
    case GB_Tag("hdhe"):
    case GB_Tag("hdcr"):
        // The last arm stands for hdcr without testing it, so a further case label in this group
        // needs an arm of its own or it would clear BS_CollectResources.
        if (brain)
            brain->ClearSwitch(tag == GB_Tag("hdgb")   ? CAIBrain::BS_GuideBuild
                               : tag == GB_Tag("hdrb") ? CAIBrain::BS_RoadBuild
                               : tag == GB_Tag("hdmi") ? CAIBrain::BS_Military
                               : tag == GB_Tag("hdhe") ? CAIBrain::BS_HomeExpansion
                                                       : CAIBrain::BS_CollectResources);
        break;
    default:
        // ClearTributes, BuildMilestone, AddTribute and SetTributeHireling are known and do
        // nothing.
        break;
    }
}
} // namespace

// Goes through every AIData section, so a map may spread its lines over several. Lines that can't
// be used are skipped and the result is 1 either way.
int CAIManager::ReadAIData(Grundbau::CIniFileReader& ini)
{
    const Grundbau::CTagTable tags(kAIDataTags);
    for (const char* section = ini.FindSection("AIData"); section; section = ini.FindNextSection("AIData"))
        while (ini.NextKey())
        {
            const uint32_t tag = tags.GetTag(ini.GetName());
            if (!tag)
                continue;
            const int player = ini.ReadInt();
            // Being present is not enough: a slot whose allocation failed in CreatePlayers has no
            // AI player. Present players that are not computers get one too, so a line may name
            // them.
            if (!IsPresentPlayer(player) || !GetPlayer(player))
                continue;
            CLineReader(*this, ini, player).Read(tag);
        }
    return 1;
}

} // namespace NJ7AI
