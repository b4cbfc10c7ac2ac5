// What the logic needs of the computer players: the AI manager and the military assessment of
// a game. The AI layer registers its own implementations (SetFactory); the minimal ones here
// publish themselves, subscribe the events the game expects them on and keep the bytes of their
// chunks as they were loaded, so that a game saved without the AI layer loses nothing.
#pragma once

#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace Grundbau
{
class CIniFileReader;
}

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
    // computer players of its own: a new game writes twenty empty slots, a loaded one the chunk
    // it read, version and bytes unchanged.
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);
    // The map's [AIData] sections, read after the missions and static objects; always 1. The
    // minimal manager reads nothing.
    virtual int ReadAIData(Grundbau::CIniFileReader& ini)
    {
        (void)ini;
        return 1;
    }
    // Events 1 (tick) and 42 (disable a computer player); true lets the broadcast go on.
    virtual bool OnLogicEvent(int event, int a, int b, int c)
    {
        (void)event, (void)a, (void)b, (void)c;
        return true;
    }
    // The human behaviour's reports for a human of a computer player: its order to the target
    // node failed, or it is stuck on its way there (the map moveable's index).
    virtual void ForwardOrderFailure(int moveable, int32_t packedTarget) { (void)moveable, (void)packedTarget; }
    virtual void ForwardWalkHint(int moveable, int32_t packedTarget) { (void)moveable, (void)packedTarget; }
    // Lets the player's brain register the houses it owns now; nothing without a brain.
    virtual void RefreshPlayer(int player) { (void)player; }
    // False unless the player has a scripted AI with a flag entry of that number.
    virtual bool SetExternalFlag(int player, int flag, int value)
    {
        (void)player, (void)flag, (void)value;
        return false;
    }

private:
    bool m_loaded = false;
    uint32_t m_loadedVersion = 0;
    std::vector<uint8_t> m_loadedPayload;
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
    // Events 1 (tick), 39 (a human event) and 40 (two players met); true lets the broadcast go on.
    virtual bool OnLogicEvent(int event, int a, int b, int c)
    {
        (void)event, (void)a, (void)b, (void)c;
        return true;
    }
    // Chunk 'xdhp' version 1: the 2720-byte state (20 players x 136 bytes).
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);

private:
    uint8_t m_state[kStateSize] = {};
};

} // namespace NJ7Logic
