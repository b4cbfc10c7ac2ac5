#include "base/core/System.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/raster/Palette.h"

#include <csignal>

namespace Grundbau
{

CSystemManager* CSystemManager::s_instance = nullptr;

CSystemManager::CSystemManager()
{
    if (s_instance)
        return; // a second construction (a window surface may make one defensively) is a no-op
    s_instance = this;
    GB_IgnoreFileSizeSignal();
    GB_InstallNewHandler();
    GB_File_ClearTables();
    // The shared graphics defaults: 256 black colours, a 16-bit format that a surface sets
    // later, and the 8-8-8 32-bit format.
    auto* format32 = new CPixelFormat32;
    format32->SetMasks(0xFF0000, 0xFF00, 0xFF);
    GB_SetGraphicsDefaults(new CPalette, new CPixelFormat16, format32);
}

CSystemManager::~CSystemManager()
{
    if (s_instance != this)
        return;
    delete GB_GetPixelFormat32();
    delete GB_GetPixelFormat16();
    delete GB_GetDefaultPalette();
    GB_SetGraphicsDefaults(nullptr, nullptr, nullptr);
    GB_RestoreNewHandler();
    s_instance = nullptr;
}

void GB_IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool GB_System_HasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace Grundbau
