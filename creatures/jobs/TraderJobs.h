// The steps of the two drivers that move goods with vehicles: the carter's hand cart and the
// trader's ox cart between the two stops of its trade route, or for a trade agreement. Each step
// works on the human record, its vehicle and its route; it returns whether it started
// something (a walk, an atomic action, a vehicle move) unless said otherwise.
#pragma once

#include "logic/humans/HumanCreature.h"

namespace NJ7Logic
{
struct CHouse;
struct CTradeRoute;
struct CVehicleCreature;
} // namespace NJ7Logic

namespace NJ7Creatures
{

using NJ7Logic::CHouse;
using NJ7Logic::CHumanCreature;

// Failure reasons of the trader that the vocabulary has no names for.
constexpr int kReasonAgreementNotUsable = 15;
constexpr int kReasonNoVehicleForAgreement = 14;

// How far from a stop's door the vehicle counts as arrived, how far the free place for it is
// looked for and how close to the door that place may lie.
constexpr int kStopArrivalDistance = 5;
constexpr int kStopPlaceDistance = 20;
constexpr int kStopPlaceMinimum = 2;

// A walk to the vehicle's access node with the vehicle as the order's target.
bool WalkToVehicleAccess(CHumanCreature& human, NJ7Logic::CVehicleCreature& vehicle);

// ---- the carter
bool FindGoodForVehicle(CHumanCreature& human);
bool TakeFromVehicle(CHumanCreature& human);
bool UnloadCarriedGood(CHumanCreature& human);

// ---- the trader
// The good to take out of the vehicle at the current stop, or to take along to the next
// stop; 0 for none.
int ChooseGoodToUnload(CHumanCreature& human);
int ChooseGoodToLoad(CHumanCreature& human);
bool ShouldUnloadHere(CHumanCreature& human, int good);
bool ShouldLoadForNextStop(CHumanCreature& human, int good);
// True while the trader is busy driving to the house or waiting for its vehicle.
bool DriveToStop(CHumanCreature& human, const CHouse& house);
bool TakeAtStop(CHumanCreature& human, CHouse& house);
bool FetchGoodForStop(CHumanCreature& human, const CHouse& house, int good);
bool TakeGoodFromVehicleAtStop(CHumanCreature& human, int good);
// 0 nothing can be delivered, 1 fetch the first good, 2 drive off to the agreement house, 3 take
// the foreign good out of the vehicle (in good).
int CheckAgreementDelivery(CHumanCreature& human, CHouse& house, int agreement, int& good);
// The route's agreement is valid, friendly, and asks for amounts and goods that can be traded.
bool IsAgreementUsable(NJ7Logic::CTradeRoute& route, int player);

} // namespace NJ7Creatures
