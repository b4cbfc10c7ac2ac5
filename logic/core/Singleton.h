// A manager that publishes itself through a singleton pointer: set by its constructor, cleared
// by its destructor.
#pragma once

namespace NJ7Logic
{

template <class T>
class TSingletonManager
{
public:
    static T* GetInstance() { return static_cast<T*>(s_pInstance); }
    TSingletonManager(const TSingletonManager&) = delete;
    TSingletonManager& operator=(const TSingletonManager&) = delete;

protected:
    // The pointer is kept as the base: while the base is constructed or destroyed the object is
    // not yet (or no longer) a T.
    TSingletonManager() { s_pInstance = this; }
    ~TSingletonManager()
    {
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }

private:
    static inline TSingletonManager* s_pInstance = nullptr;
};

} // namespace NJ7Logic

#include <new>

namespace NJ7Logic
{

// A manager whose real implementation lives in a higher layer: the root creates it through
// Create, which uses the factory that layer registered, else the minimal implementation here.
template <class T, class... Args>
class TReplaceableManager
{
public:
    using TFactory = T* (*)(Args...);
    static void SetFactory(TFactory factory) { s_factory = factory; }
    static T* Create(Args... args) { return s_factory ? s_factory(args...) : new (std::nothrow) T(args...); }

private:
    static inline TFactory s_factory = nullptr;
};

} // namespace NJ7Logic
