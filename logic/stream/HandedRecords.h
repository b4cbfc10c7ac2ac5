// Records that a kept world takes over from their owners instead of copying them.
//
// A load keeps the open world as an own copy (a save game in memory) and then destroys it. The
// largest parts of that copy, the map's and the display grid's cell and node records, need not
// be copied at all: the world that is destroyed right after frees them anyway. So, while a copy
// that hands its records over is written, such a record array goes into the stream as its length
// alone (WriteAside promises it), and when the world is destroyed its owner gives the array to
// the copy instead of keeping it as the spare for the next map. Reading the copy back copies the
// records out of what it holds; when the copy goes, it gives the arrays back as spares.
//
// Exact only because nothing between the copy and the destruction writes to those records: the
// load destroys the world at once, and the teardown of the managers before the map (object
// lists, players, missions, computer players and the events they send) reads the records at
// most. One copy holds records at a time; a copy made while one does copies them as before.
#pragma once

#include "logic/core/ZeroedArray.h"

#include <cstddef>
#include <memory>

namespace NJ7Logic
{

enum class THandedRecords : int
{
    MapCells,
    MapNodes,
    GridCells,
    GridNodes,
    MissionBlock, // the block of a stored-block manager (StoredBlock.h)
    PlayerBlock,
    Count
};

// Records given to the copy; destroying it gives the memory back to its owner's spares.
class CHeldRecords
{
public:
    virtual ~CHeldRecords() = default;
    virtual const void* Data() const = 0;
    virtual size_t Bytes() const = 0;
};

class CRecordHandOver
{
public:
    // Opens the hand-over for the copy about to be written; false while another copy holds one
    // (that copy then copies its records).
    static bool Begin();
    // The writer of the copy: true when the records may go into the stream as their length
    // alone, given at the next destruction. Only while a copy that hands over is written.
    static bool Promise(THandedRecords records, const void* data, size_t bytes);
    // The copy has been written; without success nothing is handed over.
    static void EndWriting(bool written);
    // The owner, as the world goes: whether its records are promised (the array at data).
    static bool Wants(THandedRecords records, const void* data);
    static void Give(THandedRecords records, std::unique_ptr<CHeldRecords> held);
    // The world has been destroyed: true when every promised array was given.
    static bool EndDestruction();
    // The reader of the copy: the records back into a destination of exactly their size; false
    // when they are not held or have another size.
    static bool CopyBack(THandedRecords records, void* destination, size_t bytes);
    // The copy goes: the held arrays go back to their owners' spares.
    static void End();

    // What is held now (for tests).
    static const CHeldRecords* GetHeld(THandedRecords records);
};

// A record array from NewZeroedArray or its kin held by a copy; it becomes the spare of its type
// again when the copy goes.
template <class T>
class CHeldArray : public CHeldRecords
{
public:
    CHeldArray(T* array, size_t count) : m_array(array), m_count(count) {}
    ~CHeldArray() override { RecycleZeroedArray(m_array, m_count); }
    const void* Data() const override { return m_array; }
    size_t Bytes() const override { return m_count * sizeof(T); }

private:
    T* m_array;
    size_t m_count;
};

// The owner's array as its world goes: to the copy that was promised it, else its type's spare.
template <class T>
void HandOverOrRecycle(THandedRecords records, T* array, size_t count)
{
    if (CRecordHandOver::Wants(records, array))
        CRecordHandOver::Give(records, std::make_unique<CHeldArray<T>>(array, count));
    else
        RecycleZeroedArray(array, count);
}

} // namespace NJ7Logic
