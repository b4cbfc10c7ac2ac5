/*
 * Fills and serves the records of all player slots, held in one block: presence, type, tribe,
 * relations, names, special items and what is allowed or enabled for each tribe. A new game builds
 * them in dependent steps: the map's lines or one default player, the start request, missing
 * relations, the tribe rules, and last the map's exceptions and items. The constructor that takes
 * a stream reads the block instead of running these steps. Later changes come through the setters
 * and through the handler for players meeting, which finds the manager by its instance. Removing a
 * player's objects is passed to a registered callback.
 */
#include "logic/players/PlayerData.h"

#include "base/core/NoCase.h"
#include "base/core/StringArray.h"
#include "base/files/IniFile.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/static/TextTables.h"

#include <cstring>
#include <memory>

namespace NJ7Logic
{

namespace
{

constexpr int kPlayersMetPriority = 10;
constexpr int kSoldierJobFirst = 31, kSoldierJobLast = 41;
constexpr int kGoodEnabledAtStart = 16;

// Null until SetPlayerObjectRemover is called; RemoveObjectsOfPlayer then skips the call.
TPlayerObjectRemover g_objectRemover = nullptr;

bool IsPlayerIndex(int player) { return player >= 0 && player < kPlayerSlots; }

// The integer arguments of the current key line; false when the line holds fewer.
template <int N>
bool ReadInts(Grundbau::CIniFileReader& ini, int (&values)[N])
{
    for (int& value : values)
    {
        // Stops at the first value that is not a number and leaves the rest of the array unset, so
        // a caller must not use the values after false.
        if (ini.PeekValueType() != Grundbau::CIniFileReader::VT_Number)
            return false;
        value = ini.ReadInt();
    }
    return true;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Walks the keys of a section by name; false when the reader has no such section.
template <class F>
bool ForEachKey(Grundbau::CIniFileReader& ini, const char* section, F&& handle)
{
    if (!ini.SelectSection(section))
        return false;
    // The handler reads its values from this same reader while the key is current. Returning early
    // from it drops that one key line, and the walk goes on.
    while (ini.NextKey())
        handle(ini.GetName());
    return true;
}

bool NameIs(const char* name, const char* key) { return Grundbau::GB_EqualNoCase(name, key); }

} // namespace

CPlayerDataManager::CPlayerDataManager(Grundbau::CIniFileReader* mapIni)
{
    if (mapIni)
    {
        // Must come before the playermisc section, whose lines are mostly accepted only for
        // players already present.
        l_ReadPlayerLines(*mapIni);
        // Presence as the file gives it, before a start request changes it.
        l_ReadPlayerMisc(*mapIni);
    }
    else
    {
        // Without a map there is one human player in slot 0; the start request below may still
        // replace the type, colour and presence.
        SPlayerData& first = m_block->players[0];
        first.present = 1;
        first.type = PT_Human;
        first.tribe = 1;
        first.colour = 0;
    }
    l_ApplyStartRequest();
    // Fills only relations still at zero, so the map's diplomacy lines stay. If the map gives just
    // 0 towards 1, then 1 towards 0 becomes neutral here. It runs after the start request so that
    // slots opened by the request get relations too.
    for (int j = 0; j < kPlayerSlots; ++j)
        for (int k = 0; k < kPlayerSlots; ++k)
            if (m_block->players[j].present && m_block->players[k].present && m_block->players[j].relations[k] == 0)
                m_block->players[j].relations[k] = j == k ? REL_Self : REL_Neutral;
    // Needs the final presence, type and tribe of each player. It also has to precede the
    // allowedthings section: allowgood and allowjob test the allowed flags set here, and a forbid
    // line would be undone if these rules ran after it.
    ApplyTribeRules();
    if (mapIni)
    {
        l_ReadAllowedThings(*mapIni);
        l_ReadSpecialItems(*mapIni);
    }
    l_SubscribePlayersMet(true);
}

CPlayerDataManager::CPlayerDataManager(CChunkStream& stream) : TStoredBlockManager(SForReading())
{
    // The handler is subscribed only when the block was read successfully.
    l_SubscribePlayersMet(l_Read(stream));
}

CPlayerDataManager::~CPlayerDataManager() { l_SubscribePlayersMet(false); }

void CPlayerDataManager::l_SubscribePlayersMet(bool on)
{
    // Makes repeated calls harmless: the destructor does nothing here when the stream constructor
    // never subscribed. Unsubscribing passes the same function and the same 0 as subscribing.
    if (on == m_subscribed)
        return;
    if (on)
        SubscribeLogicEvent(LE_PlayersMet, &OnPlayersMet, 0, kPlayersMetPriority);
    else
        UnsubscribeLogicEvent(LE_PlayersMet, &OnPlayersMet, 0);
    m_subscribed = on;
}

void CPlayerDataManager::l_ReadPlayerLines(Grundbau::CIniFileReader& ini)
{
    ForEachKey(ini, "playerdata",
               [&](const char* key)
               {
                   if (NameIs(key, "player"))
                   {
                       int v[4];
                       // A line counts only as a whole: slot, type 1 to 2, tribe 1 to 7, colour 0
                       // to 9. One bad value leaves the slot untouched. A later line for the same
                       // slot overwrites the earlier one.
                       if (!ReadInts(ini, v) || !IsPlayerIndex(v[0]) || !InRange(v[1], 1, 2) || !InRange(v[2], 1, 7) ||
                           !InRange(v[3], 0, 9))
                           return;
                       SPlayerData& player = m_block->players[v[0]];
                       player.present = 1;
                       player.type = v[1];
                       player.tribe = v[2];
                       player.colour = v[3];
                   }
                   else if (NameIs(key, "diplomacy"))
                   {
                       int v[3];
                       // Both players must already be present, so their player lines have to stand
                       // above this one in the section. Only the direction from the first to the
                       // second is set.
                       if (ReadInts(ini, v) && IsPresent(v[0]) && IsPresent(v[1]) && InRange(v[2], 1, 3))
                           m_block->players[v[0]].relations[v[1]] = v[2];
                   }
               });
}

void CPlayerDataManager::l_ApplyStartRequest()
{
    const SGameStartRequest& request = g_GameStartRequest;
    // In these two modes the request decides type, colour, setup value and presence for every
    // slot, including slots the map filled. The tribe is not touched and stays as the map or the
    // default gave it.
    if (request.mode == 3 || request.mode == 4)
        for (int i = 0; i < kPlayerSlots; ++i)
        {
            SPlayerData& player = m_block->players[i];
            player.type = request.players[i].controlType;
            player.colour = request.players[i].colour;
            player.setupValue = request.players[i].value;
            player.present = player.type == PT_Human || player.type == PT_Computer;
        }
    if (request.mode != 0)
        m_block->gameKind = request.gameKind;
    // Applied last so that it wins over the request's game kind, and cleared at once so that it
    // serves a single construction.
    if (s_hasGameKindOverride)
    {
        m_block->gameKind = s_gameKindOverride;
        s_hasGameKindOverride = false;
        s_gameKindOverride = 0;
    }
}

void CPlayerDataManager::l_ReadPlayerMisc(Grundbau::CIniFileReader& ini)
{
    // The map's string table, loaded on first need and released after the section.
    std::unique_ptr<Grundbau::CStringArray> strings;
    bool stringsTried = false;
    ForEachKey(ini, "playermisc",
               [&](const char* key)
               {
                   const bool shortName = NameIs(key, "nametribeshort");
                   if (shortName || NameIs(key, "nametribe"))
                   {
                       int v[2];
                       if (!ReadInts(ini, v) || !IsPresent(v[0]))
                           return;
                       // The flag records the attempt and not its success, so a table that failed
                       // to load is not tried again for each name line.
                       if (!stringsTried)
                       {
                           strings.reset(LoadMapStrings("$maproot$"));
                           stringsTried = true;
                       }
                       const char* text = strings ? strings->GetString(v[1]) : nullptr;
                       if (!text)
                           return;
                       char* target =
                           shortName ? m_block->players[v[0]].shortTribeName : m_block->players[v[0]].tribeName;
                       // At most 50 characters, with the terminating zero inside the field.
                       std::memset(target, 0, kTribeNameSize);
                       std::strncpy(target, text, kTribeNameSize - 1);
                       return;
                   }
                   int v[2];
                   // Points to the flag array that the key selects. If it is still null after the
                   // chain, the key sets no pair flag and the line is dropped.
                   uint8_t(SPlayerData::*flags)[kPlayerSlots] = nullptr;
                   bool alsoNotChangeable = false;
                   if (NameIs(key, "relationnotchangeable"))
                       flags = &SPlayerData::relationNotChangeable;
                   else if (NameIs(key, "relationhidedetails"))
                       flags = &SPlayerData::relationDetailsHidden;
                   else if (NameIs(key, "noseenfirstmessage"))
                       flags = &SPlayerData::noFirstSeenMessage;
                   else if (NameIs(key, "relationhide"))
                   {
                       flags = &SPlayerData::relationHidden;
                       alsoNotChangeable = true;
                   }
                   else if (NameIs(key, "playerneverdies"))
                   {
                       int p[1];
                       // Only the index is checked, not presence, so the flag can also be set for
                       // a slot that the start request opens later.
                       if (ReadInts(ini, p) && IsPlayerIndex(p[0]))
                           m_block->players[p[0]].neverDies = 1;
                       return;
                   }
                   // "playeroption", "playerhideinmenu" and "playerfixcolors" are known and ignored.
                   if (!flags || !ReadInts(ini, v) || !IsPresent(v[0]) || !IsPresent(v[1]))
                       return;
                   // Pair flags are symmetric: a line with players 0 and 2 sets element 2 in
                   // player 0 and element 0 in player 2.
                   for (int side = 0; side < 2; ++side)
                   {
                       SPlayerData& player = m_block->players[v[side]];
                       const int other = v[1 - side];
                       (player.*flags)[other] = 1;
                       if (alsoNotChangeable)
                           player.relationNotChangeable[other] = 1;
                   }
               });
}

void CPlayerDataManager::l_ReadAllowedThings(Grundbau::CIniFileReader& ini)
{
    ForEachKey(ini, "allowedthings",
               [&](const char* key)
               {
                   int v[3];
                   // The three numbers are player, tribe and the index of the good, house or job.
                   // Presence is judged after the start request, so lines for a slot that the
                   // request closed have no effect.
                   if (!ReadInts(ini, v) || !IsPresent(v[0]) || !InRange(v[1], 1, 7))
                       return;
                   SPlayerData& player = m_block->players[v[0]];
                   const int tribe = v[1], what = v[2];
                   if (NameIs(key, "allowgood") || NameIs(key, "forbidgood"))
                   {
                       if (!InRange(what, 0, kPlayerGoods - 1))
                           return;
                       // Forbidding clears both flags, so a later allowgood for the same good
                       // finds it not allowed and changes nothing. An allow line can only enable
                       // what the tribe rules permit; jobs below work the same way.
                       if (NameIs(key, "forbidgood"))
                           player.AllowedGood(tribe, what) = player.EnabledGood(tribe, what) = 0;
                       else if (player.AllowedGood(tribe, what))
                           player.EnabledGood(tribe, what) = 1;
                   }
                   else if (NameIs(key, "allowhouse") || NameIs(key, "forbidhouse"))
                   {
                       if (!InRange(what, 1, kPlayerHouses - 1))
                           return;
                       if (NameIs(key, "forbidhouse"))
                           player.AllowedHouse(tribe, what) = player.EnabledHouse(tribe, what) = 0;
                       else
                           AllowHouseForTribe(player, tribe, what);
                   }
                   else if (NameIs(key, "allowjob") || NameIs(key, "forbidjob"))
                   {
                       if (!InRange(what, 0, kPlayerJobs - 1))
                           return;
                       if (NameIs(key, "forbidjob"))
                           player.AllowedJob(tribe, what) = player.EnabledJob(tribe, what) = 0;
                       else if (player.AllowedJob(tribe, what))
                           player.EnabledJob(tribe, what) = 1;
                   }
               });
}

void CPlayerDataManager::l_ReadSpecialItems(Grundbau::CIniFileReader& ini)
{
    ForEachKey(ini, "specialitems",
               [&](const char* key)
               {
                   int v[3];
                   if (NameIs(key, "add") && ReadInts(ini, v) && IsPlayerIndex(v[0]) && InRange(v[1], 0, 7))
                       AddSpecialItem(v[0], v[1], v[2]);
               });
}

SPlayerData* CPlayerDataManager::GetPlayer(int player)
{
    return IsPlayerIndex(player) ? &m_block->players[player] : nullptr;
}

bool CPlayerDataManager::IsPresent(int player) const
{
    return IsPlayerIndex(player) && m_block->players[player].present != 0;
}

int CPlayerDataManager::GetDiplomacy(int a, int b) const
{
    // Relations are directional: a towards b may differ from b towards a. REL_None is the answer
    // when either player is absent or out of range.
    return IsPresent(a) && IsPresent(b) ? m_block->players[a].relations[b] : REL_None;
}

bool CPlayerDataManager::SetDiplomacy(int a, int b, int relation)
{
    if (!IsPresent(a) || !IsPresent(b))
        return false;
    int32_t& stored = m_block->players[a].relations[b];
    // An unchanged relation counts as success but sends no event, so listeners hear of real
    // changes only.
    if (stored == relation)
        return true;
    // Stored before the broadcast, so a listener that asks for the relation already gets the new
    // value.
    stored = relation;
    BroadcastLogicEvent(LE_DiplomacyChanged, true, a, b, relation);
    // A game message of kind 61 (b, a) would go to the message sink, which does nothing here.
    return true;
}

bool CPlayerDataManager::AddSpecialItem(int player, int item, int value, int extra)
{
    (void)extra; // the message of kind 63 that carries it goes to the sink, which does nothing here
    if (!IsPresent(player))
        return false;
    for (SSpecialItem& slot : m_block->players[player].specialItems)
        if (slot.item == 0)
        {
            slot = {item, value};
            return true;
        }
    return false;
}

bool CPlayerDataManager::RemoveSpecialItem(int player, int item, int value)
{
    if (!IsPresent(player))
        return false;
    for (SSpecialItem& slot : m_block->players[player].specialItems)
        if (slot.item == item && slot.value == value)
        {
            slot = {0, 0};
            return true;
        }
    return false;
}

void CPlayerDataManager::AllowHouseForTribe(SPlayerData& player, int tribe, int house)
{
    if (!InRange(tribe, 0, kPlayerTribes - 1) || !InRange(house, 0, kPlayerHouses - 1))
        return;
    // Sets enabled flags only; the allowed flags stay as they are. Some houses bring goods along:
    // house 17 also enables goods 9, 10 and 21. ApplyTribeRules relies on this when a later house
    // needs such a good.
    player.EnabledHouse(tribe, house) = 1;
    if (house == 10)
        player.EnabledGood(tribe, 1) = 1;
    else if (house == 11)
        player.EnabledGood(tribe, 12) = 1;
    else if (house == 17)
        for (int good : {9, 10, 21})
            player.EnabledGood(tribe, good) = 1;
}

void CPlayerDataManager::ApplyTribeRules()
{
    if (!g_pTribeTypes)
        return;
    for (SPlayerData& player : m_block->players)
    {
        if (!player.present)
            continue;
        const bool computer = player.type == PT_Computer;
        for (int t = 1; t < kPlayerTribes; ++t)
        {
            if (!CStaticTribeTypeDataManager::IsValidTribeType(t))
                continue;
            const STribeTypeData& tribe = g_pTribeTypes[t];
            for (int j = 0; j < kPlayerJobs; ++j)
                player.AllowedJob(t, j) |= tribe.allowJob[j];
            for (int g = 0; g < kPlayerGoods; ++g)
            {
                player.AllowedGood(t, g) |= tribe.allowGood[g];
                // The accessor can return null for a tribe and good, in which case there is no
                // flag to set.
                if (uint8_t* equipment = player.AllowedEquipment(t, g))
                    *equipment |= tribe.allowEquipment[g];
            }
            for (int h = 0; h < kPlayerHouses; ++h)
                player.AllowedHouse(t, h) |= tribe.allowHouse[h];
            for (int v = 0; v < kPlayerVehicles; ++v)
                player.AllowedVehicle(t, v) |= tribe.allowVehicle[v];
            // Permissions are collected for every valid tribe, but things are enabled at the start
            // only for the player's own tribe.
            if (t != player.tribe)
                continue;

            // Jobs go first because the house loop below tests the enabled jobs. A job starts
            // enabled if it has no needs, if it is one of 31 to 41, or if the player is a
            // computer.
            for (int j = 0; j < kPlayerJobs; ++j)
            {
                if (!player.AllowedJob(t, j) || player.EnabledJob(t, j))
                    continue;
                const STribeNeed& need = tribe.needForJob[j];
                const bool soldier = j >= kSoldierJobFirst && j <= kSoldierJobLast;
                if ((need.first == 0 && need.furtherCount == 0) || soldier || computer)
                    player.EnabledJob(t, j) = 1;
            }
            // One pass in rising index order: house 10 enables good 1, so a later house that needs
            // good 1 can be met in this same pass, while an earlier one was already judged without
            // it.
            for (int h = 0; h < kPlayerHouses; ++h)
            {
                if (!player.AllowedHouse(t, h) || player.EnabledHouse(t, h))
                    continue;
                const STribeBuildBlock& needs = tribe.houses[h];
                bool met = true;
                // A needed index outside the table makes the need unmet and is never used for a
                // lookup. The list limit bounds the loop whatever count the tribe data holds.
                for (int i = 0; met && i < needs.neededJobCount && i < kTribeListLimit; ++i)
                    met = InRange(needs.neededJobs[i], 0, kPlayerJobs - 1) && player.EnabledJob(t, needs.neededJobs[i]);
                for (int i = 0; met && i < needs.neededGoodCount && i < kTribeListLimit; ++i)
                    met = InRange(needs.neededGoods[i], 0, kPlayerGoods - 1) &&
                          player.EnabledGood(t, needs.neededGoods[i]);
                if (met || computer)
                    AllowHouseForTribe(player, t, h);
            }
            // Comes after the house loop, so enabling this good here does not count towards the
            // house needs just tested.
            if (player.AllowedGood(t, kGoodEnabledAtStart))
                player.EnabledGood(t, kGoodEnabledAtStart) = 1;
        }
    }
}

bool CPlayerDataManager::TryReservePathComputation(int player)
{
    // These two callers have no budget and are never refused or counted.
    if (player == -1 || player == kNaturePlayer)
        return true;
    if (!IsPlayerIndex(player))
        return false;
    int32_t& taken = m_block->players[player].pathComputations;
    // Each success uses up one unit of the player's budget; a refusal leaves the count at the
    // limit.
    if (taken >= kPathComputationLimit)
        return false;
    ++taken;
    return true;
}

void CPlayerDataManager::RemovePlayerObjects(int player, int ignored, bool everything)
{
    RemoveObjectsOfPlayer(player, ignored, everything);
}

bool CPlayerDataManager::OnPlayersMet(int, int, int seer, int seen, int)
{
    CPlayerDataManager* self = GetInstance();
    if (!self || !IsPlayerIndex(seer) || !IsPlayerIndex(seen))
        return true;
    const int theirs = self->GetDiplomacy(seen, seer);
    const int ours = self->GetDiplomacy(seer, seen);
    // Only the seer's side changes. If 3 is an enemy towards 2 and 2 is neutral towards 3, then 2
    // seeing 3 makes 2 an enemy towards 3. Any relation other than friend or neutral is left
    // alone.
    if (theirs == REL_Enemy && (ours == REL_Friend || ours == REL_Neutral))
        self->SetDiplomacy(seer, seen, REL_Enemy);
    // Recorded for the seer only; the other direction needs its own event.
    self->m_block->players[seer].met[seen] = 1;
    return true;
}

void SetPlayerObjectRemover(TPlayerObjectRemover remover) { g_objectRemover = remover; }

void RemoveObjectsOfPlayer(int player, int ignored, bool everything)
{
    (void)ignored;
    // Without the everything flag the call does nothing at all, and the silent flags keep their
    // values.
    if (!everything || !IsPlayerIndex(player))
        return;
    // Silent drops, no silent remains, while the objects go; both flags end cleared.
    bSilentDrops = 1;
    bSilentRemains = 0;
    if (g_objectRemover)
        g_objectRemover(player);
    bSilentDrops = 0;
    bSilentRemains = 0;
}

} // namespace NJ7Logic
