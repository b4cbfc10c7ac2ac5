#include "logic/core/GameClock.h"

#include "base/core/Error.h"
#include "logic/Game.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace NJ7Logic
{
namespace
{
TMillisecondSource g_millisecondSource = nullptr;
TCursorReleaseHook g_cursorRelease = nullptr;
constexpr int kSpeedChangeFlagOffset = 101 - 40;
} // namespace

uint32_t GetSystemMilliseconds()
{
    if (g_millisecondSource)
        return g_millisecondSource();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetMillisecondSource(TMillisecondSource source) { g_millisecondSource = source; }

void CGameClock::Reset(bool running)
{
    std::memset(this, 0, sizeof(*this));
    tick = 1;
    baseTime = GetSystemMilliseconds();
    rememberedSpeed = kNormalGameSpeed;
    SetSpeed(running ? kNormalGameSpeed : 0.0);
}

void CGameClock::SetSpeed(double newSpeed)
{
    if (speed < 0.1)
        baseTime = GetSystemMilliseconds();
    if (speed > 1.0)
        rememberedSpeed = speed;
    speed = newSpeed;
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
    if (CGame::GetInstance() && g_GameState.running)
        g_GameState.identity.clock.SetSpeed(0.0);
    // The text goes out as it is: a per cent sign in it is no format.
    Grundbau::GB_Warning("%s", text ? text : "");
}

} // namespace NJ7Logic
