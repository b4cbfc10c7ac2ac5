/*
 * Turns logic events and the music mode into orders for the segment music and the CD player.
 * Segment music is driven by ticks: UpdateMusic picks an index and a variant each time and relies
 * on DMManager to ignore a request for what already plays. CD music is chosen only in
 * l_OnGameReady, when map data is read or the game becomes ready. Both share m_state, in which a
 * running attack holds back all other segment choices until its end tick, and which is saved as
 * raw bytes.
 */
#include "engine/sound/MusicController.h"

#include "base/files/GameOptions.h"
#include "base/files/IniFile.h"
#include "base/sound/Sound.h"
#include "engine/display/ViewList.h"
#include "engine/sound/MusicManager.h"
#include "engine/sound/SoundFXData.h"
#include "engine/view/MapView.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/players/PlayerData.h"
#include "logic/stream/ChunkStream.h"

#include <cstring>

namespace NJ7Engine
{

namespace
{
constexpr int kModeSilent = 1, kModeSegments = 2, kModeCD = 3;
constexpr int kMoodStandard = 4, kMoodWealthy = 5, kMoodDanger = 6;
constexpr int kActionPlay = 2;
constexpr int kMoodTicks = 120;

int GetOption(const char* name)
{
    const Grundbau::CGameOptions* options = Grundbau::CGameOptions::GetInstance();
    return options ? options->GetNumber(name) : 0;
}

int GetMusicMode() { return GetOption("music_mode"); }

// The tribe of a present player; -1 for any other.
int TribeOf(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    if (!players || !players->IsPresent(player))
        return -1;
    return players->GetPlayer(player)->tribe;
}

// UpdateMusic calls this on every tick in modes 1 and 2, so the device is told to stop only while
// it really plays.
void StopCD()
{
    CCDAudioManager* cd = CCDAudioManager::GetInstance();
    if (cd && cd->IsPlaying())
        cd->Stop();
}

// Index 0 means that no segment is current, which spares the engine a stop call for every loaded
// segment on each silent tick.
void StopSegments()
{
    DMManager* music = DMManager::GetInstance();
    if (music && music->GetCurrentIndex() != 0)
        music->StopAll();
}

int CurrentTick() { return NJ7Logic::g_GameState.identity.clock.tick; }

const int kEvents[] = {NJ7Logic::LE_MapDataRead, NJ7Logic::LE_LogicMap, NJ7Logic::LE_GameReady};
const int kPlayerEvents[] = {NJ7Logic::LE_Tick, NJ7Logic::LE_PlayersMet};
} // namespace

CMusicController::CMusicController()
{
    // Clearing the whole structure also gives the spare and reserved bytes a defined value, which
    // matters because SaveState writes them out.
    std::memset(&m_state, 0, sizeof m_state);
    m_state.relationPlayer = -1;
    m_state.mood = kMoodStandard;
    for (int event : kEvents)
        NJ7Logic::SubscribeLogicEvent(event, &l_OnEvent, kUser, kPriority);
    // Ticks and attacks matter only to a music manager.
    m_tickSubscribed = DMManager::GetInstance() != nullptr;
    // The decision is made once: a music manager created after this controller brings it no ticks,
    // so the manager has to exist first.
    if (m_tickSubscribed)
        for (int event : kPlayerEvents)
            NJ7Logic::SubscribeLogicEvent(event, &l_OnEvent, kUser, kPriority);
}

CMusicController::~CMusicController()
{
    for (int event : kEvents)
        NJ7Logic::UnsubscribeLogicEvent(event, &l_OnEvent, kUser);
    // The remembered flag decides here, since the music manager may already be gone when the
    // controller is destroyed.
    if (m_tickSubscribed)
        for (int event : kPlayerEvents)
            NJ7Logic::UnsubscribeLogicEvent(event, &l_OnEvent, kUser);
}

bool CMusicController::l_OnEvent(int event, int, int a, int b, int)
{
    CMusicController* music = GetInstance();
    if (!music)
        return true;
    switch (event)
    {
    case NJ7Logic::LE_Tick:
        music->UpdateMusic(a);
        break;
    case NJ7Logic::LE_LogicMap:
        // Only the mood, the relation and the attack are reset; the local player and the map's
        // music type keep their values.
        music->m_state.relationPlayer = -1;
        music->m_state.mood = kMoodStandard;
        music->m_state.attack = 0;
        music->m_state.attackEndTick = 0;
        break;
    case NJ7Logic::LE_MapDataRead:
        music->ReadMapMusicType();
        music->l_OnGameReady();
        break;
    case NJ7Logic::LE_GameReady:
        // The map's ini reader is kept only after map.dat has been read: the type is read again
        // once it is there, so that a loaded map plays its own music.
        if (NJ7Logic::g_GameState.keptMapIni)
            music->ReadMapMusicType();
        music->l_OnGameReady();
        break;
    case NJ7Logic::LE_PlayersMet:
        music->l_OnPlayerAttack(a, b);
        break;
    default:
        break;
    }
    return true;
}

void CMusicController::l_OnGameReady()
{
    // Stopping clears the manager's current index, so the next tick starts the music afresh even
    // if its index and variant are the same as before.
    StopSegments();
    CCDAudioManager* cd = CCDAudioManager::GetInstance();
    if (GetMusicMode() != kModeCD || !cd)
        return;
    // A type without a track stops the CD. The current track reads as 0 once the disc has stopped
    // playing, so a track that ran out is started again, while one still running is left alone.
    const int track = GetCDTrack(m_state.mapMusicType);
    if (track == 0)
        StopCD();
    else if (cd->GetCurrentTrack() != track)
        cd->PlayTrack(track);
}

void CMusicController::l_OnPlayerAttack(int first, int second)
{
    DMManager* music = DMManager::GetInstance();
    const int local = m_state.localPlayer;
    if (GetMusicMode() != kModeSegments || !music || (first != local && second != local))
        return;
    // A further attack only moves the end and keeps the theme of the first opponent. An attack at
    // tick 1000 ends at 1120; another at 1100 moves the end to 1220.
    if (m_state.attack)
    {
        m_state.attackEndTick = CurrentTick() + kAttackTicks;
        return;
    }
    // The theme belongs to the opponent, whichever side of the event he is on. Tribes 2, 3 and 4
    // give 7, 8 and 9; every other tribe, and a player who is not present, gives 6.
    const int tribe = TribeOf(first == local ? second : first);
    const int index = tribe == 2 ? 7 : tribe == 3 ? 8 : tribe == 4 ? 9 : 6;
    m_state.attack = 1;
    m_state.attackEndTick = CurrentTick() + kAttackTicks;
    music->Control(index, 0, kActionPlay);
}

void CMusicController::UpdateMusic(int tick)
{
    DMManager* music = DMManager::GetInstance();
    switch (GetMusicMode())
    {
    case kModeSilent:
        StopCD();
        StopSegments();
        return;
    case kModeSegments:
        break;
    default:
        // In CD mode a tick changes nothing, because the track was chosen when the map became
        // ready.
        return;
    }
    StopCD();
    if (tick % kMoodTicks != 0)
        m_state.mood = ComputeMood();
    if (m_state.attack)
    {
        // Until the end tick no other music is requested, since the next request would replace the
        // attack theme at once.
        if (tick < m_state.attackEndTick)
            return;
        m_state.attack = 0;
    }
    if (!music)
        return;
    const int relation = m_state.relationPlayer;
    if (relation == -1)
    {
        music->Control(m_state.mapMusicType, m_state.mood, kActionPlay);
        return;
    }
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const int variant = players ? players->GetDiplomacy(m_state.localPlayer, relation) : 0;
    // Relation numbers above 19 skip the tribe lookup and use theme 2 in the variant of the
    // diplomacy value.
    if (relation > 19)
    {
        music->Control(2, variant, kActionPlay);
        return;
    }
    const int tribe = TribeOf(relation);
    // Tribes 1 to 4 map to the themes 2 to 5. Any tribe outside 1 to 6 falls back to the last map
    // music; there a diplomacy value outside 4 to 6 selects the standard mood.
    if (tribe >= 1 && tribe <= 4)
        music->Control(tribe + 1, variant, kActionPlay);
    else if (tribe == 5 || tribe == 6)
        music->Control(6, 0, kActionPlay);
    else
        music->Control(kMusicResume, variant, kActionPlay);
}

int CMusicController::ComputeMood() const
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* local = players ? players->GetPlayer(m_state.localPlayer) : nullptr;
    const int score = local ? local->assessmentScore : 0;
    // The thresholds depend on the present mood, so that a score near a limit does not switch the
    // music back and forth. Wealthy begins at 50 but lasts down to 1; danger begins at -50 and
    // lasts up to -1. A fall from 60 to -60 passes through standard first and reaches danger with
    // the next call.
    switch (m_state.mood)
    {
    case kMoodWealthy:
        return score > 0 ? kMoodWealthy : kMoodStandard;
    case kMoodDanger:
        return score < 0 ? kMoodDanger : kMoodStandard;
    default:
        return score < -49 ? kMoodDanger : score > 49 ? kMoodWealthy : kMoodStandard;
    }
}

void CMusicController::ReadMapMusicType()
{
    // The type is cleared first, so a map without the key does not inherit the music of the one
    // before; type 0 has no CD track.
    m_state.mapMusicType = 0;
    Grundbau::CIniFileReader* ini = NJ7Logic::g_GameState.keptMapIni;
    if (ini && ini->SelectSection("misc_music") && ini->FindKey("musictype"))
        m_state.mapMusicType = ini->ReadInt();
}

void CMusicController::PlayJingle(int messageKind)
{
    if (GetOption("fx_jingles_off") != 0)
        return;
    // One number serves as the manager's index and as the jingle's music type: kind 3 gives 24 for
    // both.
    const int musicType = messageKind + 21;
    DMManager* music = DMManager::GetInstance();
    if (GetMusicMode() == kModeSegments && music)
        music->Control(musicType, 0, kActionPlay);
    const CSoundFXData* data = CSoundFXData::GetInstance();
    Grundbau::CSampleBank* bank = Grundbau::CSampleBank::Get();
    if (!data || !IsSampleBankReady())
        return;
    // The lookup falls back to the first jingle: only a jingle of this very type plays.
    const int index = data->FindJingleByMusicType(musicType);
    const SoundFXJingle* jingle = data->GetJingle(index);
    // The key is the jingle's index plus a fixed base, so jingle 2 has key 556679. While the bank
    // still holds that key, the same jingle is not started a second time.
    if (!jingle || jingle->musicType != musicType || bank->HasOneShotKey(index + kJingleKeyBase))
        return;
    bank->PlayOneShot(jingle->fileName, jingle->volume, index + kJingleKeyBase, 1, false, false, 0);
}

void CMusicController::PlayMessageJingle(int player, int messageKind)
{
    const CViewList* views = CViewList::GetInstance();
    const CMapView* view = views ? views->GetMainView() : nullptr;
    if (CMusicController* music = GetInstance(); music && view && view->GetWatchedPlayer() == player)
        music->PlayJingle(messageKind);
}

int CMusicController::GetCDTrack(int mapMusicType)
{
    // Types 10 to 20 give the tracks 3 to 13, and 31 to 38 give 3 to 10, so types of both ranges
    // share tracks.
    if (mapMusicType >= 10 && mapMusicType <= 20)
        return mapMusicType - 7;
    if (mapMusicType == 21)
        return 2;
    if (mapMusicType >= 31 && mapMusicType <= 38)
        return mapMusicType - 28;
    return 0;
}

void CMusicController::SaveState(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    // The memory layout of SMusicState is the file format: a changed field needs a new chunk
    // version.
    stream.WriteBytes(&m_state, int(sizeof m_state));
    stream.EndChunk();
}

void CMusicController::LoadState(NJ7Logic::CChunkStream& stream)
{
    // A chunk shorter than the state would read into what follows it.
    if (stream.GetVersion() != kChunkVersion || stream.GetLength() < sizeof(SMusicState))
    {
        stream.SkipChunk();
        return;
    }
    const int64_t end = stream.GetPayloadEnd();
    // Reading into a copy keeps the present state whole when the stream turns out to be damaged.
    SMusicState loaded;
    stream.ReadBytes(&loaded, int(sizeof loaded));
    if (!stream.IsDamaged())
        m_state = loaded;
    if (end >= 0)
        stream.SeekTo(int(end));
}

} // namespace NJ7Engine
