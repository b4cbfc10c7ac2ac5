// Stand-in: an everyday activity runs until the driver ends it, and what follows it is idle,
// until the everyday routines stand.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"

namespace NJ7Creatures
{

namespace
{
// Only the status changes: the activity stays as the caller set it and no atomic action starts.
void Run(CHumanCreature& human) { human.activityStatus = TS_Running; }
// Sets the next activity and the status that lets it start. Order, bond partner and carried good
// stay as they were.
void BackToIdle(CHumanCreature& human)
{
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
}
} // namespace

void StartIdle(CHumanCreature& human) { Run(human); }
void StartWaitForHuman(CHumanCreature& human) { Run(human); }
void StartGotoHome(CHumanCreature& human) { Run(human); }
void StartMarry(CHumanCreature& human) { Run(human); }
void StartGoodie(CHumanCreature& human) { Run(human); }
void StartEnterVehicle(CHumanCreature& human) { Run(human); }
void StartOpenChest(CHumanCreature& human) { Run(human); }
void StartBuildGuide(CHumanCreature& human) { Run(human); }
void StartExploreArea(CHumanCreature& human) { Run(human); }
void StartEquip(CHumanCreature& human) { Run(human); }
// Both extra arguments are ignored: the passed activity is not stored and no command is queued.
void StartGetChild(CHumanCreature& human, int activity, int commandCode)
{
    (void)activity, (void)commandCode;
    Run(human);
}
void FinishMarry(CHumanCreature& human) { BackToIdle(human); }
void FinishGoodie(CHumanCreature& human) { BackToIdle(human); }
void FinishGoto(CHumanCreature& human) { BackToIdle(human); }
void FinishGotoAndWait(CHumanCreature& human) { BackToIdle(human); }
void FinishEnterVehicle(CHumanCreature& human) { BackToIdle(human); }
void FinishOpenChest(CHumanCreature& human) { BackToIdle(human); }
void FinishExploreArea(CHumanCreature& human) { BackToIdle(human); }
void FinishEquipOrDrop(CHumanCreature& human) { BackToIdle(human); }
// The human keeps its node and its activity, so a caller must not count on the node being free
// afterwards.
void StepAside(CHumanCreature& human, int minSteps) { (void)human, (void)minSteps; }
void StartCheering(CHumanCreature& human, int facing) { (void)human, (void)facing; }
// False tells FinishMarry that the kiss was refused; neither human is changed.
bool ReceiveKiss(CHumanCreature& human, CHumanCreature& kisser)
{
    (void)human, (void)kisser;
    return false;
}
bool ListenTo(CHumanCreature& human, CHumanCreature& speaker)
{
    (void)human, (void)speaker;
    return false;
}
void ChooseCommonHome(CHumanCreature& human) { (void)human; }
// The good stays in carriedGood; just the activity and its status change.
void SetDownCarriedGoodAndResume(CHumanCreature& human) { BackToIdle(human); }
void DisposeCarriedGood(CHumanCreature& human) { (void)human; }
// False means no exchange with the stock took place, which FinishGoto turns into a failure with
// TF_NoGood.
bool InteractWithHouseStock(CHumanCreature& human)
{
    (void)human;
    return false;
}
// The good's number has no effect, and carriedGood and goodInUse keep their values.
void DropGood(CHumanCreature& human, int good)
{
    (void)good;
    BackToIdle(human);
}
void EndFailedEquip(CHumanCreature& human) { (void)human; }
void EquipCarriedGood(CHumanCreature& human) { (void)human; }
// Zero means no good is pending; houseAction and the order are left alone.
void ClearPendingGood(CHumanCreature& human) { human.goodInUse = 0; }

} // namespace NJ7Creatures
