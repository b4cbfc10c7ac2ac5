// What the houses ask of their humans, answered by the human links and actions: members
// leaving a house, humans on a door told to stop, the post aimed at a door, and the human values
// the house rules read.
#pragma once

#include "logic/services/CreatureServices.h"

namespace NJ7Creatures
{

class CHumanHouseServices : public NJ7Logic::CHouseHumanBehaviour
{
public:
    void AbortHouseActivity(int human) override;
    void ClearHomeHouse(int human) override;
    void ClearWorkHouse(int human) override;
    void UpdateGoodChoice(int human) override;
    void AimAtHouseDoor(int human, int house, bool home) override;
    bool GetPlacedNode(int human, NJ7Logic::CMapPos& node) override;
    int GetCurrentGood(int human) override;
    int GetAtomicAction(int human) override;
    int GetPendingHouseAction(int human, int& good, NJ7Logic::CMapPos& target) override;
};

} // namespace NJ7Creatures
