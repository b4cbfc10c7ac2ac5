/*
 * Keeps one process-wide trace callback with its user pointer and passes on the manager creations
 * and deletions reported to it.
 */
#include "logic/core/ManagerList.h"

namespace NJ7Logic
{

namespace
{
TManagerTrace g_trace = nullptr;
void* g_traceUser = nullptr;
} // namespace

void SetManagerTrace(TManagerTrace trace, void* user)
{
    g_trace = trace;
    g_traceUser = user;
}

void TraceManager(const char* manager, bool created)
{
    if (g_trace)
        g_trace(manager, created, g_traceUser);
}

} // namespace NJ7Logic
