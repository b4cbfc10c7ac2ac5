#include "base/System.h"

#include "base/Error.h"
#include "base/File.h"

namespace Grundbau
{

CSystemManager* CSystemManager::s_instance = nullptr;

CSystemManager::CSystemManager()
{
    if (s_instance)
        return; // a second construction (a window surface may make one defensively) is a no-op
    s_instance = this;
    GB_InstallNewHandler();
    GB_File_ClearTables();
}

CSystemManager::~CSystemManager()
{
    if (s_instance != this)
        return;
    GB_RestoreNewHandler();
    s_instance = nullptr;
}

} // namespace Grundbau
