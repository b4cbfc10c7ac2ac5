/*
 * Builds mission records with a small chained builder and appends them to the game's mission
 * table. Missions refer to one another by table index, so the generators read the mission count
 * before appending and derive their links from it; the order of the appends is therefore part of
 * the logic. Cut-scenes are named by number as well, and these numbers have to match the files
 * that MakeCutsceneFiles writes. A full table does not stop a generator: it still tries the
 * remaining missions and returns false at the end.
 */
#include "editor/store/GeneratedMissions.h"

#include "logic/missions/MissionData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace NJ7Editor
{
namespace
{
using NJ7Logic::CMissionDataManager;
using NJ7Logic::SMissionRecord;

constexpr int kHumanControl = 1, kComputerControl = 2;
constexpr int kFriendlyText = 3, kNeutralText = 4;
constexpr int kWonTextDelay = 8;

// A mission record being built: named, visible, active, all goals needed.
class CMission
{
public:
    explicit CMission(const char* name, bool activeAtStart = true)
    {
        m_record.Init();
        // The label is cut to its 30 bytes, not always terminated.
        const std::size_t length = std::min(std::strlen(name), sizeof(m_record.debugInfo));
        std::memcpy(m_record.debugInfo, name, length);
        m_record.successRule = NJ7Logic::MSR_AllDone;
        if (!activeAtStart)
            m_record.active = m_record.activeAtStart = 0;
    }
    // A goal beyond kMaxGoals is dropped silently, and so are arguments beyond kMaxArgs; the chain
    // goes on either way. Arguments that are not given keep what Init left in them.
    CMission& Goal(int32_t type, std::initializer_list<int32_t> args = {})
    {
        if (m_record.goalCount >= SMissionRecord::kMaxGoals)
            return *this;
        NJ7Logic::SMissionGoal& goal = m_record.goals[m_record.goalCount++];
        goal.condition = type;
        int i = 0;
        for (int32_t a : args)
            if (i < NJ7Logic::SMissionGoal::kMaxArgs)
                goal.args[i++] = a;
        return *this;
    }
    // Has the same silent limits as Goal. The results stand in the record in call order.
    CMission& Result(int32_t type, std::initializer_list<int32_t> args = {})
    {
        if (m_record.resultCount >= SMissionRecord::kMaxResults)
            return *this;
        NJ7Logic::SMissionResult& result = m_record.results[m_record.resultCount++];
        result.action = type;
        int i = 0;
        for (int32_t a : args)
            if (i < NJ7Logic::SMissionResult::kMaxArgs)
                result.args[i++] = a;
        return *this;
    }
    CMission& Hidden()
    {
        m_record.visible = 0;
        return *this;
    }
    int GoalCount() const { return m_record.goalCount; }
    // The mission goes to the end of the table, so its index is the mission count from just before
    // this call. The generators rely on that for their links.
    bool AppendTo(CMissionDataManager& missions) const
    {
        return missions.InsertMission(missions.GetMissionCount(), m_record, false);
    }

private:
    SMissionRecord m_record;
};

// The good type alone decides here; AddTributeGoods also asks for an amount above 0.
bool HasGood(const TributeEntry (&entries)[kTributeEntries])
{
    for (const TributeEntry& e : entries)
        if (e.good != 0)
            return true;
    return false;
}

void AddTributeGoods(CMission& mission, int tribute, const TributeEntry (&entries)[kTributeEntries])
{
    for (const TributeEntry& e : entries)
        if (e.good != 0 && e.amount > 0)
            mission.Result(GR_AddTributeGoods, {tribute, e.good, e.amount});
}

// The format must take exactly one int. The text is cut at 63 characters. Callers may pass c_str()
// of the temporary because CMission copies the label at once.
std::string Named(const char* format, int player)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, player);
    return name;
}
} // namespace

void ClearMissions(CMissionDataManager& missions)
{
    while (missions.GetMissionCount() > 0)
        missions.RemoveMission(0);
}

bool CreateStartTextMission(CMissionDataManager& missions)
{
    // Cut-scene 0 is the file 0000.hlt, which shows the start_header and start_body blocks.
    return CMission("StartText").Hidden().Goal(GG_True).Result(GR_PlayCutscene, {0, 1}).AppendTo(missions);
}

// For a computer player k and a human q, mission m offers the friendly tribute, m + 1 waits for
// its payment, m + 2 offers the neutral tribute and m + 3 waits for that payment. With one mission
// already in the table, a first pair with both tributes takes missions 1 to 4 and tributes 0 and
// 1, and the next pair starts at mission 5 and tribute 2. The neutral offer comes only in addition
// to a friendly one.
bool CreateTributeMissions(CMissionDataManager& missions, const CMapMetaDescription& d)
{
    bool ok = true;
    int tribute = 0;
    for (int k = 0; k < kMetaPlayerSlots; ++k)
    {
        const PlayerDescription& computer = d.players[k];
        if (computer.controlType != kComputerControl || !HasGood(computer.friendlyTribute))
            continue;
        const bool neutral = HasGood(computer.neutralTribute);
        for (int q = 0; q < kMetaPlayerSlots; ++q)
        {
            if (d.players[q].controlType != kHumanControl)
                continue;
            const int m = missions.GetMissionCount();
            CMission create(Named("create trib. friendly p%d", k).c_str());
            // Relation 2 is neutral, so this offer is tied to k being neutral towards q.
            create.Goal(GG_DiplomacyState, {k, q, 2}).Result(GR_CreateTribute, {tribute, q, k, kFriendlyText});
            AddTributeGoods(create, tribute, computer.friendlyTribute);
            create.Result(GR_ActivateMission, {m + 1});
            // These links are valid only when the neutral missions follow. Without them, m + 2, m
            // + 3 and tribute + 1 would belong to the next pair.
            if (neutral)
                create.Result(GR_DeactivateMission, {m + 2})
                    .Result(GR_DeactivateMission, {m + 3})
                    .Result(GR_ClearTribute, {tribute + 1});
            // AppendTo stands first in the && on purpose: with ok in front, one failure would skip
            // the later appends.
            ok = create.AppendTo(missions) && ok;
            // Inactive until mission m activates it. Payment sets the relation to 1, friendly, and
            // activates m again.
            ok = CMission(Named("pay trib. for p%d -> friend", k).c_str(), false)
                     .Goal(GG_PayTribute, {tribute})
                     .Result(GR_SetDiplomacy, {k, q, 1})
                     .Result(GR_ActivateMission, {m})
                     .AppendTo(missions) &&
                 ok;
            ++tribute;
            if (!neutral)
                continue;
            CMission createNeutral(Named("create trib. neutral p%d", k).c_str());
            // The tribute number has been counted up by now, so tribute - 1 below is the friendly
            // tribute. Relation 3 is enemy, and payment brings it to 2.
            createNeutral.Goal(GG_DiplomacyState, {k, q, 3}).Result(GR_CreateTribute, {tribute, q, k, kNeutralText});
            AddTributeGoods(createNeutral, tribute, computer.neutralTribute);
            createNeutral.Result(GR_ActivateMission, {m + 3})
                .Result(GR_DeactivateMission, {m + 1})
                .Result(GR_DeactivateMission, {m})
                .Result(GR_ClearTribute, {tribute - 1});
            ok = createNeutral.AppendTo(missions) && ok;
            ok = CMission(Named("pay tribute for p%d -> neutral", k).c_str(), false)
                     .Goal(GG_PayTribute, {tribute})
                     .Result(GR_SetDiplomacy, {k, q, 2})
                     .Result(GR_ActivateMission, {m + 2})
                     .AppendTo(missions) &&
                 ok;
            ++tribute;
        }
    }
    return ok;
}

bool CreateGoalMissions(CMissionDataManager& missions, const CMapMetaDescription& d, bool multiplayer)
{
    bool ok = true;
    int won = -1;
    if (!multiplayer)
    {
        // The closing missions are appended back to front: Won activates Won Text, which activates
        // EXIT, and each needs the index of a mission already in the table.
        const int exit = missions.GetMissionCount();
        ok = CMission("EXIT", false).Goal(GG_True).Result(GR_Exit).AppendTo(missions) && ok;
        const int wonText = missions.GetMissionCount();
        ok = CMission("Won Text", false)
                 .Goal(GG_TimeGone, {kWonTextDelay})
                 .Result(GR_ExploreArea, {0, 0, 0, 0})
                 .Result(GR_PlayCutscene, {1, 1})
                 .Result(GR_ActivateMission, {exit})
                 .AppendTo(missions) &&
             ok;
        won = missions.GetMissionCount();
        // Keep GR_DisableAll ahead of the activation, so that Won Text is switched on after the
        // rest is switched off. Game Over keeps the same order for EXIT.
        ok = CMission("Won", false)
                 .Goal(GG_True)
                 .Result(GR_MissionWon, {0})
                 .Result(GR_DisableAll)
                 .Result(GR_ActivateMission, {wonText})
                 .AppendTo(missions) &&
             ok;
        ok = CMission("Game Over")
                 .Goal(GG_PlayerDied, {0})
                 .Result(GR_PlayCutscene, {2, 1})
                 .Result(GR_MissionFailed, {0})
                 .Result(GR_DisableAll)
                 .Result(GR_ActivateMission, {exit})
                 .AppendTo(missions) &&
             ok;
        // Numbers 0 to 2 are the start, won and lost scenes; from 3 on the count must follow
        // LaterBlocks step by step. With location A on, B off and one computer player at relation
        // 2 towards player 0, the location gets 3, died 4, seen 5, enemy 6 and friendly 7.
        int cutscene = 3;
        const MapTexts& t = d.texts;
        if (t.locationAEnabled)
            ok = CMission("found map pos A")
                     .Goal(GG_FindPosByPlayersMapMoveable, {0, t.locationAX, t.locationAY, t.locationARange})
                     .Result(GR_PlayCutscene, {cutscene++, 1})
                     .AppendTo(missions) &&
                 ok;
        if (t.locationBEnabled)
            ok = CMission("found map pos B")
                     .Goal(GG_FindPosByPlayersMapMoveable, {0, t.locationBX, t.locationBY, t.locationBRange})
                     .Result(GR_PlayCutscene, {cutscene++, 1})
                     .AppendTo(missions) &&
                 ok;
        for (int p = 1; p <= 3; ++p)
        {
            const PlayerDescription& player = d.players[p];
            if (player.controlType != kComputerControl)
                continue;
            // The number advances before the append is tried, so a mission that does not fit still
            // uses up its number and the later ones keep matching their files.
            auto add = [&](const char* name, int32_t goal, std::initializer_list<int32_t> args) {
                ok = CMission(name).Goal(goal, args).Result(GR_PlayCutscene, {cutscene++, 1}).AppendTo(missions) && ok;
            };
            add("player died", GG_PlayerDied, {p});
            add("player seen", GG_PlayerSeen, {0, p});
            // The three tests below must agree with HasRelationChangeText, which decides whether
            // the text and file exist.
            const int r = player.diplomacy[0].relation;
            if (r != 3)
                add("player got enemy", GG_DiplomacyState, {p, 0, 3});
            if (r != 2)
                add("player got neutral", GG_DiplomacyState, {p, 0, 2});
            if (r != 1)
                add("player got friendly", GG_DiplomacyState, {p, 0, 1});
        }
    }
    const VictoryConditions& v = d.victory;
    for (int q = 0; q <= 3; ++q)
    {
        if (d.players[q].controlType != kHumanControl)
            continue;
        // All goals in this one record have to be met together. A human without any goal gets no
        // mission.
        CMission goals("Goals");
        if (v.goalLocationEnabled)
            goals.Goal(GG_FindPosByPlayersMapMoveable, {q, v.goalLocationX, v.goalLocationY, v.goalLocationRange});
        if (!multiplayer)
        {
            for (int i = 1; i <= 3; ++i)
                if (v.playerDestroyed[i - 1])
                    goals.Goal(GG_PlayerDied, {i});
            for (int k = 0; k < kVictoryGoods; ++k)
                if (v.goodType[k] != 0 && v.goodAmount[k] > 0)
                    goals.Goal(GG_GoodsGlobal, {q, v.goodType[k], v.goodAmount[k]});
        }
        else
            // Every other slot of 0..3 is an opponent, slot 0 too; "defeat all players" asks for
            // the humans and the computer players alike.
            for (int i = 0; i <= 3; ++i)
            {
                // With only defeatAllAI set, humans in slots 0 and 1 and a computer player in slot
                // 2 give each human the single goal that player 2 died.
                const int control = d.players[i].controlType;
                if (i != q && ((control == kHumanControl && (v.defeatAllHumans || v.defeatAllPlayers)) ||
                               (control == kComputerControl && (v.defeatAllAI || v.defeatAllPlayers))))
                    goals.Goal(GG_PlayerDied, {i});
            }
        if (goals.GoalCount() == 0)
            continue;
        // A multiplayer win is declared for q directly. In single player it goes through Won,
        // whose index was set above.
        if (multiplayer)
            goals.Result(GR_MissionWon, {q});
        else
            goals.Result(GR_ActivateMission, {won});
        ok = goals.AppendTo(missions) && ok;
    }
    return ok;
}

bool WriteMultiplayerGoals(CStoreText& out, CMissionDataManager* missions, const CMapMetaDescription& d)
{
    out.Line("[misc_multiplayer_goals]");
    for (int k = 0; k < kVictoryGoods; ++k)
        if (d.victory.goodType[k] != 0 && d.victory.goodAmount[k] > 0)
            out.Line("goalwonwhengoods %d %d", d.victory.goodType[k], d.victory.goodAmount[k]);
    // Without mission data the section text alone counts as success.
    return !missions || CreateGoalMissions(*missions, d, true);
}

} // namespace NJ7Editor
