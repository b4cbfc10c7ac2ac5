// References to game objects that can tell whether the object they name is still the same one:
// the stored serial must equal the record's serial. A CObjectRef names the target of an order or
// an activity of a creature; a CWatchedObjectKey the object a map view follows. The two number
// their object kinds differently (and differently from a map moveable's kind).
#pragma once

#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

enum TObjectRefKind : int32_t
{
    ORK_None = 0,
    ORK_Human = 1,
    ORK_Vehicle = 2,
    ORK_Animal = 3,
    ORK_House = 4,
    ORK_MapPosition = 5,
    ORK_LandscapeObject = 6 // a map position holding a landscape object
};

class CObjectRef
{
public:
    int32_t kind = ORK_None;
    // Kinds 1..4: the index; kinds 5 and 6: the node (x in the low, y in the high half).
    int32_t index = -1;
    // Kinds 1..4: the serial; kinds 5 and 6: the approach state (start direction in the low,
    // tried count in the high half).
    int32_t serial = 0;

    static CObjectRef Object(TObjectRefKind kind, int index, uint32_t serial);
    static CObjectRef Place(TObjectRefKind kind, const CMapPos& node);

    CMapPos GetStoredPosition() const;
    int GetEffectiveKind() const;
    int GetEffectiveIndex() const;
    int GetEffectiveSerial() const;
    bool IsValid() const;
    bool IsStoredObjectValid() const;
    // False (out untouched) for kind 0.
    bool GetPosition(CMapPos& out) const;
    int GetOwnerPlayer() const;

    bool StartApproach(const CMapPos& asker);
    bool NextApproachNode();
    void GetApproachNode(CMapPos& out) const;

private:
    void l_Effective(int& kind, int& index, int& serial) const;
    int l_StartDirection() const { return int16_t(uint32_t(serial) & 0xFFFF); }
    int l_Tried() const { return int16_t(uint32_t(serial) >> 16); }
    void l_SetApproach(int start, int tried);
};
static_assert(sizeof(CObjectRef) == 12);

// Validity of a kind, index and serial as a CObjectRef judges it.
bool IsObjectRefValid(int kind, int index, int serial);

enum TWatchedObjectKind : int32_t
{
    WOK_None = 0,
    WOK_Human = 1,
    WOK_Animal = 2,
    WOK_Vehicle = 3,
    WOK_House = 4,
    WOK_Guide = 5
};

class CWatchedObjectKey
{
public:
    struct SPair
    {
        int32_t index;
        int32_t serial;
    };
    enum TPair : int
    {
        Human = 0,
        Animal = 1,
        Vehicle = 2,
        Unused = 3,
        House = 4,
        Guide = 5
    };

    int32_t kind;
    int32_t spare4;
    SPair pairs[6];
    int32_t spare56[2];
    int32_t trailing;

    void Reset();
    void Watch(TWatchedObjectKind kind, int index, int serial);
    // None of the tests looks at the record's used flag: callers ask about objects they draw.
    bool IsHuman(int index) const;
    bool IsAnimal(int index) const;
    bool IsVehicle(int index) const;
    bool IsHouse(int index) const;
    bool IsGuide(int index) const;
};
static_assert(sizeof(CWatchedObjectKey) == 68);
static_assert(offsetof(CWatchedObjectKey, pairs) == 8 && offsetof(CWatchedObjectKey, trailing) == 64);

} // namespace NJ7Logic
