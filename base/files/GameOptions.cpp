/*
 * Keeps named options in a list and mounts the data archives they point to. LoadAll feeds the key
 * lines of the option files through Set, and queries go through Find. CGameDataArchives::Mount
 * reads the store, so the options have to be loaded before it; it opens the archives, registers
 * them with the file layer and owns them until UnmountAll.
 */
#include "base/files/GameOptions.h"

#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "base/core/Util.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace Grundbau
{

CGameOptions* CGameOptions::s_instance = nullptr;

OptionEntry::~OptionEntry()
{
    delete[] name;
    delete[] text;
}

CGameOptions::CGameOptions() : m_flag(0), m_entries(true) { s_instance = this; }

CGameOptions::~CGameOptions()
{
    m_entries.DeleteAll();
    // An older store going away must not clear the pointer to a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

void CGameOptions::LoadFile(const char* path)
{
    if (!GB_File_Exists(path))
        return;
    CIniFileReader ini(path);
    for (const char* line = ini.FirstLine(); line; line = ini.NextLine())
    {
        if (ini.GetLineType() != CIniFileReader::LT_Key)
            continue;
        // Only the first value after the key is read: "music_mode 2" gives the number 2, and any
        // further value on the line is ignored.
        switch (ini.PeekValueType())
        {
        case CIniFileReader::VT_Number:
            Set(ini.GetName(), true, ini.ReadInt(), nullptr);
            break;
        case CIniFileReader::VT_String:
            Set(ini.GetName(), false, 0, ini.ReadString());
            break;
        default:
            Set(ini.GetName(), false, 0, nullptr);
            break;
        }
    }
}

void CGameOptions::LoadAll()
{
    static const char* const kFiles[] = {"opt_glob.ini", "opt_callsign.ini", "opt_game.ini"};
    // Later files replace the options of earlier ones, so opt_game.ini has the last word.
    for (const char* name : kFiles)
    {
        char path[GB_MAX_PATH];
        std::snprintf(path, sizeof path, "%s\\%s", kSaveFolder, name);
        LoadFile(path);
    }
}

// To be called after loading, as music_mode is filled in only when absent. For the choice below
// mere presence counts, so "vaskor 0" works like "vaskor".
void CGameOptions::ApplyDefaults()
{
    if (!Exists("music_mode"))
        Set("music_mode", true, 2, nullptr);
    if (Exists("vaskor") || Exists("game_pre_stuff_skip"))
        Set("intro_skip", false, 0, nullptr);
    else
        Set("game_start_pre_picture_sequence", false, 0, nullptr);
}

// Replaces the whole value: an earlier number goes back to 0 when the new value has none.
void CGameOptions::Set(const char* name, bool hasNumber, int number, const char* text)
{
    if (!name)
        return;
    OptionEntry* entry = Find(name);
    if (!entry)
    {
        entry = new OptionEntry;
        entry->name = GB_DuplicateString(name);
        m_entries.AddTail(entry);
    }
    char* copy = GB_DuplicateString(text); // copied first: text may be the entry's own
    delete[] entry->text;
    entry->text = copy;
    entry->hasNumber = hasNumber ? 1 : 0;
    entry->number = hasNumber ? number : 0;
}

OptionEntry* CGameOptions::Find(const char* name) const
{
    if (!name)
        return nullptr;
    for (CList::SNode* node = m_entries.GetFirstNode(); node; node = node->next)
    {
        OptionEntry* entry = static_cast<OptionEntry*>(node->element);
        if (GB_EqualNoCase(entry->name, name))
            return entry;
    }
    return nullptr;
}

// A missing option, a flag, a text and a stored 0 all give 0; Exists tells a missing one apart.
int CGameOptions::GetNumber(const char* name) const
{
    const OptionEntry* entry = Find(name);
    return entry && entry->hasNumber ? entry->number : 0;
}

// The pointer belongs to the entry and is invalid after the next Set of that name or its
// RemoveEntry.
const char* CGameOptions::GetText(const char* name) const
{
    const OptionEntry* entry = Find(name);
    return entry ? entry->text : nullptr;
}

void CGameOptions::RemoveEntry(OptionEntry* entry)
{
    if (!entry)
        return;
    m_entries.Remove(entry);
    delete entry;
}

// ---------------------------------------------------------------------------------------------

bool CGameDataArchives::l_IsFileOnDisk(const char* path)
{
    // The path as it stands: no registered archive is searched.
    const std::string native = GB_File_NativePath(path);
    std::error_code error;
    // With the error code passed in, a failing lookup gives false instead of throwing.
    return !native.empty() && std::filesystem::is_regular_file(native, error);
}

bool CGameDataArchives::l_MountOne(const char* path)
{
    if (m_count >= kMaxArchives)
        return false;
    CLibArchive* archive = new CLibArchive(path, false);
    if (!archive->IsOpen())
    {
        GB_Warning("Grundbau::CGameDataArchives::Mount\n\ndata archive %s left out: %s", path,
                   archive->Reason().c_str());
        delete archive;
        return false;
    }
    // A negative result means the archive was not taken, so it is freed here and never enters
    // m_archives.
    if (GB_File_RegisterArchive(archive) < 0)
    {
        delete archive; // the file layer has warned
        return false;
    }
    m_archives[m_count++] = archive;
    return true;
}

int CGameDataArchives::Mount(const CGameOptions& options)
{
    bool named = false;
    for (int i = 9; i >= 0; --i)
    {
        char key[32];
        std::snprintf(key, sizeof key, "use_data_file_%d", i);
        // An option counts only when its text names a file on disk: an empty or missing one
        // leaves the numbered archives in place of the named ones.
        const char* path = options.GetText(key);
        if (!path || !path[0])
            continue;
        if (!l_IsFileOnDisk(path))
        {
            GB_Warning("Grundbau::CGameDataArchives::Mount\n\noption %s names no file: %s", key, path);
            continue;
        }
        // Set even if mounting then fails: a damaged named archive still keeps the numbered ones
        // out.
        named = true;
        l_MountOne(path);
    }
    if (!named)
        for (int i = 10; i >= 1; --i)
        {
            char path[GB_MAX_PATH];
            std::snprintf(path, sizeof path, "datax\\libs\\data%4.4d.lib", i);
            if (GB_File_Exists(path))
                l_MountOne(path);
        }
    return m_count;
}

void CGameDataArchives::UnmountAll()
{
    for (int i = m_count - 1; i >= 0; --i)
    {
        // Unregistered before it is deleted, or the file layer would be left with a pointer to
        // freed memory.
        GB_File_UnregisterArchive(m_archives[i]);
        delete m_archives[i];
        m_archives[i] = nullptr;
    }
    // With the count at 0 a second call, such as the destructor's, does nothing.
    m_count = 0;
}

} // namespace Grundbau
