#include "engine/core/BobLibraryRegistry.h"

#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "base/core/Storable.h"
#include "base/files/File.h"
#include "base/raster/BobManager.h"
#include "engine/core/EngineIni.h"

#include <cstring>

namespace NJ7Engine
{

CBobLibraryRegistry::CBobLibraryRegistry()
{
    m_fishes = FindOrLoad(kFishLibrary);
    m_bubbles = FindOrLoad(kBubbleLibrary);
}

CBobLibraryRegistry::~CBobLibraryRegistry()
{
    for (SBobLibraryEntry& entry : m_entries)
        delete entry.library;
    m_entries.clear();
}

Grundbau::CBobManager* CBobLibraryRegistry::FindOrLoad(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Entries keep 79 characters, so a longer path is compared by what was kept of it.
    char kept[80];
    CopyName(kept, sizeof kept, 79, path);
    for (const SBobLibraryEntry& entry : m_entries)
        if (Grundbau::GB_EqualNoCase(entry.path, kept))
            return entry.library;
    if (!Grundbau::GB_File_Exists(path))
        return nullptr;
    // A folder of that name, or a file that holds no stored object, is reported and gives none:
    // a data error must not end the editor.
    const char* reason = nullptr;
    Grundbau::CStorable* object = Grundbau::GB_Storable_TryLoadObjectFromFile(path, &reason);
    if (!object)
    {
        Grundbau::GB_Warning("CBobLibraryRegistry::FindOrLoad\n\n%s - %s", path, reason ? reason : "unreadable");
        return nullptr;
    }
    // A stored object of another class in a .bmd file is refused, never used as a library.
    if (object->Storable_GetClassId() != Grundbau::GB_CLASS_BOBMANAGER)
    {
        Grundbau::GB_Warning("CBobLibraryRegistry::FindOrLoad\n\n%s holds no sprite library", path);
        delete object;
        return nullptr;
    }
    SBobLibraryEntry entry;
    std::memcpy(entry.path, kept, sizeof kept);
    entry.library = static_cast<Grundbau::CBobManager*>(object);
    m_entries.push_back(entry);
    return entry.library;
}

const SBobLibraryEntry* CBobLibraryRegistry::FindEntryOfLibrary(const Grundbau::CBobManager* library) const
{
    if (!library)
        return nullptr;
    for (const SBobLibraryEntry& entry : m_entries)
        if (entry.library == library)
            return &entry;
    return nullptr;
}

Grundbau::CBobManager* LoadBobLibrary(const char* path)
{
    CBobLibraryRegistry* registry = CBobLibraryRegistry::GetInstance();
    return registry ? registry->FindOrLoad(path) : nullptr;
}

} // namespace NJ7Engine
