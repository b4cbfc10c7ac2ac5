// Small random group tables of their own for the terrain dialogs' presenters: a number of pattern
// edit groups named "texture <i>", and landscape edit groups in categories that the tests know,
// read by the editor's own table loader from a scratch folder.
#pragma once

#include "editor/tables/RandomGroupTables.h"

#include "DemoGraphics.h"
#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

#include <string>

namespace EditorTest
{

// Main categories 0 "Vegetation" (sub-categories 0 "All", 1 "Trees", 2 "Bushes"), 1 "Minerals"
// (5 "Stones", 6 "Rocks"), 2 "Water" (8 "Reeds") and 3 "Decoration" (none). Landscape edit
// group i is a tree when i is even, a bush when odd, and a stone of the minerals when i is a
// multiple of 5; every group also belongs to main category 0 and sub-category 0.
class TerrainTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Grundbau::GB_File_ClearTables();
        Grundbau::GB_NativePath_ClearCache();
        FillDemoGraphics(m_gfx);
    }
    void TearDown() override
    {
        NJ7Editor::CRandomGroupTables::Free();
        Grundbau::GB_File_ClearTables();
    }
    void LoadTables(int patternGroups, int landscapeGroups)
    {
        std::string patterns;
        for (int i = 0; i < patternGroups; ++i)
            patterns += "[rndGfxPatterns]\ngroupname \"texture " + std::to_string(i) + "\"\ngroupitem \"grass\"\n";
        TestSupport::WriteNativeFile(m_dir.Native("data/edit/randomGroups/random_groups_patterns_edit_external.ini"),
                                     patterns);
        std::string landscapes = "[rndGfxLandscapeCategoryNames]\n"
                                 "categoryMain 0 \"Vegetation\"\ncategoryMain 1 \"Minerals\"\n"
                                 "categoryMain 2 \"Water\"\ncategoryMain 3 \"Decoration\"\n"
                                 "categorySub 0 \"All\"\ncategorySub 1 \"Trees\"\ncategorySub 2 \"Bushes\"\n"
                                 "categorySub 5 \"Stones\"\ncategorySub 6 \"Rocks\"\ncategorySub 8 \"Reeds\"\n"
                                 "[rndGfxLandscapeCategory]\ncategoryMain 0\ncategorySub 0\ncategorySub 1\n"
                                 "categorySub 2\n"
                                 "[rndGfxLandscapeCategory]\ncategoryMain 1\ncategorySub 5\ncategorySub 6\n"
                                 "[rndGfxLandscapeCategory]\ncategoryMain 2\ncategorySub 8\n"
                                 "[rndGfxLandscapeCategory]\ncategoryMain 3\n";
        for (int i = 0; i < landscapeGroups; ++i)
        {
            landscapes += "[rndGfxLandscapes]\ngroupName \"landscape " + std::to_string(i) + "\"\n";
            landscapes += i % 2 == 0 ? "categorySub 1\n" : "categorySub 2\n";
            if (i % 5 == 0)
                landscapes += "categoryMain 1\ncategorySub 5\n";
            landscapes += "groupItem \"oak\" 1 1\n";
        }
        TestSupport::WriteNativeFile(m_dir.Native("data/edit/randomGroups/random_groups_landscapes_edit_external.ini"),
                                     landscapes);
        // The files of the other tables are missing: one warning each.
        TestSupport::CReportCapture reports;
        NJ7Editor::CRandomGroupTables::Load();
        ASSERT_EQ(int(NJ7Editor::CRandomGroupTables::GetPatternEditGroups().size()), patternGroups);
        ASSERT_EQ(int(NJ7Editor::CRandomGroupTables::GetLandscapeEditGroups().size()), landscapeGroups);
    }

    TestSupport::CTempDir m_dir;
    CEditorGraphicsTable m_gfx;
};

} // namespace EditorTest
