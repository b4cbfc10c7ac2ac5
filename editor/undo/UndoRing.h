// The editor's undo: before an edit the whole game state is saved as a save game into a ring of
// 100 snapshot files, at most once every 10 seconds; Undo loads the newest one back. There is no
// redo. The ring lives in the work folder's "undosave" and is emptied whenever another map is
// created or opened, so that an undo never brings back the world of a previous map.
#pragma once

#include <cstdint>
#include <string>

namespace NJ7Editor
{

class CGameWrapperManager;

class CUndoRing
{
public:
    static constexpr int kSlots = 100;
    static constexpr uint32_t kMinimumInterval = 10000; // milliseconds between two snapshots
    static constexpr int kSlotBase = 3000;               // save-game slot of ring slot 0

    explicit CUndoRing(CGameWrapperManager& wrapper) : m_wrapper(wrapper) {}

    void Init();
    void TakeSnapshotIfDue();
    void TakeSnapshot();
    void Undo();
    // False when there was nothing to restore or the snapshot could not be read (the open world
    // then stays as it was and the unreadable snapshot leaves the ring).
    bool RestoreSnapshot();
    void Clear();

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int GetOldest() const { return m_oldest; }
    int GetNewest() const { return m_newest; }
    uint32_t GetLastSnapshotTime() const { return m_lastSnapshotTime; }
    // The number of snapshots the ring holds.
    int GetCount() const;
    // The program path of a ring slot's file.
    std::string SlotPath(int slot) const;

private:
    std::string l_FilePath(const char* title) const;

    CGameWrapperManager& m_wrapper;
    bool m_enabled = true;
    uint32_t m_lastSnapshotTime = 0;
    int m_oldest = -1;
    int m_newest = -1;
};

} // namespace NJ7Editor
