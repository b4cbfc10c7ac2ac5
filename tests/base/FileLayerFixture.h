// The set-up of the file-layer tests: empty file tables (aliases, archives, open files) and path
// cache before each test, and a fresh temporary folder as the current folder while it runs.
#pragma once

#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

namespace BaseTest
{

class FileLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Grundbau::GB_File_ClearTables();
        Grundbau::GB_NativePath_ClearCache();
    }
    void TearDown() override { Grundbau::GB_File_ClearTables(); }
    TestSupport::CTempDir dir;
};

} // namespace BaseTest
