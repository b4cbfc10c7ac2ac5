// STAND-IN managers of later parts of the logic (map store and save games, the
// per-game managers). Each publishes itself through
// its singleton pointer as the real one will, and offers the few calls the game root and the
// logic map make, answering "nothing there". The real managers replace these classes one by
// one, keeping the names.
#pragma once

#include "logic/MapPos.h"
#include "logic/Singleton.h"

#include <cstdint>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

#define NJ7_STAND_IN(Name) \
    class Name : public TSingletonManager<Name> \
    { \
    };

// Program-wide.
struct SSessionMapEntry
{
    uint8_t guid[16];
    int32_t key1, key2;
    char folder[260];
    char userMapPack[260]; // empty: the map lies in the folder
};

class CSessionMapStore : public TSingletonManager<CSessionMapStore>
{
public:
    const SSessionMapEntry* FindByGuid(const uint8_t (&guid)[16]) const
    {
        (void)guid;
        return nullptr;
    }
    const SSessionMapEntry* FindByKeys(int key1, int key2) const
    {
        (void)key1, (void)key2;
        return nullptr;
    }
    void Clear() { ++m_clearCount; }
    int GetClearCount() const { return m_clearCount; }

private:
    int m_clearCount = 0;
};

struct SSaveGameEntry
{
    int32_t id;
    char name[260];
};

class CSaveGameList : public TSingletonManager<CSaveGameList>
{
public:
    const SSaveGameEntry* FindById(int id) const
    {
        (void)id;
        return nullptr;
    }
};

// Per game.

class CSaveSnapshotManager : public TSingletonManager<CSaveSnapshotManager>
{
public:
    bool TakeFromFile(const char* path)
    {
        (void)path;
        return false;
    }
    // False when it holds no bytes.
    bool WriteToFile(const char* path)
    {
        (void)path;
        return false;
    }
};

#undef NJ7_STAND_IN

} // namespace NJ7Logic
