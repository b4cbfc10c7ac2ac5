// The record of one animal, of a player (kept at a farm house) or of nature (player 20). The
// animal pool stores its records byte for byte in save games; the spare ranges hold creature
// behaviour data.
#pragma once

#include "logic/map/MapPos.h"
#include "logic/moveables/ObjectRef.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct CMapMoveable;
struct SAnimalTypeData;

constexpr int kYoungAnimalJob = 48;
constexpr int kGrownAnimalJob = 49;
constexpr int kNature = 20;
constexpr int32_t kHuntedStateValue = -100000; // leaves the cadaver of kind 79

struct CAnimalCreature
{
    static constexpr int kSize = 152;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    uint32_t serial;
    int32_t moveable;   // -1 none
    int32_t player;     // 0..19, 20 nature
    int32_t animalType; // tribe type 8..41
    int32_t job;        // 48 young, 49 grown
    uint32_t behaviourState, behaviourSubstate;
    CMapPos stayPoint;
    CMapPos birthPoint;
    CMapPos thirdPoint;
    int32_t variant;
    int32_t leader; // -1 none
    uint32_t leaderSerial;
    int32_t followers;
    int32_t stateValue;
    uint8_t spare68[12];
    CObjectRef target; // a house or vehicle it belongs to or sits in
    uint8_t inAggressiveList;
    uint8_t spare93[3];
    int32_t aggressiveDelay;
    int32_t hitPoints;
    int32_t lifeCounter;
    uint8_t spare108[4];
    int32_t atomicAction;
    uint8_t animationRunning;
    uint8_t spare117[3];
    int32_t animation;
    uint32_t animationTime;
    int32_t animationCount;
    uint8_t spare132[4];
    int32_t sectorLink;
    int32_t value1; // the mission id
    int32_t value2;
    uint8_t extraFlag; // hides it from drawing
    uint8_t spare149[3];

    // False when the slot is in use, the player, type or job is out of range or no map moveable
    // is free.
    bool Create(int index, int player, int animalType, int job, const CMapPos& position, int value1, int value2);
    void Destroy();

    CMapMoveable* GetMoveable() const;
    // Null for a type outside 8..41.
    const SAnimalTypeData* GetTypeData() const;
    void CopyPosition(CMapPos& out) const { out = *GetPosition(); }
    const CMapPos* GetPosition() const;
    int GetMaxHitPoints() const;

    bool StartAtomicAction(int action, int displayValue);
    bool IsAtomicActionDone() const;

    bool IsLeaderValid() const;
    void ReleaseLeader();
    // False for itself, a free slot, another player's animal; raises the leader's followers.
    bool FollowLeader(int leader);
    bool IsTargetHouseValid() const;
    bool IsTargetVehicleValid() const;
    void SetTargetHouse(int house);
    void UpdateStayPoint();
    void ChangeOwner(int player);
    void ClearExtraFlag() { extraFlag = 0; }

    void LinkIntoSector(int sectorX, int sectorY);
    void UnlinkFromSector(int sectorX, int sectorY);

private:
    void l_LeaveCadaver();
};
static_assert(sizeof(CAnimalCreature) == CAnimalCreature::kSize);
static_assert(offsetof(CAnimalCreature, index) == 4 && offsetof(CAnimalCreature, serial) == 8);
static_assert(offsetof(CAnimalCreature, moveable) == 12 && offsetof(CAnimalCreature, player) == 16);
static_assert(offsetof(CAnimalCreature, animalType) == 20 && offsetof(CAnimalCreature, job) == 24);
static_assert(offsetof(CAnimalCreature, behaviourState) == 28 && offsetof(CAnimalCreature, stayPoint) == 36);
static_assert(offsetof(CAnimalCreature, birthPoint) == 40 && offsetof(CAnimalCreature, thirdPoint) == 44);
static_assert(offsetof(CAnimalCreature, variant) == 48 && offsetof(CAnimalCreature, leader) == 52);
static_assert(offsetof(CAnimalCreature, followers) == 60 && offsetof(CAnimalCreature, stateValue) == 64);
static_assert(offsetof(CAnimalCreature, target) == 80 && offsetof(CAnimalCreature, inAggressiveList) == 92);
static_assert(offsetof(CAnimalCreature, aggressiveDelay) == 96 && offsetof(CAnimalCreature, hitPoints) == 100);
static_assert(offsetof(CAnimalCreature, lifeCounter) == 104 && offsetof(CAnimalCreature, atomicAction) == 112);
static_assert(offsetof(CAnimalCreature, animationRunning) == 116 && offsetof(CAnimalCreature, animation) == 120);
static_assert(offsetof(CAnimalCreature, animationTime) == 124 && offsetof(CAnimalCreature, animationCount) == 128);
static_assert(offsetof(CAnimalCreature, sectorLink) == 136 && offsetof(CAnimalCreature, value1) == 140);
static_assert(offsetof(CAnimalCreature, value2) == 144 && offsetof(CAnimalCreature, extraFlag) == 148);

CAnimalCreature* FindAnimal(int index);
CAnimalCreature* FindAnimal(int index, uint32_t serial);

} // namespace NJ7Logic
