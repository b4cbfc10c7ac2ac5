// The recent-file list of the File menu: the newest first, at most four entries, kept in the
// profile section "Recent File List" as "File1" to "File4".
#pragma once

#include "editor/app/Profile.h"

#include <string>
#include <vector>

namespace NJ7Editor
{

class CRecentFileList
{
public:
    static constexpr int kDefaultSize = 4;

    explicit CRecentFileList(int size = kDefaultSize);

    // Puts the path first; an entry naming the same file moves up instead of standing twice.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& GetEntries() const { return m_entries; }
    int GetSize() const { return m_size; }

    // Empty entries of the profile are skipped; the entries keep their order.
    void ReadList(const IProfile& profile);
    // Writes every slot: the unused ones are removed from the profile.
    void WriteList(IProfile& profile) const;

private:
    int m_size;
    std::vector<std::string> m_entries;
};

} // namespace NJ7Editor
