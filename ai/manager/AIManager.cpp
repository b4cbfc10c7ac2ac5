/*
 * Keeps an AI player and a brain for each player slot and drives both through the game. Logic
 * events come in at OnLogicEvent, where a tick runs the scheduler, which gives the slots their
 * turns at staggered ticks, and a disable event stops one player. Calls that add tasks, conditions
 * or limits go through GetPlayer to the slot's AI player and report failure when there is none.
 * Failed walks are traced from the moveable to its human and on to the owner's AI player, with one
 * walk memory for all players. Save and Load carry the slots in one chunk.
 */
#include "ai/manager/AIManager.h"

#include "ai/records/AIImageStream.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/stream/ChunkStream.h"

#include <new>

namespace NJ7AI
{

namespace
{
constexpr int kTribeWithoutBrain1 = 5;
constexpr int kTribeWithoutBrain2 = 6;

bool InSlots(int player) { return player >= 0 && player < CAIManager::kPlayers; }

// Room for the bytes in the current chunk's payload.
bool Fits(NJ7Logic::CChunkStream& stream, int64_t bytes)
{
    return int64_t(stream.GetPosition()) + bytes <= stream.GetPayloadEnd();
}
} // namespace

CAIManager::CAIManager() { CreatePlayers(true); }

CAIManager::~CAIManager() { l_DestroyAll(); }

CAIManager* CAIManager::Get() { return dynamic_cast<CAIManager*>(NJ7Logic::CAIManager::GetInstance()); }

void CAIManager::l_DestroyAll()
{
    for (int i = 0; i < kPlayers; ++i)
    {
        m_brains[i].reset();
        m_players[i].reset();
    }
}

// Fills the slots of present players and leaves the others as they are, so a caller that wants a
// clean set must empty them first, as Load does. With allowBrains false the brain objects still
// exist, but each Init gets false.
void CAIManager::CreatePlayers(bool allowBrains)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    for (int i = 0; i < kPlayers; ++i)
    {
        const NJ7Logic::SPlayerData* data = players && players->IsPresent(i) ? players->GetPlayer(i) : nullptr;
        if (!data)
            continue;
        // A failed allocation gives null here instead of an exception, and the other object is
        // freed when the loop step ends.
        std::unique_ptr<CAIPlayer> player(new (std::nothrow) CAIPlayer());
        std::unique_ptr<CAIBrain> brain(new (std::nothrow) CAIBrain());
        // Both objects of a player exist or neither does.
        if (!player || !brain)
            continue;
        const bool computer = data->type == NJ7Logic::PT_Computer;
        player->Init(i, computer);
        brain->Init(i, allowBrains && computer && data->tribe != kTribeWithoutBrain1 &&
                           data->tribe != kTribeWithoutBrain2);
        m_players[i] = std::move(player);
        m_brains[i] = std::move(brain);
    }
}

bool CAIManager::OnLogicEvent(int event, int a, int b, int c)
{
    (void)a, (void)c;
    if (event == NJ7Logic::LE_Tick)
        RunScheduler();
    else if (event == NJ7Logic::LE_AIDisable)
        DisablePlayer(b);
    return true;
}

// Within a turn of kTicksPerTurn the slots follow each other kTicksBetweenPlayers apart, which
// spreads the work. At t = 2 * kTicksPerTurn + 3 * kTicksBetweenPlayers, with the second part
// shorter than a turn, r is 3 * kTicksBetweenPlayers and slot 3 gets Update(2).
void CAIManager::RunScheduler()
{
    const int t = NJ7Logic::GetGameTime();
    if (t < 0)
        return;
    const int r = t % kTicksPerTurn;
    if (r % kTicksBetweenPlayers != 0)
        return;
    const int p = r / kTicksBetweenPlayers;
    if (!IsPlayerActive(p))
        return;
    const int n = t / kTicksPerTurn;
    m_players[p]->Update(n);
    if (m_brains[p])
        m_brains[p]->Update(n);
}

// The AI player alone decides: a disabled brain does not take its player out of the schedule.
bool CAIManager::IsPlayerActive(int player) const
{
    return InSlots(player) && m_players[player] && m_players[player]->IsEnabled();
}

void CAIManager::DisablePlayer(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    if (!InSlots(player) || !players || !players->IsPresent(player))
        return;
    if (m_players[player])
        m_players[player]->Disable();
    if (m_brains[player])
        m_brains[player]->Disable();
}

// The manager keeps ownership and Load can replace the objects, so the pointer must not be held
// across one. The range test lets callers pass an unchecked player number.
CAIPlayer* CAIManager::GetPlayer(int player) const { return InSlots(player) ? m_players[player].get() : nullptr; }
CAIBrain* CAIManager::GetBrain(int player) const { return InSlots(player) ? m_brains[player].get() : nullptr; }

int CAIManager::AddTask(int player, const SAITask& task)
{
    CAIPlayer* ai = GetPlayer(player);
    return ai ? ai->AddTask(task) : -1;
}

bool CAIManager::AddCondition(int player, int id, const SAICondition& condition)
{
    CAIPlayer* ai = GetPlayer(player);
    return ai && ai->AddCondition(id, condition);
}

// True says just that the slot has an AI player, not what became of the value.
bool CAIManager::SetUnitLimit(int player, int value)
{
    CAIPlayer* ai = GetPlayer(player);
    if (ai)
        ai->SetUnitLimit(value);
    return ai != nullptr;
}

bool CAIManager::SetMaxUnitLimit(int player, int value)
{
    CAIPlayer* ai = GetPlayer(player);
    if (ai)
        ai->SetMaxUnitLimit(value);
    return ai != nullptr;
}

bool CAIManager::SetSoldiersDefaultPosition(int player, const NJ7Logic::CMapPos& node, int radius)
{
    CAIPlayer* ai = GetPlayer(player);
    return ai && ai->SetSoldiersDefaultPosition(node, radius);
}

bool CAIManager::SetExternalCondition(int player, int id, int state)
{
    CAIPlayer* ai = GetPlayer(player);
    return ai && ai->SetExternalCondition(id, state);
}

bool CAIManager::AddTakenOverHouses(int player)
{
    CAIPlayer* ai = GetPlayer(player);
    if (ai)
        ai->AddTakenOverHouses();
    return ai != nullptr;
}

// ---- failed walks of the humans of computer players

namespace
{
// The index is range-checked before the list is asked about it, and the record's kind is tested
// before objectIndex is used as the index of a human.
NJ7Logic::CHumanCreature* HumanOfMoveable(int moveable)
{
    NJ7Logic::CMapMoveableList* list = NJ7Logic::CMapMoveableList::GetInstance();
    if (!list || moveable < 0 || moveable >= list->GetCapacity() || !list->IsInUse(moveable))
        return nullptr;
    const NJ7Logic::CMapMoveable& entry = *list->GetRecord(moveable);
    return entry.kind == NJ7Logic::MMK_Human ? NJ7Logic::FindHuman(entry.objectIndex) : nullptr;
}
} // namespace

void CAIManager::ForwardOrderFailure(int moveable, int32_t packedTarget)
{
    NJ7Logic::CHumanCreature* human = HumanOfMoveable(moveable);
    CAIPlayer* ai = human ? GetPlayer(human->player) : nullptr;
    if (ai)
        ai->OnOrderFailed(human->GetPositionPtr()->GetPacked(), packedTarget, m_walkMemory);
}

void CAIManager::ForwardWalkHint(int moveable, int32_t packedTarget)
{
    NJ7Logic::CHumanCreature* human = HumanOfMoveable(moveable);
    CAIPlayer* ai = human ? GetPlayer(human->player) : nullptr;
    if (ai)
        ai->OnWalkHint(human->index, packedTarget);
}

// ---- the chunk

void CAIManager::Save(NJ7Logic::CChunkStream& stream)
{
    // The order is the slot count, then for each slot a byte and, if that is 1, the player image
    // and the brain. l_ReadSlots expects the same order, so a change here needs one there and a
    // new chunk version.
    stream.BeginChunk(Grundbau::GB_Tag("xdax"), kChunkVersion);
    stream.WriteInt(kPlayers);
    static uint8_t image[kAIPlayerImageSize];
    static uint8_t brain[CAIBrain::kStoredSize];
    for (int i = 0; i < kPlayers; ++i)
    {
        const bool present = m_players[i] && m_brains[i];
        stream.WriteByte(present ? 1 : 0);
        if (!present)
            continue;
        WriteAIPlayerImage(m_players[i]->Image(), image);
        stream.WriteBytes(image, kAIPlayerImageSize);
        m_brains[i]->Write(brain);
        stream.WriteBytes(brain, CAIBrain::kStoredSize);
    }
    stream.EndChunk();
}

// Fills the caller's empty arrays and gives up at the first thing that does not fit. Room is
// checked before the reads, so a short chunk is turned down before bytes beyond its payload are
// taken.
bool CAIManager::l_ReadSlots(NJ7Logic::CChunkStream& stream, bool older,
                             std::unique_ptr<CAIPlayer> (&players)[kPlayers],
                             std::unique_ptr<CAIBrain> (&brains)[kPlayers])
{
    if (!Fits(stream, 4))
        return false;
    const int count = stream.ReadInt();
    if (count < 0 || count > kPlayers)
        return false;
    static uint8_t image[kAIPlayerImageSize];
    static uint8_t brain[CAIBrain::kStoredSize];
    for (int i = 0; i < count; ++i)
    {
        if (!Fits(stream, 1))
            return false;
        const uint8_t present = stream.ReadByte();
        if (present > 1)
            return false;
        if (!present)
            continue;
        players[i].reset(new (std::nothrow) CAIPlayer());
        brains[i].reset(new (std::nothrow) CAIBrain());
        if (!players[i] || !brains[i])
            return false;
        if (older)
        {
            // The older image is longer; its first part is the image of today, the rest of
            // today's image keeps what a fresh AI player holds.
            if (!Fits(stream, int64_t(kVersion3ImageSize) + kVersion3SkippedSize))
                return false;
            players[i]->Init(i, false);
            // The buffer is shared by all slots, so the fresh image must be written first: the
            // read covers just the first kVersion3ImageSize bytes, and the rest could otherwise
            // hold the previous slot's data.
            WriteAIPlayerImage(players[i]->Image(), image);
            stream.ReadBytes(image, int(kVersion3ImageSize));
            stream.Skip(int(kVersion3SkippedSize));
            brains[i]->Init(i, false);
        }
        else
        {
            if (!Fits(stream, int64_t(kAIPlayerImageSize) + CAIBrain::kStoredSize))
                return false;
            stream.ReadBytes(image, kAIPlayerImageSize);
            stream.ReadBytes(brain, CAIBrain::kStoredSize);
            if (!brains[i]->Read(brain, i))
                return false;
        }
        ReadAIPlayerImage(image, players[i]->Image());
        // The image is checked once it is unpacked, and the damage test covers the reads of both
        // branches.
        if (stream.IsDamaged() || !IsAIPlayerImageValid(players[i]->Image(), i))
            return false;
    }
    return true;
}

// Versions 5 and 3 are read, version 4 gives fresh players with brains off, and any other version
// leaves all slots empty.
void CAIManager::Load(NJ7Logic::CChunkStream& stream)
{
    const uint32_t version = stream.GetVersion();
    if (version == 5 || version == 3)
    {
        std::unique_ptr<CAIPlayer> players[kPlayers];
        std::unique_ptr<CAIBrain> brains[kPlayers];
        if (!l_ReadSlots(stream, version == 3, players, brains))
        {
            // The half-filled arrays are freed on return, so the current players and the walk
            // memory stay as they were.
            stream.MarkDamaged();
            stream.SkipChunk();
            return;
        }
        for (int i = 0; i < kPlayers; ++i)
        {
            // A null moves over as well, which frees the player held in a slot that is empty in
            // the chunk.
            m_players[i] = std::move(players[i]);
            m_brains[i] = std::move(brains[i]);
        }
    }
    else
    {
        l_DestroyAll();
        if (version == 4)
            CreatePlayers(false);
    }
    // The memory was gathered with the players just replaced, so it starts afresh.
    m_walkMemory = SFailedWalkMemory();
    stream.SkipChunk();
}

} // namespace NJ7AI
