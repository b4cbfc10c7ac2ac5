// The searches of a human's routines that look for objects rather than nodes: someone to talk
// to, a partner, an audience, a patient, an animal to hunt or lead away, a store to work at, a
// building site and a place to build. They walk the pools or the sector lists of the player.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

constexpr int kListenerAtHandRange = 1;
constexpr int kListenerNearbyRange = 10;
constexpr int kMarriageRange = 40;
constexpr int kAnimalRange = 50;
constexpr int kAudienceSocialLimit = 8000;
constexpr int kHuntScoreLimit = 10000;

// Failure reasons the searches below give.
constexpr int kReasonNoStore = 7;   // no store to work at
constexpr int kReasonNoPlace = 8;   // no place to build
constexpr int kReasonNoVehicle = 9; // a vehicle stood on every place

// Another human of the player within 1 (at hand) or 10 who can listen now: not inside a house or
// vehicle, not on the same node; the adult forms take adults only. -1 when none.
int FindListenerAtHand(const NJ7Logic::CHumanCreature& human);
int FindListenerNearby(const NJ7Logic::CHumanCreature& human);
int FindAdultListenerAtHand(const NJ7Logic::CHumanCreature& human);
int FindAdultListenerNearby(const NJ7Logic::CHumanCreature& human);
// A human of the player, the tribe and the other sex within 40 who is free to marry.
int FindMarriagePartner(const NJ7Logic::CHumanCreature& human);
// Another civilian of the player within the job range of the post, not seated in a vehicle,
// whose social need is at most 8000.
int FindAudience(const NJ7Logic::CHumanCreature& human);
// Another human of the player within the job range of the post who has lost hit points.
int FindPatient(const NJ7Logic::CHumanCreature& human);
// Nature's huntable animal within 50 of the post on the human's region with the lowest distance
// to the human plus activity value, below 10000.
int FindHuntableAnimal(const NJ7Logic::CHumanCreature& human);
// Nature's animal within 50 of the post on the human's region nearest to the human, the distance
// of other types than 16 and 17 counting double; adults filed as dangerous are left out.
int FindAnimalNearPost(const NJ7Logic::CHumanCreature& human);

// The work cell of the nearest house of logic type 37, else of the nearest finished store
// (logic type 1) on the human's region, and that house's position when asked for. False with
// failure reason 7 when none.
bool FindNearestHouse37or1(const NJ7Logic::CHumanCreature& human, NJ7Logic::CMapPos& out, int& failureReason,
                           NJ7Logic::CMapPos* housePosition = nullptr);

// A node of an unfinished house of the player of that logic type (not its door), at the post or
// on the node rings 1 .. range - 1 around it where the post's region reaches it. -1 when none.
int FindBuildingSiteNearPost(const NJ7Logic::CHumanCreature& human, int logicHouseType, NJ7Logic::CMapPos& out);

// Whether the house type can be built with its anchor on the cell for the human; vehicleInWay
// tells that only a vehicle on the area stood in the way.
bool TestBuildPlace(const NJ7Logic::CHumanCreature& human, int logicHouseType, const NJ7Logic::CMapPos& cell,
                    bool& vehicleInWay);
// The post's cell, then the cell rings 1 .. range / 2 - 1: the first place the house type can
// be built (its anchor node), true. False with failure reason 9 when a vehicle stood in the way
// somewhere, else 8.
bool FindBuildPlaceNearPost(const NJ7Logic::CHumanCreature& human, int logicHouseType, NJ7Logic::CMapPos& out,
                            int& failureReason);

} // namespace NJ7Creatures
