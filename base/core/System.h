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

// Ignores the signal that the system sends a process which writes past its file-size limit.
// Its default action ends the program inside a save, before the write can report anything and
// before the temporary file is removed; ignored, the write fails and the failure is reported.
// The system object does it at start-up; test and fuzz programs without one call it themselves.
void GB_IgnoreFileSizeSignal();

// Whether the processor runs AVX2 instructions (asked once): the paths built for them check it
// before they run, and take their plain form elsewhere.
bool GB_System_HasAvx2();

} // namespace Grundbau
