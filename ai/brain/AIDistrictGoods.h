// The goods of one district of a computer player: what it has at hand and what it has been asked
// for. Asking with counting raises the request count of the good and, through its ingredients,
// of everything it is made of.
#pragma once

#include "ai/brain/AIBrainRecords.h"

namespace NJ7AI
{

// Clears every good's entry (no producer worker or house) and sets the tribe's base goods,
// which a district has at hand from the start.
void InitDistrictGoods(SAIDistrict& district, int tribe);

class CAIDistrictGoods
{
public:
    explicit CAIDistrictGoods(SAIDistrict& district) : m_district(district) {}

    // Without counting the good's listed flag. With counting the good's request count rises by
    // one and every ingredient is asked the same way; the answer is the listed flag when every
    // ingredient answered true. Each good is asked at most once per call: one met again gives
    // its first answer, one met again below itself (static data in which a good needs itself)
    // its listed flag, so the walk ends after at most 66 goods.
    bool Ask(int good, bool count);
    bool IsOffered(int good) const;
    // Request count 0, not listed, producer released.
    void Drop(int good);
    // Relies on another district: blocked, producer released, no producer.
    void GiveUp(int good);
    void SetServed(int good, bool served);
    // Forgets the house; a worker that still exists and has a work house is told to select no
    // good (command 22); forgets the worker.
    void ReleaseProducer(int good);

private:
    bool l_Ask(int good, uint8_t (&seen)[kAIGoodTypes]);

    SAIDistrict& m_district;
};

} // namespace NJ7AI
