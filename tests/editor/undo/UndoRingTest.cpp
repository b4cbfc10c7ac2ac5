#include "wrapper/WrapperFixture.h"

#include "base/files/File.h"
#include "editor/undo/UndoRing.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"

using namespace NJ7Editor;
using EditorTest::EditToolTest;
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
