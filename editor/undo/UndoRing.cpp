#include "editor/undo/UndoRing.h"

#include "base/core/Error.h"
#include "base/core/SystemClock.h"
#include "base/files/File.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/view/MapView.h"
#include "logic/core/LogicEvents.h"
#include "logic/store/SaveGame.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace NJ7Editor
{

std::string CUndoRing::l_FilePath(const char* title) const
{
    return m_wrapper.WorkPath((std::string("undosave\\") + title + ".sav").c_str());
}

std::string CUndoRing::SlotPath(int slot) const
{
    char title[32];
    std::snprintf(title, sizeof(title), "sys_edit_undo_%2.2d", slot);
    return l_FilePath(title);
}

int CUndoRing::GetCount() const
{
    if (m_oldest < 0)
        return 0;
    return (m_newest - m_oldest + kSlots) % kSlots + 1;
}

void CUndoRing::Init()
{
    m_enabled = true;
    m_lastSnapshotTime = 0;
    m_oldest = -1;
    m_newest = -1;
}

void CUndoRing::Clear()
{
    m_lastSnapshotTime = 0;
    m_oldest = -1;
    m_newest = -1;
}

void CUndoRing::TakeSnapshotIfDue()
{
    if (!m_enabled || !m_wrapper.GameMap_IsPresent() || NJ7Logic::IsMapChangeOpen())
        return;
    const uint32_t now = Grundbau::GB_System_Milliseconds();
    if (m_lastSnapshotTime != 0 && now - m_lastSnapshotTime < kMinimumInterval)
        return;
    TakeSnapshot();
    m_lastSnapshotTime = Grundbau::GB_System_Milliseconds();
}

void CUndoRing::TakeSnapshot()
{
    if (!m_enabled || NJ7Logic::IsMapChangeOpen())
        return;
    const int previousOldest = m_oldest, previousNewest = m_newest;
    if (m_oldest == -1)
    {
        m_newest = 0;
        m_oldest = 0;
    }
    else
    {
        m_newest = (m_newest + 1) % kSlots;
        if (m_newest == m_oldest)
            m_oldest = (m_oldest + 1) % kSlots;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_wrapper.GetWorkFolder()) / "undosave", error);
    // A snapshot lives only as long as this run (the wrapper clears the work folder when it starts
    // and when it ends), so none has to outlast a crash of the system: it is renamed into place
    // once written whole, without waiting for its bytes to reach the disk.
    Grundbau::CUnsyncedReplacements unsynced;
    if (!NJ7Logic::WriteSaveFile(SlotPath(m_newest).c_str(), nullptr, kSlotBase + m_newest))
    {
        // The save reported its failure; the ring keeps the snapshots it had.
        m_oldest = previousOldest;
        m_newest = previousNewest;
    }
}

void CUndoRing::Undo()
{
    m_lastSnapshotTime = 0;
    RestoreSnapshot();
}

bool CUndoRing::RestoreSnapshot()
{
    if (!m_enabled || m_newest == -1)
        return false;
    int scrollX = 0, scrollY = 0;
    m_wrapper.GetMapViewScroll(scrollX, scrollY);
    const int slot = m_newest;
    if (m_newest == m_oldest)
    {
        m_newest = -1;
        m_oldest = -1;
    }
    else
        m_newest = (m_newest + CUndoRing::kSlots - 1) % CUndoRing::kSlots;

    // The save game reader keeps the running world until the snapshot has been read whole, and
    // brings it back when the snapshot fails half-way: no copy of our own is needed.
    const bool restored = NJ7Logic::ReadSaveFile(SlotPath(slot).c_str());
    if (!restored)
        Grundbau::GB_Warning("The undo step %s could not be read; the map stays as it is.", SlotPath(slot).c_str());
    if (NJ7Engine::CMapView* view = m_wrapper.GetMapView())
    {
        view->ResetMetrics();
        view->MarkDirty();
    }
    m_wrapper.SetMapViewScroll(scrollX, scrollY);
    return restored;
}

// The wrapper's undo operations.

void CGameWrapperManager::InitUndo() { m_undo->Init(); }

void CGameWrapperManager::TakeUndoSnapshotIfDue() { m_undo->TakeSnapshotIfDue(); }

void CGameWrapperManager::TakeUndoSnapshot() { m_undo->TakeSnapshot(); }

void CGameWrapperManager::Undo() { m_undo->Undo(); }

void CGameWrapperManager::RestoreUndoSnapshot() { m_undo->RestoreSnapshot(); }

bool CGameWrapperManager::IsUndoEnabled() const { return m_undo->IsEnabled(); }

void CGameWrapperManager::SetUndoEnabled(bool enabled) { m_undo->SetEnabled(enabled); }

void CGameWrapperManager::ClearUndo() { m_undo->Clear(); }

} // namespace NJ7Editor
