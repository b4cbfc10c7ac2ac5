#include "base/core/Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace Grundbau
{
namespace
{
GB_ReportListener g_listener = nullptr;
void* g_listenerUser = nullptr;
std::string g_logFile;
std::new_handler g_previousNewHandler = nullptr;
bool g_newHandlerInstalled = false;
thread_local std::size_t t_requestedSize = 0;
thread_local bool t_handlerWarned = false;
GB_ProgressCallback g_progress = nullptr;
void* g_progressUser = nullptr;

// Writes the whole buffer, retrying short writes; used where stdio may be unsafe (fatal path).
void WriteAll(int fd, const char* text, std::size_t length)
{
    while (length > 0)
    {
        ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Writes a report to the log file and, unless a listener takes it, to standard error. A fatal
// report always reaches standard error: the program ends with it.
void Emit(const char* banner, const char* text, bool toStandardError)
{
    std::string out = banner;
    out += text;
    out += "\n\n\n";
    if (toStandardError)
        WriteAll(2, out.data(), out.size());
    if (!g_logFile.empty())
    {
        if (FILE* log = std::fopen(g_logFile.c_str(), "ab"))
        {
            std::fwrite(out.data(), 1, out.size(), log);
            std::fclose(log);
        }
    }
}

void Format(char (&buffer)[GB_REPORT_BUFFER_SIZE], const char* format, va_list args)
{
    // vsnprintf cuts at size - 1 = 499 characters and always terminates.
    std::vsnprintf(buffer, sizeof buffer, format, args);
}

void NewHandler()
{
    GB_Warning("new_handler called - out of memory - %zu bytes missing", t_requestedSize);
    t_handlerWarned = true;
    // A handler that returns would be called again for the same request forever. Throwing
    // bad_alloc ends this request: a nothrow new turns it into null, as callers expect.
    throw std::bad_alloc();
}
} // namespace

void GB_FatalError(const char* format, ...)
{
    char buffer[GB_REPORT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    Emit("\n\nGrundbau: FATAL ERROR:\n\n", buffer, true);
    if (g_listener)
        g_listener(TReportKind::Fatal, buffer, g_listenerUser);
    std::_Exit(GB_FATAL_EXIT_CODE);
}

int GB_Warning(const char* format, ...)
{
    char buffer[GB_REPORT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    Emit("\n\nGrundbau: WARNING:\n\n", buffer, g_listener == nullptr);
    if (g_listener)
        g_listener(TReportKind::Warning, buffer, g_listenerUser);
    return 0;
}

GB_ReportListener GB_SetReportListener(GB_ReportListener listener, void* user, void** previousUser)
{
    GB_ReportListener previous = g_listener;
    if (previousUser)
        *previousUser = g_listenerUser;
    g_listener = listener;
    g_listenerUser = user;
    return previous;
}

void GB_SetReportLogFile(const char* nativePath) { g_logFile = nativePath ? nativePath : ""; }
const char* GB_GetReportLogFile() { return g_logFile.c_str(); }

void GB_InstallNewHandler()
{
    if (g_newHandlerInstalled)
        return;
    g_previousNewHandler = std::set_new_handler(NewHandler);
    g_newHandlerInstalled = true;
}

void GB_RestoreNewHandler()
{
    if (!g_newHandlerInstalled)
        return;
    std::set_new_handler(g_previousNewHandler);
    g_previousNewHandler = nullptr;
    g_newHandlerInstalled = false;
}

void* GB_Malloc(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        GB_Warning("new_handler called - out of memory - %zu bytes missing", size);
    return p;
}

unsigned char* GB_NewBytes(std::size_t size)
{
    t_requestedSize = size;
    t_handlerWarned = false;
    unsigned char* p = new (std::nothrow) unsigned char[size ? size : 1];
    // Some allocators (the sanitizers') fail without calling the handler: warn here then.
    if (!p && !t_handlerWarned)
        GB_Warning("new_handler called - out of memory - %zu bytes missing", size);
    t_requestedSize = 0;
    return p;
}

void GB_SetLoadingProgressCallback(GB_ProgressCallback callback, void* user)
{
    g_progress = callback;
    g_progressUser = user;
}

void StepLoadingProgress()
{
    if (g_progress)
        g_progress(g_progressUser);
}

} // namespace Grundbau
