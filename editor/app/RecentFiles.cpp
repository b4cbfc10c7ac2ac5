/*
 * Keeps the recent paths in memory, newest first and without repeats, and moves them to and from
 * numbered keys of a profile. Changes reach the profile only when WriteList is called.
 */
#include "editor/app/RecentFiles.h"

#include <algorithm>

namespace NJ7Editor
{

namespace
{

constexpr const char* kSection = "Recent File List";

std::string l_EntryKey(int index) { return "File" + std::to_string(index + 1); }

} // namespace

// A size below 1 becomes 1, so the newest path always has a slot.
CRecentFileList::CRecentFileList(int size) : m_size(std::max(1, size)) {}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // Removing first makes a known path move to the front. Paths are compared as exact text, so
    // another spelling counts as another entry.
    Remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (static_cast<int>(m_entries.size()) > m_size)
        m_entries.resize(m_size);
}

void CRecentFileList::Remove(const std::string& path)
{
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
}

void CRecentFileList::ReadList(const IProfile& profile)
{
    m_entries.clear();
    for (int i = 0; i < m_size; ++i)
    {
        const std::string path = profile.GetProfileString(kSection, l_EntryKey(i), std::string());
        // Gaps close up: with File2 empty, File3 becomes the second entry.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(path);
    }
}

void CRecentFileList::WriteList(IProfile& profile) const
{
    for (int i = 0; i < m_size; ++i)
    {
        if (i < static_cast<int>(m_entries.size()))
            profile.WriteProfileString(kSection, l_EntryKey(i), m_entries[i]);
        else
            profile.DeleteProfileKey(kSection, l_EntryKey(i));
    }
}

} // namespace NJ7Editor
