#include "FileSizeLimit.h"
#include "wrapper/WrapperFixture.h"

#include "base/core/Bytes.h"
#include "base/files/File.h"
#include "editor/undo/UndoRing.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "logic/store/MapPersistence.h"
#include "logic/stream/ChunkStream.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace NJ7Editor;
using EditorTest::EditToolTest;
using EditorTest::SaveWorld;
using NJ7Logic::CMapPos;

namespace
{

// The height of a cell, changed by one edit through the wrapper's bracket.
void RaiseCell(CGameWrapperManager& wrapper, CMapPos cell, int delta)
{
    wrapper.BeginEdit();
    wrapper.AddHeight(cell, delta);
    wrapper.EndEdit();
}

int HeightOf(CMapPos cell) { return NJ7Logic::GetCellHeight(cell); }

} // namespace

TEST_F(EditToolTest, TwoEditsWithin10SecondsMakeOneSnapshotAndUndoRemovesBoth)
{
    const CMapPos cell(5, 5);
    const int start = HeightOf(cell);
    EditorTest::g_milliseconds = 50000;
    RaiseCell(Wrapper(), cell, 3);
    EditorTest::g_milliseconds += 9999;
    RaiseCell(Wrapper(), cell, 3);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 1);
    EditorTest::g_milliseconds += 1;
    RaiseCell(Wrapper(), cell, 3);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 2);
    EXPECT_EQ(HeightOf(cell), start + 9);
    Wrapper().Undo();
    EXPECT_EQ(HeightOf(cell), start + 6);
    // Undo clears the snapshot time: the next edit snapshots at once, into the slot restored.
    RaiseCell(Wrapper(), cell, 1);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 2);
    Wrapper().Undo();
    Wrapper().Undo();
    EXPECT_EQ(HeightOf(cell), start);
    Wrapper().Undo();
    EXPECT_EQ(HeightOf(cell), start);
}

TEST_F(EditToolTest, TheRingKeepsTheNewest100Snapshots)
{
    const CMapPos cell(6, 6);
    for (int i = 0; i < 101; ++i)
    {
        NJ7Logic::BeginMapChange();
        NJ7Logic::CLogicMap::SetCellHeight(cell, i);
        NJ7Logic::EndMapChange();
        Wrapper().TakeUndoSnapshot();
    }
    CUndoRing& ring = Wrapper().GetUndoRing();
    EXPECT_EQ(ring.GetCount(), 100);
    EXPECT_EQ(ring.GetNewest(), 0);
    EXPECT_EQ(ring.GetOldest(), 1);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(ring.RestoreSnapshot());
        EXPECT_EQ(HeightOf(cell), 100 - i);
    }
    EXPECT_EQ(ring.GetCount(), 0);
    EXPECT_FALSE(ring.RestoreSnapshot());
    EXPECT_EQ(HeightOf(cell), 1);
}

TEST_F(EditToolTest, SwitchingUndoOffKeepsTheRingAndUndoRestoresTheViewsScroll)
{
    m_tool->CreateMap(100, 100);
    m_tool->RenderMap();
    const CMapPos cell(10, 10);
    EditorTest::g_milliseconds = 20000;
    m_tool->SetMapScroll(300, 200);
    RaiseCell(Wrapper(), cell, 4);
    const int raised = HeightOf(cell);
    m_tool->SetUndoEnabled(false);
    EditorTest::g_milliseconds += 20000;
    RaiseCell(Wrapper(), cell, 4);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 1);
    m_tool->Undo();
    EXPECT_EQ(HeightOf(cell), raised + 4);
    m_tool->SetUndoEnabled(true);
    m_tool->SetMapScroll(120, 80);
    m_tool->Undo();
    EXPECT_EQ(HeightOf(cell), raised - 4);
    int x = 0, y = 0;
    m_tool->GetMapScroll(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
}

TEST_F(EditToolTest, ASnapshotThatCannotBeReadLeavesTheWorldAsItWas)
{
    const CMapPos cell(7, 7);
    RaiseCell(Wrapper(), cell, 5);
    const int raised = HeightOf(cell);
    CUndoRing& ring = Wrapper().GetUndoRing();
    // The snapshot cut short in the middle of its chunks.
    const std::string native = Grundbau::GB_File_NativePath(ring.SlotPath(ring.GetNewest()).c_str());
    const std::string bytes = TestSupport::ReadNativeFile(native);
    TestSupport::WriteNativeFile(native, bytes.substr(0, bytes.size() / 2));
    m_reports.Clear();
    EXPECT_FALSE(ring.RestoreSnapshot());
    EXPECT_EQ(HeightOf(cell), raised);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
    EXPECT_FALSE(m_reports.Warnings().empty());
    // The unreadable snapshot has left the ring.
    EXPECT_EQ(ring.GetCount(), 0);
}

namespace
{
// An edit outside the wrapper's bracket, which would take a snapshot of its own.
void RaiseWithoutSnapshot(CGameWrapperManager& wrapper, CMapPos cell, int delta)
{
    NJ7Logic::BeginMapChange();
    wrapper.AddHeight(cell, delta);
    NJ7Logic::EndMapChange();
}

std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
} // namespace

// Snapshots are not synced to the disk, so that a write that fails shows only in the write itself:
// a snapshot one byte too large for the room there is (the process's file size limit) leaves the
// ring, its files and the undo as they were, with a report; with room for exactly its bytes it is
// taken.
TEST_F(EditToolTest, ASnapshotThatCannotBeWrittenWholeLeavesTheRingAsItWas)
{
    const CMapPos cell(6, 9);
    const int start = HeightOf(cell);
    CUndoRing& ring = Wrapper().GetUndoRing();
    RaiseWithoutSnapshot(Wrapper(), cell, 4);
    ring.TakeSnapshot();
    const std::string first = TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(ring.SlotPath(0).c_str()));
    ring.TakeSnapshot();
    const std::string second = TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(ring.SlotPath(1).c_str()));
    // Two snapshots of one world have one size: the next one's is known.
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 0u);
    const std::string folder = Wrapper().WorkPath("undosave");
    const std::set<std::string> files = FilesIn(folder);
    EXPECT_EQ(files.size(), 2u);

    m_reports.Clear();
    {
        const TestSupport::CFileSizeLimit limit(rlim_t(first.size() - 1));
        ring.TakeSnapshot();
    }
    EXPECT_FALSE(m_reports.Warnings().empty());
    EXPECT_EQ(ring.GetCount(), 2);
    EXPECT_EQ(ring.GetNewest(), 1);
    EXPECT_EQ(FilesIn(folder), files) << "no temporary file stays";
    EXPECT_TRUE(TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(ring.SlotPath(1).c_str())) == second);

    m_reports.Clear();
    {
        const TestSupport::CFileSizeLimit limit(rlim_t(first.size()));
        ring.TakeSnapshot();
    }
    EXPECT_TRUE(m_reports.Warnings().empty());
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(ring.SlotPath(2).c_str())).size(), first.size());
    // Every snapshot the ring holds brings back the raised cell.
    RaiseWithoutSnapshot(Wrapper(), cell, 2);
    for (int left = 3; left > 0; --left)
    {
        EXPECT_TRUE(ring.RestoreSnapshot()) << left;
        EXPECT_EQ(HeightOf(cell), start + 4) << left;
    }
    EXPECT_EQ(ring.GetCount(), 0);
}

namespace
{
// The first bytes of the chunks' payloads (mostly a count or a capacity, which a loader checks
// only once it reads them) and points spread over the file.
std::vector<size_t> DamagePoints(const std::string& file)
{
    std::vector<size_t> points;
    for (size_t at = file.find("hoix"); at != std::string::npos; at = file.find("hoix", at + 4))
        if (at + NJ7Logic::kChunkHeaderSize + 4 < file.size() && Grundbau::GB_GetU32(&file[at + 12]) >= 4)
            points.push_back(at + NJ7Logic::kChunkHeaderSize);
    for (size_t at = 200; at + 4 < file.size(); at += file.size() / 10)
        points.push_back(at);
    return points;
}

std::string Damaged(std::string bytes, size_t at)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = char(i == 3 ? 0x7F : 0xFF);
    return bytes;
}
} // namespace

// An undo keeps the world it replaces by taking over the map's and the display grid's records as
// the world goes. A snapshot damaged inside its chunks (which only its read finds) brings that
// world back byte for byte, and a good one gives the bytes it was taken of, again and again.
TEST_F(EditToolTest, AnUndoAfterTheRecordsWereHandedOverKeepsOrGivesTheWorldByteForByte)
{
    CGameWrapperManager& wrapper = Wrapper();
    // Houses of two players, humans, a road and raised cells.
    wrapper.BeginEdit();
    for (int i = 0; i < 8; ++i)
    {
        wrapper.PlaceHouse(CMapPos(6 + 3 * i, 8 + (i % 2) * 12), i % 2, 0, 0, true);
        wrapper.PlaceHuman(CMapPos(5 + 4 * i, 30), i % 4, 1, 2, 0);
        wrapper.SetRoad(CMapPos(4 + 4 * i, 24), true);
        wrapper.AddHeight(CMapPos(2 + 2 * i, 3 + i), 3 + i);
    }
    wrapper.EndEdit();
    CUndoRing& ring = wrapper.GetUndoRing();
    const std::string world = SaveWorld(wrapper, "world");
    ring.TakeSnapshot();
    const std::string snapshot =
        TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(ring.SlotPath(ring.GetNewest()).c_str()));
    // Save, undo, save: the same bytes, also once the records of the first undo came back.
    for (int i = 0; i < 2; ++i)
    {
        ring.TakeSnapshot();
        ASSERT_TRUE(ring.RestoreSnapshot());
        EXPECT_TRUE(SaveWorld(wrapper, "again") == world);
    }

    int refused = 0;
    for (size_t at : DamagePoints(snapshot))
    {
        SCOPED_TRACE(::testing::Message() << "damaged at " << at);
        ring.TakeSnapshot();
        const std::string native = Grundbau::GB_File_NativePath(ring.SlotPath(ring.GetNewest()).c_str());
        TestSupport::WriteNativeFile(native, Damaged(snapshot, at));
        if (ring.RestoreSnapshot())
        {
            // Damage that reads as other values: back to the world by a good snapshot of it.
            ring.TakeSnapshot();
            TestSupport::WriteNativeFile(Grundbau::GB_File_NativePath(ring.SlotPath(ring.GetNewest()).c_str()),
                                         snapshot);
            ASSERT_TRUE(ring.RestoreSnapshot());
        }
        else
            ++refused;
        EXPECT_TRUE(SaveWorld(wrapper, "again") == world);
    }
    EXPECT_GT(refused, 0);
}

// A map load keeps the world it replaces by taking over the map's and the display grid's records
// as the world goes, as an undo does: a good map.dat reads as the world saved into it, again and
// again, and one damaged inside its chunks brings the open world back byte for byte.
TEST_F(EditToolTest, AMapLoadAfterTheRecordsWereHandedOverReadsOrKeepsTheWorldByteForByte)
{
    CGameWrapperManager& wrapper = Wrapper();
    wrapper.BeginEdit();
    for (int i = 0; i < 6; ++i)
    {
        wrapper.SetRoad(CMapPos(4 + 4 * i, 24), true);
        wrapper.AddHeight(CMapPos(2 + 2 * i, 3 + i), 3 + i);
    }
    wrapper.EndEdit();
    TestSupport::CTempDir dir;
    ASSERT_TRUE(NJ7Logic::SaveMap("Handed", false, false, 0, 0, false));
    const std::string dat = TestSupport::ReadNativeFile(dir.Native("Handed/map.dat"));
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("handed", false, false));
    const std::string world = SaveWorld(wrapper, "world");
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("handed", false, false));
        EXPECT_TRUE(SaveWorld(wrapper, "again") == world);
    }

    int refused = 0;
    for (size_t at : DamagePoints(dat))
    {
        SCOPED_TRACE(::testing::Message() << "damaged at " << at);
        TestSupport::WriteNativeFile(dir.Native("Handed/map.dat"), Damaged(dat, at));
        if (NJ7Logic::LoadMapFromFolder("handed", false, false))
        {
            // Damage that reads as other values: back to the world by the good map.dat.
            TestSupport::WriteNativeFile(dir.Native("Handed/map.dat"), dat);
            ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("handed", false, false));
        }
        else
            ++refused;
        EXPECT_TRUE(SaveWorld(wrapper, "again") == world);
    }
    EXPECT_GT(refused, 0);
}
