// The computer player's military module: threat measured on the sector grid, up to 100 requests
// for soldiers (defend a human, a house or a place; attack a target) turned every 5 turns into
// Defend and Attack tasks of the player's scripted AI player, which owns the soldiers; recruiting
// at a barracks, re-equipping against what the enemies carry, scouting the enemies and choosing
// what to attack. Its state lives in the brain's record (SAIMilitaryImage).
#pragma once

#include "ai/military/AIMilitaryRecords.h"
#include "logic/map/MapPos.h"
#include "logic/moveables/ObjectRef.h"

namespace NJ7AI
{

class CAIBrain;
class CAIPlayer;

// The logic's reference of the same object (the layouts agree), which judges its validity.
inline NJ7Logic::CObjectRef ToLogicRef(const SAIObjectRef& r)
{
    NJ7Logic::CObjectRef ref;
    ref.kind = r.kind;
    ref.index = r.index;
    ref.serial = r.serial;
    return ref;
}

class CAIMilitary
{
public:
    static constexpr int kThreatRings = 4;
    static constexpr int kSoldierLimit = 190;
    static constexpr int kAttackRadius = 60;
    static constexpr int kNoScore = 100000;

    explicit CAIMilitary(CAIBrain& brain);

    // First-turn set-up.
    void Init(int player, const NJ7Logic::CMapPos& home, int mainRadius);
    void Update(int n);

    // The slot of an equal request already held, else the first free slot; -1 when all 100 are
    // used.
    int AddRequest(int kind, int mark, const SAIObjectRef& target, int radius, int c, int d);
    void ReleaseRequest(int slot);
    bool IsRequestValid(const SAIRequest& request) const;

    // The threat of one sector cell for the player, plain and detailed.
    static int CellThreat(int sx, int sy, int player);
    static int CellThreatDetailed(int sx, int sy, int player);
    static int CellThreatOf(int sx, int sy, int player, bool detailed);
    // The node's cell plus rings 1..rings of cells, each cell divided by the square of its ring.
    static int ThreatAt(const NJ7Logic::CMapPos& node, int player, int rings = kThreatRings);
    static int ThreatAround(const NJ7Logic::CMapPos& node, int player);
    // While a cache is on, plain cell values are kept until it is switched off (one AI turn:
    // nothing moves meanwhile). Off by default.
    static void BeginThreatCache();
    static void EndThreatCache();

    static bool AnyEnemyNear(int player, const NJ7Logic::CMapPos& node, int distance);
    static bool AnyEnemyOrCivilianNear(int player, const NJ7Logic::CMapPos& node, int distance);

    // The steps of the turn.
    void UpdateRequests();
    void Recruit();
    void CountEnemyEquipment();
    void ReequipSoldiers();
    int ChooseWeapon(int type);
    int ChooseArmour(int type);
    void ScoutEnemies();
    bool ChooseAttackTarget(int enemy, const NJ7Logic::CMapPos& approach, SAIObjectRef& out) const;
    void PickAttackRecord();
    void PressCurrentAttack();
    void DropCurrentAttack();
    void GuardTowers();
    void GuardDistricts();

    SAIMilitaryImage& Image() { return m_image; }

private:
    CAIPlayer* l_Player() const;
    int l_Tribe() const;
    bool l_TribeMayUse(int good) const;
    int l_WeaponGood(int weapon) const;
    int l_ArmourGood(int armour) const;
    void l_Switch(int human, int serial, int entry, bool weapon, int type, int good);

    CAIBrain& m_brain;
    SAIMilitaryImage& m_image;
};

// The threat cost of a computer player's route search: ThreatAt with at most four rings.
int RouteThreat(const NJ7Logic::CMapPos& node, int player, int radius);

} // namespace NJ7AI
