// The sprite libraries of the engine: each .bmd file is loaded once, however many graphics
// records name it, and owned here until the engine goes. Two libraries are loaded at creation:
// the fish sprites and the speech bubbles.
#pragma once

#include "logic/core/Singleton.h"

#include <memory>
#include <vector>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Engine
{

struct SBobLibraryEntry
{
    char path[80]; // 79 characters kept
    Grundbau::CBobManager* library;
};

class CBobLibraryRegistry : public NJ7Logic::TSingletonManager<CBobLibraryRegistry>
{
public:
    static constexpr const char* kFishLibrary = "data\\engine2d\\bin\\bobs\\LS_fishes.bmd";
    static constexpr const char* kBubbleLibrary = "data\\engine2d\\bin\\bobs\\ls_gui_bubbles.bmd";

    CBobLibraryRegistry();
    ~CBobLibraryRegistry();

    // The library of that path (compared ignoring case), loaded on its first request; null when
    // the file does not exist or holds no sprite library. Null or empty paths give null.
    Grundbau::CBobManager* FindOrLoad(const char* path);
    const SBobLibraryEntry* FindEntryOfLibrary(const Grundbau::CBobManager* library) const;
    int GetCount() const { return int(m_entries.size()); }
    const SBobLibraryEntry& GetEntry(int index) const { return m_entries[size_t(index)]; }

    Grundbau::CBobManager* GetFishLibrary() const { return m_fishes; }
    Grundbau::CBobManager* GetBubbleLibrary() const { return m_bubbles; }

private:
    std::vector<SBobLibraryEntry> m_entries;
    Grundbau::CBobManager* m_fishes = nullptr;
    Grundbau::CBobManager* m_bubbles = nullptr;
};

// The library through the registry, null without one.
Grundbau::CBobManager* LoadBobLibrary(const char* path);

} // namespace NJ7Engine
