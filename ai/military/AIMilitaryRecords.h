// The stored state of a computer player's military module, part of the brain's record: its
// requests for soldiers, the equipment census and preferences, and the attack records. Plain
// fixed-width fields with every padding byte named; written and read field by field.
#pragma once

#include "ai/records/AIRecords.h"

#include <cstddef>
#include <cstdint>

namespace NJ7AI
{

constexpr int kAIMilitaryRequests = 100;
constexpr int kAIEquipmentTribes = 8;
constexpr int kAIWeaponTypes = 22;
constexpr int kAIArmourTypes = 5;
constexpr int kAIAttackRecords = 20;

// Kinds of a referenced object.
enum TAIObjectKind : int32_t
{
    AOK_None = 0,
    AOK_Human = 1,
    AOK_Vehicle = 2,
    AOK_Animal = 3,
    AOK_House = 4,
    AOK_Node = 5 // index: the packed node
};

struct SAIObjectRef
{
    int32_t kind; // TAIObjectKind
    int32_t index;
    int32_t serial;
    bool operator==(const SAIObjectRef&) const = default;
};
static_assert(sizeof(SAIObjectRef) == 12);

enum TAIRequestKind : uint8_t
{
    ARK_Free = 0,
    ARK_Defend = 1,
    ARK_Attack = 2
};

struct SAIRequest
{
    uint8_t used;
    uint8_t kind; // TAIRequestKind
    uint8_t mark; // 1: the current attack's request
    uint8_t c;    // steers the numbers
    uint8_t d;    // steers the validity
    uint8_t pad5[3];
    SAIObjectRef target;
    int32_t radius;
    int32_t taskSlot; // the scripted player's task it feeds, -1 none
    int32_t lastWanted;
    int32_t lastMinimum;
};
static_assert(sizeof(SAIRequest) == 36);
static_assert(offsetof(SAIRequest, target) == 8 && offsetof(SAIRequest, radius) == 20);
static_assert(offsetof(SAIRequest, taskSlot) == 24 && offsetof(SAIRequest, lastMinimum) == 32);

struct SAIWeaponEntry
{
    int32_t census; // non-allied soldiers seen with it
    int32_t good;   // the good that makes it (weapon types 4, 5, 7, 8, 16, 17), else 0
    int32_t armour; // the armour type preferred against it
};
static_assert(sizeof(SAIWeaponEntry) == 12);

struct SAIArmourEntry
{
    int32_t census;
    int32_t good;
    int32_t weapon; // the weapon type preferred against it
};
static_assert(sizeof(SAIArmourEntry) == 12);

struct SAIAttackRecord
{
    SAIObjectRef target; // kind 0: no record
    int32_t radius;
    uint8_t c, d;
    uint8_t pad18[2];
    int32_t player;
};
static_assert(sizeof(SAIAttackRecord) == 24);

struct SAIMilitaryImage
{
    int32_t player;
    SAIRequest requests[kAIMilitaryRequests];
    SAIWeaponEntry weapons[kAIEquipmentTribes][kAIWeaponTypes];
    SAIArmourEntry armours[kAIArmourTypes];
    SAIAttackRecord attacks[kAIAttackRecords];
    int32_t scoutCursor;    // -1 at rest
    int32_t currentAttack;  // attack record, -1 none
    int32_t currentRequest; // its request, -1 none
    SAINode home;
    int32_t mainRadius;
    uint8_t reserved6276[1764];
};
constexpr int kAIMilitaryImageSize = 8040;
static_assert(sizeof(SAIMilitaryImage) == kAIMilitaryImageSize);
static_assert(offsetof(SAIMilitaryImage, requests) == 4 && offsetof(SAIMilitaryImage, weapons) == 3604);
static_assert(offsetof(SAIMilitaryImage, armours) == 5716 && offsetof(SAIMilitaryImage, attacks) == 5776);
static_assert(offsetof(SAIMilitaryImage, scoutCursor) == 6256 && offsetof(SAIMilitaryImage, home) == 6268);
static_assert(offsetof(SAIMilitaryImage, reserved6276) == 6276);

} // namespace NJ7AI
