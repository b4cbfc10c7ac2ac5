// Arrays that start zero, cleared at most once. Every load destroys the game and creates it
// again, with some megabytes of maps, pools and stored blocks: new memory comes from calloc,
// which takes large blocks fresh from the system (zero already), and an array that goes is kept
// as the spare of its record type, so that the next array of the same count reuses those pages
// (cleared once) instead of faulting fresh ones in. Records whose fresh value is not all zero are
// written with it once instead (NewFilledArray).
#pragma once

#include "base/core/Error.h"

#include <algorithm>
#include <cstdint>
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
    std::size_t used; // the records from here on are still all zero
};

template <class T>
SSpareArray<T>& SpareArray()
{
    static SSpareArray<T> spare{nullptr, 0, 0};
    return spare;
}

// Keeps the array as its type's spare (the spare before is freed). An owner that knows its
// records from used on are all zero still gives that, and only the records before it are
// cleared for the next array.
template <class T>
void RecycleZeroedArray(T* array, std::size_t count, std::size_t used = SIZE_MAX)
{
    if (!array)
        return;
    SSpareArray<T>& spare = SpareArray<T>();
    std::free(spare.block);
    spare = {array, count, std::min(used, count)};
}

template <class T>
struct SRecyclingDeleter
{
    std::size_t count = 1;
    std::size_t used = SIZE_MAX; // see RecycleZeroedArray
    void operator()(T* array) const { RecycleZeroedArray(array, count, used); }
};

template <class T>
using TZeroedArray = std::unique_ptr<T[], SRecyclingDeleter<T>>;
template <class T>
using TZeroed = std::unique_ptr<T, SRecyclingDeleter<T>>;

// count records of a plain type whose all-zero bytes are its fresh value (the stored records,
// maps and blocks of the game), all zero; null (with a warning) when the memory is not there.
// Give it back with RecycleZeroedArray (the smart pointers below do).
// The type's spare when it holds count records (it is then no longer the spare), else null.
// used: the records from there on are all zero already.
template <class T>
T* TakeSpareArray(std::size_t count, std::size_t* used = nullptr)
{
    SSpareArray<T>& spare = SpareArray<T>();
    if (!spare.block || spare.count != count)
        return nullptr;
    T* array = spare.block;
    if (used)
        *used = spare.used;
    spare = {nullptr, 0, 0};
    return array;
}

inline void WarnNoArrayMemory(std::size_t count, std::size_t size)
{
    Grundbau::GB_Warning("NJ7Logic::AllocateZeroedArray\n\nno memory for %zu records of %zu bytes", count, size);
}

template <class T>
T* AllocateZeroedArray(std::size_t count)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    std::size_t used = count;
    if (T* array = TakeSpareArray<T>(count, &used))
    {
        std::memset(static_cast<void*>(array), 0, used * sizeof(T));
        return array;
    }
    void* bytes = std::calloc(count ? count : 1, sizeof(T));
    if (!bytes)
        WarnNoArrayMemory(count, sizeof(T));
    return static_cast<T*>(bytes);
}

// count copies of the record: copies of a block of them, in wide stores whatever the size of the
// record, instead of a store per field of every record.
template <class T>
void FillWithRecord(T* array, std::size_t count, const T& fresh)
{
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr std::size_t kBlock = 64;
    T block[kBlock];
    for (T& record : block)
        record = fresh;
    for (std::size_t i = 0; i < count; i += kBlock)
        std::memcpy(static_cast<void*>(array + i), block, std::min(kBlock, count - i) * sizeof(T));
}

// count records whose bytes are left as the memory holds them (the spare's last records, or
// fresh memory), for an owner that writes every byte before anything reads them; null (with a
// warning) when the memory is not there. Given back with RecycleZeroedArray as the others.
template <class T>
T* AllocateUnclearedArray(std::size_t count)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    T* array = TakeSpareArray<T>(count);
    if (!array)
        array = static_cast<T*>(std::malloc((count ? count : 1) * sizeof(T)));
    if (!array)
        WarnNoArrayMemory(count, sizeof(T));
    return array;
}

// count copies of a fresh record that is not all zero, written once: the memory is not cleared
// first. Given back with RecycleZeroedArray as the others.
template <class T>
TZeroedArray<T> NewFilledArray(std::size_t count, const T& fresh)
{
    T* array = AllocateUnclearedArray<T>(count);
    if (array)
        FillWithRecord(array, count, fresh);
    return TZeroedArray<T>(array, SRecyclingDeleter<T>{count});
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

// One record left as the memory holds it (AllocateUnclearedArray).
template <class T>
TZeroed<T> NewUncleared()
{
    return TZeroed<T>(AllocateUnclearedArray<T>(1), SRecyclingDeleter<T>{1});
}

} // namespace NJ7Logic
