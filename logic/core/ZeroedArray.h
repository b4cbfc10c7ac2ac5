// Arrays that start zero without being cleared: they come from calloc, which takes large blocks
// fresh from the system (zero already) and clears only memory it hands out again. Creating a
// game allocates some megabytes of maps and pools; clearing each byte once, or not at all,
// keeps the loads fast.
#pragma once

#include "base/core/Error.h"

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace NJ7Logic
{

struct SFreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

template <class T>
using TZeroedArray = std::unique_ptr<T[], SFreeDeleter>;

// count records of a plain type whose all-zero bytes are its fresh value (the stored records,
// maps and blocks of the game); null (with a warning) when the memory is not there.
template <class T>
TZeroedArray<T> NewZeroedArray(std::size_t count)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    void* bytes = std::calloc(count ? count : 1, sizeof(T));
    if (!bytes)
        Grundbau::GB_Warning("NJ7Logic::NewZeroedArray\n\nno memory for %zu records of %zu bytes", count, sizeof(T));
    return TZeroedArray<T>(static_cast<T*>(bytes));
}

template <class T>
using TZeroed = std::unique_ptr<T, SFreeDeleter>;

// One such record.
template <class T>
TZeroed<T> NewZeroed()
{
    return TZeroed<T>(NewZeroedArray<T>(1).release());
}

} // namespace NJ7Logic
