// Report banners and texts, the fatal exit, the log file, the out-of-memory handler, the system
// object and the loading progress hook.
#include "base/core/Error.h"
#include "TestSupport.h"
#include "base/core/System.h"

#include <gtest/gtest.h>
#include <new>

using namespace Grundbau;
using namespace TestSupport;

// The death test runs its statement in a child process, so the log path is built beforehand and
// the file is read by the parent after the child has gone.
TEST(ErrorTest, FatalReportWritesBannerAndLogAndExitsWithThree)
{
    CTempDir dir;
    const std::string log = dir.Native("editor.log");
    EXPECT_EXIT(
        {
            GB_SetReportLogFile(log.c_str());
            GB_FatalError("Grundbau::CFile::OpenForReading\n\nfile %s - errno %d: %s", "a.ini", 2, "gone");
        },
        ::testing::ExitedWithCode(GB_FATAL_EXIT_CODE),
        "\n\nGrundbau: FATAL ERROR:\n\nGrundbau::CFile::OpenForReading\n\nfile a.ini - errno 2: gone\n\n\n");
    // The pattern above is only searched for in standard error, while this compares the whole log,
    // down to the two leading and three trailing newlines.
    EXPECT_EQ(ReadNativeFile(log),
              "\n\nGrundbau: FATAL ERROR:\n\nGrundbau::CFile::OpenForReading\n\nfile a.ini - errno 2: gone\n\n\n");
}

TEST(ErrorTest, WarningGoesOnAndIsCutAt499)
{
    CTempDir dir;
    const std::string log = dir.Native("warn.log");
    GB_SetReportLogFile(log.c_str());
    ::testing::internal::CaptureStderr();
    // The limit of 499 covers the formatted text alone: the 16 characters of "Grundbau::X::Y\n\n"
    // leave room for 483 of the 800 letters, and the banner and closing newlines come on top.
    EXPECT_EQ(GB_Warning("Grundbau::X::Y\n\n%s", std::string(800, 'w').c_str()), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string text = "Grundbau::X::Y\n\n" + std::string(499 - 16, 'w');
    EXPECT_EQ(err, "\n\nGrundbau: WARNING:\n\n" + text + "\n\n\n");
    EXPECT_EQ(ReadNativeFile(log), err);

    // While a listener takes the reports, standard error stays quiet; the log still gets them.
    {
        CReportCapture reports;
        ::testing::internal::CaptureStderr();
        GB_Warning("Grundbau::X::Y\n\n%s", std::string(800, 'w').c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(reports.Warnings().size(), 1u);
        EXPECT_EQ(reports.Warnings()[0], text);
    }
    // The log path is global state, so it is cleared here and later tests do not log into this
    // folder.
    GB_SetReportLogFile(nullptr);
    // The log is appended to: the second warning follows the first with the same bytes, banner
    // included.
    EXPECT_EQ(ReadNativeFile(log), err + err);
}

TEST(ErrorTest, AFatalReportReachesStandardErrorDespiteAListener)
{
    EXPECT_EXIT(
        {
            CReportCapture reports;
            GB_FatalError("Grundbau::X::Y\n\nend");
        },
        ::testing::ExitedWithCode(GB_FATAL_EXIT_CODE), "Grundbau: FATAL ERROR:\n\nGrundbau::X::Y\n\nend");
}

TEST(ErrorTest, FailedAllocationWarnsOnceAndYieldsNull)
{
    CSystemManager system;
    CReportCapture reports;
    // 2 to the power of 46 is the 70368744177664 in the expected text; the shift needs a 64-bit
    // size_t.
    const size_t huge = size_t(1) << 46;
    unsigned char* p = GB_NewBytes(huge);
    EXPECT_EQ(p, nullptr);
    ASSERT_EQ(reports.Warnings().size(), 1u);
    EXPECT_EQ(reports.Warnings()[0], "new_handler called - out of memory - 70368744177664 bytes missing");
    EXPECT_EQ(GB_Malloc(huge), nullptr);
    EXPECT_EQ(reports.Warnings().size(), 2u);
    // A plain nothrow new reaches the handler too (where the allocator calls it) and does not
    // retry forever.
    char* q = new (std::nothrow) char[huge];
    EXPECT_EQ(q, nullptr);
    // At most one more warning is allowed, not exactly one, because the allocator may fail without
    // calling the handler.
    EXPECT_LE(reports.Warnings().size(), 3u);
}

TEST(ErrorTest, SystemObjectIsASingleton)
{
    EXPECT_EQ(CSystemManager::Get(), nullptr);
    {
        CSystemManager first;
        EXPECT_EQ(CSystemManager::Get(), &first);
        {
            CSystemManager second; // no-op while the first exists
            EXPECT_EQ(CSystemManager::Get(), &first);
            // The second object stays inactive, and its end must not unregister the first, which
            // the next check after this block proves.
            EXPECT_FALSE(second.IsActive());
        }
        EXPECT_EQ(CSystemManager::Get(), &first);
    }
    EXPECT_EQ(CSystemManager::Get(), nullptr);
    CSystemManager again;
    EXPECT_EQ(CSystemManager::Get(), &again);
}

TEST(ErrorTest, LoadingProgressReachesTheRegisteredStep)
{
    StepLoadingProgress(); // nothing registered: nothing happens
    int steps = 0;
    GB_SetLoadingProgressCallback([](void* user) { ++*static_cast<int*>(user); }, &steps);
    for (int i = 0; i < 20; ++i)
        StepLoadingProgress();
    // The callback holds a pointer to the local counter, so it must be removed before the test
    // returns. The step after this is not counted, which keeps the total at 20.
    GB_SetLoadingProgressCallback(nullptr, nullptr);
    StepLoadingProgress();
    EXPECT_EQ(steps, 20);
}
