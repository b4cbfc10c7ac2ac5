// The players' automatic orders: a player asks for so many boys and girls to be born, so many
// men to be enrolled at a school and armed as soldiers of one of three weapon kinds, and for men,
// workers or soldiers to equip themselves with certain goods. Every second of game time the
// manager turns these wishes into ordinary human commands, a few humans at a time, and remembers
// each order in the human's order memory so that the same human is not asked again too soon.
// The 20 records are stored raw in the save-game chunk 'x2am'.
#pragma once

#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/services/CreatureServices.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Creatures
{

// The settings that game command 133 carries.
enum TAutoOrderSetting : int
{
    AOS_Boys = 10,
    AOS_Girls = 11,
    AOS_Recruits = 20,
    AOS_Soldiers21 = 21,
    AOS_Soldiers22 = 22,
    AOS_Soldiers23 = 23,
    AOS_Good30 = 30,
    AOS_Good31 = 31,
    AOS_Good32 = 32,
    AOS_Good43 = 33,
    AOS_SoldierGood30 = 40,
    AOS_SoldierGood43 = 41
};

// One player's wishes (levels 0..20) and the orders still to be given for them.
struct SAutoOrderRecord
{
    int32_t wantedBoys;
    int32_t wantedGirls;
    int32_t wantedRecruits;
    int32_t wantedSoldiers[3]; // weapon kinds 21, 22, 23
    uint8_t autoGood30;        // adult men who are not soldiers fetch good 30
    uint8_t autoGood31;        // workers fetch good 31
    uint8_t autoGood32;        // workers fetch good 32
    uint8_t autoGood43;        // adult men who are not soldiers fetch good 43
    uint8_t autoSoldierGood30;
    uint8_t autoSoldierGood43;
    uint8_t reserved[2];      // written as stored
    int32_t pendingBoys;      // 0..100
    int32_t pendingGirls;     // 0..20
    int32_t pendingRecruits;  // 0..80
    int32_t pendingArming[3]; // 0..20 each, kinds 21, 22, 23
};
static_assert(sizeof(SAutoOrderRecord) == 56);
static_assert(offsetof(SAutoOrderRecord, wantedSoldiers) == 12 && offsetof(SAutoOrderRecord, autoGood30) == 24);
static_assert(offsetof(SAutoOrderRecord, autoSoldierGood43) == 29 && offsetof(SAutoOrderRecord, pendingBoys) == 32);
static_assert(offsetof(SAutoOrderRecord, pendingRecruits) == 40 && offsetof(SAutoOrderRecord, pendingArming) == 44);

constexpr int kAutoOrderPlayers = 20;
static_assert(sizeof(SAutoOrderRecord) * kAutoOrderPlayers == NJ7Logic::CPlayerAutoOrderManager::kStateSize);

// What the automatic orders ask of a human beyond its record: whether it can get hold of a good,
// whether it is offered the child actions, its order memory and how a command reaches it.
class CAutoOrderHumanServices
{
public:
    virtual ~CAutoOrderHumanServices() = default;
    virtual bool CanObtainGood(const NJ7Logic::CHumanCreature& human, int good);
    // Offered action 8 or 9 (a boy or a girl) in the plain action menu.
    virtual bool IsOfferedChildAction(const NJ7Logic::CHumanCreature& human);
    virtual bool IsChildWishPending(const NJ7Logic::CHumanCreature& human);
    virtual bool HasRememberedOrder(const NJ7Logic::CHumanCreature& human, int code);
    virtual bool HasRememberedExactOrder(const NJ7Logic::CHumanCreature& human, int code, int first, int second);
    virtual void RememberOrder(NJ7Logic::CHumanCreature& human, int code, int first, int second, int minutes);
    virtual void PostCommand(NJ7Logic::CHumanCreature& human, const NJ7Logic::SGameCommandRecord& command);
};

// Null restores the built-in services; the caller keeps ownership.
void SetAutoOrderHumanServices(CAutoOrderHumanServices* services);
CAutoOrderHumanServices& GetAutoOrderHumanServices();

class CCreatureAutoOrderManager : public NJ7Logic::CPlayerAutoOrderManager
{
public:
    CCreatureAutoOrderManager() = default;

    void Save(NJ7Logic::CChunkStream& stream) override;
    // A chunk of another version or size is skipped; the records stay zero and the manager goes
    // on listening, so that wishes set later in that game are carried out.
    void Load(NJ7Logic::CChunkStream& stream) override;
    // The value is a change of the setting, not a new level.
    void SetValue(int player, int setting, int value) override;
    void OnTick(int tick) override;

    // One second of game time (step = tick / 12) for the player.
    void UpdatePlayer(int player, int step);
    // Posts the command to the human and, for minutes above 0, remembers it that long.
    void OrderHuman(NJ7Logic::CHumanCreature& human, int code, int first, int second, int minutes);
    // A woman of the player to get the next child; -1 none.
    int FindMother(int player);
    bool GetFirstType1HouseDoor(int player, NJ7Logic::CMapPos& out) const;
    bool GetAverageWarehouseDoor(int player, NJ7Logic::CMapPos& out) const;

    SAutoOrderRecord& GetRecord(int player) { return m_records[player]; }

private:
    using TCandidate = bool (*)(const NJ7Logic::CHumanCreature& human, CAutoOrderHumanServices& services);

    void l_EquipPass(int player, TCandidate candidate, int good);
    void l_SchoolPass(int player, SAutoOrderRecord& record);
    void l_ArmingPass(int player, SAutoOrderRecord& record, int kind, int firstWeapon, int secondWeapon);
    // The player's humans that pass, at most 100 in pool order, shuffled; the count.
    int l_CollectShuffled(int player, TCandidate candidate, int (&out)[100]);

    SAutoOrderRecord m_records[kAutoOrderPlayers] = {};
};

// The manager of a new game or of a save game's 'x2am' chunk.
NJ7Logic::CPlayerAutoOrderManager* CreateAutoOrderManager();

} // namespace NJ7Creatures
