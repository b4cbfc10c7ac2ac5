/*
 * Checks the byte layout, limits and failure behaviour of chunk streams by writing files and
 * reading them back. Many tests hand a lambda to WriteFile, which runs it on an SWriter and
 * returns the finished bytes for comparison at fixed offsets; an SReader then walks the same file
 * by name. Offsets follow from a 32-byte header: magic and tag, version at 8, length at 12,
 * nesting level at 16, checksum at 20. Later tests take shortcuts to the same chunks, such as
 * whole raw chunks or in-memory files, and compare them byte for byte with the ordinary route.
 * BeginChunk and EndChunk have to pair up, even where the chunk was refused.
 */
#include "logic/stream/ChunkStream.h"
#include "base/core/Bytes.h"
#include "base/core/Random.h"
#include "base/core/Storable.h"
#include "base/core/Util.h"
#include "base/files/File.h"
#include "base/files/PackedBlock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Grundbau;
using namespace NJ7Logic;

namespace
{

// A stream over a fresh file of the temp folder, with the buffers every writer gives it.
struct SWriter
{
    // Declared before the stream, which is built from its address and destroyed ahead of it, so
    // the stream does not outlive the file it points to.
    CFile file;
    CChunkWriter stream;

    // The stream gets the file while it is still closed. That holds because nothing is written
    // until the constructor body has opened it.
    explicit SWriter(const char* path) : file(path, false), stream(&file) { file.OpenForWriting(true); }
};

std::string WriteFile(const char* path, const std::function<void(CChunkStream&)>& write)
{
    {
        // The inner scope ends stream and file before the read below, so the returned bytes are
        // those of a finished file.
        SWriter w(path);
        write(w.stream);
    }
    return TestSupport::ReadNativeFile(path);
}

// A stream reading a file with soft errors, as every loader of outside files reads.
struct SReader
{
    CFile file;
    // Attached in the constructor body, once the file is open, where SWriter passes the file at
    // construction.
    CChunkStream stream;

    explicit SReader(const char* path) : file(path, false)
    {
        file.SetSoftErrors(true);
        // EXPECT and not ASSERT, because ASSERT_TRUE returns from the enclosing function, which a
        // constructor does not allow. A failed opening is reported and the test runs on.
        EXPECT_TRUE(file.OpenForReading(false));
        stream.Attach(&file);
    }
};

// Reads four bytes without a range check, so offset + 4 must lie within bytes. This is why several
// tests assert the size first and stop there if it is wrong.
uint32_t U32At(const std::string& bytes, size_t offset) { return GB_GetU32(bytes.data() + offset); }

} // namespace

TEST(ChunkStream, HeadersNestingLengthsAndChecksums)
{
    TestSupport::CTempDir dir;
    std::string bytes = WriteFile("nested.dat",
                                  [](CChunkStream& s)
                                  {
                                      s.WriteFileHeader(GB_Tag("logi"), 0, 7);
                                      // ASSERT inside a lambda leaves only the lambda; the test
                                      // itself goes on to the size check below.
                                      ASSERT_NE(s.BeginChunk(GB_Tag("xsgi"), 2), nullptr);
                                      s.BeginChunk(GB_Tag("ICis"), 1);
                                      s.WriteString("ab");
                                      s.EndChunk();
                                      s.BeginChunk(GB_Tag("ICxx"), 1);
                                      s.EndChunk();
                                      s.EndChunk();
                                      s.WriteEndMarker();
                                  });
    // Bare header, outer header, inner header, the string of 4 bytes, the empty chunk's header and
    // the end marker: 164 bytes.
    ASSERT_EQ(bytes.size(), 32u + 32 + 32 + 4 + 32 + 32);
    // The bare header: magic, tag, version, the value in the length field, level and checksum 0.
    EXPECT_EQ(bytes.substr(0, 8), std::string("xiohigol"));
    EXPECT_EQ(U32At(bytes, 8), 0u);
    EXPECT_EQ(U32At(bytes, 12), 7u);
    EXPECT_EQ(U32At(bytes, 16), 0u);
    EXPECT_EQ(U32At(bytes, 20), 0u);
    // The outer chunk covers both inner headers and payloads; levels 0 and 1.
    size_t outer = 32;
    // A tag reads backwards in the file because its last character is its lowest byte and numbers
    // are stored low byte first: "xsgi" becomes "igsx".
    EXPECT_EQ(bytes.substr(outer, 8), std::string("xiohigsx"));
    EXPECT_EQ(U32At(bytes, outer + 8), 2u);
    EXPECT_EQ(U32At(bytes, outer + 12), 32u + 4 + 32);
    EXPECT_EQ(U32At(bytes, outer + 16), 0u);
    // The checksum runs over all 68 payload bytes, nested headers included, as they finally stand.
    // An inner chunk therefore has to be complete, its own length and checksum filled in, before
    // the outer one is summed.
    EXPECT_EQ(U32At(bytes, outer + 20), GB_ComputeBlockChecksum(bytes.data() + outer + 32, 68));
    // The inner header starts at 64 and its payload at 96; the empty chunk follows at 100 and the
    // end marker at 132.
    size_t inner = outer + 32;
    EXPECT_EQ(U32At(bytes, inner + 12), 4u);
    EXPECT_EQ(U32At(bytes, inner + 16), 1u);
    // A string is its length byte, its text and a closing zero. The literal is split because
    // "\x02ab" would be read as one long hex escape, and the explicit count of 4 keeps the zero in
    // the comparison.
    EXPECT_EQ(bytes.substr(inner + 32, 4), std::string("\x02"
                                                       "ab\0",
                                                       4));
    size_t empty = inner + 36;
    EXPECT_EQ(U32At(bytes, empty + 12), 0u);
    EXPECT_EQ(U32At(bytes, empty + 16), 1u);
    EXPECT_EQ(U32At(bytes, empty + 20), GB_ComputeBlockChecksum(nullptr, 0));
    // The fields end at byte 24; the last eight bytes of the header have to be zero.
    for (size_t i = 24; i < 32; ++i)
        EXPECT_EQ(bytes[empty + i], 0);
    EXPECT_EQ(bytes.substr(empty + 32, 8), std::string("xiohdnex"));

    SReader r("nested.dat");
    EXPECT_TRUE(r.stream.ExpectFileHeader(GB_Tag("logi"), 0));
    // The 7 does not describe a payload: the next header follows at byte 32, so a reader must not
    // skip this many bytes.
    EXPECT_EQ(r.stream.GetLength(), 7u);
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_EQ(r.stream.GetTag(), GB_Tag("xsgi"));
    // A reader may walk the nested chunks with the same calls.
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_STREQ(r.stream.ReadString(), "ab");
    // ReadNextChunk reads a header where the stream stands and skips nothing. It finds this one
    // because ReadString consumed the inner payload exactly.
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_EQ(r.stream.GetTag(), GB_Tag("ICxx"));
    // False is the answer both at the end marker and on damage, so a caller needs the two checks
    // below to tell them apart.
    EXPECT_FALSE(r.stream.ReadNextChunk());
    EXPECT_TRUE(r.stream.IsAtEndMarker());
    EXPECT_FALSE(r.stream.IsDamaged());
}

TEST(ChunkStream, NothingReachesTheFileBeforeTheOutermostChunkCloses)
{
    TestSupport::CTempDir dir;
    SWriter w("late.dat");
    w.stream.WriteFileHeader(GB_Tag("lgmm"), 0, 0);
    // With no chunk open, a bare header goes straight to the file.
    EXPECT_EQ(w.file.Position(), 32);
    w.stream.BeginChunk(GB_Tag("outr"), 1);
    w.stream.BeginChunk(GB_Tag("innr"), 1);
    w.stream.WriteInt(5);
    w.stream.EndChunk();
    // Closing the inner chunk moves nothing to the file, because the outer length and checksum are
    // not settled yet.
    EXPECT_EQ(w.file.Position(), 32);
    EXPECT_EQ(w.stream.GetWritePosition(), 32 + 32 + 4);
    w.stream.EndChunk();
    // Closing the outermost chunk hands over everything at once, two headers and the integer, and
    // the write position starts again at 0.
    EXPECT_EQ(w.file.Position(), 32 + 68);
    EXPECT_EQ(w.stream.GetWritePosition(), 0);
    w.stream.WriteEndMarker();
    EXPECT_EQ(w.file.Position(), 132);
}

TEST(ChunkStream, SixthLevelIsRefusedAndItsEndClosesNothing)
{
    TestSupport::CTempDir dir;
    std::string bytes = WriteFile("deep.dat",
                                  [](CChunkStream& s)
                                  {
                                      for (int i = 0; i < kChunkMaxDepth; ++i)
                                          ASSERT_NE(s.BeginChunk(GB_Tag("levl"), i), nullptr);
                                      // A refused BeginChunk returns null but still has to be
                                      // matched by an EndChunk, so code that pairs the calls
                                      // without looking at the result stays balanced. If the
                                      // refusal were forgotten, the next EndChunk would close the
                                      // fifth chunk and 55 would land in the fourth.
                                      EXPECT_EQ(s.BeginChunk(GB_Tag("six!"), 5), nullptr);
                                      s.WriteInt(66); // lands in the fifth chunk
                                      s.EndChunk();   // ends the refused one: closes nothing
                                      EXPECT_EQ(s.GetOpenDepth(), kChunkMaxDepth);
                                      s.WriteInt(55);
                                      for (int i = 0; i < kChunkMaxDepth; ++i)
                                          s.EndChunk();
                                      EXPECT_EQ(s.GetOpenDepth(), 0);
                                      s.EndChunk(); // nothing open: nothing happens
                                  });
    // Five headers and two integers: the refused chunk leaves no header of its own.
    ASSERT_EQ(bytes.size(), 5u * 32 + 8);
    for (int level = 0; level < kChunkMaxDepth; ++level)
    {
        EXPECT_EQ(U32At(bytes, 32 * level + 16), uint32_t(level));
        // Each length counts the headers nested below it and the two integers: 4 * 32 + 8 = 136 at
        // level 0, down to 8 at level 4.
        EXPECT_EQ(U32At(bytes, 32 * level + 12), uint32_t((4 - level) * 32 + 8)) << level;
    }
    // The payload of the fifth chunk begins after five headers, at 5 * 32 = 160, and holds both
    // integers in the order written.
    EXPECT_EQ(U32At(bytes, 160), 66u);
    EXPECT_EQ(U32At(bytes, 164), 55u);
}

TEST(ChunkStream, StringsAtTheLengthLimits)
{
    TestSupport::CTempDir dir;
    // 198 characters is the longest text here that the reader gives back, 199 is one more, and 300
    // does not fit the length byte.
    std::string s198(198, 'a'), s199(199, 'b'), s300(300, 'c');
    std::string bytes = WriteFile("strings.dat",
                                  [&](CChunkStream& s)
                                  {
                                      s.BeginChunk(GB_Tag("strs"), 1);
                                      s.WriteString(s198.c_str());
                                      s.WriteString(s199.c_str());
                                      s.WriteString(s300.c_str());
                                      s.WriteString("");
                                      s.WriteString(nullptr);
                                      s.WriteInt(0x12345678);
                                      s.EndChunk();
                                  });
    // The 300-character text is cut at 255, not wrapped around the length byte.
    EXPECT_EQ(U32At(bytes, 12), uint32_t(200 + 201 + 257 + 2 + 2 + 4));
    // The third string starts after the header and the first two strings, at 32 + 200 + 201 = 433.
    // A wrapped length would read 300 - 256 = 44 here.
    EXPECT_EQ(uint8_t(bytes[32 + 200 + 201]), 255);

    SReader r("strings.dat");
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_EQ(std::string(r.stream.ReadString()), s198);
    // The texts of 199 and 255 characters come back empty, as do the empty and the null one. The
    // writer's limit is thus higher than the reader's, but the reader still consumes the whole
    // string, which the integer after them proves.
    EXPECT_STREQ(r.stream.ReadString(), "");
    EXPECT_STREQ(r.stream.ReadString(), "");
    EXPECT_STREQ(r.stream.ReadString(), "");
    EXPECT_STREQ(r.stream.ReadString(), "");
    EXPECT_EQ(r.stream.ReadInt(), 0x12345678); // still aligned
    EXPECT_FALSE(r.stream.IsDamaged());
}

TEST(ChunkStream, BlocksRawAndPacked)
{
    TestSupport::CTempDir dir;
    std::vector<uint8_t> equal(100000, 0x5A);
    // The odd length is deliberate: 30001 bytes cannot be split into 16-bit units, while the first
    // 30000 can.
    std::vector<uint8_t> mixed(30001);
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = uint8_t(i * 7 / 3);
    TestSupport::CReportCapture reports;
    std::string bytes = WriteFile("blocks.dat",
                                  [&](CChunkStream& s)
                                  {
                                      s.BeginChunk(GB_Tag("blks"), 1);
                                      EXPECT_TRUE(s.WriteBlock(equal.data(), int(equal.size()), TChunkPack::Rle8));
                                      EXPECT_TRUE(s.WriteBlock(mixed.data(), int(mixed.size()), TChunkPack::None));
                                      EXPECT_TRUE(s.WriteBlock(mixed.data(), int(mixed.size()) - 1, TChunkPack::Rle16));
                                      // An odd length cannot be packed in 16-bit units; one warning, written raw.
                                      EXPECT_FALSE(s.WriteBlock(mixed.data(), int(mixed.size()), TChunkPack::Rle16));
                                      // An unknown packing ends the same way as the odd length.
                                      // False means that the block was not packed as asked, not
                                      // that it is missing: its 10 bytes are in the chunk and are
                                      // read back below.
                                      EXPECT_FALSE(s.WriteBlock(mixed.data(), 10, TChunkPack(GB_Tag("zzzz"))));
                                      // No bytes still make a block, which the reader has to
                                      // consume like the others; a null pointer is accepted with
                                      // length 0.
                                      EXPECT_TRUE(s.WriteBlock(nullptr, 0, TChunkPack::Rle8));
                                      s.EndChunk();
                                  });
    // One warning for each of the two blocks that could not be packed as asked.
    EXPECT_EQ(reports.Warnings().size(), 2u);
    // A block opens with a flag byte, 0 for raw and 1 for packed, followed by the stored size in
    // four bytes. For the first block these lie at 32 and 33.
    EXPECT_EQ(bytes[32], 1); // packed
    EXPECT_LT(U32At(bytes, 33), 2000u);

    SReader r("blocks.dat");
    ASSERT_TRUE(r.stream.ReadNextChunk());
    std::vector<uint8_t> back(equal.size());
    EXPECT_TRUE(r.stream.ReadBlock(back.data(), int(back.size())));
    EXPECT_EQ(back, equal);
    // The lengths in the order of the four mixed writes above. The destination may be larger than
    // the block, so only the first len bytes are compared.
    for (int len : {int(mixed.size()), int(mixed.size()) - 1, int(mixed.size()), 10})
    {
        std::vector<uint8_t> m(mixed.size(), 0);
        EXPECT_TRUE(r.stream.ReadBlock(m.data(), int(m.size())));
        EXPECT_TRUE(std::equal(m.begin(), m.begin() + len, mixed.begin())) << len;
    }
    uint8_t none = 9;
    // The empty block reads successfully and leaves the destination alone: none keeps its 9.
    EXPECT_TRUE(r.stream.ReadBlock(&none, 1));
    EXPECT_EQ(none, 9);
    EXPECT_EQ(r.stream.GetRemaining(), 0u);
    EXPECT_FALSE(r.stream.IsDamaged());
    // The end of the file where a header should stand is damage, not the end of a sequence.
    EXPECT_FALSE(r.stream.ReadNextChunk());
    EXPECT_FALSE(r.stream.IsAtEndMarker());
    EXPECT_TRUE(r.stream.IsDamaged());
}

TEST(ChunkStream, BlocksThatDoNotFitLeaveTheDestinationAndTheStreamAligned)
{
    TestSupport::CTempDir dir;
    std::vector<uint8_t> data(1000, 3);
    WriteFile("fit.dat",
              [&](CChunkStream& s)
              {
                  s.BeginChunk(GB_Tag("blks"), 1);
                  s.WriteBlock(data.data(), 1000, TChunkPack::None);
                  s.WriteBlock(data.data(), 1000, TChunkPack::Rle8);
                  s.WriteInt(77);
                  s.EndChunk();
              });
    SReader r("fit.dat");
    ASSERT_TRUE(r.stream.ReadNextChunk());
    // One byte too small for either block, filled with 8 so that a partial copy of the 3s would
    // show.
    std::vector<uint8_t> small(999, 8);
    // The first call meets the raw block, the second the packed one. Both refuse before touching
    // the destination, and both move past the block, so the integer behind them is read correctly.
    // A block too large for the caller does not count as damage.
    EXPECT_FALSE(r.stream.ReadBlock(small.data(), int(small.size())));
    EXPECT_FALSE(r.stream.ReadBlock(small.data(), int(small.size())));
    EXPECT_EQ(small, std::vector<uint8_t>(999, 8));
    EXPECT_EQ(r.stream.ReadInt(), 77);
    EXPECT_FALSE(r.stream.IsDamaged());
}

TEST(ChunkStream, UnknownChunksAreSkipped)
{
    TestSupport::CTempDir dir;
    WriteFile("seq.dat",
              [](CChunkStream& s)
              {
                  const uint32_t tags[] = {GB_Tag("knwa"), GB_Tag("what"), GB_Tag("knwb")};
                  for (uint32_t tag : tags)
                  {
                      s.BeginChunk(tag, 1);
                      // The low byte of a tag is its last character, so the three chunks hold 'a',
                      // 't' and 'b', and each value tells which chunk it came from.
                      s.WriteInt(int(tag & 0xFF));
                      s.BeginChunk(GB_Tag("nest"), 1);
                      // With this nested chunk each payload is 4 + 32 + 50 = 86 bytes, so passing
                      // over a chunk means passing over more than its integer.
                      s.WriteFill(0xEE, 50);
                      s.EndChunk();
                      s.EndChunk();
                  }
                  s.WriteEndMarker();
              });
    SReader r("seq.dat");
    std::vector<int> known;
    while (r.stream.ReadNextChunk())
    {
        if (r.stream.GetTag() == GB_Tag("knwa") || r.stream.GetTag() == GB_Tag("knwb"))
        {
            // The end covers the nested chunk too: after the integer is read, 82 bytes remain, and
            // seeking to the end puts the stream on the next header. Without the seek,
            // ReadNextChunk would deliver "nest".
            int64_t end = r.stream.GetPayloadEnd();
            known.push_back(r.stream.ReadInt());
            r.stream.SeekTo(int(end)); // the sub-chunk is not wanted
        }
        else
            EXPECT_EQ(r.stream.SkipChunk(), 0);
    }
    EXPECT_TRUE(r.stream.IsAtEndMarker());
    EXPECT_EQ(known, (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(r.stream.SkipChunk(), 0); // the end marker is the current header, of length 0
    // A second skip with no header read in between is refused.
    EXPECT_EQ(r.stream.SkipChunk(), -1);
}

TEST(ChunkStream, DamagedInputIsRefusedWithoutEndingTheProgram)
{
    TestSupport::CTempDir dir;
    // The undamaged bytes: header, integer at 32, block flag at 36, block size at 37, eight bytes
    // from 41, then the end marker at 49. That makes 81 bytes, which the offsets in the cases rely
    // on.
    std::string good = WriteFile("good.dat",
                                 [](CChunkStream& s)
                                 {
                                     s.BeginChunk(GB_Tag("data"), 1);
                                     s.WriteInt(1);
                                     s.WriteBlock("abcdefgh", 8, TChunkPack::None);
                                     s.EndChunk();
                                     s.WriteEndMarker();
                                 });
    struct SCase
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // The length of 1000 exceeds the 81 bytes of the file, and the cuts at 20 and 40 fall into the
    // header and the 17-byte payload. The size 0x7FFFFFF0 is still positive as a signed 32-bit
    // number, but adding 16 or more to it overflows, so it also catches a range check done by such
    // an addition.
    const SCase cases[] = {
        {"wrong magic", [](std::string& b) { b[0] = 'y'; }},
        {"length beyond the file", [](std::string& b) { GB_PutU32(&b[12], 1000); }},
        {"cut inside the header", [](std::string& b) { b.resize(20); }},
        {"cut inside the payload", [](std::string& b) { b.resize(40); }},
        {"block size beyond the file", [](std::string& b) { GB_PutU32(&b[32 + 5], 0x7FFFFFF0); }},
        {"block flag unknown", [](std::string& b) { b[32 + 4] = 7; }},
    };
    for (const SCase& c : cases)
    {
        // Each case starts from the good bytes again, so damage does not add up.
        std::string bytes = good;
        c.damage(bytes);
        TestSupport::WriteNativeFile(dir.Native("bad.dat"), bytes);
        SReader r("bad.dat");
        bool ok = r.stream.ReadNextChunk();
        // Damage may be refused at the header or only within the payload. If the header passes,
        // the rest is read as a loader would, and ok stays true only if the block, the state of
        // the stream and the end marker are all right.
        if (ok)
        {
            r.stream.ReadInt();
            char out[8] = {};
            ok = r.stream.ReadBlock(out, 8) && !r.stream.IsDamaged() && !r.stream.ReadNextChunk() &&
                 r.stream.IsAtEndMarker();
        }
        EXPECT_FALSE(ok) << c.name;
        // Asking again after the refusal must fail as well, so a loop over ReadNextChunk comes to
        // an end.
        EXPECT_FALSE(r.stream.ReadNextChunk()) << c.name;
    }
}

TEST(ChunkStream, RawStateChunks)
{
    TestSupport::CTempDir dir;
    uint8_t state[40];
    // Values from 1 to 40, none of them 0, so a zeroed buffer that was written to can be told from
    // an untouched one.
    for (int i = 0; i < 40; ++i)
        state[i] = uint8_t(i + 1);
    WriteFile("raw.dat",
              [&](CChunkStream& s)
              {
                  SaveRawChunk(s, GB_Tag("stat"), 1, state, 40);
                  // Differs from the first chunk only in its version; the third differs only in
                  // its size, 39 for 40.
                  SaveRawChunk(s, GB_Tag("stat"), 2, state, 40);
                  SaveRawChunk(s, GB_Tag("stat"), 1, state, 39);
                  s.WriteEndMarker();
              });
    SReader r("raw.dat");
    uint8_t back[40] = {};
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_TRUE(LoadRawChunk(r.stream, 1, back, 40));
    EXPECT_EQ(std::memcmp(back, state, 40), 0);
    uint8_t other[40] = {};
    ASSERT_TRUE(r.stream.ReadNextChunk());
    // LoadRawChunk takes the one version and size the caller knows. Another version is passed over
    // whole, so the next ReadNextChunk finds the third chunk.
    EXPECT_FALSE(LoadRawChunk(r.stream, 1, other, 40)); // unknown version: skipped
    EXPECT_FALSE(r.stream.IsDamaged());
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_FALSE(LoadRawChunk(r.stream, 1, other, 40)); // known version, wrong size: damaged
    EXPECT_TRUE(r.stream.IsDamaged());
    // Neither refused load copied anything: the first state byte would be 1.
    EXPECT_EQ(other[0], 0);
}

// A raw chunk goes to the file straight from its state where no chunk is open: the same bytes
// as the chunk built in the buffer, for states of 0, 1 and random sizes up to megabytes, with
// and without checksums, between other chunks, inside an open one and at the sixth level
// (which is refused, and the state then belongs to the fifth).
TEST(ChunkStream, RawChunksWriteTheBytesOfTheChunkBuiltInTheBuffer)
{
    TestSupport::CTempDir dir;
    // A fixed seed gives the same sizes and bytes in each run, so a failure can be repeated.
    CRandom random(41);
    // 31 to 33 lie around the header size of 32.
    std::vector<int> sizes = {0, 1, 2, 31, 32, 33, 65536, 3 * 1000 * 1000};
    for (int i = 0; i < 8; ++i)
        sizes.push_back(int(random.Next() % 200000));
    // The ordinary route, which the shortcuts are measured against. At depth 5 its BeginChunk is
    // refused, the bytes go into the fifth chunk and its EndChunk closes nothing.
    auto built = [](CChunkStream& s, uint32_t tag, uint32_t version, const void* state, int size)
    {
        s.BeginChunk(tag, version);
        s.WriteBytes(state, size);
        s.EndChunk();
    };
    for (int size : sizes)
        for (bool checksums : {true, false})
            for (int depth : {0, 1, 5})
            {
                std::vector<uint8_t> state(static_cast<size_t>(size));
                for (uint8_t& b : state)
                    b = uint8_t(random.Next());
                auto write = [&](const std::function<void(CChunkStream&)>& raw)
                {
                    return WriteFile("raw.dat",
                                     [&](CChunkStream& s)
                                     {
                                         s.SetChecksums(checksums);
                                         // One chunk ahead and one behind, so that a shortcut
                                         // which leaves the stream in a wrong state also spoils
                                         // the bytes after it.
                                         SaveRawChunk(s, GB_Tag("befo"), 1, "ab", 2);
                                         for (int level = 0; level < depth; ++level)
                                             s.BeginChunk(GB_Tag("open"), 1);
                                         raw(s);
                                         for (int level = 0; level < depth; ++level)
                                             s.EndChunk();
                                         built(s, GB_Tag("aftr"), 3, "xyz", 3);
                                         s.WriteEndMarker();
                                         EXPECT_TRUE(s.IsWriteOk());
                                     });
                };
                const std::string direct =
                    write([&](CChunkStream& s) { SaveRawChunk(s, GB_Tag("stat"), 7, state.data(), size); });
                const std::string plain =
                    write([&](CChunkStream& s) { built(s, GB_Tag("stat"), 7, state.data(), size); });
                // The comparison below is reduced to a bool because EXPECT_EQ would print both
                // strings, up to 3 MB each, on a failure.
                ASSERT_EQ(direct.size(), plain.size()) << size << checksums << depth;
                EXPECT_TRUE(direct == plain) << size << checksums << depth;
                // The same bytes as leading bytes and the rest: whole between outermost chunks of
                // a stream without checksums (or without leading bytes), else refused with nothing
                // written.
                const int head = std::min(size, 8);
                // The state is handed over in two pieces, for 31 bytes as 8 and 23, for a single
                // byte as 1 and 0.
                const std::string headed = write(
                    [&](CChunkStream& s)
                    {
                        const bool whole =
                            s.WriteWholeChunk(GB_Tag("stat"), 7, state.data(), head, state.data() + head, size - head);
                        // With checksums on, only the empty state passes at depth 0, since its
                        // head is 0 bytes; a state of 31 bytes has a head of 8 and is refused.
                        // Inside an open chunk every size is refused.
                        EXPECT_EQ(whole, depth == 0 && (!checksums || head == 0)) << size << checksums << depth;
                        // Because a refusal writes nothing, the caller can build the chunk the
                        // ordinary way and still get the same bytes.
                        if (!whole)
                            built(s, GB_Tag("stat"), 7, state.data(), size);
                    });
                EXPECT_TRUE(headed == plain) << size << checksums << depth;
            }
}

// The outermost chunk written into an in-memory file is assembled in the file's own memory: the
// same bytes as a file on disk gets through the chunk buffer, for random sequences of chunks
// with payloads of 0, 1, 31 to 33 bytes, 64 KB and 3 MB, with and without checksums and packing,
// nested down to the refused sixth level, with bare headers inside open chunks (they go ahead of
// the chunk) and whole chunks between them, into a fresh in-memory file and into one rewound
// after a longer and after a shorter copy.
TEST(ChunkStream, ChunksBuiltInAnInMemoryFileAreTheBytesBuiltInTheBuffer)
{
    TestSupport::CTempDir dir;
    CRandom random(43);
    const std::vector<int> sizes = {0, 1, 31, 32, 33, 65536, 3 * 1000 * 1000};
    std::vector<uint8_t> data(3 * 1000 * 1000);
    // About one byte in four is random and the rest are 7.
    for (uint8_t& b : data)
        b = random.Next() % 4 == 0 ? uint8_t(random.Next()) : 7; // runs for the packed blocks
    auto program = [&](uint32_t seed, bool checksums, bool packing)
    {
        // The three parameters are captured by value because the returned lambda outlives this
        // call; data and sizes belong to the test and can stay references.
        return [&, seed, checksums, packing](CChunkStream& s)
        {
            // Built anew from the seed on each call, so one program replays the same steps for the
            // file on disk and for each in-memory file.
            CRandom r(seed);
            s.SetChecksums(checksums);
            s.SetPacking(packing);
            s.WriteFileHeader(GB_Tag("head"), 1, 9);
            // Counts every BeginChunk, refused ones included, since each needs its EndChunk.
            int open = 0;
            for (int step = 0; step < 40; ++step)
            {
                const int size = sizes[r.Next() % sizes.size()];
                // Beginning a chunk is twice as likely as ending one, so the nesting tends to grow
                // over the 40 steps and can run past the limit.
                switch (r.Next() % 8)
                {
                case 0:
                case 1:
                    s.BeginChunk(GB_Tag("nest"), uint32_t(step)); // refused at the sixth level
                    ++open;
                    break;
                case 2:
                    if (open > 0)
                    {
                        s.EndChunk();
                        --open;
                    }
                    break;
                case 3:
                    s.WriteBytes(data.data(), size);
                    break;
                case 4:
                    s.WriteBlock(data.data(), size, TChunkPack::Rle8);
                    break;
                case 5:
                    s.WriteInt(step);
                    s.WriteString("text");
                    s.WriteFill(5, size % 100);
                    break;
                case 6:
                    s.WriteFileHeader(GB_Tag("bare"), 2, uint32_t(step));
                    break;
                default:
                    SaveRawChunk(s, GB_Tag("raw "), 1, data.data(), size);
                    break;
                }
            }
            // Closes what the steps left open, refused chunks included, so that the end marker
            // stands outside all chunks.
            for (; open > 0; --open)
                s.EndChunk();
            s.WriteEndMarker();
            EXPECT_TRUE(s.IsWriteOk());
        };
    };
    // Runs the program on a file in memory and returns its bytes. The writer is gone before
    // StartReading, so the file is complete when its size is asked.
    auto inMemory = [](CFile& file, const std::function<void(CChunkStream&)>& write)
    {
        {
            CChunkWriter stream(&file);
            write(stream);
        }
        EXPECT_TRUE(file.StartReading());
        std::string bytes(file.Size(), '\0');
        file.Read(bytes.data(), int(bytes.size()));
        return bytes;
    };
    // Kept across all 32 combinations of seed, checksums and packing, so that they are used again
    // and again after rewinding, while fresh starts empty each time.
    CFile longer, shorter;
    ASSERT_TRUE(longer.OpenAnonymous());
    ASSERT_TRUE(shorter.OpenAnonymous());
    for (uint32_t seed = 1; seed <= 8; ++seed)
        for (bool checksums : {true, false})
            for (bool packing : {false, true})
            {
                SCOPED_TRACE(testing::Message() << seed << checksums << packing);
                const auto write = program(seed, checksums, packing);
                const std::string onDisk = WriteFile("chunks.dat", write);
                CFile fresh;
                ASSERT_TRUE(fresh.OpenAnonymous());
                EXPECT_TRUE(inMemory(fresh, write) == onDisk);
                ASSERT_TRUE(longer.RewindAnonymous());
                // Leaves 100000 bytes more than the program will write. After the rewind none of
                // them may show up behind the new content.
                std::vector<uint8_t> filler(onDisk.size() + 100000, 0x5a);
                longer.Write(filler.data(), int(filler.size()));
                ASSERT_TRUE(longer.RewindAnonymous());
                EXPECT_TRUE(inMemory(longer, write) == onDisk);
                ASSERT_TRUE(shorter.RewindAnonymous());
                // The opposite case: only three bytes stand in the file before the rewind, so the
                // program has to go well beyond the earlier content.
                shorter.Write("abc", 3);
                ASSERT_TRUE(shorter.RewindAnonymous());
                const std::string again = inMemory(shorter, write);
                // Stops on a wrong size before the contents are compared.
                ASSERT_EQ(again.size(), onDisk.size());
                EXPECT_TRUE(again == onDisk);
            }
}

// A stream attached to another file while a chunk built in an in-memory file is open gives the
// whole chunk to the other file, as one built in the buffer does; the first file keeps nothing
// of it.
TEST(ChunkStream, AChunkOpenInAnInMemoryFileGoesWholeToTheFileAttachedNext)
{
    TestSupport::CTempDir dir;
    CFile first;
    ASSERT_TRUE(first.OpenAnonymous());
    std::string moved;
    {
        CFile second("second.dat", false);
        second.OpenForWriting(true);
        CChunkWriter stream(&first);
        stream.BeginChunk(GB_Tag("movd"), 1);
        stream.WriteInt(11);
        // The chunk is open with 11 already in it; the header and that integer have to move along,
        // and 12 is added after the change.
        stream.Attach(&second);
        stream.WriteInt(12);
        stream.EndChunk();
    }
    // The same calls without a change of file give the expected bytes.
    const std::string plain = WriteFile("plain.dat",
                                        [](CChunkStream& s)
                                        {
                                            s.BeginChunk(GB_Tag("movd"), 1);
                                            s.WriteInt(11);
                                            s.WriteInt(12);
                                            s.EndChunk();
                                        });
    EXPECT_TRUE(TestSupport::ReadNativeFile("second.dat") == plain);
    ASSERT_TRUE(first.StartReading());
    // StartReading and a size of 0 show that no part of the open chunk was left behind in the
    // first file.
    EXPECT_EQ(first.Size(), 0u);
}

// A chunk assembled in an in-memory file that something else wrote to meanwhile cannot become
// the file's: the stream says its write failed, and the file holds only the other bytes.
TEST(ChunkStream, AChunkInAnInMemoryFileWrittenToMeanwhileIsAFailedWrite)
{
    CFile file;
    ASSERT_TRUE(file.OpenAnonymous());
    CChunkWriter stream(&file);
    stream.BeginChunk(GB_Tag("behd"), 1);
    stream.WriteInt(11);
    const char other[] = "xy";
    // Goes past the stream straight into the file whose memory the open chunk is using. Only the
    // two letters are written, not the closing zero of the array.
    file.Write(other, 2);
    stream.WriteInt(12);
    // The calls after the foreign write do not report anything themselves; the failure shows in
    // IsWriteOk.
    stream.EndChunk();
    EXPECT_FALSE(stream.IsWriteOk());
    ASSERT_TRUE(file.StartReading());
    EXPECT_EQ(file.Size(), 2u);
}

TEST(ChunkStream, LargeChunksGrowTheBuffer)
{
    TestSupport::CTempDir dir;
    std::vector<uint8_t> big(3 * 1000 * 1000);
    // Every 512 bytes the pattern changes, so a piece moved or repeated while the buffer grows is
    // likely to show in the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i ^ (i >> 9));
    std::string bytes = WriteFile("big.dat",
                                  [&](CChunkStream& s)
                                  {
                                      s.BeginChunk(GB_Tag("bigg"), 1);
                                      // 750000 separate writes of four bytes make the buffer grow
                                      // step by step. The size is a multiple of 4, so GB_GetU32
                                      // does not read past the end of big.
                                      for (size_t i = 0; i < big.size(); i += 4)
                                          s.WriteInt(int32_t(GB_GetU32(&big[i])));
                                      s.EndChunk();
                                      EXPECT_TRUE(s.IsWriteOk());
                                  });
    ASSERT_EQ(bytes.size(), 32 + big.size());
    EXPECT_EQ(std::memcmp(bytes.data() + 32, big.data(), big.size()), 0);
    EXPECT_EQ(U32At(bytes, 20), GB_ComputeBlockChecksum(big.data(), big.size()));
}

// The copy a load keeps of the open world: the same chunks with raw blocks and no checksums,
// read back by the one reader as packed ones are; a writer made while another holds the spare
// buffers writes the same bytes with buffers of its own.
TEST(ChunkStream, UnpackedCopiesReadBackAsPackedChunks)
{
    TestSupport::CTempDir dir;
    std::vector<uint8_t> equal(50000, 0x33);
    auto write = [&](CChunkStream& s)
    {
        s.BeginChunk(GB_Tag("outr"), 2);
        s.WriteInt(77);
        s.BeginChunk(GB_Tag("innr"), 1);
        s.WriteBlock(equal.data(), int(equal.size()), TChunkPack::Rle8);
        s.EndChunk();
        s.EndChunk();
    };
    std::string copy;
    {
        CFile file("copy.dat", false);
        file.OpenForWriting(true);
        // Has to be created before the inner writer below, which is meant to find the spare
        // buffers taken.
        CUnpackedChunkWriter stream(&file);
        {
            // The spare buffers are held: this writer brings its own.
            CFile other("other.dat", false);
            other.OpenForWriting(true);
            CChunkWriter inner(&other);
            write(inner);
        }
        write(stream);
    }
    copy = TestSupport::ReadNativeFile("copy.dat");
    const std::string stored = TestSupport::ReadNativeFile("other.dat");
    const std::string again = WriteFile("again.dat", write);
    // The same program, written once while another writer existed and once alone, has to give
    // equal bytes.
    EXPECT_EQ(again, stored);
    // Outer header, integer, inner header, then the raw block with flag, size and 50000 bytes. The
    // inner header therefore starts at 36 and the block flag stands at 68.
    ASSERT_EQ(copy.size(), size_t(32 + 4 + 32 + 1 + 4 + equal.size()));
    EXPECT_EQ(U32At(copy, 20), 0u);      // no checksum, outer
    EXPECT_EQ(U32At(copy, 36 + 20), 0u); // nor inner
    EXPECT_NE(U32At(stored, 20), 0u);
    EXPECT_EQ(copy[68], 0); // raw

    // No special reader is needed: the flag in front of the block says that it is raw, and the
    // missing checksums are no damage.
    SReader r("copy.dat");
    ASSERT_TRUE(r.stream.ReadNextChunk());
    EXPECT_EQ(r.stream.ReadInt(), 77);
    ASSERT_TRUE(r.stream.ReadNextChunk());
    std::vector<uint8_t> back(equal.size());
    EXPECT_TRUE(r.stream.ReadBlock(back.data(), int(back.size())));
    EXPECT_EQ(back, equal);
    EXPECT_FALSE(r.stream.IsDamaged());
}

TEST(ChunkStream, BytesBesideAnOwnCopyComeBackOnlyToItsReaderAndOnlyWhole)
{
    TestSupport::CTempDir dir;
    const std::vector<uint8_t> first{1, 2, 3, 4, 5}, second(3000, 0x5A);
    std::vector<uint8_t> aside{9, 9}; // emptied by the writer
    {
        CFile file("own.dat", false);
        file.OpenForWriting(true);
        CUnpackedChunkWriter stream(&file, &aside);
        EXPECT_TRUE(stream.IsOwnCopy());
        stream.BeginChunk(GB_Tag("side"), 1);
        stream.WriteAside(first.data(), int(first.size()));
        stream.WriteAside(second.data(), int(second.size()));
        stream.EndChunk();
    }
    // The file holds where the bytes lie, beside it the bytes, one copy each.
    const std::string stored = TestSupport::ReadNativeFile("own.dat");
    // Each block leaves two integers in the chunk, its offset in the memory beside the file and
    // its length: 0 and 5, then 5 and 3000.
    ASSERT_EQ(stored.size(), size_t(32 + 16));
    EXPECT_EQ(U32At(stored, 32), 0u);
    EXPECT_EQ(U32At(stored, 36), 5u);
    EXPECT_EQ(U32At(stored, 40), 5u);
    EXPECT_EQ(U32At(stored, 44), 3000u);
    ASSERT_EQ(aside.size(), first.size() + second.size());

    // The lengths the reader asks for, and whether it sees the memory beside the file.
    struct SCase
    {
        const char* what;
        int firstLength, secondLength;
        bool withAside, firstBack, secondBack;
    };
    std::vector<uint8_t> shorter = aside;
    shorter.pop_back();
    // The requested length has to match the stored one exactly, shorter being refused like longer.
    // A wrong first length also costs the second block, although that one is asked for correctly,
    // because the stream is damaged by then.
    const SCase cases[] = {
        {"as written", 5, 3000, true, true, true},
        {"one byte less", 4, 3000, true, false, false},
        {"one byte more", 6, 3000, true, false, false},
        {"the second one byte more", 5, 3001, true, true, false},
        {"a reader of the file alone", 5, 3000, false, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SReader r("own.dat");
        if (c.withAside)
            r.stream.SetAside(&aside);
        ASSERT_TRUE(r.stream.ReadNextChunk());
        std::vector<uint8_t> a(size_t(c.firstLength), 0), b(size_t(c.secondLength), 0);
        EXPECT_EQ(r.stream.ReadAside(a.data(), c.firstLength), c.firstBack);
        EXPECT_EQ(r.stream.ReadAside(b.data(), c.secondLength), c.secondBack);
        // In each case the second read fails exactly when something went wrong before or during
        // it, so its result also tells whether the stream is damaged.
        EXPECT_EQ(r.stream.IsDamaged(), !c.secondBack);
        if (c.firstBack)
        {
            EXPECT_EQ(a, first);
        }
        if (c.secondBack)
        {
            EXPECT_EQ(b, second);
        }
    }
    // Memory that lost its last byte does not hold the second block whole.
    SReader r("own.dat");
    // The second block ends at 5 + 3000 = 3005, but only 3004 bytes are left. The first lies
    // within them and still comes back.
    r.stream.SetAside(&shorter);
    ASSERT_TRUE(r.stream.ReadNextChunk());
    std::vector<uint8_t> a(5), b(3000);
    EXPECT_TRUE(r.stream.ReadAside(a.data(), 5));
    EXPECT_FALSE(r.stream.ReadAside(b.data(), 3000));
    EXPECT_TRUE(r.stream.IsDamaged());

    // Without memory beside it, a writer writes the bytes themselves.
    {
        CFile file("plain.dat", false);
        file.OpenForWriting(true);
        CUnpackedChunkWriter stream(&file);
        EXPECT_FALSE(stream.IsOwnCopy());
        stream.BeginChunk(GB_Tag("side"), 1);
        stream.WriteAside(first.data(), int(first.size()));
        stream.EndChunk();
    }
    // The payload is the five bytes alone, with no offset or length in front.
    EXPECT_EQ(TestSupport::ReadNativeFile("plain.dat").substr(32), std::string("\1\2\3\4\5", 5));
}

TEST(ChunkStream, BytesAllOfOneValueBesideAnOwnCopyAreTheValueAloneAndComeBackWhole)
{
    TestSupport::CTempDir dir;
    // All one value, of one byte and of many, and bytes that differ from the others only in
    // their first or last byte, which go beside the file as any bytes.
    std::vector<uint8_t> lastDiffers(300, 0xFF), firstDiffers(300, 0);
    lastDiffers.back() = 0xFE;
    firstDiffers.front() = 1;
    const std::vector<std::vector<uint8_t>> blocks = {std::vector<uint8_t>(1, 7), std::vector<uint8_t>(4000, 0xFF),
                                                      std::vector<uint8_t>(257, 0), lastDiffers, firstDiffers};
    std::vector<uint8_t> aside;
    {
        CFile file("value.dat", false);
        file.OpenForWriting(true);
        CUnpackedChunkWriter stream(&file, &aside);
        stream.BeginChunk(GB_Tag("side"), 1);
        for (const std::vector<uint8_t>& block : blocks)
            stream.WriteAsideOrValue(block.data(), int(block.size()));
        stream.EndChunk();
    }
    // Only the two blocks with a differing byte go beside the file, 300 bytes each.
    EXPECT_EQ(aside.size(), lastDiffers.size() + firstDiffers.size());
    const std::string stored = TestSupport::ReadNativeFile("value.dat");
    // A block of one value takes three integers, 12 bytes, and any other block takes the two of
    // offset and length, 8 bytes.
    ASSERT_EQ(stored.size(), size_t(32 + 3 * 12 + 2 * 8));
    // The value form has -1 where the offset would stand, then the length, then the value. This is
    // the second block, 12 bytes into the payload. Its value is stored as 255, not sign-extended
    // to -1.
    EXPECT_EQ(U32At(stored, 32 + 12), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(stored, 32 + 16), 4000u);
    EXPECT_EQ(U32At(stored, 32 + 20), 0xFFu);

    // As written; and each block one byte longer, or read by a reader of the file alone.
    struct SCase
    {
        const char* what;
        int extra;
        bool withAside, back;
    };
    // The first block is in value form, so the last case shows that even this form is refused
    // without the memory beside the file, although nothing of the block lies there.
    const SCase cases[] = {
        {"as written", 0, true, true},
        {"one byte more", 1, true, false},
        {"a reader of the file alone", 0, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SReader r("value.dat");
        if (c.withAside)
            r.stream.SetAside(&aside);
        ASSERT_TRUE(r.stream.ReadNextChunk());
        // 0x33 occurs in none of the blocks, so bytes that were not filled in would stand out.
        std::vector<uint8_t> back(blocks[0].size() + size_t(c.extra), 0x33);
        EXPECT_EQ(r.stream.ReadAside(back.data(), int(back.size())), c.back);
        EXPECT_EQ(r.stream.IsDamaged(), !c.back);
        // After a refused block the stream is damaged and the remaining blocks cannot be read.
        if (!c.back)
            continue;
        EXPECT_EQ(back, blocks[0]);
        for (size_t i = 1; i < blocks.size(); ++i)
        {
            back.assign(blocks[i].size(), 0x33);
            // ReadAside takes both forms: the reader does not have to know which one the writer
            // chose.
            EXPECT_TRUE(r.stream.ReadAside(back.data(), int(back.size())));
            EXPECT_EQ(back, blocks[i]) << i;
        }
        EXPECT_FALSE(r.stream.IsDamaged());
    }

    // A value beyond a byte, and the value form for no bytes, are damage.
    struct SBad
    {
        int32_t value, length;
    };
    // 256 is one more than a byte holds, -2 lies below the range, and 5 would be a good value if
    // the length were not 0.
    for (SBad bad : {SBad{256, 3}, SBad{-2, 3}, SBad{5, 0}})
    {
        const int32_t value = bad.value, length = bad.length;
        SCOPED_TRACE(testing::Message() << value << ", " << length);
        std::vector<uint8_t> own;
        {
            CFile file("bad.dat", false);
            file.OpenForWriting(true);
            CUnpackedChunkWriter stream(&file, &own);
            stream.BeginChunk(GB_Tag("side"), 1);
            // Writes the value form by hand in its order in the file, the length ahead of the
            // value, which is the reverse of the fields in SBad.
            stream.WriteInt(-1);
            stream.WriteInt(length);
            stream.WriteInt(value);
            stream.EndChunk();
        }
        SReader r("bad.dat");
        r.stream.SetAside(&own);
        ASSERT_TRUE(r.stream.ReadNextChunk());
        std::vector<uint8_t> back(size_t(length), 0x33);
        EXPECT_FALSE(r.stream.ReadAside(back.data(), length));
        EXPECT_TRUE(r.stream.IsDamaged());
        // The refused read leaves the destination as it was. For length 0 both sides are empty and
        // the two checks above carry the test.
        EXPECT_EQ(back, std::vector<uint8_t>(size_t(length), 0x33));
    }
}

TEST(ChunkStream, AStreamAsksTheSizeOfItsFileAnewAfterWritingToIt)
{
    // The size is asked of the file once and kept: a write through the stream or a new file
    // makes it ask again.
    CFile file;
    ASSERT_TRUE(file.OpenAnonymous());
    CChunkWriter stream(&file);
    EXPECT_EQ(stream.GetRemaining(), 0u);
    stream.BeginChunk(GB_Tag("abcd"), 1);
    stream.WriteInt(5);
    stream.EndChunk();
    // The file has grown to 36 bytes and the stream stands at its end. This call also makes the
    // stream keep that size, which the next write has to make stale.
    EXPECT_EQ(stream.GetRemaining(), 0u); // at the end of what it wrote
    stream.WriteEndMarker();
    ASSERT_TRUE(file.StartReading());
    // Reading starts at the beginning again, so all 68 bytes remain. A size kept from before the
    // end marker would give 36.
    EXPECT_EQ(stream.GetRemaining(), uint32_t(32 + 4 + 32));
    // A writer reads as well, with the same calls as a plain stream.
    ASSERT_TRUE(stream.ReadNextChunk());
    EXPECT_EQ(stream.ReadInt(), 5);
    EXPECT_FALSE(stream.ReadNextChunk());
    EXPECT_TRUE(stream.IsAtEndMarker());
    EXPECT_FALSE(stream.IsDamaged());

    CFile shorter;
    ASSERT_TRUE(shorter.OpenAnonymous());
    shorter.Write("abc", 3);
    ASSERT_TRUE(shorter.StartReading());
    stream.Attach(&shorter);
    // The size of the first file, 68, must not survive the change to this one.
    EXPECT_EQ(stream.GetRemaining(), 3u);
    EXPECT_FALSE(stream.ReadNextChunk()); // a header does not fit
    EXPECT_TRUE(stream.IsDamaged());
}
