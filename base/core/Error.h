// Error reports of the base library.
//
// A report names the qualified method that raises it, two line breaks and the text. A fatal
// report ends the program with exit code 3; a warning lets it go on. Both go to standard error,
// to the log file when one is set, and to the registered listener (the GUI shows a message box
// for a fatal report, tests collect texts).
#pragma once

#include <cstddef>

namespace Grundbau
{

constexpr int GB_REPORT_BUFFER_SIZE = 500; // a report text is cut at 499 characters
constexpr int GB_FATAL_EXIT_CODE = 3;

enum class TReportKind
{
    Warning,
    Fatal
};

// Called with the formatted text (without banner) of every report; for a fatal report just
// before the program ends. While a listener is set, warnings go to it and to the log file but
// not to standard error; fatal reports go to standard error as well.
using GB_ReportListener = void (*)(TReportKind kind, const char* text, void* user);

[[noreturn]] void GB_FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int GB_Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a listener and returns the previous one (with its user pointer in *previousUser).
GB_ReportListener GB_SetReportListener(GB_ReportListener listener, void* user, void** previousUser = nullptr);

// Native path of the log file that every report is appended to; null or empty: no log file.
void GB_SetReportLogFile(const char* nativePath);
const char* GB_GetReportLogFile();

// Out-of-memory handling. The handler warns "new_handler called - out of memory - %d bytes
// missing" once per failed allocation and then lets the allocation fail: a nothrow new yields
// null, it is never retried forever.
void GB_InstallNewHandler();
void GB_RestoreNewHandler();
// Allocations of the library that know their size: on failure the warning names the size and
// the result is null.
void* GB_Malloc(std::size_t size);
unsigned char* GB_NewBytes(std::size_t size);

// Loading progress: the application registers its progress step; the game roots call
// StepLoadingProgress once after each manager they construct.
using GB_ProgressCallback = void (*)(void* user);
void GB_SetLoadingProgressCallback(GB_ProgressCallback callback, void* user);
void StepLoadingProgress();

} // namespace Grundbau
