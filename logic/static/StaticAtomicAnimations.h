// Atomic animations (data\logic\atomicanimations\atomicanimations.ini): one record per section,
// in file order, numbered from 0. An animation has a length in ticks and timed events.
#pragma once

#include "base/TagTable.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int ATOMIC_ANIMATION_EVENTS = 20;

struct SAtomicAnimationEvent
{
    int32_t time;
    int32_t values[2];
};

struct SAtomicAnimationRecord
{
    char name[52];
    int32_t length;
    uint8_t interruptable;
    int32_t eventCount;
    SAtomicAnimationEvent events[ATOMIC_ANIMATION_EVENTS];
    int32_t startDirection; // -1 when not given
    int32_t endDirection;   // -1 when not given
};

extern SAtomicAnimationRecord* g_pAtomicAnimations;
extern int g_AtomicAnimationCount;

class CStaticAtomicAnimationDataManager
{
public:
    CStaticAtomicAnimationDataManager();
    ~CStaticAtomicAnimationDataManager();
    CStaticAtomicAnimationDataManager(const CStaticAtomicAnimationDataManager&) = delete;
    CStaticAtomicAnimationDataManager& operator=(const CStaticAtomicAnimationDataManager&) = delete;

    static CStaticAtomicAnimationDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

    // The index of the first animation of that name (ignoring case); -1 when none.
    static int FindByName(const char* name);

private:
    static CStaticAtomicAnimationDataManager* s_pInstance;
};

} // namespace NJ7Logic
