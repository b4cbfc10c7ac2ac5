// Turns a line that a player draws for a wall or a road into single steps: the way is searched
// straight toward the end first and around obstacles second, both leaving a trail in the
// logic map's search marks, and read back as up to 20 runs of one direction each.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

struct SLineRun
{
    uint8_t direction;
    uint8_t count;
};

class CWallLinePath
{
public:
    static constexpr int kMaxRuns = 20;
    static constexpr int kMaxLimit = 511;
    // Step results beside the directions 0 .. 5.
    static constexpr int kArrived = -2;
    static constexpr int kNoWay = -1;
    static constexpr int kNotSetUp = -3;
    enum TState : uint32_t
    {
        LS_NotSet = 0,
        LS_SetUp = 1,
        LS_RunsComputed = 2,
        LS_Arrived = 3
    };

    void Reset();
    void Init(int player, bool roadMode, const CMapPos& start, const CMapPos& end, int limit);
    // The next direction to go, kArrived, kNoWay or kNotSetUp.
    int32_t Step();

    bool ComputeRuns(const CMapPos& current, const CMapPos& end, int limit);
    bool SearchStraight(const CMapPos& start, const CMapPos& end, int limit);
    bool SearchBudgeted(const CMapPos& start, const CMapPos& end, int limit);

    uint32_t GetState() const { return m_state; }
    const CMapPos& GetCurrent() const { return m_current; }
    const CMapPos& GetEnd() const { return m_end; }
    bool IsRoadMode() const { return m_mode != 0; }

private:
    bool l_Passes(const CMapPos& node) const;
    // Directions toward the target with the steps each still needs; main first.
    void l_ChooseStepDirections(const CMapPos& from, const CMapPos& to);
    void l_ReadTrail(const CMapPos& from);

    uint32_t m_player = 0;
    uint8_t m_mode = 0; // 0 wall, 1 road
    [[maybe_unused]] uint8_t m_spare[3] = {};
    uint32_t m_limit = 0;
    uint32_t m_state = LS_NotSet;
    int32_t m_mainDirection = 0, m_sideDirection = 0, m_mainSteps = 0, m_sideSteps = 0;
    CMapPos m_current, m_end;
    int32_t m_runIndex = 0;
    SLineRun m_runs[kMaxRuns] = {};
};

// The pair of directions that lead from one node toward another on the staggered grid, main
// first.
void ChooseLineDirections(const CMapPos& from, const CMapPos& to, int& main, int& side);

// A wall line of the player from start to end (20 runs at most).
void StartWallLinePath(int player, CWallLinePath& path, const CMapPos& start, const CMapPos& end);

} // namespace NJ7Logic
