// Helpers shared by the test programs: a temporary folder to work in, reports collected from
// the base library, and small file helpers.
#pragma once

#include "base/core/Error.h"
#include "base/core/SystemClock.h"

#include <functional>
#include <string>
#include <vector>

namespace TestSupport
{

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// While it lives, it is the current folder (so relative program paths land inside it).
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    const std::string& Path() const { return m_path; }
    std::string Native(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
    std::string m_previous;
};

// Collects every report of the base library while it lives.
class CReportCapture
{
public:
    CReportCapture();
    ~CReportCapture();
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    void Clear() { m_warnings.clear(); }

private:
    static void OnReport(Grundbau::TReportKind kind, const char* text, void* user);
    std::vector<std::string> m_warnings;
    Grundbau::GB_ReportListener m_previous;
    void* m_previousUser;
};

// ImageMagick's convert by absolute path (another program named convert may come first on the
// search path); empty when it is not installed.
std::string ImageMagick();
// Runs a shell command and returns what it printed; a failing command fails the test.
std::string RunTool(const std::string& command);
// ImageMagick's own decode of a file as 8-bit red, green, blue triples.
std::string Decoded(const std::string& convert, const std::string& file);

// A file of this test process's own scratch folder (made on first use, removed at exit): tests
// that run in parallel in one current folder (the demo root) must not share a file name.
std::string ScratchFile(const std::string& name);

// Calls visit with the path of every ini and inc file of the demo root, with "$maproot$" naming
// the file's folder (a map's ini includes the map's other files); the alias goes at the end.
void ForEachDemoIniFile(const std::function<void(const std::string& path)>& visit);

void WriteNativeFile(const std::string& nativePath, const std::string& bytes);
std::string ReadNativeFile(const std::string& nativePath);
bool NativeExists(const std::string& nativePath);
void MakeNativeDirs(const std::string& nativePath);

// Fixes the local time (a save game stores when it was written) and the millisecond clock for
// the lifetime of the object, so that two saves compare equal whenever they run.
class CFixedClocks
{
public:
    CFixedClocks()
    {
        Grundbau::GB_System_SetLocalTimeSource([] { return Grundbau::SLocalTime{2026, 12, 2, 15, 16, 0, 0}; });
        Grundbau::GB_System_SetMillisecondSource([]() -> uint32_t { return 5000; });
    }
    ~CFixedClocks()
    {
        Grundbau::GB_System_SetLocalTimeSource(nullptr);
        Grundbau::GB_System_SetMillisecondSource(nullptr);
    }
    CFixedClocks(const CFixedClocks&) = delete;
    CFixedClocks& operator=(const CFixedClocks&) = delete;
};

} // namespace TestSupport
