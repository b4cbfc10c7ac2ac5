/*
 * Sets the game clock's speed and reports logic errors, stopping the clock of a running game
 * before the warning goes out.
 */
#include "logic/core/GameClock.h"

#include "base/core/Error.h"
#include "base/core/SystemClock.h"
#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace NJ7Logic
{
namespace
{
TCursorReleaseHook g_cursorRelease = nullptr;
// Offset 101 in the record less the 40 where loopState starts gives byte 61.
constexpr int kSpeedChangeFlagOffset = 101 - 40;
} // namespace

void CGameClock::Reset(bool running)
{
    std::memset(this, 0, sizeof(*this));
    tick = 1;
    baseTime = Grundbau::GB_System_Milliseconds();
    rememberedSpeed = kNormalGameSpeed;
    // The cleared speed of 0 is not remembered, so the normal speed set above survives.
    SetSpeed(running ? kNormalGameSpeed : 0.0);
}

void CGameClock::SetSpeed(double newSpeed)
{
    // Leaving a pause restarts the time base, so paused time is not counted as game time.
    if (speed < 0.1)
        baseTime = Grundbau::GB_System_Milliseconds();
    if (speed > 1.0)
        rememberedSpeed = speed;
    speed = newSpeed;
    // A speed of 12 gives about 83.3 ms per tick; a pause gives 0 instead of dividing by zero.
    msPerTick = newSpeed > 0.1 ? 1000.0 / newSpeed : 0.0;
    loopState[kSpeedChangeFlagOffset] = 0;
}

void SetCursorReleaseHook(TCursorReleaseHook hook) { g_cursorRelease = hook; }

void ReportLogicError(const char* format, ...)
{
    char text[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ReportLogicErrorText(text);
}

void ReportLogicErrorText(const char* text)
{
    if (g_cursorRelease)
        g_cursorRelease();
    if (IGameRoot::GetInstance() && g_GameState.running)
        g_GameState.identity.clock.SetSpeed(0.0);
    // The text goes out as it is: a per cent sign in it is no format.
    Grundbau::GB_Warning("%s", text ? text : "");
}

} // namespace NJ7Logic
