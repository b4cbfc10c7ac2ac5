// The editor document over a real game world wrapper, in a scratch game root of its own: new
// maps, save and open round trips, the save question, failed saves, export, undo and mapshots,
// and the command state the window shows.
#include "editor/document/EditorDocument.h"
#include "base/core/System.h"

#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "editor/document/DocumentFile.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/display/DisplayGrid.h"
#include "engine/view/MapView.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/store/MapPersistence.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace NJ7Editor;
namespace fs = std::filesystem;

namespace
{

// The demo root's data, options and archives through links, with folders of its own for what
// the editor writes.
class CScratchGameRoot
{
public:
    // Links every top-level entry of the demo root except the folders the editor writes to, listed
    // in both spellings of UserMaps. A write through a linked folder would land in the demo root
    // itself, so a further output folder has to be added to this list.
    CScratchGameRoot()
    {
        for (const auto& entry : fs::directory_iterator(DEMO_ROOT_DIR))
        {
            const std::string name = entry.path().filename().string();
            if (name != "UserMaps" && name != "MapShots" && name != "tempedit" && name != "usermaps")
                fs::create_symlink(entry.path(), m_dir.Native(name));
        }
        // Of the excluded folders only this one is made in advance. A test that needs another,
        // such as the one for mapshots, creates it itself.
        fs::create_directories(m_dir.Native("UserMaps"));
    }
    const TestSupport::CTempDir& Dir() const { return m_dir; }

private:
    TestSupport::CTempDir m_dir;
};

// Stands in for the windows around the document. Its public fields are set by a test before a call
// to script the answers, and the counters and lists record which questions and messages the call
// led to.
class CTestHost : public IEditorDocumentHost
{
public:
    // 1 means the new map dialog was accepted. DialogFailuresReportAndLeaveTheMap runs through the
    // other results: -1 and 3 lead to a message, 0 and 2 end quietly.
    int dialogResult = 1;
    int width = 250, height = 365;
    // With Cancel as the default, a test that modifies the document and then opens or creates
    // another is refused until it chooses an answer.
    TSaveAnswer answer = SA_Cancel;
    std::string savePath;
    std::vector<int> messages;
    std::vector<std::string> errors;
    int exportTexts = 0, newMapDialogs = 0, asked = 0;

    int RunCreateNewMapDialog(int& w, int& h, bool& templateChosen) override
    {
        // The sides are passed on as typed, 250 by 365 by default; rounding them is left to the
        // document.
        w = width, h = height, templateChosen = false;
        return dialogResult;
    }
    void ShowMessage(int id) override { messages.push_back(id); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowPlayerCharacteristicsForNewMap() override { ++newMapDialogs; }
    void ShowTextsForExport() override { ++exportTexts; }
    TSaveAnswer AskSaveChanges(const std::string&) override
    {
        ++asked;
        return answer;
    }
    bool AskSavePath(std::string& path) override
    {
        path = savePath;
        // An empty savePath plays the user who cancels the file question, which is the state each
        // test starts in.
        return !path.empty();
    }
};

class EditorDocumentTest : public ::testing::Test
{
protected:
    EditorDocumentTest()
    {
        // The work folder has to be set before the wrapper is built from this structure. It points
        // into the scratch root, so the working files of a save do not end up in the demo root.
        SWrapperStart start;
        start.workFolder = m_root.Dir().Native("tempedit");
        m_wrapper = std::make_unique<CGameWrapperManager>(start);
        m_document = std::make_unique<CEditorDocument>(*m_wrapper, m_host);
    }
    std::string Native(const std::string& relative) const { return m_root.Dir().Native(relative); }
    // A member of a pack, or empty.
    static std::string Member(const std::string& pack, const char* name)
    {
        // The archive only supplies the member's offset and size; the bytes are then cut out of
        // the pack file read as a whole. A member that is absent and one that is empty both give
        // an empty string, so tests that compare two members first assert that one is not empty.
        Grundbau::CLibArchive archive(pack.c_str(), false);
        uint32_t offset = 0, size = 0;
        if (!archive.IsOpen() || !archive.LookupMember(name, offset, size))
            return std::string();
        std::string native = pack;
        // The archive takes the game's backslashes, the native read needs forward ones. This
        // second path is relative and its case counts on a case-sensitive file system, so callers
        // have to spell the folder as it exists on disk.
        std::replace(native.begin(), native.end(), '\\', '/');
        return TestSupport::ReadNativeFile(native).substr(offset, size);
    }
    // The lines of a pack's compiled map ini that begin with one of the keys.
    std::vector<std::string> PackLines(const std::string& pack, std::initializer_list<const char*> keys) const
    {
        // The ini reader works on a file, so the member is first written out to the scratch root.
        // Each call overwrites the same lines.cif, and the lines are copied into strings before
        // the next call can replace it.
        TestSupport::WriteNativeFile(Native("lines.cif"), Member(pack, "currentusermap\\map.cif"));
        Grundbau::CIniFileReader ini("lines.cif");
        std::vector<std::string> lines;
        // Keys match at the start of a line and are passed with their trailing space, which keeps
        // a longer key with the same beginning out. A line that matched two of the keys would be
        // listed twice, so no key should be the beginning of another.
        for (const char* line = ini.FirstLine(); line; line = ini.NextLine())
            for (const char* key : keys)
                if (std::string(line).rfind(key, 0) == 0)
                    lines.push_back(line);
        return lines;
    }
    // The lines that name houses: the trade agreements and the barracks orders' creature tasks.
    std::vector<std::string> HouseLines(const std::string& pack) const
    {
        return PackLines(pack, {"tradeagreement ", "AI_MainTask_CreateCreatures "});
    }
    // After a failed save: UserMaps holds the document's two files as they were and nothing else,
    // and the document still has its map, unchanged and modified.
    void ExpectOnlyTheOldPair(const std::string& title, const std::string& j7e, const std::string& j7m,
                              const std::string& cells) const
    {
        // The contents are compared inside EXPECT_TRUE, which keeps whole binary files out of the
        // output when the check fails.
        EXPECT_TRUE(TestSupport::ReadNativeFile(Native("UserMaps/" + title + ".j7e")) == j7e);
        EXPECT_TRUE(TestSupport::ReadNativeFile(Native("UserMaps/" + title + ".j7m")) == j7m);
        EXPECT_TRUE(m_document->IsModified());
        EXPECT_TRUE(m_document->HasMap());
        EXPECT_TRUE(Cells() == cells);
        // A set makes the comparison independent of the order in which the directory is listed.
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(Native("UserMaps")))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{title + ".j7e", title + ".j7m"})) << "no temporary file stays";
    }
    // Save with no file allowed to grow beyond the limit: writes past it fail as on a full disk.
    bool SaveUnderFileSizeLimit(rlim_t bytes)
    {
        // The limit lasts as long as this object, that is for the one Save call. The files read
        // afterwards and a later Save in the same test run without it.
        const TestSupport::CFileSizeLimit limit(bytes);
        return m_document->Save();
    }
    // Copies the raw bytes of the global cell array. A copy is needed because a store reloads the
    // world, so a pointer kept from before could not serve for comparison.
    static std::string Cells()
    {
        const auto* c = reinterpret_cast<const char*>(NJ7Logic::g_LogicMapData.cells);
        return std::string(c, c + NJ7Logic::g_LogicMapData.cellCount * sizeof(NJ7Logic::SLogicMapCell));
    }

    // The editor makes the base library's system object first: its 32-bit format draws mapshots.
    Grundbau::CSystemManager m_system;
    // Members are destroyed in reverse order: the document goes before the wrapper it refers to,
    // and both go before the host and the scratch folder. Moving these declarations changes that
    // order.
    CScratchGameRoot m_root;
    TestSupport::CReportCapture m_reports;
    CTestHost m_host;
    std::unique_ptr<CGameWrapperManager> m_wrapper;
    std::unique_ptr<CEditorDocument> m_document;
};

} // namespace

TEST(EditorDocumentSizes, NewMapSidesAreRoundedDownToTwentiesAndHeldTo100To500)
{
    // Examples: 365 falls to 18 * 20 = 360 and 119 to 100. 99 would fall to 80 and is raised to
    // 100, while 510 and 600 are held at 500.
    const int cases[][2] = {{250, 240}, {365, 360}, {90, 100},  {99, 100},  {100, 100},
                            {119, 100}, {120, 120}, {500, 500}, {510, 500}, {600, 500}};
    for (const auto& c : cases)
        EXPECT_EQ(CEditorDocument::RoundNewMapSide(c[0]), c[1]) << c[0];
}

TEST_F(EditorDocumentTest, WithoutAMapEveryCommandIsDisabledAndDoesNothing)
{
    for (TDocumentCommand command :
         {DC_Undo, DC_Redo, DC_UndoActive, DC_Mapshot100, DC_Mapshot25, DC_Save, DC_SaveAs, DC_Export})
        EXPECT_FALSE(m_document->GetCommandState(command).enabled) << command;
    EXPECT_FALSE(m_document->Save());
    EXPECT_FALSE(m_document->SaveAs("UserMaps\\X.j7e"));
    EXPECT_FALSE(m_document->RunExport());
    m_document->BeginExport();
    EXPECT_EQ(m_host.exportTexts, 0);
    EXPECT_TRUE(m_document->SaveMapshot(100).empty());
    // The switch must not move while there is no map; otherwise the undo state would already be
    // set when the first map arrives.
    m_document->ToggleUndoActive();
    EXPECT_FALSE(m_document->IsUndoActive());
    EXPECT_EQ(m_document->GetMapPixelWidth(), 0);
    EXPECT_EQ(m_document->GetNewMapWidth(), 0);
    // The root has UserMaps only, so on a case-sensitive file system a lower-case folder could
    // only come from the refused save or export.
    EXPECT_FALSE(fs::exists(Native("usermaps")));
}

TEST_F(EditorDocumentTest, ANewMapIsRoundedUntitledAndAsksForANameOnSave)
{
    // Slot 7 is one that Reset() leaves alone, as the test of the description shows. NewDocument
    // therefore has to start from a new description, and a mere Reset() would fail here.
    m_document->Description().players[7].controlType = 2; // from an earlier map
    ASSERT_TRUE(m_document->NewDocument());
    EXPECT_EQ(m_document->Description().players[7].controlType, 0) << "a fresh description";
    EXPECT_EQ(m_document->GetNewMapWidth(), 240);
    EXPECT_EQ(m_document->GetNewMapHeight(), 360);
    // A cell spans two units of the map side, so 240 gives 120 cells.
    EXPECT_EQ(NJ7Logic::g_LogicMapData.cellWidth, 120);
    // An untitled document is named after its map, with the rounded size in brackets; once saved,
    // it takes the title of its file, as checked further down.
    EXPECT_EQ(m_document->GetTitle(), "Map / My Map [240x360]");
    EXPECT_TRUE(m_document->IsUntitled());
    EXPECT_TRUE(m_document->IsUndoActive());
    EXPECT_EQ(m_host.newMapDialogs, 1);
    for (TDocumentCommand command : {DC_Undo, DC_UndoActive, DC_Mapshot100, DC_Save, DC_SaveAs, DC_Export})
        EXPECT_TRUE(m_document->GetCommandState(command).enabled) << command;
    EXPECT_TRUE(m_document->GetCommandState(DC_UndoActive).checked);
    m_document->ToggleUndoActive();
    // Switching undo off has to reach three places: the Undo command is disabled, the check mark
    // goes, and the wrapper stops as well.
    EXPECT_FALSE(m_document->GetCommandState(DC_Undo).enabled);
    EXPECT_FALSE(m_document->GetCommandState(DC_UndoActive).checked);
    EXPECT_FALSE(m_wrapper->IsUndoEnabled());

    // An older Map.j7e is never replaced unasked: Save asks, and a cancelled question saves nothing.
    TestSupport::WriteNativeFile(Native("UserMaps/Map.j7e"), "older map");
    m_document->SetModified(true);
    // savePath is still empty, so the question counts as cancelled. The modified flag has to stay
    // set, or the changes could later be dropped without a question.
    EXPECT_FALSE(m_document->Save());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(TestSupport::ReadNativeFile(Native("UserMaps/Map.j7e")), "older map");
    m_host.savePath = "UserMaps\\Named.j7e";
    EXPECT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(fs::exists(Native("UserMaps/Named.j7e")));
    EXPECT_TRUE(fs::exists(Native("UserMaps/Named.j7m")));
    EXPECT_EQ(m_document->GetTitle(), "Named") << "a saved document bears its file's title";

    // File New switches undo on again.
    ASSERT_TRUE(m_document->NewDocument());
    EXPECT_TRUE(m_document->IsUndoActive());
}

TEST_F(EditorDocumentTest, DialogFailuresReportAndLeaveTheMap)
{
    ASSERT_TRUE(m_document->NewDocument());
    const std::string title = m_document->GetTitle();
    // Each pair holds a dialog result and the message it must lead to, with 0 for no message. The
    // document is unmodified, so the save question does not come before the dialog.
    for (auto [result, message] : {std::pair{-1, 162}, {3, 163}, {0, 0}, {2, 0}})
    {
        m_host.messages.clear();
        m_host.dialogResult = result;
        EXPECT_FALSE(m_document->NewDocument());
        EXPECT_TRUE(m_document->HasMap());
        EXPECT_EQ(m_document->GetTitle(), title);
        EXPECT_EQ(m_host.messages, message ? std::vector<int>{message} : std::vector<int>{}) << result;
    }
}

TEST_F(EditorDocumentTest, SaveAndOpenGiveTheSameDocumentBytesAndTheSameWorld)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    // Changed directly in the world, beside the description changes below, so that the round trip
    // has something to prove for both files: the pack carries the cells, the document file the
    // description.
    NJ7Logic::g_LogicMapData.cells[7].height = 77;
    m_document->Description().texts.mapName = "Round Trip";
    m_document->Description().players[1].controlType = 2;
    m_document->Description().players[1].name = "Opponent";
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Round Trip.j7e")) << m_reports.Warnings().front();
    const std::string j7e = TestSupport::ReadNativeFile(Native("UserMaps/Round Trip.j7e"));
    // The pack's name has an underscore where the document's has a space: Round Trip.j7e goes with
    // Round_Trip.j7m.
    const std::string dat = Member("UserMaps\\Round_Trip.j7m", "currentusermap\\map.dat");
    ASSERT_FALSE(dat.empty());
    const std::string cells = Cells();

    // A second document over the same wrapper shares the one global world. Opening replaces that
    // world, but m_document keeps its own description, which serves as the expected value below.
    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Round Trip.j7e"));
    EXPECT_TRUE(opened.HasMap());
    EXPECT_TRUE(Cells() == cells);
    EXPECT_TRUE(opened.Description() == m_document->Description());
    EXPECT_EQ(opened.GetTitle(), "Round Trip");
    opened.UpdateTitle(); // as the Texts dialog's OK does
    EXPECT_EQ(opened.GetTitle(), "Round Trip");
    ASSERT_TRUE(opened.SaveAs("UserMaps\\Again.j7e"));
    // Equal bytes under another file name also show that neither the path nor the title is written
    // into the document file.
    EXPECT_TRUE(TestSupport::ReadNativeFile(Native("UserMaps/Again.j7e")) == j7e);
    EXPECT_TRUE(Member("UserMaps\\Again.j7m", "currentusermap\\map.dat") == dat);
    EXPECT_EQ(opened.GetPath(), "UserMaps\\Again.j7e");
    EXPECT_EQ(opened.GetTitle(), "Again");
    // The streamed text is evaluated only when the check fails, and then the list has at least one
    // element, so front() is valid here.
    EXPECT_TRUE(m_reports.Warnings().empty()) << m_reports.Warnings().front();
}

TEST_F(EditorDocumentTest, TheDemoDocumentOpensToTheSameDerivedDataAndSavesTheSameBytesAgain)
{
    for (const char* name : {"Demo02.j7e", "Demo02.j7m"})
        fs::copy_file(fs::path(DEMO_ROOT_DIR) / "UserMaps" / name, Native(std::string("UserMaps/") + name));
    // What the map derives while its houses and creatures go in: the logic nodes (their marks and
    // exploration) and the display grid (house grounds and the overlay masks around them).
    auto derived = []
    {
        // The grid and the node array are fetched anew at each call, because opening a document in
        // between replaces the world they belong to.
        const NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
        const auto* nodes = reinterpret_cast<const char*>(NJ7Logic::g_LogicMapData.nodes);
        std::string bytes(nodes, nodes + NJ7Logic::g_LogicMapData.nodeCount * sizeof(NJ7Logic::SLogicMapNode));
        const NJ7Engine::SEngineMapCell* cells = grid->GetCells();
        // The members are added one by one, 16-bit values as low and high byte, so padding plays
        // no part. A member that is not listed here is not compared, and a new derived one has to
        // be added by hand.
        for (int i = 0; i < grid->GetCellWidth() * grid->GetCellHeight(); ++i)
            bytes += {char(cells[i].patternA),      char(cells[i].patternA >> 8), char(cells[i].patternB),
                      char(cells[i].patternB >> 8), char(cells[i].brightness),    char(cells[i].vertexColour),
                      char(cells[i].overlayMask),   char(cells[i].transitionA0),  char(cells[i].transitionB0),
                      char(cells[i].transitionA1),  char(cells[i].transitionB1)};
        const NJ7Engine::SEngineMapNode* gridNodes = grid->GetNodes();
        for (int i = 0; i < grid->GetNodeWidth() * grid->GetNodeHeight(); ++i)
            bytes += {char(gridNodes[i].landscape), char(gridNodes[i].landscape >> 8), char(gridNodes[i].flags)};
        return bytes;
    };
    ASSERT_TRUE(m_document->OpenDocument("UserMaps\\Demo02.j7e"));
    // Without houses there would be hardly any derived marks or masks, and the comparisons below
    // would pass without proving much.
    ASSERT_GT(m_wrapper->CountHouses(), 1);
    const std::string opened = derived();
    // The masks are those the node flags give, as an update of every node at once makes them.
    NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    // Opening builds the masks step by step as houses go in. Running the update over every node
    // afterwards must change nothing; a difference would mean that the result depends on the order
    // of insertion.
    for (int y = 0; y < grid->GetNodeHeight(); ++y)
        for (int x = 0; x < grid->GetNodeWidth(); ++x)
            grid->UpdateOverlayMasks(NJ7Logic::CMapPos(x, y));
    EXPECT_TRUE(derived() == opened);

    // Saved and opened again, and once more: the same derived data, the same bytes.
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Once.j7e"));
    CEditorDocument again(*m_wrapper, m_host);
    ASSERT_TRUE(again.OpenDocument("UserMaps\\Once.j7e"));
    const std::string once = derived();
    EXPECT_TRUE(once == opened);
    ASSERT_TRUE(again.SaveAs("UserMaps\\Twice.j7e"));
    ASSERT_TRUE(again.OpenDocument("UserMaps\\Twice.j7e"));
    EXPECT_TRUE(derived() == once);
    // Only the two files written here are compared byte for byte. The demo document itself is only
    // required to lead to the same derived data, not to the same bytes.
    EXPECT_TRUE(TestSupport::ReadNativeFile(Native("UserMaps/Twice.j7e")) ==
                TestSupport::ReadNativeFile(Native("UserMaps/Once.j7e")));
    const std::string dat = Member("UserMaps\\Once.j7m", "currentusermap\\map.dat");
    // Member() returns an empty string on failure, and two failures would compare as equal without
    // this check.
    ASSERT_FALSE(dat.empty());
    EXPECT_TRUE(Member("UserMaps\\Twice.j7m", "currentusermap\\map.dat") == dat);
    EXPECT_EQ(HouseLines("UserMaps\\Twice.j7m"), HouseLines("UserMaps\\Once.j7m"));
}

TEST_F(EditorDocumentTest, AnUnreadableDocumentOrPackLeavesTheOpenDocumentAsItWas)
{
    ASSERT_TRUE(m_document->NewDocument());
    const std::string cells = Cells();
    TestSupport::WriteNativeFile(Native("UserMaps/Short.j7e"), "\x05");
    EXPECT_FALSE(m_document->OpenDocument("UserMaps\\Short.j7e"));
    // This document file is valid and only lacks its pack, so the open gets past the description
    // before it fails. The description and the world must still not be replaced halfway.
    ASSERT_TRUE(SaveDocumentFile("UserMaps\\NoPack.j7e", CMapMetaDescription(), nullptr));
    EXPECT_FALSE(m_document->OpenDocument("UserMaps\\NoPack.j7e"));
    // One error for each of the two opens. The document is unmodified, so neither attempt was
    // ended by the host's default Cancel.
    EXPECT_EQ(m_host.errors.size(), 2u);
    EXPECT_TRUE(m_document->HasMap());
    EXPECT_TRUE(Cells() == cells);
}

TEST_F(EditorDocumentTest, AModifiedDocumentAsksBeforeItMakesWay)
{
    ASSERT_TRUE(m_document->NewDocument());
    m_document->SetModified(true);
    m_host.answer = IEditorDocumentHost::SA_Cancel;
    // Cancel has to stop the whole command, not just the saving. The map size question would
    // otherwise follow, and the changes would be lost.
    EXPECT_FALSE(m_document->NewDocument());
    EXPECT_TRUE(m_document->IsModified());
    m_host.answer = IEditorDocumentHost::SA_Discard;
    EXPECT_TRUE(m_document->NewDocument());
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(m_host.asked, 2);
    // An unmodified document gives true at once, meaning the caller may go on; the count of
    // questions stays at 2.
    EXPECT_TRUE(m_document->SaveModified()) << "nothing to ask about";
    EXPECT_EQ(m_host.asked, 2);
}

TEST_F(EditorDocumentTest, AFailedSaveKeepsBothFilesTheWorldAndTheModifiedFlag)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Kept.j7e"));
    const std::string j7e = TestSupport::ReadNativeFile(Native("UserMaps/Kept.j7e"));
    const std::string j7m = TestSupport::ReadNativeFile(Native("UserMaps/Kept.j7m"));
    m_document->Description().texts.mapName = "Changed";
    NJ7Logic::g_LogicMapData.cells[3].height = 99;
    m_document->SetModified(true);
    const std::string cells = Cells();
    // A thousand bytes are too few for the document file alone, whose words take 9764, so this
    // save cannot complete.
    EXPECT_FALSE(SaveUnderFileSizeLimit(1000));
    ExpectOnlyTheOldPair("Kept", j7e, j7m, cells);
    // Into a folder that cannot be made.
    TestSupport::WriteNativeFile(Native("Blocked"), "a file");
    EXPECT_FALSE(m_document->SaveAs("Blocked\\Map.j7e"));
    EXPECT_TRUE(m_document->IsModified());
    // The path changes only once a save has succeeded. If it moved to the refused one, the next
    // Save would go there instead of to Kept.
    EXPECT_EQ(m_document->GetPath(), "UserMaps\\Kept.j7e");
}

TEST_F(EditorDocumentTest, ExportWritesThePackNamedAfterTheMapIntoUsermaps)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    // BeginExport only brings up the texts; the pack is written by the separate RunExport call, so
    // the name set in between is the one that counts.
    m_document->BeginExport();
    EXPECT_EQ(m_host.exportTexts, 1);
    m_document->Description().texts.mapName = "../..\\evil:name";
    ASSERT_TRUE(m_document->RunExport());
    // The name keeps only what one file name may hold, inside usermaps (the UserMaps folder there
    // is, in another case).
    std::vector<std::string> packs;
    for (const auto& entry : fs::directory_iterator(Native("UserMaps")))
        packs.push_back(entry.path().filename().string());
    // The slash, the backslash and the colon each become an underscore and the dots at the front
    // are dropped, while those further in stay. The exact list also shows that an export writes no
    // document file beside the pack.
    EXPECT_EQ(packs, std::vector<std::string>{"_.._evil_name.j7m"});
    EXPECT_TRUE(m_document->HasMap());
    EXPECT_FALSE(Member("UserMaps\\_.._evil_name.j7m", "currentusermap\\text\\eng\\strings.cif").empty());
}

TEST_F(EditorDocumentTest, MapshotsTakeTheNextFreeNumber)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    fs::create_directories(Native("mapshots"));
    // Numbers 0000 and 0001 are taken, so both new pictures have to go past them. The old contents
    // are compared afterwards to show that neither was overwritten.
    TestSupport::WriteNativeFile(Native("mapshots/My Map_0000.bmp"), "older picture");
    TestSupport::WriteNativeFile(Native("mapshots/My Map_0001.bmp"), "older picture");
    const std::string first = m_document->SaveMapshot(25);
    const std::string second = m_document->SaveMapshot(25);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(TestSupport::ReadNativeFile(Native("mapshots/My Map_0000.bmp")), "older picture");
    EXPECT_EQ(TestSupport::ReadNativeFile(Native("mapshots/My Map_0001.bmp")), "older picture");
    for (const std::string& path : {first, second})
    {
        // SaveMapshot returns a path with the game's backslashes, relative to the game root. BM
        // are the two bytes a Windows bitmap file starts with.
        std::string native = path;
        std::replace(native.begin(), native.end(), '\\', '/');
        EXPECT_EQ(TestSupport::ReadNativeFile(Native(native)).substr(0, 2), "BM") << path;
    }
}

TEST_F(EditorDocumentTest, AStoreMakesTheMapViewAnewOverTheReloadedWorld)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    // The map view draws into this bitmap, which belongs to the test. It has to outlive the view,
    // hence the DestroyMapView() at the end, before the bitmap goes out of scope.
    Grundbau::CBitmap surface(320, 200, Grundbau::GB_PIXEL_32);
    m_wrapper->CreateMapView(&surface);
    m_wrapper->SetMapViewScroll(40, 20);
    int x = 0, y = 0;
    // The position is read back and taken as the expected value, so the test does not depend on
    // whether the view keeps exactly 40 and 20.
    m_wrapper->GetMapViewScroll(x, y);
    ASSERT_TRUE(m_document->RunExport());
    ASSERT_NE(m_wrapper->GetMapView(), nullptr);
    EXPECT_EQ(m_wrapper->GetMapView()->GetTarget(), &surface);
    // Starting at -1 makes the check fail if the call leaves the variables untouched.
    int afterX = -1, afterY = -1;
    m_wrapper->GetMapViewScroll(afterX, afterY);
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
    // Drawing once shows that the new view can work with the reloaded world and does not merely
    // exist.
    m_wrapper->DrawMapView();
    m_wrapper->DestroyMapView();
}

namespace
{
const NJ7Logic::CMapPos kWarehouseNode(12, 12), kBarracksNode(56, 12);

// The last argument is the house's own number, distinct from the pool index that is returned. The
// pack refers to a house by this number, as the trade line below with its 1000 shows, while the
// description holds the index.
int PlaceHouse(int player, const char* gfx, NJ7Logic::CMapPos node, int number)
{
    return NJ7Logic::CreateHouse(player, NJ7Logic::FindHouseGfxByName(gfx), 0, node, true, number);
}

// Looks the houses up by where they stand, because the index of a house can change with each
// reload while its node stays the same.
void ExpectNamedHouses(const CMapMetaDescription& d)
{
    EXPECT_EQ(d.players[1].tradeOffers[0].warehouse, NJ7Logic::GetHouseIndexAt(kWarehouseNode));
    EXPECT_EQ(d.players[1].aiConduct.barracks[0].barracksHouse, NJ7Logic::GetHouseIndexAt(kBarracksNode));
}
} // namespace

TEST_F(EditorDocumentTest, HouseIndicesFollowTheHousesThroughTwoSavesAnUndoAReopenAndAnExport)
{
    TestSupport::CFixedClocks clocks;
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
    NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(1);
    player.present = 1, player.type = 2, player.tribe = 1;
    for (int t = 0; t < NJ7Logic::kPlayerHouses; ++t)
        player.AllowedHouse(1, t) = player.EnabledHouse(1, t) = 1;
    // A house that goes again leaves a gap in the pool before the warehouse and the barracks,
    // which the reload of a store closes.
    const int gap = PlaceHouse(1, "watchtower 1", NJ7Logic::CMapPos(56, 28), 0);
    const int warehouse = PlaceHouse(1, "headquarters 1", kWarehouseNode, 1000);
    const int barracks = PlaceHouse(1, "barracks 1", kBarracksNode, 0);
    ASSERT_GE(gap, 0);
    // The consecutive indices make the effect predictable: with the first house removed, the
    // warehouse and the barracks can move forward at the next reload, and stale indices in the
    // description would then name the wrong houses.
    ASSERT_EQ(warehouse, gap + 1);
    ASSERT_EQ(barracks, gap + 2);
    NJ7Logic::CHouseList::GetInstance()->RemoveHouse(gap);
    PlayerDescription& p = m_document->Description().players[1];
    p.controlType = 2;
    // The index is turned into the house number on saving, and the third and fourth values change
    // places: {warehouse, 5, 3, 4, 2} becomes tradeagreement 1000 5 4 3 2.
    p.tradeOffers[0] = {warehouse, 5, 3, 4, 2};
    p.aiConduct.aiScript = true;
    p.aiConduct.barracks[0] = {barracks, {31, 0, 0}, 10};
    m_wrapper->TakeUndoSnapshot(); // the world with the gap

    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Houses.j7e"));
    const std::vector<std::string> lines = HouseLines("UserMaps\\Houses.j7m");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "tradeagreement 1000 5 4 3 2"), 1);
    EXPECT_NE(NJ7Logic::GetHouseIndexAt(kWarehouseNode), warehouse) << "the reload closed the gap";
    ExpectNamedHouses(m_document->Description());
    // The second save starts from the indices the first one left in the description. Had they not
    // followed the reload, the lines would now name other houses or be gone.
    ASSERT_TRUE(m_document->Save());
    EXPECT_EQ(HouseLines("UserMaps\\Houses.j7m"), lines);
    ExpectNamedHouses(m_document->Description());

    // Undo brings back the world with the gap, and the indices follow the houses into it.
    m_document->Undo();
    ASSERT_EQ(NJ7Logic::GetHouseIndexAt(kWarehouseNode), warehouse);
    ExpectNamedHouses(m_document->Description());
    // Saving right after the undo checks the way back too: the indices now fit the world with the
    // gap, and the pack must still get the same lines.
    ASSERT_TRUE(m_document->Save());
    EXPECT_EQ(HouseLines("UserMaps\\Houses.j7m"), lines);

    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Houses.j7e"));
    ExpectNamedHouses(opened.Description());
    ASSERT_TRUE(opened.RunExport());
    EXPECT_EQ(ExportPackPath(opened.Description()), "usermaps\\My_Map.j7m");
    EXPECT_EQ(HouseLines("UserMaps\\My_Map.j7m"), lines); // the folder there is, in another case
    ExpectNamedHouses(opened.Description());
}

TEST_F(EditorDocumentTest, ASaveWhoseDocumentFileCannotTakeItsPlaceKeepsTheOldPack)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Pair.j7e"));
    const std::string j7m = TestSupport::ReadNativeFile(Native("UserMaps/Pair.j7m"));
    // A folder in the document file's place: the file is written and synced, its rename fails.
    fs::remove(Native("UserMaps/Pair.j7e"));
    // The folder is not empty, so it cannot be cleared out of the way by a simple remove, and the
    // check for the inner folder below would notice if the save had deleted it.
    fs::create_directories(Native("UserMaps/Pair.j7e/inside"));
    NJ7Logic::g_LogicMapData.cells[3].height = 99;
    m_document->SetModified(true);
    EXPECT_FALSE(m_document->Save());
    // The pack and the document file belong together. When the second cannot be put in place, the
    // first must not stay replaced, or the old description would be opened with a new world.
    EXPECT_TRUE(TestSupport::ReadNativeFile(Native("UserMaps/Pair.j7m")) == j7m);
    EXPECT_TRUE(fs::is_directory(Native("UserMaps/Pair.j7e/inside")));
    EXPECT_TRUE(m_document->IsModified());
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(Native("UserMaps")))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Pair.j7e", "Pair.j7m"})) << "no temporary file stays";

    // With its place free again, both files are the new ones.
    fs::remove_all(Native("UserMaps/Pair.j7e"));
    // The same document saves without further steps, so the failed attempt left nothing behind
    // that blocks the next one.
    ASSERT_TRUE(m_document->Save());
    EXPECT_FALSE(TestSupport::ReadNativeFile(Native("UserMaps/Pair.j7m")) == j7m);
    EXPECT_TRUE(fs::is_regular_file(Native("UserMaps/Pair.j7e")));
}

TEST_F(EditorDocumentTest, ASaveWhoseDocumentFileCannotBeWrittenKeepsTheOldPack)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Write.j7e"));
    const std::string j7e = TestSupport::ReadNativeFile(Native("UserMaps/Write.j7e"));
    const std::string j7m = TestSupport::ReadNativeFile(Native("UserMaps/Write.j7m"));
    // A briefing makes the document file larger than the pack and the world the store keeps in
    // memory (a save writes no briefing into the pack), so that a file size limit between them
    // lets the pack be written and stops the document file's write.
    constexpr size_t kLimit = 4u << 20;
    // The limit is 4 MiB and the briefing 8 MiB, so the document file exceeds it by its text
    // alone.
    m_document->Description().texts.briefingBody = std::string(2 * kLimit, 'b');
    NJ7Logic::g_LogicMapData.cells[3].height = 99;
    m_document->SetModified(true);
    const std::string cells = Cells();
    EXPECT_FALSE(SaveUnderFileSizeLimit(kLimit));
    // The pack was complete: only the document file's write was refused.
    bool packFailed = false, documentFailed = false;
    // The two flags tell which half of the save failed. They rest on the wording of the warnings:
    // the first text marks a failed pack, the second is the document file's name.
    for (const std::string& warning : m_reports.Warnings())
    {
        packFailed = packFailed || warning.find("could not be written") != std::string::npos;
        documentFailed = documentFailed || warning.find("Write.j7e") != std::string::npos;
    }
    EXPECT_FALSE(packFailed);
    EXPECT_TRUE(documentFailed);
    ExpectOnlyTheOldPair("Write", j7e, j7m, cells);

    // Without the limit both files are the new ones.
    ASSERT_TRUE(m_document->Save());
    EXPECT_FALSE(TestSupport::ReadNativeFile(Native("UserMaps/Write.j7m")) == j7m);
    // The briefing alone has 2 * kLimit bytes; its length prefix and the other fields make the
    // file larger than that.
    EXPECT_GT(TestSupport::ReadNativeFile(Native("UserMaps/Write.j7e")).size(), 2 * kLimit);
}

TEST_F(EditorDocumentTest, APackDamagedAtTheStartOfItsMapDataOrMapIniLeavesTheOpenDocument)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    m_document->Description().texts.mapName = "Open";
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Open.j7e"));
    NJ7Logic::g_LogicMapData.cells[5].height = 55;
    m_document->SetModified(true);
    // Discard lets the open go ahead although the document is modified. With Cancel it would
    // return false before reading the pack, and the damage would not be tested at all.
    m_host.answer = IEditorDocumentHost::SA_Discard;
    const std::string cells = Cells(), title = m_document->GetTitle();
    const CMapMetaDescription description = m_document->Description();
    const std::string pack = TestSupport::ReadNativeFile(Native("UserMaps/Open.j7m"));
    // The document file is an intact copy, so the failure can only come from the pack beside it.
    fs::copy_file(Native("UserMaps/Open.j7e"), Native("UserMaps/Bad.j7e"));
    for (const char* member : {"currentusermap\\map.dat", "currentusermap\\map.cif"})
    {
        // The offset is looked up in the intact pack and holds for the damaged copy as well, since
        // only one byte differs and nothing moves.
        Grundbau::CLibArchive archive("UserMaps\\Open.j7m", false);
        uint32_t offset = 0, size = 0;
        ASSERT_TRUE(archive.LookupMember(member, offset, size)) << member;
        // Each round starts from the intact bytes, so just one member is damaged at a time. The
        // exclusive or with a value other than zero is certain to change the byte.
        std::string damaged = pack;
        damaged[offset] = char(damaged[offset] ^ 0x5A);
        TestSupport::WriteNativeFile(Native("UserMaps/Bad.j7m"), damaged);
        m_host.errors.clear();
        EXPECT_FALSE(m_document->OpenDocument("UserMaps\\Bad.j7e")) << member;
        EXPECT_EQ(m_host.errors.size(), 1u) << member;
        EXPECT_TRUE(m_document->HasMap()) << member;
        EXPECT_TRUE(Cells() == cells) << member;
        EXPECT_EQ(m_document->GetTitle(), title) << member;
        EXPECT_EQ(m_document->GetPath(), "UserMaps\\Open.j7e") << member;
        EXPECT_TRUE(m_document->Description() == description) << member;
        // Choosing Discard must not clear the flag by itself. The changes are given up only when
        // the new document has really taken the place of the old one.
        EXPECT_TRUE(m_document->IsModified()) << member;
    }
}

TEST_F(EditorDocumentTest, TheMapsOwnMusicAndWeatherComeWithAnOpenedMapIntoEverySaveAndExport)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    EXPECT_EQ(m_wrapper->GetKeptMapSections(), "");
    const std::string sections =
        "[misc_music]\r\nmusictype 13\r\n\r\n[misc_weather]\r\nsetrainrectangle 2 2 9 9 80\r\n\r\n";
    // The sections are set on the wrapper, not in the description, so they can only travel in the
    // pack. Line breaks and blank lines count, because the text is compared exactly after opening.
    m_wrapper->SetKeptMapSections(sections);
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Music.j7e"));
    ASSERT_TRUE(m_document->NewDocument());
    EXPECT_EQ(m_wrapper->GetKeptMapSections(), "") << "a new map has none";

    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Music.j7e"));
    EXPECT_EQ(m_wrapper->GetKeptMapSections(), sections);
    ASSERT_TRUE(opened.RunExport());
    const std::vector<std::string> expected = {"musictype 13", "setrainrectangle 2 2 9 9 80"};
    // The export is named after the default map name, My Map, with the space turned into an
    // underscore. Both lines are read back from the pack's compiled ini, so the sections arrive
    // there as real entries.
    EXPECT_EQ(PackLines("UserMaps\\My_Map.j7m", {"musictype ", "setrainrectangle "}), expected);
}

TEST_F(EditorDocumentTest, AnOpenedDocumentHasUndoSwitchedOn)
{
    ASSERT_TRUE(m_document->NewDocument());
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Undo.j7e"));
    // Both documents share the wrapper, so switching undo off through this one also switches it
    // off for the document opened below.
    m_document->ToggleUndoActive();
    ASSERT_FALSE(m_wrapper->IsUndoEnabled());

    // As after a fresh start: the document's own setting is off, and so is the wrapper's.
    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_FALSE(opened.IsUndoActive());
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Undo.j7e"));
    EXPECT_TRUE(opened.IsUndoActive());
    EXPECT_TRUE(m_wrapper->IsUndoEnabled());
    EXPECT_TRUE(opened.GetCommandState(DC_Undo).enabled);
    EXPECT_TRUE(opened.GetCommandState(DC_UndoActive).checked);

    // An open that fails leaves the setting of the open document.
    opened.ToggleUndoActive();
    EXPECT_FALSE(opened.OpenDocument("UserMaps\\Missing.j7e"));
    EXPECT_FALSE(opened.IsUndoActive());
}

TEST_F(EditorDocumentTest, OpeningOrCreatingAMapResetsTheMarkersFromItsDescription)
{
    m_host.width = m_host.height = 100; // 100 x 100 nodes
    ASSERT_TRUE(m_document->NewDocument());
    CMapMetaDescription& d = m_document->Description();
    d.victory.goalLocationRange = 12;
    d.texts.locationARange = 7;
    d.texts.locationBRange = 0;
    // The side of 100 has nodes 0 to 99. The four points test both sides of that limit, once in x
    // and once in y; their other coordinate is well inside.
    d.players[1].aiConduct.attackPoints[0].attackX = 99; // 2W - 1
    d.players[1].aiConduct.attackPoints[0].attackY = 10;
    d.players[1].aiConduct.attackPoints[1].attackX = 100; // 2W
    d.players[1].aiConduct.attackPoints[1].attackY = 10;
    d.players[2].aiConduct.attackPoints[2].attackX = 5;
    d.players[2].aiConduct.attackPoints[2].attackY = 99; // 2H - 1
    d.players[2].aiConduct.attackPoints[3].attackX = 5;
    d.players[2].aiConduct.attackPoints[3].attackY = 100; // 2H
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Marked.j7e"));

    // What the dialogs of the map before left: a range-40 AI conduct point and rings.
    auto dirty = [&]
    {
        m_wrapper->AIConductMarker() = SEditMarker{true, NJ7Logic::CMapPos(30, 30), 40};
        m_wrapper->GoalLocationMarker().range = 40;
        m_wrapper->LocationBMarker().range = 40;
        m_wrapper->AttackPointMarker(0, 0)->range = 40;
    };
    dirty();
    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Marked.j7e"));
    EXPECT_FALSE(m_wrapper->AIConductMarker().visible);
    EXPECT_EQ(m_wrapper->AIConductMarker().range, 0);
    EXPECT_EQ(m_wrapper->GoalLocationMarker().range, 12);
    EXPECT_EQ(m_wrapper->LocationAMarker().range, 7);
    EXPECT_EQ(m_wrapper->LocationBMarker().range, 0);
    // The goal and location rings take their range from the description, but the attack point
    // markers come back with range 0 and take only their position from it.
    EXPECT_EQ(m_wrapper->AttackPointMarker(0, 0)->range, 0);
    EXPECT_FALSE(m_wrapper->AttackPointMarker(0, 0)->visible) << "x = -1";
    EXPECT_TRUE(m_wrapper->AttackPointMarker(1, 0)->visible);
    // A point at 100 lies just outside the map, so its marker stays hidden, though the description
    // and the file still keep the coordinates.
    EXPECT_FALSE(m_wrapper->AttackPointMarker(1, 1)->visible);
    EXPECT_TRUE(m_wrapper->AttackPointMarker(2, 2)->visible);
    EXPECT_FALSE(m_wrapper->AttackPointMarker(2, 3)->visible);
    EXPECT_EQ(m_wrapper->AttackPointMarker(1, 0)->position, NJ7Logic::CMapPos(99, 10));

    // A new map starts from a fresh description's markers.
    dirty();
    ASSERT_TRUE(opened.NewDocument());
    EXPECT_FALSE(m_wrapper->AIConductMarker().visible);
    // 40 is both the default range and the value dirty() leaves, so the attack point and AI
    // conduct checks are the ones that show the reset here.
    EXPECT_EQ(m_wrapper->GoalLocationMarker().range, 40);
    EXPECT_EQ(m_wrapper->LocationBMarker().range, 40);
    EXPECT_EQ(m_wrapper->AttackPointMarker(0, 0)->range, 0);
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 10; ++k)
            EXPECT_FALSE(m_wrapper->AttackPointMarker(p, k)->visible) << p << " " << k;
}

TEST_F(EditorDocumentTest, TheAuthorTravelsInThePackBesideTheDocument)
{
    m_host.width = m_host.height = 100;
    ASSERT_TRUE(m_document->NewDocument());
    m_document->Description().texts.authorName = "Ann \"Quill\" Brenner";
    ASSERT_TRUE(m_document->SaveAs("UserMaps\\Authored.j7e"));
    // The member holds the plain text with its quotation marks as they are, neither escaped nor
    // wrapped, and without a closing line break.
    EXPECT_EQ(Member("UserMaps\\Authored.j7m", "currentusermap\\author.txt"), "Ann \"Quill\" Brenner");
    // The document file keeps its layout: no author in it.
    CMapMetaDescription fileOnly;
    ASSERT_TRUE(LoadDocumentFile("UserMaps\\Authored.j7e", fileOnly, nullptr));
    EXPECT_EQ(fileOnly.texts.authorName, "Anonymous");

    CEditorDocument opened(*m_wrapper, m_host);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Authored.j7e"));
    EXPECT_EQ(opened.Description().texts.authorName, "Ann \"Quill\" Brenner");
    EXPECT_TRUE(opened.Description() == m_document->Description());

    // An empty author is an author too; a pack without the member keeps the default.
    opened.Description().texts.authorName.clear();
    ASSERT_TRUE(opened.SaveAs("UserMaps\\Nobody.j7e"));
    CEditorDocument again(*m_wrapper, m_host);
    ASSERT_TRUE(again.OpenDocument("UserMaps\\Nobody.j7e"));
    EXPECT_EQ(again.Description().texts.authorName, "");
    // The function takes the document's path, not the pack's. There is no pack for this one, so it
    // returns false and leaves the passed string as it was.
    EXPECT_FALSE(ReadMapPackAuthor("UserMaps\\Missing.j7e", again.Description().texts.authorName));
    EXPECT_EQ(again.Description().texts.authorName, "");
}
