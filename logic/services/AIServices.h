// What the logic needs of the computer players: the AI manager and the military assessment of
// a game. The AI layer registers its own implementations (SetFactory); the minimal ones here
// publish themselves and subscribe the events the game expects them on.
#pragma once

#include "logic/core/Singleton.h"

#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

// Loading protocol of the chunks below: the reader has read the chunk's header (the stream's
// current header); Load reads the payload of a version it knows and otherwise skips the chunk
// and keeps an empty state.

class CAIManager : public TSingletonManager<CAIManager>, public TReplaceableManager<CAIManager>
{
public:
    static constexpr uint32_t kChunkVersion = 5;
    static constexpr int kPlayerSlots = 20;

    CAIManager();
    virtual ~CAIManager();
    // Chunk 'xdax' version 5: the number 20, then per player slot a byte 1 with the computer
    // player's record and brain data, or a byte 0 for an empty slot. The minimal manager has no
    // computer players: twenty empty slots.
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);
    // Lets the player's brain register the houses it owns now; nothing without a brain.
    virtual void RefreshPlayer(int player) { (void)player; }
    // False unless the player has a scripted AI with a flag entry of that number.
    virtual bool SetExternalFlag(int player, int flag, int value)
    {
        (void)player, (void)flag, (void)value;
        return false;
    }
};

class CPlayerMilitaryAssessment : public TSingletonManager<CPlayerMilitaryAssessment>,
                                  public TReplaceableManager<CPlayerMilitaryAssessment>
{
public:
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kStateSize = 20 * 136;

    CPlayerMilitaryAssessment();
    virtual ~CPlayerMilitaryAssessment();
    virtual void OnHumanRemoved(int human) { (void)human; }
    // Chunk 'xdhp' version 1: the 2720-byte state (20 players x 136 bytes).
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);

private:
    uint8_t m_state[kStateSize] = {};
};

} // namespace NJ7Logic
