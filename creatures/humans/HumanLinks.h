// The ties of a human to houses and vehicles and the goods bookkeeping that keeps them honest:
// cancelling a pending goods action, clearing the home, work house and vehicle links, entering
// and leaving houses and vehicles, the abort of a human whose house goes away, the defended
// house, and the station marker that shows a worker's post on the map.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{
struct CHumanCreature;
struct CVehicleCreature;
} // namespace NJ7Logic

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;
using NJ7Logic::CVehicleCreature;

// Undoes what the pending action announced to houses and vehicles; the pending action is NONE
// afterwards. The pending good is the caller's.
void CancelPendingAction(CHumanCreature& human);
void ClearHomeHouse(CHumanCreature& human);
void ClearWorkHouse(CHumanCreature& human);
void ClearVehicle(CHumanCreature& human);

// On a finished house's door node (not of logic type 10 or 11) the human goes inside.
bool EnterHouse(CHumanCreature& human);
bool LeaveHouse(CHumanCreature& human);
// For the humans of a house that goes away: an animation stops, the human starts over idle;
// a walking human only leaves the house. The idle human runs one step of its behaviour.
void AbortHouseActivity(CHumanCreature& human);

bool EnterVehicle(CHumanCreature& human);
void LeaveVehicleAt(CHumanCreature& human, const CMapPos& cell);

// The house whose defence the human takes part in: the one it stands on, else its order's.
int GetDefendedHouseHere(const CHumanCreature& human);

// The station marker: a moveable item of value 1 carried by the human, on its post.
bool HasWorkPointJob(const CHumanCreature& human);
bool ShowsStationMarker(const CHumanCreature& human);
int FindStationMarker(const CHumanCreature& human);
void CreateStationMarker(CHumanCreature& human);
// The deleted item, or -1.
int DeleteStationMarker(CHumanCreature& human);
void UpdateStationMarker(CHumanCreature& human);
// The post becomes the door of the house (a home only for adults); the job counter starts over.
void AimAtHouseDoor(CHumanCreature& human, int house, bool home);

// What the links need of the vehicle: whether a ship lies at the shore, letting a seated
// human out onto the access node, marking a human on the access node aboard, freeing its seat,
// and the goods reservations of the humans that fetch for it or bring to it.
bool IsVehicleAtShore(const CVehicleCreature& vehicle);
bool LetPassengerOut(CVehicleCreature& vehicle, CHumanCreature& human);
bool MarkPassengerAboard(CVehicleCreature& vehicle, const CHumanCreature& human);
bool RemovePassenger(CVehicleCreature& vehicle, CHumanCreature& human);
bool CanVehicleCarryGood(const CVehicleCreature& vehicle, int good);
bool ReserveVehicleGoods(CVehicleCreature& vehicle, int good, int amount, int requesterSerial);

} // namespace NJ7Creatures
