/*
 * Answers requests for milliseconds, local time and random bytes from a replacement function where
 * one is set, and otherwise from the system. The replacements are plain globals without a lock, so
 * they must be set before other threads ask.
 */
#include "base/core/SystemClock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <thread>
#include <unistd.h>

namespace Grundbau
{

namespace
{
TMillisecondSource g_milliseconds = nullptr;
TLocalTimeSource g_localTime = nullptr;
TRandomByteSource g_randomBytes = nullptr;
} // namespace

uint32_t GB_System_Milliseconds()
{
    if (g_milliseconds)
        return g_milliseconds();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so compare times by unsigned difference: from 0xFFFFFFF0 to
    // 0x10 is 0x20, or 32 ms, across the wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

SLocalTime GB_System_LocalTime()
{
    if (g_localTime)
        return g_localTime();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SLocalTime time;
    // The C library counts years from 1900 and months from 0, so 103 and 0 become 2003 and 1.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.weekday = local.tm_wday;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

bool GB_System_RandomBytes(uint8_t* out, size_t size)
{
    if (g_randomBytes)
        return g_randomBytes(out, size);
    // One call where the kernel has it (every load makes a new identifier); the device otherwise.
    // Long requests may come in parts, and a signal may cut one short.
    size_t got = 0;
    while (got < size)
    {
        const ssize_t drawn = ::getrandom(out + got, size - got, 0);
        if (drawn > 0)
            got += static_cast<size_t>(drawn);
        else if (drawn < 0 && errno == EINTR)
            continue;
        else if (drawn < 0 && errno == ENOSYS && got == 0)
            break;
        else
            return false;
    }
    // The loop ends short only when the kernel lacks the call and nothing was drawn, so the device
    // below fills the buffer from its start.
    if (got == size)
        return true;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t read = ::read(fd, out, size);
    ::close(fd);
    return read == static_cast<ssize_t>(size);
}

void GB_System_Wait(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void GB_System_SetMillisecondSource(TMillisecondSource source) { g_milliseconds = source; }
void GB_System_SetLocalTimeSource(TLocalTimeSource source) { g_localTime = source; }
void GB_System_SetRandomByteSource(TRandomByteSource source) { g_randomBytes = source; }

} // namespace Grundbau
