// The economy module of a computer player's brain: the resource kinds with their chosen fields
// (the landscape nodes its districts gather a raw good from) and the danger spots that a new
// choice avoids.
#pragma once

#include "ai/brain/AIBrainRecords.h"
#include "logic/map/MapPos.h"

namespace NJ7AI
{

class CAIBrain;

// Spots to keep away from, built afresh by each planning step: a node is in danger when its hex
// distance to a spot is at most the spot's radius. A full list takes no more spots.
struct SAIDangerList
{
    static constexpr int kCapacity = 50;
    struct SSpot
    {
        NJ7Logic::CMapPos node;
        int radius;
    };
    int count = 0;
    SSpot spots[kCapacity];

    bool Add(const NJ7Logic::CMapPos& node, int radius);
    bool IsInDanger(const NJ7Logic::CMapPos& node) const;
};

class CAIEconomy
{
public:
    static constexpr int kNoField = -100;

    explicit CAIEconomy(CAIBrain& brain);

    // Builds the tables from the static data for the player's tribe: where each good the tribe
    // may use comes from (collected by a job, produced in a house type), the resource kinds of
    // the collected raw goods with their first fields, each house type's product and the house
    // types that consume it.
    void Init(int player);
    // Whether the other house type is among the consumers of the house type's product.
    bool IsConsumer(int houseType, int otherType) const;

    // The resource kind of the good, -1 when it has none.
    int KindOfGood(int good) const;
    bool HasField(int good) const;
    // False when the good's kind has no field.
    bool GetField(int good, NJ7Logic::CMapPos& out) const;
    bool IsFieldPicked(int good) const;
    void ClearPicked();
    // Chooses the kind's field over the whole node grid (skipping nodes in danger); a kind whose
    // search once found nothing is not searched again.
    void PickField(int kind, const SAIDangerList* danger = nullptr);
    void RepickField(int good, const SAIDangerList& danger);
    // Advances the cursor by one kind and picks anew when its field has run out.
    void RecheckField();
    bool IsFieldAlive(int kind);

private:
    // The kind the node's landscape maps to, -1 when none (or a type beyond the table).
    int l_KindAt(const NJ7Logic::CMapPos& node) const;

    CAIBrain& m_brain;
    SAIEconomyImage& m_image;
};

} // namespace NJ7AI
