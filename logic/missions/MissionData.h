// The missions of a game: one block of up to 150 mission records, stored whole as chunk 'xdmx'.
// A mission is a list of goals (conditions on the world), a rule for how many of them must hold,
// and a list of results (actions) carried out once the rule is met. Missions refer to each other
// by their record number, so inserting and removing missions renumbers those references.
#pragma once

#include "base/core/Bytes.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace Grundbau
{
class CFile;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

// How many goals must hold (the key "successfullif"); any other value is never met.
enum TMissionSuccessRule : int32_t
{
    MSR_AllDone = 0,
    MSR_OneDone = 1,
    MSR_MostDone = 2,
    MSR_NoneDone = 3
};

struct SMissionGoal
{
    static constexpr int kMaxArgs = 8;
    int32_t condition;      // a row of MissionConditionTable
    int32_t args[kMaxArgs]; // in the order of the condition's signature, unused ones 0
    uint8_t fulfilled;      // the goal held at its last test
    uint8_t padding[3];
};
static_assert(sizeof(SMissionGoal) == 40);
static_assert(offsetof(SMissionGoal, args) == 4 && offsetof(SMissionGoal, fulfilled) == 36);

struct SMissionResult
{
    static constexpr int kMaxArgs = 10;
    static constexpr int kTextSize = 32; // at most 31 characters and the NUL
    int32_t action;                      // a row of MissionActionTable
    int32_t args[kMaxArgs];              // in the order of the action's signature; a text argument leaves its slot 0
    char text[kTextSize];                // the one text argument an action may have
};
static_assert(sizeof(SMissionResult) == 76);
static_assert(offsetof(SMissionResult, args) == 4 && offsetof(SMissionResult, text) == 44);

// The arguments of a goal or a result counted from 1, as the signatures of the vocabulary count
// them (a pointer one before the array would lie outside it).
struct SArgsFromOne
{
    const int32_t* args;
    int32_t operator[](int i) const { return args[i - 1]; }
};

struct SMissionRecord
{
    static constexpr int kSize = 3544;
    static constexpr int kMaxGoals = 30;
    static constexpr int kMaxResults = 30;
    static constexpr int kDebugInfoSize = 30; // NUL-padded, not always terminated

    char debugInfo[kDebugInfoSize]; // the designer's label, never shown to players
    uint8_t spare30[6];
    uint8_t visible;
    uint8_t succeeded; // the last evaluation found the success rule met
    uint8_t active;    // the mission takes part in the evaluation
    uint8_t padding39;
    uint32_t activationTick; // game clock tick at which the mission last became active
    uint8_t activeAtStart;   // the file key "active"
    uint8_t padding45[3];
    int32_t description; // text id of the map's texts, -1 none
    int32_t successRule; // TMissionSuccessRule
    int32_t goalCount;
    SMissionGoal goals[kMaxGoals];
    int32_t resultCount;
    SMissionResult results[kMaxResults];

    // A fresh mission: all zero, no description, visible and active.
    void Init();
    // Stores the flag when it changes; becoming active notes the current game clock tick.
    void SetActive(bool on);
    // The counts in use, bounded by the tables (a stored block may hold anything).
    int GoalsInUse() const { return goalCount < 0 ? 0 : goalCount > kMaxGoals ? kMaxGoals : goalCount; }
    int ResultsInUse() const { return resultCount < 0 ? 0 : resultCount > kMaxResults ? kMaxResults : resultCount; }
};
static_assert(sizeof(SMissionRecord) == SMissionRecord::kSize);
static_assert(offsetof(SMissionRecord, spare30) == 30 && offsetof(SMissionRecord, visible) == 36);
static_assert(offsetof(SMissionRecord, succeeded) == 37 && offsetof(SMissionRecord, active) == 38);
static_assert(offsetof(SMissionRecord, activationTick) == 40 && offsetof(SMissionRecord, activeAtStart) == 44);
static_assert(offsetof(SMissionRecord, description) == 48 && offsetof(SMissionRecord, successRule) == 52);
static_assert(offsetof(SMissionRecord, goalCount) == 56 && offsetof(SMissionRecord, goals) == 60);
static_assert(offsetof(SMissionRecord, resultCount) == 1260 && offsetof(SMissionRecord, results) == 1264);

struct SMissionDataBlock
{
    static constexpr int kMaxMissions = 150;

    int32_t requestedCutscene; // the last cutscene requested with its remember flag set
    uint8_t won;
    uint8_t failed;
    uint8_t stopPass; // the current evaluation pass evaluates no further mission
    uint8_t spare7;
    uint8_t mapSwitchRequest; // a result asked to enter a stored map
    uint8_t spare9[3];
    int32_t switchKey1;
    int32_t switchKey2;
    uint8_t returnRequest; // a result asked to return from a stored map
    uint8_t spare21[3];
    int32_t missionCount;
    SMissionRecord missions[kMaxMissions];
};
static_assert(sizeof(SMissionDataBlock) == 531628);
static_assert(offsetof(SMissionDataBlock, won) == 4 && offsetof(SMissionDataBlock, failed) == 5);
static_assert(offsetof(SMissionDataBlock, stopPass) == 6 && offsetof(SMissionDataBlock, spare7) == 7);
static_assert(offsetof(SMissionDataBlock, mapSwitchRequest) == 8 && offsetof(SMissionDataBlock, switchKey1) == 12);
static_assert(offsetof(SMissionDataBlock, switchKey2) == 16);
static_assert(offsetof(SMissionDataBlock, returnRequest) == 20 && offsetof(SMissionDataBlock, missionCount) == 24);
static_assert(offsetof(SMissionDataBlock, missions) == 28);

class CMissionDataManager : public TStoredBlockManager<CMissionDataManager, SMissionDataBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdmx");
    static constexpr uint32_t kChunkVersion = 2;
    static constexpr THandedRecords kHandedBlock = THandedRecords::MissionBlock;

    CMissionDataManager();
    // Load constructor: version 2 reads the block; any other version leaves no missions.
    explicit CMissionDataManager(CChunkStream& stream);

    static bool IsValidBlock(const SMissionDataBlock& block)
    {
        return block.missionCount >= 0 && block.missionCount <= SMissionDataBlock::kMaxMissions;
    }

    int GetMissionCount() const { return m_block->missionCount; }
    SMissionRecord& GetMission(int n) { return m_block->missions[n]; }
    const SMissionRecord& GetMission(int n) const { return m_block->missions[n]; }

    // Puts the mission at position n (0..count), moving the later ones up; with renumber the
    // references of the other missions follow the moved ones. False, and nothing changed, for a
    // position outside 0..count or a full table.
    bool InsertMission(int n, const SMissionRecord& mission, bool renumber);
    // Removes mission n, moving the later ones down: references to later missions follow them,
    // references to the removed one become 0. False for a position outside the missions.
    bool RemoveMission(int n);

    // The [MissionData] sections of a map (mission.inc): replaces the whole block.
    void ReadMissionSections(Grundbau::CIniFileReader& ini);
    void WriteMissionSections(Grundbau::CFile& file) const;

    // Game ticks from one evaluation pass to the next (three seconds).
    static constexpr int kPassInterval = 36;
    // Event 1 on every 36th tick runs a pass; false when the pass left for a stored map.
    static bool OnLogicTick(int event, int user, int tick, int b, int c);
    // One pass over the active missions in order; false when it ended with a map switch or
    // return.
    bool EvaluateMissions();
    // Tests the goals and stores whether the rule is met; with execute set, a met mission is
    // switched off and its results are carried out. A mission already under evaluation (a chain
    // of "CheckMission" leading back to it) answers its last outcome without testing.
    bool EvaluateMission(SMissionRecord& mission, bool execute);
    bool IsGoalFulfilled(const SMissionGoal& goal);
    static bool IsRuleMet(int rule, int goals, int fulfilled);
    // Carries out one result (MissionResults.cpp).
    void ExecuteResult(const SMissionResult& result);
    // Null for a number outside the missions in use.
    SMissionRecord* GetMissionChecked(int n);

private:
    CHeldSubscription m_tick;
    // Missions whose evaluation runs now (not stored).
    bool m_evaluating[SMissionDataBlock::kMaxMissions] = {};
};

} // namespace NJ7Logic
