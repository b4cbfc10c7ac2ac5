/*
 * Owns the list of loaded macro maps and finds them by index or by path. Constructing the manager
 * publishes it and fills the list, and the free functions at the end go through that published
 * instance. Indices and pointers handed out hold only until the next Load or Clear.
 */
#include "editor/macromaps/MacroMaps.h"

#include "base/core/NoCase.h"
#include "base/files/FileFinder.h"

#include <cstring>
#include <string>

namespace NJ7Editor
{

CMacroMaps::CMacroMaps()
{
    s_instance = this;
    Load();
}

CMacroMaps::~CMacroMaps()
{
    Clear();
    // A manager created later may have taken the place; it then stays published.
    if (s_instance == this)
        s_instance = nullptr;
}

void CMacroMaps::Clear() { m_maps.clear(); }

void CMacroMaps::Load()
{
    Clear();
    const char* extension = "ini";
    int count = Grundbau::CFileFinder::CountMatchingFiles(kMacroMapFolder, extension, false);
    if (count == 0)
    {
        extension = "cif";
        count = Grundbau::CFileFinder::CountMatchingFiles(kMacroMapFolder, extension, false);
    }
    const bool picked = Grundbau::GB_File_Exists(kPickedMacroMap);
    if (count == 0 && picked)
        return;
    // One more than the count, for the picked stamp that may be added below.
    m_maps.reserve(size_t(count) + 1);
    Grundbau::CFileFinder finder;
    for (bool more = finder.Start(kMacroMapFolder, extension, false); more; more = finder.Next())
        m_maps.push_back(std::make_unique<CMacroMap>(finder.GetName()));
    if (!picked)
        m_maps.push_back(std::make_unique<CMacroMap>(kPickedMacroMap));
}

CMacroMap* CMacroMaps::GetMacroMap(int index) const
{
    return index >= 0 && size_t(index) < m_maps.size() ? m_maps[size_t(index)].get() : nullptr;
}

const char* CMacroMaps::GetMacroMapName(int index) const
{
    const CMacroMap* map = GetMacroMap(index);
    return map ? map->GetName() : nullptr;
}

int CMacroMaps::FindByName(const char* name) const
{
    if (!name)
        return -1;
    const size_t length = std::strlen(name);
    if (length > size_t(Grundbau::GB_MAX_PATH))
        return -1;
    // The exact name is tried on the whole list before the ".cif" form, so an ini entry wins over
    // a compiled one.
    for (size_t i = 0; i < m_maps.size(); ++i)
        if (Grundbau::GB_EqualNoCase(m_maps[i]->GetName(), name))
            return int(i);
    // Requires more than the bare extension: "a\b.ini" is tried again as "a\b.cif", ".ini" alone
    // is not.
    if (length > 4 && Grundbau::GB_EqualNoCase(name + length - 4, ".ini"))
    {
        std::string compiled(name, length - 4);
        compiled += ".cif";
        for (size_t i = 0; i < m_maps.size(); ++i)
            if (Grundbau::GB_EqualNoCase(m_maps[i]->GetName(), compiled.c_str()))
                return int(i);
    }
    return -1;
}

int FindMacroMap(const char* name)
{
    CMacroMaps* maps = CMacroMaps::GetInstance();
    return maps ? maps->FindByName(name) : -1;
}

CMacroMap* GetMacroMap(int index)
{
    CMacroMaps* maps = CMacroMaps::GetInstance();
    return maps ? maps->GetMacroMap(index) : nullptr;
}

} // namespace NJ7Editor
