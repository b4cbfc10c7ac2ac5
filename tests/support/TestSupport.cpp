/*
 * Helpers shared by the test programs: running ImageMagick through a shell, temporary folders that
 * clean up after themselves, capturing reported warnings, visiting the demo's ini files, and plain
 * file access through the standard library. Several change state of the whole process, namely the
 * working directory, the report listener and a path alias, and put it back or remove it when done.
 */
#include "TestSupport.h"

#include "base/core/System.h"
#include "base/files/File.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport
{

namespace
{
// A test that lowers the file-size limit sees the failed write, not the end of the program;
// every test program links this file, with or without a system object.
const bool g_fileSizeSignalIgnored = []
{
    // Runs while the program's statics are initialised; the constant exists only to trigger the
    // call.
    Grundbau::GB_IgnoreFileSizeSignal();
    return true;
}();
} // namespace
std::string ImageMagick()
{
    for (const char* candidate : {"/usr/bin/convert", "/usr/local/bin/magick", "/usr/bin/magick"})
    {
        // A missing program still gives a working pipe, since popen starts a shell; it is
        // recognised by its output lacking the name searched for below.
        std::string command = std::string(candidate) + " -version 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            continue;
        char buffer[256] = {};
        size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, pipe);
        ::pclose(pipe);
        if (std::string(buffer, n).find("ImageMagick") != std::string::npos)
            return candidate;
    }
    return "";
}

// Reads to the end of the output before pclose waits for the tool, so a tool with much output
// cannot block on a full pipe. A bad exit status marks the test as failed, yet the output read so
// far is still returned.
std::string RunTool(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    std::string out;
    if (!pipe)
        return out;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        out.append(buffer, n);
    int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return out;
}

// Gives bare RGB bytes, three per pixel, without a header. The file name reaches the shell
// unquoted, so it must not contain spaces or shell characters.
std::string Decoded(const std::string& convert, const std::string& file)
{
    return RunTool(convert + " " + file + " -depth 8 rgb:-");
}

CTempDir::CTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "editor-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!::mkdtemp(name.data()))
        ADD_FAILURE() << "mkdtemp failed";
    m_path = name.data();
    m_previous = std::filesystem::current_path().string();
    std::filesystem::current_path(m_path);
}

CTempDir::~CTempDir()
{
    // The working directory is restored before the folder is deleted, and the error_code forms
    // keep the destructor from throwing.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string ScratchFile(const std::string& name)
{
    static const std::string folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "editor-scratch-XXXXXX").string();
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back(0);
        if (!::mkdtemp(path.data()))
            ADD_FAILURE() << "mkdtemp failed";
        // The exit handler captures nothing and so needs a static. Being constructed before atexit
        // is called, the string is destroyed only after the handler has run.
        static std::string made = path.data();
        std::atexit(
            []
            {
                std::error_code ec;
                std::filesystem::remove_all(made, ec);
            });
        return made;
    }();
    return folder + "/" + name;
}

CReportCapture::CReportCapture()
{
    // The listener holds this object's address, so nested captures must end in reverse order for
    // each to restore the right predecessor.
    m_previous = Grundbau::GB_SetReportListener(&CReportCapture::OnReport, this, &m_previousUser);
}

CReportCapture::~CReportCapture() { Grundbau::GB_SetReportListener(m_previous, m_previousUser); }

void CReportCapture::OnReport(Grundbau::TReportKind kind, const char* text, void* user)
{
    if (kind == Grundbau::TReportKind::Warning)
        static_cast<CReportCapture*>(user)->m_warnings.emplace_back(text);
}

void ForEachDemoIniFile(const std::function<void(const std::string& path)>& visit)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DEMO_ROOT_DIR))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".ini" && extension != ".inc"))
            continue;
        // The alias points to the folder of the file being visited, so it holds only during that
        // visit.
        Grundbau::GB_File_SetPathAlias("$maproot$", entry.path().parent_path().string().c_str());
        visit(entry.path().string());
    }
    Grundbau::GB_File_RemovePathAlias("$maproot$");
}

void WriteNativeFile(const std::string& nativePath, const std::string& bytes)
{
    std::filesystem::path p(nativePath);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadNativeFile(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool NativeExists(const std::string& nativePath)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(nativePath, ec));
}

void MakeNativeDirs(const std::string& nativePath) { std::filesystem::create_directories(nativePath); }

} // namespace TestSupport
