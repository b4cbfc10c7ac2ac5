// Every macro map of data\edit\macromaps\, loaded once: the ini files (or, when there are none,
// the compiled ones) from the folder and the registered archives, in the finder's order. When
// the folder has no z_system_picked.ini, an empty stamp in use under that name is the last one.
#pragma once

#include "editor/macromaps/MacroMap.h"

#include <memory>
#include <vector>

namespace NJ7Editor
{

constexpr const char* kMacroMapFolder = "data\\edit\\macromaps\\";
constexpr const char* kPickedMacroMap = "data\\edit\\macromaps\\z_system_picked.ini";

class CMacroMaps
{
public:
    // Publishes itself and loads.
    CMacroMaps();
    ~CMacroMaps();
    CMacroMaps(const CMacroMaps&) = delete;
    CMacroMaps& operator=(const CMacroMaps&) = delete;

    static CMacroMaps* GetInstance() { return s_instance; }

    void Load();
    void Clear();

    int GetCount() const { return int(m_maps.size()); }
    // Null outside the list.
    CMacroMap* GetMacroMap(int index) const;
    const char* GetMacroMapName(int index) const;
    // The first macro map of that name (ignoring case); a name ending in ".ini" also finds the
    // compiled ".cif" of the same path. -1 when none.
    int FindByName(const char* name) const;

private:
    std::vector<std::unique_ptr<CMacroMap>> m_maps;
    static inline CMacroMaps* s_instance = nullptr;
};

// The macro map manager's lookups; -1 or null without a manager.
int FindMacroMap(const char* name);
CMacroMap* GetMacroMap(int index);

} // namespace NJ7Editor
