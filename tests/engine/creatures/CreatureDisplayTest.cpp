// The display records of humans, vehicles and animals: filled from the logic's events, changed
// by job, armour, good and palette events, and carried through the engine's save-game group
// byte for byte; chunks that cannot be read whole leave the records as they were.
#include "CreatureScene.h"

#include "base/core/Random.h"
#include "base/files/IniFile.h"
#include "engine/Engine2D.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/CreatureDrawing.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/SessionMapStore.h"
#include "logic/missions/MissionResults.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/queries/LogicQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace NJ7Engine;
using Grundbau::GB_Tag;
using NJ7Logic::CMapPos;

namespace CreatureTest
{

namespace
{
// Returns the whole engine group as one string, so two saves can be compared with a plain ==.
// WriteChunks hands the lambda a stream and collects what it writes.
std::string SaveGroup()
{
    return EngineTest::WriteChunks([](NJ7Logic::CChunkStream& stream) { CEngine2D::SaveEngineGroup(stream); });
}

// The counterpart of SaveGroup. It loads into the tables in use, so a test must have its creatures
// in place first; the chunks carry no slot numbers to create or find them by.
void LoadGroup(const std::string& bytes)
{
    EngineTest::ReadChunks(bytes, [](NJ7Logic::CChunkStream& stream) { CEngine2D::LoadEngineGroup(stream); });
}

// Compares one of a palette's 16 blocks of 16 colours, all bytes of each colour included. Block
// 10, for example, is colours 160 to 175; block must lie between 0 and 15.
bool SameBlock(const Grundbau::CPalette& a, const Grundbau::CPalette& b, int block)
{
    return std::memcmp(a.GetColors() + 16 * block, b.GetColors() + 16 * block, 16 * sizeof(Grundbau::CColor)) == 0;
}

// Gives the path a library is registered under, or the empty string when the registry has no entry
// for it. The hand-written human chunk below relies on that empty string for absent and
// unregistered libraries.
const char* PathOf(const Grundbau::CBobManager* library)
{
    const SBobLibraryEntry* entry = CBobLibraryRegistry::GetInstance()->FindEntryOfLibrary(library);
    return entry ? entry->path : "";
}
} // namespace

class CreatureDisplayTest : public CreatureScene
{
protected:
    void SetUp() override
    {
        CreatureScene::SetUp();
        MakeCreatureMap(30, 30);
    }
    // Returns the live record, not a copy: a reference taken before an event shows what the event
    // changed, so a test that compares states must copy what it needs first. The result of
    // GetRecord is not checked, so the index must be one the table has.
    static SHumanDisplayState& HumanRecord(int index) { return *CHumanGfxTable::GetInstance()->GetRecord(index); }
};

// A new human gets its libraries, the base palettes with its player's colour and a name; people
// of one player share the colour block, another player's differ.
TEST_F(CreatureDisplayTest, ANewHumanGetsLibrariesPalettesAndAName)
{
    const int a = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    const int b = Human(1, NJ7Logic::JOB_Woman, 24, 20);
    const int c = Human(2, NJ7Logic::JOB_Woman, 28, 20);
    ASSERT_GE(c, 0);
    const SHumanDisplayState& first = HumanRecord(a);
    EXPECT_STRCASEEQ(PathOf(first.head.bodyLibrary), "data\\engine2d\\bin\\bobs\\hu_body.bmd");
    EXPECT_STRCASEEQ(PathOf(first.head.headLibrary), "data\\engine2d\\bin\\bobs\\hu_head.bmd");
    EXPECT_EQ(first.head.shadowLibrary, nullptr);
    // Sprite -1 means that no frame has been chosen yet; choosing one while drawing fills in both
    // numbers.
    EXPECT_EQ(first.head.bodySprite, -1);
    EXPECT_EQ(first.head.headSprite, -1);
    EXPECT_GT(std::strlen(first.shownName), 0u);
    EXPECT_LT(std::strlen(first.shownName), 99u);
    // Block 10 takes the player's colour: a and b belong to player 1 and agree, c belongs to
    // player 2 and differs.
    EXPECT_TRUE(SameBlock(first.bodyPalette, HumanRecord(b).bodyPalette, 10));
    EXPECT_FALSE(SameBlock(first.bodyPalette, HumanRecord(c).bodyPalette, 10));
    const CPaletteGraphics& palettes = *CPaletteGraphics::GetInstance();
    const Grundbau::CPalette& base = *palettes.GetPalette(palettes.FindPalette256("human_body01"));
    // Against the base palette, block 10 must have been replaced and block 7 must be untouched,
    // which shows that colouring for the player stays within its block.
    EXPECT_FALSE(SameBlock(first.bodyPalette, base, 10));
    EXPECT_TRUE(SameBlock(first.bodyPalette, base, 7));
}

// Events 14 to 16 change only the flags whose mask bits are set.
TEST_F(CreatureDisplayTest, DisplayFlagEventsSetTheMaskedFlags)
{
    const int human = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    const int vehicle = NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1, 1, 1, CMapPos(30, 20), 0);
    ASSERT_GE(vehicle, 0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanDisplayFlags, true, human, 0x3F, 0);
    EXPECT_EQ(HumanRecord(human).selected, 1);
    EXPECT_EQ(HumanRecord(human).highlighted, 1);
    EXPECT_EQ(HumanRecord(human).needBubble, 1);
    // 0x02 holds the mask bit of selected without a value bit, so selected is cleared. The other
    // two flags have no mask bit here and keep the 1 that 0x3F gave them.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanDisplayFlags, true, human, 0x02, 0);
    EXPECT_EQ(HumanRecord(human).selected, 0);
    EXPECT_EQ(HumanRecord(human).highlighted, 1);
    EXPECT_EQ(HumanRecord(human).needBubble, 1);
    // The bubble bit means nothing to a vehicle.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_VehicleDisplayFlags, true, vehicle, 0x3B, 0);
    const SSimpleDisplayState& v = *CVehicleGfxTable::GetInstance()->GetRecord(vehicle);
    // 0x3B is 0x3F without bit 2. That bit belongs to highlighted, so selected comes out as 1 and
    // highlighted does not.
    EXPECT_EQ(v.selected, 1);
    EXPECT_EQ(v.highlighted, 0);
    // An index outside the table changes nothing and does not crash.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_AnimalDisplayFlags, true, 100000, 0x3F, 0);
}

// A job change from job 0 changes nothing; one to a job whose graphics list the body key keeps
// it; a misc palette event recolours its block.
TEST_F(CreatureDisplayTest, JobAndPaletteEvents)
{
    const int human = Human(1, 6, 20, 20);
    SHumanDisplayState& record = HumanRecord(human);
    // A recognisable value: a new record has -1 here, so a 3 that is still there after the event
    // shows that the record was not made anew.
    record.head.bodySprite = 3;
    const int bodyKey = record.bodyKey;
    Grundbau::CPalette body;
    // The record changes in place, so the colours to compare with have to be copied out
    // beforehand.
    body.Copy(record.bodyPalette);
    // The last two arguments are the old job and the new one; an old job of 0 makes the event do
    // nothing to the record.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanJobChanged, true, human, 0, 7);
    EXPECT_EQ(record.head.bodySprite, 3);
    EXPECT_EQ(record.bodyKey, bodyKey);
    EXPECT_TRUE(SameBlock(record.bodyPalette, body, 5));
    // The tribe's change graphics for job 2 name one body of key 0 and the palette
    // "human_misc_001", which recolours block 5.
    record.bodyKey = 0;
    // Called directly with old job 6 and new job 2, in contrast to the event above whose old job
    // was 0.
    CHumanGfxTable::GetInstance()->UpdateJob(human, 6, 2);
    EXPECT_EQ(record.bodyKey, 0);
    EXPECT_FALSE(SameBlock(record.bodyPalette, body, 5));
    // A new snapshot, so that the next check sees only what the palette event does and not the
    // change from the job.
    body.Copy(record.bodyPalette);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanPalette, true, human, 3, 0);
    EXPECT_FALSE(SameBlock(record.bodyPalette, body, 5));
    // No palette of that number: nothing changes.
    body.Copy(record.bodyPalette);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanPalette, true, human, 999, 0);
    // Good number 500 is likewise expected to leave the body palette alone. One comparison covers
    // both events: 1024 bytes are 256 colours of 4 bytes.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanGoodChanged, true, human, 1, 500);
    EXPECT_EQ(std::memcmp(record.bodyPalette.GetColors(), body.GetColors(), 1024), 0);
}

// The three chunks carry the used slots in order and come back byte for byte; a saved empty
// library name gives no library.
TEST_F(CreatureDisplayTest, RecordsRoundTripByteForByte)
{
    const int a = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    const int b = Human(1, 6, 24, 20);
    const int c = Human(2, 8, 28, 20);
    ASSERT_GE(c, 0);
    // Deleting the middle human leaves a gap between two used slots. The chunk stores no slot
    // numbers, so saving and loading must skip the gap in the same way or c would get the wrong
    // record.
    NJ7Logic::CHumanList::GetInstance()->DeleteHuman(b);
    const int animal = NJ7Logic::CAnimalList::GetInstance()->CreateAnimal(
        NJ7Logic::kNature, NJ7Logic::FindTribeTypeByName("deer"), NJ7Logic::kGrownAnimalJob, CMapPos(20, 30), 0, 0);
    const int vehicle = NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1, 1, 2, CMapPos(30, 30), 0);
    ASSERT_GE(animal, 0);
    ASSERT_GE(vehicle, 0);
    CHumanGfxTable::GetInstance()->SetShownName(c, "Hilde of the hill");
    HumanRecord(a).needBubble = 1;
    HumanRecord(a).selected = 1; // not stored
    const std::string saved = SaveGroup();

    // Another state, then the saved one back.
    CHumanGfxTable::GetInstance()->SetShownName(c, "someone else");
    // Colour 170 lies in block 10, the player's colour. It has no check of its own below; the
    // comparison of the two saves at the end catches it if loading fails to bring it back.
    HumanRecord(a).bodyPalette[170] = Grundbau::CColor(1, 2, 3);
    HumanRecord(a).needBubble = 0;
    CAnimalGfxTable::GetInstance()->GetRecord(animal)->palette = 77;
    CVehicleGfxTable::GetInstance()->GetRecord(vehicle)->head.bodyLibrary = nullptr;
    LoadGroup(saved);
    EXPECT_STREQ(HumanRecord(c).shownName, "Hilde of the hill");
    EXPECT_EQ(HumanRecord(a).needBubble, 1);
    // Still 1 because loading leaves alone what the chunk does not hold: the value was set before
    // the save and nothing has reset it since.
    EXPECT_EQ(HumanRecord(a).selected, 1);
    EXPECT_EQ(HumanRecord(a).head.shadowLibrary, nullptr);
    EXPECT_EQ(HumanRecord(a).head.bodySprite, -1);
    EXPECT_NE(CVehicleGfxTable::GetInstance()->GetRecord(vehicle)->head.bodyLibrary, nullptr);
    EXPECT_NE(CAnimalGfxTable::GetInstance()->GetRecord(animal)->palette, 77);
    // Saving once more covers the fields without a check of their own, such as the colours and the
    // keys.
    EXPECT_EQ(SaveGroup(), saved);
}

// The human chunk holds each used slot's record as the plain field-by-field writer writes it,
// for records whose libraries repeat, change, are none or are not registered, in every slot.
TEST_F(CreatureDisplayTest, HumanRecordsAreWrittenAsTheirFields)
{
    std::vector<int> humans;
    for (int k = 0; k < 14; ++k)
    {
        // Players run from 1 to 3 and the jobs alternate, while x grows with k, so no two humans
        // share a node.
        humans.push_back(Human(1 + k % 3, k % 2 ? 6 : NJ7Logic::JOB_Woman, 6 + k, 10 + k % 5));
        ASSERT_GE(humans.back(), 0) << k;
    }
    // Slots are freed as a neighbouring pair and as a single one, which leaves 11 of the 14 humans
    // for the chunk.
    for (int k : {3, 4, 9})
        NJ7Logic::CHumanList::GetInstance()->DeleteHuman(humans[size_t(k)]);
    const CBobLibraryRegistry* registry = CBobLibraryRegistry::GetInstance();
    ASSERT_GE(registry->GetCount(), 2);
    // Serves only as an address that the registry does not know. It must be written as an empty
    // path, just like a null library, and nothing may draw from it or write through it.
    const Grundbau::CBobManager unregistered;
    std::vector<Grundbau::CBobManager*> libraries = {nullptr, const_cast<Grundbau::CBobManager*>(&unregistered)};
    for (int k = 0; k < registry->GetCount(); ++k)
        libraries.push_back(registry->GetEntry(k).library);
    // The fixed seed makes each run use the same values, so a failing round can be repeated.
    Grundbau::CRandom random(11);
    auto pick = [&] { return libraries[random.Next() % libraries.size()]; };
    for (int round = 0; round < 4; ++round)
    {
        Grundbau::CBobManager* last[3] = {pick(), pick(), pick()};
        // The records of deleted humans are filled as well. Their contents must not turn up in the
        // chunk, which a writer that forgot to check for use would get wrong.
        for (int index : humans)
        {
            SHumanDisplayState& record = HumanRecord(index);
            // Runs of one library, then another.
            for (Grundbau::CBobManager*& library : last)
                if (random.Next() % 3 == 0)
                    library = pick();
            record.head.bodyLibrary = last[0];
            record.head.headLibrary = last[1];
            record.head.shadowLibrary = last[2];
            record.bodyKey = int32_t(random.Next());
            record.headKey = int32_t(random.Next());
            // Starts at colour 0 and moves on by 1 to 40 colours each time, so changed and
            // unchanged colours lie mixed.
            for (int c = 0; c < 256; c += 1 + int(random.Next() % 40))
                record.bodyPalette[c] = Grundbau::CColor(uint8_t(random.Next()), uint8_t(c), 3);
            record.headPalette[int(random.Next() % 256)] = Grundbau::CColor(9, uint8_t(random.Next()), 1);
            for (auto& words : record.paletteWords)
                for (uint32_t& word : words)
                    word = random.Next();
            // About one character in three becomes 0, so text often follows the first terminator,
            // and the last character need not be 0. The name must therefore be written at its full
            // length and not as a string.
            for (char& c : record.shownName)
                c = char(random.Next() % 3 ? 'a' + random.Next() % 26 : 0);
            // Takes any byte value, not just 0 and 1, so a writer that reduced the flag to a truth
            // value would be noticed.
            record.needBubble = uint8_t(random.Next());
            for (uint8_t& b : record.spare)
                b = uint8_t(random.Next());
        }
        // The expected bytes are put together field by field, independently of the table's own
        // Save, so this lambda is also a description of the chunk's layout. A change to the layout
        // has to be made here too.
        const std::string expected = EngineTest::WriteChunks(
            [&](NJ7Logic::CChunkStream& stream)
            {
                stream.BeginChunk(CHumanGfxTable::kChunkTag, 1);
                stream.WriteInt(1);
                // Goes through the humans in the order they were created. The comparison with the
                // table's slot order therefore holds only as long as new humans get rising slots.
                for (int index : humans)
                {
                    if (!NJ7Logic::CHumanList::GetInstance()->IsInUse(index))
                        continue;
                    const SHumanDisplayState& record = HumanRecord(index);
                    stream.WriteString(PathOf(record.head.bodyLibrary));
                    stream.WriteString(PathOf(record.head.headLibrary));
                    stream.WriteString(PathOf(record.head.shadowLibrary));
                    stream.WriteInt(record.bodyKey);
                    stream.WriteInt(record.headKey);
                    for (const Grundbau::CPalette* palette : {&record.bodyPalette, &record.headPalette})
                    {
                        // Row 0 of the words belongs to the body palette and row 1 to the head
                        // palette; comparing the addresses tells which of the two the loop has
                        // reached.
                        const uint32_t(&words)[3] = record.paletteWords[palette == &record.bodyPalette ? 0 : 1];
                        // The first word stands before the colours and the other two after them.
                        // One palette thus takes 4 + 1024 + 4 + 4 = 1036 bytes, and with the two
                        // keys the name begins 8 + 2 * 1036 = 2080 bytes after the paths.
                        stream.WriteInt(int32_t(words[0]));
                        stream.WriteBytes(palette->GetColors(), 256 * 4);
                        stream.WriteInt(int32_t(words[1]));
                        stream.WriteInt(int32_t(words[2]));
                    }
                    stream.WriteBytes(record.shownName, SHumanDisplayState::kNameLength);
                    stream.WriteByte(record.needBubble);
                    stream.WriteBytes(record.spare, 3);
                }
                stream.EndChunk();
            });
        // Saves the human table alone, without the group's header and the other chunks, so that
        // the result can be compared with the single chunk above.
        const std::string saved = EngineTest::WriteChunks([](NJ7Logic::CChunkStream& stream)
                                                          { CHumanGfxTable::GetInstance()->Save(stream); });
        EXPECT_EQ(saved, expected) << round;
    }
}

// A new human's record is made as on a cleared record whatever the slot held before, with base
// palette counts on each side of the limits (none, one, the most, one beyond): the same random
// draws give the same record.
TEST_F(CreatureDisplayTest, ANewHumanIsMadeAsOnAClearedRecord)
{
    CHumanGfxTable* table = CHumanGfxTable::GetInstance();
    Grundbau::CRandom scribbles(5);
    int made = 0;
    for (int tribe = 0; tribe <= 2; ++tribe)
        for (int job = 1; job <= 12; ++job)
        {
            // Not every pair of tribe and job can be made; a negative index is passed over. The
            // coordinates stay between 4 and 25: job 12 of tribe 2 gives y = 4 + 38 % 22 = 20.
            const int index = NJ7Logic::CHumanList::GetInstance()->CreateHuman(
                1 + job % 3, tribe, job, CMapPos(4 + (job + tribe) % 22, 4 + (job * 3 + tribe) % 22), 0, 0);
            if (index < 0)
                continue;
            // The graphics data, whose counts are changed for the test and put back after it.
            auto* graphics =
                const_cast<SJobBaseGraphics*>(CHumanGraphics::GetInstance()->FindJobBaseGraphics(tribe, job));
            ASSERT_NE(graphics, nullptr);
            // The graphics data is shared with the rest of the program, so the true counts are
            // kept. Between changing and restoring them only EXPECT is used, since a failed ASSERT
            // would leave the test with the wrong counts in place.
            const int bodyCount = graphics->bodyPaletteCount, headCount = graphics->headPaletteCount;
            SHumanDisplayState& record = HumanRecord(index);
            // Fills both palettes with zeros or random colours, makes the record anew and returns
            // the bytes that must not depend on the filling.
            auto make = [&](bool scribbled)
            {
                for (Grundbau::CPalette* palette : {&record.bodyPalette, &record.headPalette})
                {
                    for (int c = 0; c < 256; ++c)
                        (*palette)[c] = scribbled ? Grundbau::CColor(scribbles.Next()) : Grundbau::CColor(0u);
                    // The colours were written directly, so anything the palette derived from the
                    // old ones has to be dropped.
                    palette->InvalidateTables();
                }
                // InitRecord draws from the game's random generator. Putting its state back
                // afterwards gives the next call the same draws, so a difference can only come
                // from what the slot held before.
                const uint32_t state = NJ7Logic::g_GameState.identity.random.GetState();
                table->InitRecord(index, false);
                NJ7Logic::g_GameState.identity.random.SetState(state);
                std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(record.bodyPalette.GetColors()),
                                           reinterpret_cast<const uint8_t*>(record.bodyPalette.GetColors() + 256));
                bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(record.headPalette.GetColors()),
                             reinterpret_cast<const uint8_t*>(record.headPalette.GetColors() + 256));
                bytes.insert(bytes.end(), record.shownName, record.shownName + sizeof record.shownName);
                // The head is compared as raw bytes, library pointers and sprite numbers included.
                // Keys, palette words and flags are not part of the result.
                bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&record.head),
                             reinterpret_cast<const uint8_t*>(&record.head + 1));
                return bytes;
            };
            constexpr int kMost = SJobBaseGraphics::kMax;
            // The first pair is the data's own counts. The others set the two counts differently,
            // for example 0 and 1 and then 1 and 0, so that mixing up body and head would show as
            // well.
            for (const auto& [body, head] : {std::pair(bodyCount, headCount), std::pair(0, 1), std::pair(1, 0),
                                             std::pair(kMost, kMost + 1), std::pair(kMost + 1, kMost)})
            {
                graphics->bodyPaletteCount = body;
                graphics->headPaletteCount = head;
                const std::vector<uint8_t> cleared = make(false);
                EXPECT_EQ(make(true), cleared) << tribe << " " << job << " " << body << " " << head;
            }
            graphics->bodyPaletteCount = bodyCount;
            graphics->headPaletteCount = headCount;
            NJ7Logic::CHumanList::GetInstance()->DeleteHuman(index);
            ++made;
        }
    // Guards against a test that passes because nearly all pairs were skipped.
    EXPECT_GE(made, 4);
}

namespace
{
// A group holding one creature chunk and, after it, a vehicle chunk that names a palette.
std::string GroupWith(uint32_t tag, uint32_t version, const std::function<void(NJ7Logic::CChunkStream&)>& body)
{
    return EngineTest::WriteChunks(
        [&](NJ7Logic::CChunkStream& stream)
        {
            // The group's header has to come first and the end marker last, as in a group the
            // engine saves; the chunk under test stands between them.
            stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
            stream.BeginChunk(tag, version);
            body(stream);
            stream.EndChunk();
            stream.BeginChunk(GB_Tag("DDve"), 1);
            stream.WriteInt(1);
            for (int k = 0; k < 3; ++k)
                stream.WriteString("");
            // Palette 42 is the sign to look for: a test finds it in the vehicle's record only if
            // loading got past the chunk before. The group holds a single vehicle record, so the
            // test makes exactly one vehicle.
            stream.WriteInt(42);
            stream.EndChunk();
            stream.WriteEndMarker();
        });
}
} // namespace

// A chunk of another version, or one that ends inside a record, is passed over whole: the
// records keep what they held and the chunks after it still load.
TEST_F(CreatureDisplayTest, ChunksThatCannotBeReadWholeLeaveTheRecords)
{
    const int a = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    const int b = Human(1, NJ7Logic::JOB_Woman, 24, 20);
    const int vehicle = NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1, 1, 1, CMapPos(30, 20), 0);
    ASSERT_GE(vehicle, 0);
    // Known names, so that any record taken from the chunks below would be noticed.
    CHumanGfxTable::GetInstance()->SetShownName(a, "first");
    CHumanGfxTable::GetInstance()->SetShownName(b, "second");
    const std::string unknown = GroupWith(GB_Tag("DDhm"), 2,
                                          [](NJ7Logic::CChunkStream& stream)
                                          {
                                              stream.WriteInt(1);
                                              // Filler that is no valid record. To reach the
                                              // vehicle chunk the loader must skip by the chunk's
                                              // length instead of reading on through these bytes.
                                              stream.WriteFill(0x41, 5000);
                                          });
    LoadGroup(unknown);
    EXPECT_STREQ(HumanRecord(a).shownName, "first");
    EXPECT_EQ(CVehicleGfxTable::GetInstance()->GetRecord(vehicle)->palette, 42);

    // Version 1 with the first record whole and the second cut short.
    CVehicleGfxTable::GetInstance()->GetRecord(vehicle)->palette = 0;
    const std::string shortChunk = GroupWith(GB_Tag("DDhm"), 1,
                                             [](NJ7Logic::CChunkStream& stream)
                                             {
                                                 stream.WriteInt(1);
                                                 for (int k = 0; k < 3; ++k)
                                                     stream.WriteString("");
                                                 uint8_t payload[CHumanGfxTable::kPayloadBytes] = {};
                                                 // The name lies 2080 bytes into the payload: two
                                                 // keys of 4 bytes, then twice a palette with its
                                                 // three words, 1036 bytes each. If the layout before
                                                 // the name changes, this offset must follow.
                                                 std::strcpy(reinterpret_cast<char*>(payload + 2080), "changed");
                                                 stream.WriteBytes(payload, int(sizeof payload));
                                                 for (int k = 0; k < 3; ++k)
                                                     stream.WriteString("");
                                                 // The second record has its three paths but only 100
                                                 // bytes of its payload, so the chunk ends in the
                                                 // middle of it.
                                                 stream.WriteBytes(payload, 100);
                                             });
    LoadGroup(shortChunk);
    // The first record was complete and named "changed", yet it must not be taken over. A loader
    // that stored each record as soon as it was read would fail here.
    EXPECT_STREQ(HumanRecord(a).shownName, "first");
    EXPECT_STREQ(HumanRecord(b).shownName, "second");
    EXPECT_EQ(CVehicleGfxTable::GetInstance()->GetRecord(vehicle)->palette, 42);
}

// Library paths of a save game stay inside the game root; a palette that does not exist draws
// with the base palette.
TEST_F(CreatureDisplayTest, StoredPathsAndPalettesAreCheckedBeforeUse)
{
    const int vehicle = NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1, 1, 1, CMapPos(30, 20), 0);
    ASSERT_GE(vehicle, 0);
    // In order: a step up at the start, a path from the root, a drive letter, a step up in the
    // middle that would end in the right folder again, and the plain path. The plain one must stay
    // last, for the checks below rely on it.
    const char* const paths[] = {"..\\data\\engine2d\\bin\\bobs\\ve_body.bmd", "\\etc\\ve_body.bmd", "c:\\ve_body.bmd",
                                 "data\\engine2d\\bin\\bobs\\..\\bobs\\ve_body.bmd",
                                 "data\\engine2d\\bin\\bobs\\ve_body.bmd"};
    for (const char* path : paths)
    {
        const std::string bytes = EngineTest::WriteChunks(
            [&](NJ7Logic::CChunkStream& stream)
            {
                stream.WriteFileHeader(GB_Tag("XE2D"), 0, 0);
                stream.BeginChunk(GB_Tag("DDve"), 1);
                stream.WriteInt(1);
                stream.WriteString(path);
                stream.WriteString("");
                stream.WriteString("");
                stream.WriteInt(9999);
                stream.EndChunk();
                stream.WriteEndMarker();
            });
        LoadGroup(bytes);
        const SSimpleDisplayState& record = *CVehicleGfxTable::GetInstance()->GetRecord(vehicle);
        // Compares pointers, which works because path comes from the same array; only the last
        // path may give a library.
        EXPECT_EQ(record.head.bodyLibrary != nullptr, path == paths[4]) << path;
        // The number is kept as it was stored even though no such palette exists, so drawing has
        // to deal with it.
        EXPECT_EQ(record.palette, 9999);
    }
    Grundbau::CBitmap picture(80, 60, Grundbau::GB_PIXEL_32);
    // The last path of the loop has left a body library in the record, so the vehicle has a sprite
    // to draw and only its palette is missing.
    EXPECT_TRUE(DrawMapMoveable(NJ7Logic::FindVehicle(vehicle)->moveable, picture, 40, 50, nullptr, false, 1));
}

// A saved group damaged at any byte of its creature chunks, or cut short there, loads without
// harm and saves again.
TEST_F(CreatureDisplayTest, DamagedChunksLoadWithoutHarm)
{
    // Two humans, an animal and a vehicle, so that each of the three creature chunks has a record
    // that can be damaged.
    Human(1, NJ7Logic::JOB_Woman, 20, 20);
    Human(2, 8, 24, 20);
    ASSERT_GE(NJ7Logic::CAnimalList::GetInstance()->CreateAnimal(NJ7Logic::kNature,
                                                                 NJ7Logic::FindTribeTypeByName("deer"),
                                                                 NJ7Logic::kGrownAnimalJob, CMapPos(20, 30), 0, 0),
              0);
    ASSERT_GE(NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1, 1, 2, CMapPos(30, 30), 0), 0);
    const std::string saved = SaveGroup();
    const size_t first = saved.find("mhDD"); // tags are stored reversed
    ASSERT_NE(first, std::string::npos);
    // The next tag after the creature chunks, which ends the range that is damaged. The loop
    // relies on this order of chunks in the group.
    const size_t last = saved.find("ohDD");
    ASSERT_NE(last, std::string::npos);
    // Tries one byte in 37, beginning 4 bytes before the human tag. As 37 leaves a remainder of 1
    // when divided by 4, successive hits move through all four bytes of an aligned number.
    for (size_t at = first - 4; at < last; at += 37)
    {
        std::string damaged = saved;
        // Flips four bits, so the byte is certain to change: 0x00 becomes 0xA5, for example.
        damaged[at] = char(damaged[at] ^ 0xA5);
        LoadGroup(damaged);
        // The same group cut off before this byte. The records are not reset between the loads, so
        // what one damaged group leaves behind is the starting point of the next.
        LoadGroup(saved.substr(0, at));
        EXPECT_FALSE(SaveGroup().empty());
    }
    // After all the damage an intact group must bring back the full state, which a second save
    // shows byte for byte.
    LoadGroup(saved);
    EXPECT_EQ(SaveGroup(), saved);
}

// A shown name is cut at 99 characters.
TEST_F(CreatureDisplayTest, ShownNamesAreCut)
{
    const int a = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    const std::string longName(150, 'x');
    CHumanGfxTable::GetInstance()->SetShownName(a, longName.c_str());
    // The 100 stored bytes hold 99 characters and the terminator; without the terminator strlen
    // would run on into the following fields.
    EXPECT_EQ(std::strlen(HumanRecord(a).shownName), 99u);
}

// A mission result names a human by a text number. The text is looked up in the strings of the
// current map, whose folder the session's map store finds by the game's guid, so folder, file and
// store entry must all exist before the sink is called.
TEST_F(CreatureDisplayTest, MissionNamesComeFromTheCurrentMapsTexts)
{
    const int a = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    // Copied into a string because the name in the record is overwritten in place.
    const std::string before = HumanRecord(a).shownName;
    // The current map's folder, known to the session's map store by the game's guid.
    TestSupport::CTempDir dir;
    TestSupport::MakeNativeDirs(dir.Native("map/text/eng"));
    // Gives text number 4 the name; number 5 is left out on purpose for the first call below.
    TestSupport::WriteNativeFile(dir.Native("map/text/eng/strings.ini"), "[text]\nstringn 4 \"Ragnar\"\n");
    NJ7Logic::SSessionMapEntry entry{};
    std::snprintf(entry.folder, sizeof entry.folder, "%s", dir.Native("map").c_str());
    // The same guid as the running game's is what makes this entry the current map.
    std::memcpy(entry.guid, NJ7Logic::g_GameState.identity.guid, sizeof entry.guid);
    NJ7Logic::CSessionMapStore::GetInstance()->Add(entry);

    NJ7Logic::GetMissionResultSink().SetHumanNameFromMapText(a, 5); // no such text
    EXPECT_EQ(HumanRecord(a).shownName, before);
    NJ7Logic::GetMissionResultSink().SetHumanNameFromMapText(a, 4);
    EXPECT_STREQ(HumanRecord(a).shownName, "Ragnar");
}

// A palette of misc.inc reaches every human of its mission id and no other; a name the human
// graphics do not know changes nothing.
TEST_F(CreatureDisplayTest, MissionPalettesGoToEveryHumanOfTheirId)
{
    constexpr int kClothBlock = 5; // the block the demo's human_misc_001 recolours
    // The argument after the position is the mission id: a and b share 5 despite their different
    // jobs, unknown has 6, whose palette name does not exist, and other has 7, which the file does
    // not mention.
    const int a = NJ7Logic::CreateHuman(1, 1, NJ7Logic::JOB_Woman, CMapPos(20, 20), 5, 0);
    const int b = NJ7Logic::CreateHuman(1, 1, 8, CMapPos(24, 20), 5, 0);
    const int unknown = NJ7Logic::CreateHuman(1, 1, 8, CMapPos(28, 20), 6, 0);
    const int other = NJ7Logic::CreateHuman(1, 1, 8, CMapPos(32, 20), 7, 0);
    ASSERT_GE(std::min({a, b, unknown, other}), 0);
    std::vector<std::vector<Grundbau::CColor>> before;
    for (int human : {a, b, unknown, other})
    {
        // All 256 colours are copied before the file is read, since the records change in place.
        const Grundbau::CColor* colours = HumanRecord(human).bodyPalette.GetColors();
        before.emplace_back(colours, colours + 256);
    }
    // Does the work of SameBlock on plain colour arrays, because the saved copies are not
    // palettes.
    auto sameBlock = [](const Grundbau::CColor* x, const Grundbau::CColor* y, int block)
    { return std::memcmp(x + 16 * block, y + 16 * block, 16 * sizeof(Grundbau::CColor)) == 0; };
    const std::string path = TestSupport::ScratchFile("misc.inc");
    // The name is in capitals while the graphics data has it in small letters, so finding it must
    // not depend on case.
    TestSupport::WriteNativeFile(path, "[misc_humangraphics]\r\nsetpalette 5 \"HUMAN_MISC_001\"\r\n"
                                       "setpalette 6 \"no such palette\"\r\n");
    Grundbau::CIniFileReader ini(path.c_str());
    ASSERT_TRUE(ini.IsLoaded());
    NJ7Logic::ReadStaticObjects(ini);

    const CPaletteGraphics& palettes = *CPaletteGraphics::GetInstance();
    const SGfxPalette16* red = palettes.GetPalette16(palettes.FindPalette16("cloth_red"));
    ASSERT_NE(red, nullptr);
    // A palette of 16 is a row within one of 256: range 2, for example, would begin at colour 32.
    // The cloth block must end up with exactly these colours, not merely with different ones.
    const Grundbau::CColor* redColours = palettes.GetPalette(red->paletteIndex)->GetColors() + 16 * red->range;
    const struct
    {
        int human;
        bool changed;
    } cases[] = {{a, true}, {b, true}, {unknown, false}, {other, false}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Grundbau::CColor* now = HumanRecord(cases[i].human).bodyPalette.GetColors();
        EXPECT_EQ(sameBlock(now, before[i].data(), kClothBlock), !cases[i].changed) << "human " << i;
        if (cases[i].changed)
        {
            EXPECT_EQ(std::memcmp(now + 16 * kClothBlock, redColours, 16 * sizeof(Grundbau::CColor)), 0)
                << "human " << i;
        }
        // The block just before the cloth block must stay as it was, for all four humans.
        EXPECT_TRUE(sameBlock(now, before[i].data(), kClothBlock - 1)) << "only the cloth block, human " << i;
    }
}

// A table made fresh leaves its palettes as they were made (zero) instead of clearing them: its
// records hold what a cleared record holds, but for the sprite numbers, which start at zero.
TEST(CreatureGfxTableTest, AFreshRecordIsAClearedOne)
{
    // Makes the inherited constructor and l_Clear reachable for the test, which can then clear one
    // record directly.
    struct STable : CHumanGfxTable
    {
        using CHumanGfxTable::CHumanGfxTable;
        using CHumanGfxTable::l_Clear;
    };
    // A table of its own with two records, apart from the shared instance: record 0 stays as it
    // was made, record 1 is filled with rubbish and then cleared.
    STable table(2);
    SHumanDisplayState& fresh = *table.GetRecord(0);
    SHumanDisplayState& used = *table.GetRecord(1);
    Grundbau::CRandom random(7);
    auto scribble = [&](void* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            static_cast<uint8_t*>(bytes)[i] = uint8_t(random.Next() >> 9);
    };
    // This also overwrites the library pointers with rubbish, so nothing may use the record until
    // l_Clear has replaced them.
    scribble(&used.head, sizeof used.head);
    scribble(&used.bodyKey, sizeof used.bodyKey);
    scribble(&used.headKey, sizeof used.headKey);
    // Only the colours are overwritten, not the palette object around them, whose other members
    // must remain valid.
    scribble(used.bodyPalette.GetColors(), 256 * sizeof(Grundbau::CColor));
    scribble(used.headPalette.GetColors(), 256 * sizeof(Grundbau::CColor));
    scribble(used.paletteWords, sizeof used.paletteWords);
    scribble(used.shownName, sizeof used.shownName);
    scribble(used.spare, sizeof used.spare);
    used.needBubble = used.selected = used.highlighted = 1;
    table.l_Clear(used);

    EXPECT_EQ(fresh.head.bodySprite, 0);
    EXPECT_EQ(fresh.head.headSprite, 0);
    // The sprite numbers are the one permitted difference, 0 against -1. Setting them equal first
    // lets the comparison below take the whole head at once.
    fresh.head.bodySprite = fresh.head.headSprite = -1;
    EXPECT_EQ(std::memcmp(&fresh.head, &used.head, sizeof fresh.head), 0);
    EXPECT_EQ(fresh.bodyKey, used.bodyKey);
    EXPECT_EQ(fresh.headKey, used.headKey);
    // 16 blocks of 16 colours cover the whole palette, and a failure names the block.
    for (int block = 0; block < 16; ++block)
    {
        EXPECT_TRUE(SameBlock(fresh.bodyPalette, used.bodyPalette, block)) << block;
        EXPECT_TRUE(SameBlock(fresh.headPalette, used.headPalette, block)) << block;
    }
    EXPECT_EQ(std::memcmp(fresh.paletteWords, used.paletteWords, sizeof fresh.paletteWords), 0);
    EXPECT_EQ(std::memcmp(fresh.shownName, used.shownName, sizeof fresh.shownName), 0);
    EXPECT_EQ(std::memcmp(fresh.spare, used.spare, sizeof fresh.spare), 0);
    EXPECT_EQ(fresh.needBubble, used.needBubble);
    EXPECT_EQ(fresh.selected, used.selected);
    EXPECT_EQ(fresh.highlighted, used.highlighted);
}

} // namespace CreatureTest
