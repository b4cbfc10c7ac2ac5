// The campaign progress file: absent, present, written back on a saving addition.
#include "logic/missions/CampaignData.h"
#include "CurrentFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;

namespace
{
// Checks that the campaign manager takes its lists from the progress file as it is constructed and
// writes them back when a sub-mission is added with the saving flag. Because construction already
// reads, each test first sets up the folder and any file in it, and only then creates the manager.
// The results are checked both in memory and as the exact text on disk.
const char* const kCampaignFile = "Saves/singleplayer/campaign.ini";
}

TEST(CampaignDataTest, WithoutAFileOpensTheDefaultsAndWritesNothing)
{
    TestSupport::CTempDir dir;
    TestSupport::CReportCapture reports;
    CCampaignStaticDataManager campaign;
    EXPECT_EQ(CCampaignStaticDataManager::GetInstance(), &campaign);
    EXPECT_STREQ(campaign.GetFilePath(), "Saves\\singleplayer\\campaign.ini");
    ASSERT_EQ(campaign.GetSubMissionCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(campaign.GetSubMissions()[i].a, i + 1);
        EXPECT_EQ(campaign.GetSubMissions()[i].b, 10);
    }
    EXPECT_EQ(campaign.GetVariableCount(), 0);
    EXPECT_FALSE(TestSupport::NativeExists(dir.Native(kCampaignFile)));
    // With no file the load reports false, yet the ten defaults stay, as the count below shows.
    EXPECT_FALSE(campaign.LoadIni());

    campaign.AddSubMission(4, 10, true); // present: no change, no file
    EXPECT_EQ(campaign.GetSubMissionCount(), 10);
    EXPECT_FALSE(TestSupport::NativeExists(dir.Native(kCampaignFile)));
    EXPECT_TRUE(reports.Warnings().empty());
}

TEST(CampaignDataTest, ReadsAFileAndWritesItBack)
{
    TestSupport::CTempDir dir;
    // Mixed case on disk: the program's path finds it all the same.
    TestSupport::WriteNativeFile(dir.Native("Saves/SinglePlayer/Campaign.ini"),
                                 "[campaign_sub_missions]\na = 3, 10\na = 12, 2\nother = 1, 1\n\n"
                                 "[campaign_variables]\nv = 1, 2, 3\nv = -4, 5, 6\n");
    CCampaignStaticDataManager campaign;
    // The pair under the key "other" is not taken: with (1, 1) the count would be 12.
    ASSERT_EQ(campaign.GetSubMissionCount(), 11); // (3, 10) once, (12, 2), and the other nine defaults
    EXPECT_EQ(campaign.GetSubMissions()[0].a, 3);
    EXPECT_EQ(campaign.GetSubMissions()[1].a, 12);
    // Entries from the file come first in file order, then the missing defaults, so index 2 holds
    // (1, 10).
    EXPECT_EQ(campaign.GetSubMissions()[2].a, 1);
    EXPECT_TRUE(campaign.HasSubMission(12, 2));
    ASSERT_EQ(campaign.GetVariableCount(), 2);
    EXPECT_EQ(campaign.GetVariables()[1].values[0], -4);

    campaign.AddSubMission(20, 1, true);
    // The written form differs from the one read above: spaces replace the equals sign and commas,
    // and lines end in CR LF. The reader has to accept both.
    std::string expected = "[campaign_sub_missions]\r\na 3 10\r\na 12 2\r\n";
    for (int i = 1; i <= 10; ++i)
    {
        if (i != 3)
            expected += "a " + std::to_string(i) + " 10\r\n";
    }
    expected += "a 20 1\r\n\r\n[campaign_variables]\r\nv 1 2 3\r\nv -4 5 6\r\n\r\n";
    EXPECT_EQ(TestSupport::ReadNativeFile(dir.Native("Saves/SinglePlayer/Campaign.ini")), expected);

    // What was written reads back the same.
    CCampaignStaticDataManager again;
    // The 11 entries from before plus (20, 1).
    EXPECT_EQ(again.GetSubMissionCount(), 12);
    EXPECT_TRUE(again.HasSubMission(20, 1));
    EXPECT_EQ(again.GetVariableCount(), 2);
}

TEST(CampaignDataTest, WritesOnlySectionsWithEntriesAndCreatesTheFolder)
{
    TestSupport::CTempDir dir;
    CCampaignStaticDataManager campaign;
    // (11, 10) is not among the defaults, which end at (10, 10), so this addition changes the list
    // and saves it.
    campaign.AddSubMission(11, 10, true);
    std::string text = TestSupport::ReadNativeFile(dir.Native(kCampaignFile));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("[campaign_sub_missions]\r\na 1 10\r\n", 0), 0u);
    EXPECT_NE(text.find("a 11 10\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find("campaign_variables"), std::string::npos);
}

TEST(CampaignDataTest, AFailedWriteIsReportedAndKeepsTheList)
{
    TestSupport::CTempDir dir;
    // A file where the folder should be: the folder cannot be made, nor the file written.
    TestSupport::WriteNativeFile(dir.Native("Saves/singleplayer"), "not a folder");
    TestSupport::CReportCapture reports;
    CCampaignStaticDataManager campaign;
    campaign.AddSubMission(11, 10, true);
    EXPECT_TRUE(campaign.HasSubMission(11, 10));
    // Stops the test here if nothing was reported, since back() on an empty list is undefined.
    ASSERT_FALSE(reports.Warnings().empty());
    EXPECT_EQ(reports.Warnings().back(), "CCampaignStaticDataManager::l_IO_Save\n\nCould not write campaign ini file!");
}

TEST(CampaignDataTest, TheDemoTreeHoldsSomeProgress)
{
    CCurrentFolder root(DEMO_ROOT_DIR);
    CCampaignStaticDataManager campaign;
    // The ten defaults, all with 10 as second value, plus (11, 1).
    EXPECT_EQ(campaign.GetSubMissionCount(), 11);
    EXPECT_TRUE(campaign.HasSubMission(11, 1));
    EXPECT_EQ(campaign.GetVariableCount(), 2);
}
