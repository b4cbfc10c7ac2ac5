// The base library's start-up and shut-down object: installs the out-of-memory handler, clears
// the file tables and holds the shared graphics defaults.
#pragma once

namespace Grundbau
{

class CSystemManager
{
public:
    CSystemManager();
    ~CSystemManager();
    CSystemManager(const CSystemManager&) = delete;
    CSystemManager& operator=(const CSystemManager&) = delete;

    static CSystemManager* Get() { return s_instance; }
    bool IsActive() const { return s_instance == this; }

private:
    static CSystemManager* s_instance;
};

} // namespace Grundbau
