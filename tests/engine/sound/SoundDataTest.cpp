/*
 * Checks how the sound definition files are read into the effect, jingle, ambient, human and
 * animal tables. SetUp writes small wave files and one definition file full of limit cases; the
 * objects read their files when they are constructed, so files and bank have to be in place before
 * that. Human and animal sounds refer to static effects by name and store the effect's index, so
 * the effect data is constructed ahead of them. The tests then look at what was kept, what was
 * dropped and what a failed lookup returns.
 */
#include "DataFiles.h"
#include "SoundFixture.h"

#include "engine/sound/CreatureSounds.h"
#include "engine/sound/SoundFXData.h"

#include <string>

using namespace NJ7Engine;
using EngineTest::DataFileTest;
using EngineTest::WriteDataFile;
using SoundTest::CRecordingBank;
using SoundTest::WriteWave;

namespace
{

// The line must bring its own line break, since the copies are joined without a separator.
std::string Lines(const std::string& line, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line;
    return out;
}

class SoundDataTest : public DataFileTest
{
protected:
    void SetUp() override
    {
        // The files missing.wav and gone.wav named below are deliberately not written.
        WriteWave("sfx\\a.wav", 100);
        WriteWave("sfx\\b.wav", 200);
        WriteWave("sfx\\j.wav", 300);
        // Several lists run one past their limit: 131 variants for 130 places and 41 ambient lines
        // with a file for 40. The logic sound types 120 and -1 lie just outside the table, and
        // B.WAV differs from the written file only in case.
        WriteDataFile(CSoundFXData::kFile,
                      "[SoundFXStatic]\nName = \"Hammer\"\nSFX = \"sfx\\a.wav\", 80\nSFX = \"sfx\\missing.wav\", 70\n"
                      "SFX = \"sfx\\B.WAV\", 60\nLogicSoundType = 5\nLogicSoundType = 120\nLogicSoundType = -1\n"
                      "[SoundFXStatic]\nName = \"many\"\n" +
                          Lines("SFX = \"sfx\\a.wav\", 1\n", 131) +
                          "LogicSoundType = 119\n"
                          "[SoundFXJingle]\nMusicType = 27\nSFX = \"sfx\\j.wav\", 90\n"
                          "[SoundFXJingle]\nMusicType = 28\nSFX = \"sfx\\gone.wav\", 90\n"
                          "[SoundFXAmbient]\nName = \"meadow\"\nPatternGroup = \"land\"\nLandscapeGroup = \"tree\"\n"
                          "SFX = \"sfx\\gone.wav\", 50, 1, 2\n" +
                          Lines("SFX = \"sfx\\b.wav\", 2, 7, 8\n", 41));
    }
};

TEST_F(SoundDataTest, EffectsJinglesAndAmbientSoundsKeepWhatTheirSlotsHold)
{
    CRecordingBank bank;
    CSoundFXData data;
    ASSERT_EQ(data.GetStaticCount(), 2);
    // The missing file leaves its variant out.
    const SoundFXStatic& hammer = *data.GetStatic(0);
    ASSERT_EQ(hammer.variantCount, 2);
    // The variants close up over the missing file, so index 1 holds the third SFX line with volume
    // 60 and no gap is left for 70.
    EXPECT_EQ(hammer.variants[0].volume, 80);
    EXPECT_EQ(hammer.variants[1].volume, 60);
    EXPECT_NE(hammer.variants[0].sample, hammer.variants[1].sample);
    // 131 lines of one file: the first 130 stay, all on the one sample.
    const SoundFXStatic& many = *data.GetStatic(1);
    EXPECT_EQ(many.variantCount, SoundFXStatic::kVariants);
    // A file named by two effects is loaded as one sample, which both share.
    EXPECT_EQ(many.variants[129].sample, hammer.variants[0].sample);
    // Logic sound types outside 0..119 are ignored.
    EXPECT_EQ(data.GetLogicSoundEffect(5), 0);
    EXPECT_EQ(data.GetLogicSoundEffect(119), 1);
    for (int type : {-1, 0, 4, 6, 118, 120})
        EXPECT_EQ(data.GetLogicSoundEffect(type), -1) << type;
    EXPECT_EQ(data.FindStaticByName("MANY"), 1);
    EXPECT_EQ(data.FindStaticByName("unknown"), 0); // the same as the first effect
    EXPECT_EQ(data.GetStatic(2), nullptr);
    EXPECT_EQ(data.GetStatic(-1), nullptr);
    // A jingle keeps its file name, and its volume only when the file is there.
    ASSERT_EQ(data.GetJingleCount(), 2);
    // An unknown music type gives 0, the same result as the first jingle, just as with effect
    // names.
    EXPECT_EQ(data.FindJingleByMusicType(28), 1);
    EXPECT_EQ(data.FindJingleByMusicType(22), 0);
    EXPECT_EQ(data.GetJingle(0)->volume, 90);
    EXPECT_EQ(data.GetJingle(1)->volume, 0);
    EXPECT_STREQ(data.GetJingle(1)->fileName, "sfx\\gone.wav");
    // The first 40 entries with files; the weights summed; the other values as read.
    ASSERT_EQ(data.GetAmbientCount(), 1);
    const SoundFXAmbient& meadow = *data.GetAmbient(0);
    EXPECT_EQ(meadow.entryCount, SoundFXAmbient::kEntries);
    // Forty kept entries of weight 2 make 80. Neither the 50 of the missing file nor the weight of
    // the 41st line is added, so the total matches the stored entries.
    EXPECT_EQ(meadow.totalWeight, 80);
    EXPECT_EQ(meadow.entries[39].second, 7);
    EXPECT_EQ(meadow.entries[39].third, 8);
    // The ambient entry says b.wav and the effect said B.WAV, yet both have the same sample: file
    // names are matched without regard to case.
    EXPECT_EQ(meadow.entries[0].sample, hammer.variants[1].sample);
    // Without the graphics managers no group name is known.
    for (int group = 0; group < CSoundFXData::kGroups; ++group)
    {
        EXPECT_EQ(data.GetPatternGroupAmbient(group), -1);
        EXPECT_EQ(data.GetLandscapeGroupAmbient(group), -1);
    }
    EXPECT_EQ(data.GetPatternGroupAmbient(100), -1);
    SoundFXAmbient full = meadow;
    // Adding to a full list must leave the weight alone as well as the count, or the total would
    // cover an entry that is not there.
    CSoundFXData::AddAmbientEntry(full, meadow.entries[0]);
    EXPECT_EQ(full.entryCount, SoundFXAmbient::kEntries);
    EXPECT_EQ(full.totalWeight, 80);
    // Missing wave files and surplus lines are dropped without a warning.
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(SoundDataTest, WithoutAReadyBankNothingIsRead)
{
    for (bool initialised : {false, true})
    {
        Grundbau::CSampleBank bank;
        if (initialised)
            bank.Init(nullptr); // a bank the owner never gave a device
        // The first pass has no global bank, the second one that was initialised without a device.
        // This has to be set before the objects below are constructed, because that is when they
        // read.
        Grundbau::CSampleBank::SetGlobal(initialised ? &bank : nullptr);
        CSoundFXData data;
        CHumanSounds humans;
        CAnimalSounds animals;
        EXPECT_EQ(data.GetStaticCount() + data.GetJingleCount() + data.GetAmbientCount(), 0);
        // With no effects at all the lookup still gives 0, so a found index does not prove that
        // the effect exists.
        EXPECT_EQ(data.FindStaticByName("Hammer"), 0);
        EXPECT_EQ(data.FindJingleByMusicType(28), 0);
        EXPECT_EQ(humans.GetBlock(0, 2)->generic, -1);
        EXPECT_EQ(animals.GetCount(), 0);
        // The bank is local to this pass, so the global pointer must be taken back before it goes
        // out of scope.
        Grundbau::CSampleBank::SetGlobal(nullptr);
    }
}

TEST_F(SoundDataTest, HumanAndAnimalSoundsNameStaticEffects)
{
    // The first number of a line is the class; a respond line adds the list as its second number.
    // The sections cover a missing tribe line, a tribe outside the table, two tribe lines in one
    // section, and lists and classes that do not exist.
    WriteDataFile(CHumanSounds::kFile, "[sounds]\nscream = 2, \"many\"\n"
                                       "[sounds]\nlogictribe = 3\ngeneric = 1, \"MANY\"\nscream = 0, \"hammer\"\n" +
                                           Lines("respond = 2, 1, \"many\"\n", 17) +
                                           "respond = 2, 2, \"many\"\ngeneric = 3, \"many\"\n"
                                           "[sounds]\nlogictribe = 8\ngeneric = 0, \"many\"\n"
                                           "[sounds]\nlogictribe = 5\nlogictribe = 6\ngeneric = 2, \"many\"\n");
    // The second section names no effect, but still counts as an animal sound.
    WriteDataFile(CAnimalSounds::kFile, "[sounds]\nlogictribetype = 4\nmincount = 3\nprobability = 25\n"
                                        "enginesoundgroup = \"many\"\n[sounds]\nmincount = 1\n");
    CRecordingBank bank;
    CSoundFXData data;
    CHumanSounds humans;
    // A section whose first key is another belongs to tribe 0.
    EXPECT_EQ(humans.GetBlock(0, 2)->scream, 1);
    const SHumanSoundBlock& woman = *humans.GetBlock(3, 1);
    // Names are matched without regard to case: MANY is effect 1 here, and hammer is effect 0
    // below.
    EXPECT_EQ(woman.generic, 1);
    EXPECT_EQ(humans.GetBlock(3, 0)->scream, 0);
    // A response list keeps its first 15; list 2 and class 3 do not exist.
    const SHumanSoundBlock& man = *humans.GetBlock(3, 2);
    // Seventeen lines are written for list 1 and the last two are dropped.
    EXPECT_EQ(man.responses[1].count, SHumanResponseList::kEffects);
    EXPECT_EQ(man.responses[0].count, 0);
    EXPECT_EQ(man.generic, -1);
    // Tribe 8 is outside the table; a later logictribe line changes nothing.
    EXPECT_EQ(humans.GetBlock(8, 0), nullptr);
    EXPECT_EQ(humans.GetBlock(0, 3), nullptr);
    EXPECT_EQ(humans.GetBlock(5, 2)->generic, 1);
    EXPECT_EQ(humans.GetBlock(6, 2)->generic, -1);
    // The line of tribe 8 was for class 0, so this makes sure that it did not land in the block of
    // another tribe.
    for (int tribe = 0; tribe < CHumanSounds::kTribes; ++tribe)
        EXPECT_EQ(humans.GetBlock(tribe, 0)->generic, -1) << tribe;
    CAnimalSounds animals;
    ASSERT_EQ(animals.GetCount(), 2);
    const SAnimalSound& sheep = *animals.GetSound(0);
    EXPECT_EQ(sheep.tribeType, 4);
    EXPECT_EQ(sheep.minCount, 3);
    EXPECT_EQ(sheep.probability, 25);
    EXPECT_EQ(sheep.effect, 1);
    // An effect of -1 means none, which differs from 0, the index of the first effect.
    EXPECT_EQ(animals.GetSound(1)->effect, -1);
    EXPECT_EQ(animals.GetSound(2), nullptr);
}

} // namespace
