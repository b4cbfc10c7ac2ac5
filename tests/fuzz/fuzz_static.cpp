// The static type data loaders on any bytes: the first byte picks the data file (the order of
// kFuzzStaticFiles), the rest is that file; its manager is made, which reads the file through
// the ini reader into its fixed table, and deleted again.
#include "FuzzFile.h"

#include "base/files/File.h"
#include "logic/static/StaticData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
using namespace NJ7Logic;

template <class TManager>
void LoadAndDelete()
{
    delete new TManager();
}

void (*const kLoaders[])() = {
    &LoadAndDelete<CStaticLandscapeTypeDataManager>, &LoadAndDelete<CStaticTrianglePatternTypeDataManager>,
    &LoadAndDelete<CStaticGoodTypeDataManager>,      &LoadAndDelete<CStaticHouseTypeDataManager>,
    &LoadAndDelete<CStaticVehicleTypeDataManager>,   &LoadAndDelete<CStaticAtomicAnimationDataManager>,
    &LoadAndDelete<CStaticTribeTypeDataManager>,     &LoadAndDelete<CStaticJobTypeDataManager>,
    &LoadAndDelete<CStaticWeaponTypeDataManager>,    &LoadAndDelete<CStaticArmorTypeDataManager>,
    &LoadAndDelete<CStaticAnimalTypeDataManager>,    &LoadAndDelete<CStaticHumanJobExperienceTypeDataManager>,
};
static_assert(sizeof kLoaders / sizeof kLoaders[0] == kFuzzStaticFileCount);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = []
    {
        if (::chdir(FuzzScratchFolder().c_str()) != 0)
            std::abort();
        for (const char* file : kFuzzStaticFiles)
            std::filesystem::create_directories(std::filesystem::path(FuzzNative(file)).parent_path());
        return true;
    }();
    (void)once;
    if (size == 0)
        return 0;
    const int which = data[0] % kFuzzStaticFileCount;
    const std::string native = FuzzNative(kFuzzStaticFiles[which]);
    FuzzWriteFile(native, data + 1, size - 1);
    kLoaders[which]();
    std::remove(native.c_str());
    return 0;
}
