// The construction lists of the game root and the logic map: one entry per manager, created in
// list order and deleted by its singleton pointer. Every creation and deletion is traced.
#pragma once

#include <iterator>
#include <new>

namespace Grundbau
{
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

// Told of every manager the roots and the logic map create and delete, in order; for tests and
// diagnostics. Null: nobody is told.
using TManagerTrace = void (*)(const char* manager, bool created, void* user);
void SetManagerTrace(TManagerTrace trace, void* user);
void TraceManager(const char* manager, bool created);

struct SManagerArgs
{
    int w = 0, h = 0;
    Grundbau::CIniFileReader* mapIni = nullptr;
};

struct SManagerEntry
{
    const char* name;
    void (*create)(const SManagerArgs& args);
    void (*destroy)();
};

template <class T>
void CreatePlainManager(const SManagerArgs&)
{
    (void)new (std::nothrow) T();
}

template <class T>
void CreateReplaceableManager(const SManagerArgs&)
{
    (void)T::Create();
}

template <class T>
void DestroySingletonManager()
{
    delete T::GetInstance();
}

#define NJ7_MANAGER(T)                                                                                                 \
    SManagerEntry { #T, &CreatePlainManager < T>, &DestroySingletonManager < T> }
#define NJ7_REPLACEABLE_MANAGER(T)                                                                                     \
    SManagerEntry { #T, &CreateReplaceableManager < T>, &DestroySingletonManager < T> }

inline void CreateListedManager(const SManagerEntry& entry, const SManagerArgs& args)
{
    entry.create(args);
    TraceManager(entry.name, true);
}

inline void DestroyListedManager(const SManagerEntry& entry)
{
    entry.destroy();
    TraceManager(entry.name, false);
}

} // namespace NJ7Logic
