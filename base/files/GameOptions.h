// The program-wide store of the player's and installation's options: named entries, each with
// an optional number and an optional text, filled from ini files (every key of every section is
// one option; a key met again replaces the earlier value) and queried by name.
#pragma once

#include "base/core/List.h"

#include <cstdint>

namespace Grundbau
{

class CLibArchive;

struct OptionEntry
{
    OptionEntry() = default;
    ~OptionEntry();
    OptionEntry(const OptionEntry&) = delete;
    OptionEntry& operator=(const OptionEntry&) = delete;

    char* name = nullptr;
    int32_t hasNumber = 0;
    int32_t number = 0;
    char* text = nullptr; // null when the option has none
};

class CGameOptions
{
public:
    static constexpr const char* kSaveFolder = "Saves";

    CGameOptions();
    ~CGameOptions();
    CGameOptions(const CGameOptions&) = delete;
    CGameOptions& operator=(const CGameOptions&) = delete;

    static CGameOptions* GetInstance() { return s_instance; }

    // Every key line of the file becomes an option: a number, a quoted text or a bare flag. A
    // missing file is no error.
    void LoadFile(const char* path);
    // The three option files of the save folder: opt_glob.ini, opt_callsign.ini, opt_game.ini.
    void LoadAll();
    void ApplyDefaults();

    void Set(const char* name, bool hasNumber, int number, const char* text);
    OptionEntry* Find(const char* name) const;
    bool Exists(const char* name) const { return Find(name) != nullptr; }
    int GetNumber(const char* name) const;
    const char* GetText(const char* name) const;
    void RemoveEntry(OptionEntry* entry);
    int GetCount() const { return m_entries.GetCount(); }

private:
    static CGameOptions* s_instance;
    uint8_t m_flag;
    CTypedList<OptionEntry> m_entries;
};

// The game's data archives, as the options name them: "use_data_file_9" down to
// "use_data_file_0" when any of these keys names a file that exists, else those of
// "datax\libs\data0010.lib" down to "datax\libs\data0001.lib" that exist. The first registered
// wins over later ones.
class CGameDataArchives
{
public:
    static constexpr int kMaxArchives = 10;

    CGameDataArchives() = default;
    ~CGameDataArchives() { UnmountAll(); }
    CGameDataArchives(const CGameDataArchives&) = delete;
    CGameDataArchives& operator=(const CGameDataArchives&) = delete;

    // Opens and registers the archives; a named archive that is missing or damaged, or that
    // finds no free slot, is a warning and left out. Returns how many were registered.
    int Mount(const CGameOptions& options);
    void UnmountAll();
    int GetCount() const { return m_count; }
    const CLibArchive* GetArchive(int index) const
    {
        return index >= 0 && index < m_count ? m_archives[index] : nullptr;
    }

private:
    static bool l_IsFileOnDisk(const char* path);
    bool l_MountOne(const char* path);

    CLibArchive* m_archives[kMaxArchives] = {};
    int m_count = 0;
};

} // namespace Grundbau
