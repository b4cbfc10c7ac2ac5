/*
 * Keeps one program-wide hand-over that moves through Idle, Writing, Promised and Held, with a
 * slot for each kind of records. Apart from End and GetHeld, a call made in the wrong state is
 * refused or does nothing, so the order is Begin, Promise, EndWriting, Give, EndDestruction,
 * CopyBack, End. End drops everything from whatever state.
 */
#include "logic/stream/HandedRecords.h"

#include <cstring>

namespace NJ7Logic
{

namespace
{
enum class TState
{
    Idle,
    Writing,  // the copy is written: arrays are promised
    Promised, // until the world is destroyed: promised arrays are given
    Held      // the copy holds what was given
};

constexpr int kSlots = int(THandedRecords::Count);

struct SSlot
{
    const void* promised = nullptr;
    size_t bytes = 0;
    bool isPromised = false;
    std::unique_ptr<CHeldRecords> held;
};

struct SHandOver
{
    TState state = TState::Idle;
    SSlot slots[kSlots];
};

SHandOver& HandOver()
{
    static SHandOver handOver;
    return handOver;
}

SSlot& Slot(THandedRecords records) { return HandOver().slots[int(records)]; }

void Clear()
{
    SHandOver& handOver = HandOver();
    // Overwriting a slot destroys what it held, which is how given arrays get back to their
    // spares.
    for (SSlot& slot : handOver.slots)
        slot = SSlot();
    handOver.state = TState::Idle;
}
} // namespace

bool CRecordHandOver::Begin()
{
    if (HandOver().state != TState::Idle)
        return false;
    Clear();
    HandOver().state = TState::Writing;
    return true;
}

bool CRecordHandOver::Promise(THandedRecords records, const void* data, size_t bytes)
{
    SSlot& slot = Slot(records);
    // A second promise for the same kind is refused, so the first address and size stand.
    if (HandOver().state != TState::Writing || slot.isPromised || !data)
        return false;
    slot.promised = data;
    slot.bytes = bytes;
    slot.isPromised = true;
    return true;
}

void CRecordHandOver::EndWriting(bool written)
{
    if (HandOver().state != TState::Writing)
        return;
    if (written)
        HandOver().state = TState::Promised;
    else
        Clear();
}

bool CRecordHandOver::Wants(THandedRecords records, const void* data)
{
    const SSlot& slot = Slot(records);
    // Matches by address alone; Give compares the size as well.
    return HandOver().state == TState::Promised && slot.isPromised && !slot.held && data && slot.promised == data;
}

void CRecordHandOver::Give(THandedRecords records, std::unique_ptr<CHeldRecords> held)
{
    SSlot& slot = Slot(records);
    // Refused records are not leaked: held is destroyed on return, and a CHeldArray then recycles
    // its array.
    if (!held || !Wants(records, held->Data()) || held->Bytes() != slot.bytes)
        return;
    slot.held = std::move(held);
}

bool CRecordHandOver::EndDestruction()
{
    SHandOver& handOver = HandOver();
    if (handOver.state != TState::Promised)
        return false;
    // Set even when an array is missing, so those that were given can be copied back until End.
    handOver.state = TState::Held;
    for (const SSlot& slot : handOver.slots)
        if (slot.isPromised && !slot.held)
            return false;
    return true;
}

bool CRecordHandOver::CopyBack(THandedRecords records, void* destination, size_t bytes)
{
    const SSlot& slot = Slot(records);
    if (HandOver().state != TState::Held || !slot.held || slot.held->Bytes() != bytes)
        return false;
    // memcpy needs valid pointers even for 0 bytes, and an empty destination may be null.
    if (bytes > 0)
        std::memcpy(destination, slot.held->Data(), bytes);
    return true;
}

void CRecordHandOver::End() { Clear(); }

const CHeldRecords* CRecordHandOver::GetHeld(THandedRecords records) { return Slot(records).held.get(); }

} // namespace NJ7Logic
