// Atomic animations (data\logic\atomicanimations\atomicanimations.ini): one record per section,
// in file order, numbered from 0. An animation has a length in ticks and timed events.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kAtomicAnimationEvents = 20;

struct SAtomicAnimationEvent
{
    int32_t time;
    int32_t values[2];
};

struct SAtomicAnimationData
{
    char name[52];
    int32_t length;
    uint8_t interruptable;
    int32_t eventCount;
    SAtomicAnimationEvent events[kAtomicAnimationEvents];
    int32_t startDirection; // -1 when not given
    int32_t endDirection;   // -1 when not given
};

extern SAtomicAnimationData* g_pAtomicAnimations;
extern int g_AtomicAnimationCount;

class CStaticAtomicAnimationDataManager : public TSingletonManager<CStaticAtomicAnimationDataManager>
{
public:
    CStaticAtomicAnimationDataManager();
    ~CStaticAtomicAnimationDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();

    // The index of the first animation of that name (ignoring case); -1 when none.
    static int FindByName(const char* name);
};

} // namespace NJ7Logic
