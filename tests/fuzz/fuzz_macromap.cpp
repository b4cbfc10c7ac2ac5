// The macro map reader on any bytes (ini text or compiled), then every lookup and every paste
// into a small map.
#include "FuzzFile.h"

#include "EditorGraphicsTable.h"

#include "base/core/Error.h"
#include "editor/macromaps/MacroMap.h"
#include "editor/macromaps/MacroMapWorld.h"

#include <cstdlib>

namespace
{

// Drops each report unread; it is installed before the graphics table is built, so it covers that
// and the loads after it.
void Quiet(Grundbau::TReportKind, const char*, void*) {}

using NJ7Logic::CMapPos;

// Checks every position a paste hands on; a paste must never hand on an index it has not got.
class CCheckingWorld : public NJ7Editor::IMacroMapWorld
{
public:
    // The getters ignore the position and answer with constants, so a position outside the 8 x 8
    // cells touches no memory here. The world stores nothing either: what a paste sets is not seen
    // by later calls.
    int GetCellWidth() const override { return 8; }
    int GetCellHeight() const override { return 8; }
    int GetLogicPattern(const CMapPos&, bool) const override { return 0; }
    int GetDisplayPattern(const CMapPos&, bool) const override { return 0; }
    int GetTransitionByte(const CMapPos&, int, bool) const override { return 255; }
    int GetVertexColor(const CMapPos&) const override { return 0; }
    int GetHeight(const CMapPos&) const override { return 0; }
    int GetNodeLandscapeGfx(const CMapPos&) const override { return -1; }
    bool GetLandscapeObject(const CMapPos&, int&, int&) const override { return false; }
    bool IsRoad(const CMapPos&) const override { return false; }
    void ForEachHuman(const std::function<void(const NJ7Editor::SMacroCreature&)>&) const override {}
    void ForEachAnimal(const std::function<void(const NJ7Editor::SMacroCreature&)>&) const override {}
    void ForEachHouse(const std::function<void(const NJ7Editor::SMacroHouse&)>&) const override {}
    void ForEachFishSwarm(const std::function<void(const CMapPos&, int)>&) const override {}
    // The limit 2 matches the two patterns registered in the entry point's table, so index 0 or 1
    // passes.
    void SetCellPattern(const CMapPos&, bool, int pattern) override { Check(pattern, 2); }
    void SetCellTransition(const CMapPos&, int transition, int slot, bool) override
    {
        // One transition is registered, so index 0 alone passes, while the slot may be 0 or 1.
        Check(transition, 1);
        Check(slot, 2);
    }
    void PlaceLandscape(const CMapPos&, int gfx, int, bool, int) override { Check(gfx, 1); }
    void SetCellHeight(const CMapPos&, int) override {}
    void AddCellHeight(const CMapPos&, int) override {}
    void SetCellVertexColor(const CMapPos&, int) override {}
    void SetRoad(const CMapPos&, bool) override {}
    void CreateHuman(int, int, int job, const CMapPos&) override
    {
        // Just -1 is refused; other job numbers pass unchecked, as no job table bounds them here.
        if (job == -1)
            std::abort();
    }
    void CreateAnimal(int, int, int, const CMapPos&) override {}
    void SetHouseAt(int, int gfx, int, const CMapPos&, bool) override { Check(gfx, 1); }
    void AddFish(const CMapPos&, int, int) override {}

private:
    // The range is half open: with a count of 2, 0 and 1 pass, while -1 and 2 abort, which the
    // fuzzer reports as a crash.
    static void Check(int index, int count)
    {
        if (index < 0 || index >= count)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for the whole process. Its entry counts must agree with
    // the limits in CCheckingWorld: a second landscape would need the limit in PlaceLandscape
    // raised to 2, or its index 1 would abort.
    static EditorTest::CEditorGraphicsTable* gfx = []
    {
        Grundbau::GB_SetReportListener(&Quiet, nullptr);
        auto* table = new EditorTest::CEditorGraphicsTable;
        table->AddPattern("grass", 1);
        table->AddPattern("sand", 1);
        table->AddLandscape("oak", 4);
        table->AddTransition("shore", 1);
        table->AddHouse("hut");
        return table;
    }();
    (void)gfx;
    NJ7Editor::CMacroMap map;
    // Whatever Load makes of the bytes, the lookups and pastes below still run on what the map
    // then holds.
    map.Load(FuzzWriteInput(data, size));
    Grundbau::CRect extent;
    map.GetPatternExtent(extent);
    int a = 0, b = 0;
    map.FindPattern(CMapPos(1, 1), true, a);
    map.FindLandscape(CMapPos(1, 1), a, b);
    map.FindHeight(CMapPos(1, 1), a);
    CCheckingWorld world;
    for (CMapPos target : {CMapPos(3, 3), CMapPos(4, 5)})
    {
        map.PastePatterns(world, target);
        map.PasteTransitions(world, target);
        map.PasteLandscapes(world, target);
        map.PasteHeights(world, target, 1);
        map.PasteVertexColors(world, target);
        map.PasteRoadNodes(world, target);
        map.PasteHumans(world, target);
        map.PasteAnimals(world, target);
        map.PasteHouses(world, target);
        map.PasteFishSwarms(world, target);
    }
    NJ7Editor::CMacroMap captured;
    // The input's length, not its bytes, picks the last two flags: 1 gives true and false, 2 false
    // and false, 3 true and true, 6 false and true.
    captured.Capture(world, "x", true, 0, 0, 0, 0, size % 2 != 0, size % 3 == 0);
    return 0;
}
