// The computer players of one game: per present player a scripted AI player and a brain, driven
// by a round-robin schedule from the logic tick (player p's turn at the ticks t with
// t mod 60 = 3p, turn number t / 60), filled from the map's [AIData] and stored as chunk 'xdax'.
// Registered with the logic as its AI manager by the AI layer's root.
#pragma once

#include "ai/brain/AIBrain.h"
#include "ai/player/AIPlayer.h"
#include "ai/player/FailedWalkMemory.h"
#include "logic/services/AIServices.h"

#include <cstdint>
#include <memory>

namespace NJ7AI
{

class CAIManager : public NJ7Logic::CAIManager
{
public:
    static constexpr int kPlayers = 20;
    static constexpr int kTicksPerTurn = 60;
    static constexpr int kTicksBetweenPlayers = 3;
    static constexpr uint32_t kVersion3ImageSize = 42424;
    static constexpr uint32_t kVersion3SkippedSize = 15368;

    // Creates the AI objects of every present player, brains allowed.
    CAIManager();
    ~CAIManager() override;

    // The registered manager, or null when the logic runs its minimal one.
    static CAIManager* Get();

    void Save(NJ7Logic::CChunkStream& stream) override;
    // Versions 5 and 3 are read; a damaged or inconsistent chunk is refused (the stream marked
    // damaged) and the AI objects stay as they were. Version 4 gives fresh AI players with
    // disabled brains; any other version no AI objects.
    void Load(NJ7Logic::CChunkStream& stream) override;
    int ReadAIData(Grundbau::CIniFileReader& ini) override;
    bool OnLogicEvent(int event, int a, int b, int c) override;
    void ForwardOrderFailure(int moveable, int32_t packedTarget) override;
    void ForwardWalkHint(int moveable, int32_t packedTarget) override;
    void RefreshPlayer(int player) override { AddTakenOverHouses(player); }
    bool SetExternalFlag(int player, int flag, int value) override { return SetExternalCondition(player, flag, value); }

    void CreatePlayers(bool allowBrains);
    void RunScheduler();
    bool IsPlayerActive(int player) const;
    void DisablePlayer(int player);

    // Forwarders to the player's scripted AI player; false (or nothing) for an empty slot.
    int AddTask(int player, const SAITask& task);
    bool AddCondition(int player, int id, const SAICondition& condition);
    bool SetUnitLimit(int player, int value);
    bool SetMaxUnitLimit(int player, int value);
    bool SetSoldiersDefaultPosition(int player, const NJ7Logic::CMapPos& node, int radius);
    bool SetExternalCondition(int player, int id, int state);
    bool AddTakenOverHouses(int player);

    CAIPlayer* GetPlayer(int player) const;
    CAIBrain* GetBrain(int player) const;
    SFailedWalkMemory& WalkMemory() { return m_walkMemory; }

private:
    void l_DestroyAll();
    bool l_ReadSlots(NJ7Logic::CChunkStream& stream, bool older, std::unique_ptr<CAIPlayer> (&players)[kPlayers],
                     std::unique_ptr<CAIBrain> (&brains)[kPlayers]);

    std::unique_ptr<CAIPlayer> m_players[kPlayers];
    std::unique_ptr<CAIBrain> m_brains[kPlayers];
    SFailedWalkMemory m_walkMemory;
};

} // namespace NJ7AI
