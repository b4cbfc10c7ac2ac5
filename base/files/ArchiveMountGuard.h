// The owner of a mounted archive: it registers the archive with the file layer, and unregisters
// and deletes it when it goes, whichever way the scope ends. An archive can step aside for a
// while (Suspend) and come back (Resume), for a load that mounts another archive of the same
// member names and may fail.
#pragma once

#include "base/files/File.h"

#include <memory>
#include <utility>

namespace Grundbau
{

class CArchiveMountGuard
{
public:
    CArchiveMountGuard() = default;
    // Owns the archive and registers it; IsMounted tells whether a slot was free.
    explicit CArchiveMountGuard(std::unique_ptr<CArchiveMount> archive) : m_archive(std::move(archive)) { Resume(); }
    ~CArchiveMountGuard() { Reset(); }
    CArchiveMountGuard(const CArchiveMountGuard&) = delete;
    CArchiveMountGuard& operator=(const CArchiveMountGuard&) = delete;

    CArchiveMount* Get() const { return m_archive.get(); }
    bool IsMounted() const { return m_mounted; }

    // Unregisters the archive and keeps it.
    void Suspend()
    {
        if (m_mounted)
            GB_File_UnregisterArchive(m_archive.get());
        m_mounted = false;
    }
    // Registers the archive again; false when there is none or no slot is free.
    bool Resume()
    {
        if (!m_mounted && m_archive)
            m_mounted = GB_File_RegisterArchive(m_archive.get()) >= 0;
        return m_mounted;
    }
    // Unregisters and deletes the archive.
    void Reset()
    {
        Suspend();
        m_archive.reset();
    }

private:
    std::unique_ptr<CArchiveMount> m_archive;
    bool m_mounted = false;
};

} // namespace Grundbau
