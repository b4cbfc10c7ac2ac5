// The game's time: a tick counter at 12 ticks per second of game time and the speed at which
// the game loop advances it. The record is stored whole inside the map identity of save games.
// The logic's error reports pause a running game so that it does not run on behind the report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

constexpr double kNormalGameSpeed = 12.0;
constexpr int kTicksPerMinute = 720;

class CGameClock
{
public:
    int32_t tick;
    int32_t unused;
    double baseTime;        // system millisecond time from which the game loop measures
    double speed;           // ticks per second; 0 paused
    double msPerTick;       // 1000 / speed above 0.1, else 0
    double rememberedSpeed; // the last speed above 1.0 that was replaced
    uint8_t loopState[64];  // the game loop's bookkeeping; byte 61 (offset 101) is cleared on a speed change

    void Reset(bool running);
    void SetSpeed(double newSpeed);
};
static_assert(sizeof(CGameClock) == 104);
static_assert(offsetof(CGameClock, baseTime) == 8);
static_assert(offsetof(CGameClock, speed) == 16);
static_assert(offsetof(CGameClock, msPerTick) == 24);
static_assert(offsetof(CGameClock, rememberedSpeed) == 32);
static_assert(offsetof(CGameClock, loopState) == 40);

// Formats (printf rules, at most 999 characters) and reports.
void ReportLogicError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Releases a cursor confinement, pauses a running game and warns with the text as it is.
void ReportLogicErrorText(const char* text);
// The platform's release of a cursor confinement; none until the platform layer sets one.
using TCursorReleaseHook = void (*)();
void SetCursorReleaseHook(TCursorReleaseHook hook);

} // namespace NJ7Logic
