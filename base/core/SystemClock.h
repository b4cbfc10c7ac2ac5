// The program's one door to the system's time and chance: the steady millisecond clock, the
// local calendar time, random bytes and a plain wait. Nothing else reads a system clock or the
// system's random source, so a test replaces each of them here, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Grundbau
{

// The local calendar time, in the fields a save game stores.
struct SLocalTime
{
    int32_t year;    // e.g. 2003
    int32_t month;   // 1 to 12
    int32_t weekday; // 0 Sunday to 6 Saturday
    int32_t day;     // 1 to 31
    int32_t hour;
    int32_t minute;
    int32_t second;
};

// Milliseconds of the system's steady clock; the count wraps after about 49 days.
uint32_t GB_System_Milliseconds();
// The local time now.
SLocalTime GB_System_LocalTime();
// Fills size bytes from the system's random source; false when the source gives fewer.
bool GB_System_RandomBytes(uint8_t* out, size_t size);
// Waits about ms milliseconds.
void GB_System_Wait(uint32_t ms);

// Test hooks, one per source: each puts its own function in the system's place, null puts the
// system back.
using TMillisecondSource = uint32_t (*)();
using TLocalTimeSource = SLocalTime (*)();
using TRandomByteSource = bool (*)(uint8_t* out, size_t size);
void GB_System_SetMillisecondSource(TMillisecondSource source);
void GB_System_SetLocalTimeSource(TLocalTimeSource source);
void GB_System_SetRandomByteSource(TRandomByteSource source);

} // namespace Grundbau
