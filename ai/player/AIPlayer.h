// The scripted half of a computer player: the tasks and conditions the map's AI data gave it,
// weighed every turn, the one-shot tasks executed at once, the defend and attack tasks grouped
// into operations, and the settlement and soldier upkeep of its turn. The whole state is one
// flat image (AIRecords.h) that the save game stores.
#pragma once

#include "ai/records/AIRecords.h"

#include <cstdint>

namespace NJ7Logic
{
class CMapPos;
}

namespace NJ7AI
{

struct SFailedWalkMemory;

class CAIPlayer
{
public:
    static constexpr int kDefaultUnitLimit = 80;
    // At most this many humans come of one execution of a CreateCreatures task.
    static constexpr int kMaxCreatedPerExecution = 50;
    static constexpr int kMaxConditionPasses = 10;
    // The farthest ring of sectors searched for a substitute node.
    static constexpr int kMaxSubstituteRing = 4;

    CAIPlayer() = default;

    // Clears the whole image, sets the player and the enabled flag, first turn pending, the unit
    // limit and no training house.
    void Init(int player, bool enabled);
    // The turn with turn number n (tick / 60); nothing while disabled.
    void Update(int n);

    // The slot, or -1 when all are used or a position lies on the map's border ring.
    int AddTask(const SAITask& task);
    bool AddCondition(int id, const SAICondition& condition);
    bool SetExternalCondition(int id, int state);
    bool IsConditionTrue(int id) const;
    bool SetSoldiersDefaultPosition(const NJ7Logic::CMapPos& node, int radius);
    void SetUnitLimit(int value) { m_image.unitLimit = value; }
    void SetMaxUnitLimit(int value) { m_image.maxUnitLimit = value; }
    void Disable() { m_image.enabled = 0; }
    bool IsEnabled() const { return m_image.enabled != 0; }
    // Appends every house of the player whose node is not listed yet, up to 100 entries.
    void AddTakenOverHouses();
    // Whether a pending job order names the human.
    bool IsHumanReserved(int human) const;

    // Failed walks of the player's humans (packed nodes). The dedupe of repeated reports lives
    // in the manager's state.
    void OnOrderFailed(int32_t humanNode, int32_t target, SFailedWalkMemory& memory);
    void OnWalkHint(int human, int32_t target);

    // The steps of the turn, in the order the turn runs them.
    bool EvaluateConditions(int n);
    void RunTasks();
    void GroupTasks();
    // The soldiers (every turn, the allocation every second turn).
    void ResetRoster();
    void UpdateRoster();
    void ReleaseStrayAssignments();
    void AllocateSoldiers();
    void CheckAttackGathering(int operation);
    void CommandSoldiers();
    bool IsSoldierAtPost(int entry) const;
    // Walks the soldier to a free node near the node; false when there is none.
    bool SendSoldierTo(int entry, const NJ7Logic::CMapPos& node, int tolerance);
    // Attacks the first target found around the centre; whether an attack was ordered.
    bool EngageNearby(int entry, const NJ7Logic::CMapPos& centre, int range, bool houses, bool civilians, bool nearest,
                      bool chasing);
    bool AttackHuman(int entry, int human, bool chasing);
    bool AttackVehicle(int entry, int vehicle, bool chasing);
    bool AttackAnimal(int entry, int animal, bool chasing);
    bool AttackHouse(int entry, int house, bool chasing);
    void RefreshSoldierNeeds();
    // The vehicles and the towers' training houses.
    void ResetVehicles();
    void UpdateVehicles();
    void CrewVehicles();
    void CommandVehicles();
    void CycleTrainingHouse();
    bool StaffTrainingHouse(int house);

    // The settlement.
    void FillHouseList();
    void RebuildHouses();
    void ManageWorkforce();
    // The nearest fitting adult around the centre; -1 when none. Roles: 1 worker, 2 builder,
    // 3 road builder, 4 wall builder, 5 resident.
    int FindWorkCandidate(const NJ7Logic::CMapPos& centre, int role, int radius) const;
    bool AssignWallBuilder(const NJ7Logic::CMapPos& node);
    void ScanWallsAndGates();
    void CheckWalls();
    void CheckGates();
    void OperateGates();
    bool IsEnemyNear(const NJ7Logic::CMapPos& node) const;
    void TopUpMainHouseStock();
    void ManageFamilies();

    SAIPlayerImage& Image() { return m_image; }
    const SAIPlayerImage& Image() const { return m_image; }

private:
    void l_SetupFirstTurn();
    bool l_EvaluateCondition(const SAICondition& c, bool& state) const;
    bool l_CreatureInRange(const SAICondition& c) const;
    bool l_HouseInRange(const SAICondition& c) const;
    // Appends a house order; false when the list is full.
    bool l_QueueHouseOrder(const SAITask& task);
    void l_CreateCreatures(const SAITask& task);
    void l_DestroyPlayer();
    bool l_FindReachableNodeNear(int32_t from, int32_t target, int32_t& found) const;
    void l_RestoreTaskPositions();
    void l_Release(SAISoldierEntry& entry);
    void l_WantedAssignment(int operation, int32_t (&wanted)[8]) const;
    bool l_LeadsAnOperation(const int32_t (&assignment)[8]) const;
    // The roster soldiers not yet taken for the operation, cheapest first; their number.
    int l_BuildCandidates(int operation);
    void l_TakeCandidates(int operation, int count);
    // The operation of an Attack assignment, or null.
    const SAITaskGroup* l_OperationOf(const SAISoldierEntry& entry) const;
    bool l_AttackTarget(int entry, int kind, int index, uint32_t serial, int owner, bool chasing);
    // Sets the relation of the AI player towards the owner to enemy.
    void l_BecomeEnemyOf(int owner) const;
    // A free job order slot; null when all 20 are used.
    SAIJobOrder* l_FreeJobOrder();
    int l_PendingOrdersFor(int house) const;
    bool l_HumanOfPlayerNear(const NJ7Logic::CMapPos& node, int range) const;
    void l_FollowUpJobOrders();

    SAIPlayerImage m_image{};
};

} // namespace NJ7AI
