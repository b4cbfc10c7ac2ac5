// The music controller's state, saved in the engine's save-game group as 'MuMa'. Stand-in until
// the music control comes: it keeps the state record (cleared at start, reset when a map is
// created or deleted) and saves and loads it; the editor plays no music.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{
class CChunkStream;
}

namespace NJ7Engine
{

struct SMusicState
{
    int32_t relationPlayer; // -1 none
    uint8_t attack, spare5[3];
    int32_t attackEndTick;
    int32_t mood; // 4 standard, 5 wealthy, 6 danger
    int32_t localPlayer;
    uint8_t reserved[80];
    int32_t mapMusicType;
};
static_assert(sizeof(SMusicState) == 104);
static_assert(offsetof(SMusicState, attackEndTick) == 8);
static_assert(offsetof(SMusicState, localPlayer) == 16);
static_assert(offsetof(SMusicState, mapMusicType) == 100);

class CMusicController : public NJ7Logic::TSingletonManager<CMusicController>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("MuMa");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kUser = 222;

    CMusicController();
    ~CMusicController();

    const SMusicState& GetState() const { return m_state; }
    void SaveState(NJ7Logic::CChunkStream& stream) const;
    void LoadState(NJ7Logic::CChunkStream& stream);

private:
    static bool l_OnEvent(int event, int user, int a, int b, int c);
    SMusicState m_state;
};

} // namespace NJ7Engine
