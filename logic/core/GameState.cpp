/*
 * Defines the shared game state and start request, and makes map guids and the version line.
 */
#include "logic/core/GameState.h"

#include "base/core/SystemClock.h"

#include <cstdio>
#include <cstring>

namespace NJ7Logic
{

SGameState g_GameState;
uint8_t bSilentDrops = 0;
uint8_t bSilentRemains = 0;
SGameStartRequest g_GameStartRequest;

SGameStartRequest& SGameStartRequest::Clear()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    return *this;
}

void MakeNewGuid(uint8_t (&guid)[16])
{
    // If the system yields no random bytes, the guid stays all zero.
    std::memset(guid, 0, sizeof(guid));
    uint8_t bytes[16];
    if (!Grundbau::GB_System_RandomBytes(bytes, sizeof(bytes)))
        return;
    // A random (version 4) identifier, as the system's generator makes them.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the variant: 0xFF becomes 0xBF, 0x00 becomes 0x80.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    std::memcpy(guid, bytes, sizeof(guid));
}

void GetVersionLine(char* out, std::size_t size)
{
    if (out && size > 0)
        std::snprintf(out, size, "%s - Version %d.%2.2d - Build date Jun 19 2003 11:00:34", "Vantrel", 1, 0);
}

} // namespace NJ7Logic
