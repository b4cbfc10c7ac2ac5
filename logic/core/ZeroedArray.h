// Arrays that start zero, cleared at most once. Every load destroys the game and creates it
// again, with some megabytes of maps, pools and stored blocks: new memory comes from calloc,
// which takes large blocks fresh from the system (zero already), and an array that goes is kept
// as the spare of its record type, so that the next array of the same count reuses those pages
// (cleared once) instead of faulting fresh ones in.
#pragma once

#include "base/core/Error.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace NJ7Logic
{

// One kept block per record type; held until the next array of its type (a deliberate cache,
// never freed at exit, so that no order of static destruction can meet it destroyed).
template <class T>
struct SSpareArray
{
    T* block;
    std::size_t count;
};

template <class T>
SSpareArray<T>& SpareArray()
{
    static SSpareArray<T> spare{nullptr, 0};
    return spare;
}

// Keeps the array as its type's spare (the spare before is freed).
template <class T>
void RecycleZeroedArray(T* array, std::size_t count)
{
    if (!array)
        return;
    SSpareArray<T>& spare = SpareArray<T>();
    std::free(spare.block);
    spare = {array, count};
}

template <class T>
struct SRecyclingDeleter
{
    std::size_t count = 1;
    void operator()(T* array) const { RecycleZeroedArray(array, count); }
};

template <class T>
using TZeroedArray = std::unique_ptr<T[], SRecyclingDeleter<T>>;
template <class T>
using TZeroed = std::unique_ptr<T, SRecyclingDeleter<T>>;

// count records of a plain type whose all-zero bytes are its fresh value (the stored records,
// maps and blocks of the game), all zero; null (with a warning) when the memory is not there.
// Give it back with RecycleZeroedArray (the smart pointers below do).
template <class T>
T* AllocateZeroedArray(std::size_t count)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    SSpareArray<T>& spare = SpareArray<T>();
    if (spare.block && spare.count == count)
    {
        T* array = spare.block;
        spare = {nullptr, 0};
        std::memset(static_cast<void*>(array), 0, count * sizeof(T));
        return array;
    }
    void* bytes = std::calloc(count ? count : 1, sizeof(T));
    if (!bytes)
        Grundbau::GB_Warning("NJ7Logic::AllocateZeroedArray\n\nno memory for %zu records of %zu bytes", count,
                             sizeof(T));
    return static_cast<T*>(bytes);
}

template <class T>
TZeroedArray<T> NewZeroedArray(std::size_t count)
{
    return TZeroedArray<T>(AllocateZeroedArray<T>(count), SRecyclingDeleter<T>{count});
}

// One such record.
template <class T>
TZeroed<T> NewZeroed()
{
    return TZeroed<T>(AllocateZeroedArray<T>(1), SRecyclingDeleter<T>{1});
}

} // namespace NJ7Logic
