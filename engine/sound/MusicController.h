// The music control: it follows the logic's events and decides what plays, by the option
// "music_mode" (1 no music, 2 segment music through DMManager, 3 one CD track per map through
// CCDAudioManager): the map's music in the player's mood, a theme of another tribe by its
// diplomacy, a short attack theme when the local player is attacked, and jingles for messages,
// during which the music is dimmed. Its state goes into the engine's save-game group as 'MuMa'.
// Without the two players (always so in the editor) it plays nothing.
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
    static constexpr int kPriority = 10;
    static constexpr int kAttackTicks = 120;
    static constexpr int kJingleKeyBase = 556677;

    CMusicController();
    ~CMusicController();

    const SMusicState& GetState() const { return m_state; }
    void SaveState(NJ7Logic::CChunkStream& stream) const;
    void LoadState(NJ7Logic::CChunkStream& stream);

    void UpdateMusic(int tick);
    int ComputeMood() const;
    void ReadMapMusicType();
    // A jingle for a message of that kind: a pause of the music and the jingle's own sample.
    void PlayJingle(int messageKind);
    // The jingle of a message to a player, when the main view watches that player.
    static void PlayMessageJingle(int player, int messageKind);

    // The CD track of a map music type (mode 3); 0 when the type has none.
    static int GetCDTrack(int mapMusicType);

private:
    static bool l_OnEvent(int event, int user, int a, int b, int c);
    void l_OnGameReady();
    void l_OnPlayerAttack(int first, int second);

    SMusicState m_state;
    bool m_tickSubscribed = false;
};

} // namespace NJ7Engine
