// Every field the AI conduct, victory conditions and texts dialogs reach, edited through their
// presenters, saved with the document, opened again into new dialogs and read back: the same
// values in the controls, and OK on them writes the same document bytes again.
#include "editor/dialogs/AIConductPresenter.h"
#include "editor/dialogs/TextsPresenter.h"
#include "editor/dialogs/VictoryConditionsPresenter.h"
#include "editor/document/EditorDocument.h"
#include "editor/wrapper/GameWrapper.h"

#include "base/core/System.h"

#include "DescriptionDialogHostFake.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NJ7Editor;
namespace fs = std::filesystem;

namespace
{

// The three dialogs as the document pushes its description into them.
struct SDialogs
{
    // The presenters are built with a reference to this host, so it has to stay declared before
    // them: members are constructed in declaration order and destroyed in reverse.
    EditorTest::CDescriptionHostFake host;
    CAIConductPresenter conduct{host};
    CVictoryConditionsPresenter victory{host};
    CTextsPresenter texts{host};
    // These hold what the dialog controls would show. The presenters read and write them, so no
    // window is needed.
    CDialogValues conductValues, victoryValues, textsValues;

    SDialogs() { conduct.InitControls(conductValues); }
    void Take(const CMapMetaDescription& description)
    {
        // This fills only the presenters. The control values change when Show is called, so a test
        // has to call both to see a description in the controls.
        conduct.TakeDescription(description);
        victory.TakeDescription(description);
        texts.TakeDescription(description);
    }
    void Show(const CMapMetaDescription& description)
    {
        conduct.Show(description, conductValues);
        victory.Show(description, victoryValues);
        texts.Show(description, textsValues);
    }
    bool Ok(CMapMetaDescription& description)
    {
        // The dialogs write into the same description one after another, and the first one that
        // refuses keeps the later ones from running.
        return conduct.Ok(conductValues, description) && victory.Ok(victoryValues, description) &&
               texts.Ok(textsValues, description);
    }
};

// Passes the document's pushed description on to one set of dialogs. It keeps only a reference, so
// the SDialogs must be declared before this host and outlive it.
class CDialogsHost : public IEditorDocumentHost
{
public:
    explicit CDialogsHost(SDialogs& dialogs) : m_dialogs(dialogs) {}
    int RunCreateNewMapDialog(int& width, int& height, bool& templateChosen) override
    {
        // Answers at once with a 100 x 100 map and no template, so NewDocument runs without a
        // dialog.
        width = height = 100;
        templateChosen = false;
        return 1;
    }
    void PushDescriptionToDialogs(const CMapMetaDescription& description) override { m_dialogs.Take(description); }

private:
    SDialogs& m_dialogs;
};

// Gives the test a game folder of its own: the entries of the demo folder appear as links in a
// temporary directory, while the folders the editor writes to are left out.
class DescriptionDialogsRoundTripTest : public ::testing::Test
{
protected:
    DescriptionDialogsRoundTripTest()
    {
        for (const auto& entry : fs::directory_iterator(DEMO_ROOT_DIR))
        {
            const std::string name = entry.path().filename().string();
            // Linking these would let the test's saves reach the real demo folder. The comparison
            // is case sensitive, hence both spellings of the user maps folder.
            if (name != "UserMaps" && name != "MapShots" && name != "tempedit" && name != "usermaps")
                fs::create_symlink(entry.path(), m_dir.Native(name));
        }
        fs::create_directories(m_dir.Native("UserMaps"));
        SWrapperStart start;
        start.workFolder = m_dir.Native("tempedit");
        // Created last, once the links and the UserMaps folder are in place, which is why it is a
        // pointer filled here and not a plain member.
        m_wrapper = std::make_unique<CGameWrapperManager>(start);
    }

    Grundbau::CSystemManager m_system;
    TestSupport::CTempDir m_dir;
    TestSupport::CReportCapture m_reports;
    // Declared after the system, the temporary folder and the report capture, so it is destroyed
    // before them.
    std::unique_ptr<CGameWrapperManager> m_wrapper;
};

// Types every field of the three dialogs as a person would, each through its handler.
void FillEveryField(SDialogs& d, CMapMetaDescription& description)
{
    using AC = CAIConductPresenter;
    // Players 1, 2 and 3 own barracks 3 and 4, 8, and 9. The map would supply these, so they must
    // be in the host before the dialogs list them.
    d.host.barracks = {
        {3, "Barracks", 10, 12, 1}, {4, "Barracks", 14, 16, 1}, {8, "Barracks", 20, 22, 2}, {9, "Barracks", 30, 32, 3}};
    d.Show(description);
    CDialogValues& c = d.conductValues;
    for (int p = 1; p <= 3; ++p)
    {
        d.conduct.ChoosePlayer(p, c);
        ASSERT_EQ(d.conduct.GetActivePlayer(), p);
        // The loop walks a copy of the items, so it stays valid even if a handler refills the list
        // in c.
        for (const SDialogItem& barracks : std::vector<SDialogItem>(c.GetItems(AC::IDC_BarracksList)))
        {
            // The barracks is selected and its handler run before any field is typed, so that the
            // values go to this barracks and not to the one selected before.
            c.SelectData(AC::IDC_BarracksList, barracks.data);
            d.conduct.BarracksSelected(c);
            c.SetNumber(AC::IDC_MaxSoldiers, 100 + p);
            // Gives 13, 14, 28 and 39 for the four barracks, so values that end up at the wrong
            // barracks show in the comparison.
            c.SetNumber(AC::IDC_Interval, 10 * p + barracks.data);
            c.SetSelection(AC::IDC_SoldierType1, 1);
            c.SetSelection(AC::IDC_SoldierType2, p);
            c.SetSelection(AC::IDC_SoldierType3, 0);
            d.conduct.BarracksFieldChanged(c);
        }
        // Players 1, 2 and 3 get 4, 7 and 10 attack points, so the lists differ in length as well
        // as in content.
        for (int k = 0; k < 1 + 3 * p; ++k)
        {
            d.conduct.AddAttackPoint(c);
            const std::pair<int, int> fields[] = {{AC::IDC_AttackX, 10 * k + p},  {AC::IDC_AttackY, 400 + k},
                                                  {AC::IDC_AttackRange, k + p},   {AC::IDC_AttackEvery, k + 1},
                                                  {AC::IDC_AttackAfter, 240 - k}, {AC::IDC_AttackFor, p}};
            for (const auto& [id, value] : fields)
            {
                // The handler runs after each single field, as when typing, while the fields after
                // it still hold their former values.
                c.SetNumber(id, value);
                d.conduct.AttackFieldChanged(c);
            }
        }
    }
    using VC = CVictoryConditionsPresenter;
    CDialogValues& v = d.victoryValues;
    for (int k = 0; k < kVictoryGoods; ++k)
    {
        // Every good gets a different selection and amount, 1 and 7, then 12 and 107, and so on,
        // so two swapped entries cannot pass.
        v.SetSelection(VC::kGoodBoxes[k], 11 * k + 1);
        v.SetNumber(VC::IDC_Amount1 + k, 100 * k + 7);
    }
    v.SetChecked(VC::IDC_LocationFound, true);
    d.victory.LocationFoundClicked(v);
    // Typed after the check box's handler has run, so that anything it puts into the location
    // fields is replaced by these values.
    v.SetNumber(VC::IDC_LocationX, 77);
    v.SetNumber(VC::IDC_LocationY, 66);
    d.victory.PositionChanged(v);
    v.SetNumber(VC::IDC_LocationRange, 23);
    d.victory.RangeChanged(v);
    // Players 1 and 3 are checked and player 2 is left clear, so both states go through the file.
    for (int p = 0; p < 3; ++p)
        v.SetChecked(VC::IDC_Player1Destroyed + p, p != 1);

    using TC = CTextsPresenter;
    CDialogValues& t = d.textsValues;
    int count = 0;
    const TC::STextField* fields = TC::GetTextFields(count);
    // Field i gets its own letter and is i characters short of its limit: the first is filled
    // completely, and field 23 with a limit of 1000 gets 977 times 'x'. The limit of a field must
    // not be smaller than its index.
    for (int i = 0; i < count; ++i)
        t.SetText(fields[i].id, std::string(std::size_t(fields[i].maxChars - i), char('a' + i)));
    // Has to follow the loop, or the filler text would replace the name.
    t.SetText(TC::IDC_MapName, "Round trip");
    t.SetChecked(TC::IDC_LocationA, true);
    d.texts.LocationClicked(false, t);
    t.SetChecked(TC::IDC_LocationB, true);
    d.texts.LocationClicked(true, t);
    // No handler is called for these numbers; the texts dialog takes them from its controls on OK.
    const std::pair<int, int> numbers[] = {{TC::IDC_LocationAX, 1},     {TC::IDC_LocationAY, 2},
                                           {TC::IDC_LocationARange, 3}, {TC::IDC_LocationBX, 499},
                                           {TC::IDC_LocationBY, 500},   {TC::IDC_LocationBRange, 100}};
    for (const auto& [id, value] : numbers)
        t.SetNumber(id, value);
    ASSERT_TRUE(d.Ok(description));
}

// The lines and fields each dialog shows, player by player for the AI conduct.
std::vector<std::string> l_Shown(SDialogs& d)
{
    // Everything visible is flattened into one list in a fixed order, so two sets of dialogs can
    // be compared with a single equality check.
    std::vector<std::string> shown;
    for (int p = 1; p <= 3; ++p)
    {
        // Choosing the player loads its lists and fields into the controls. The dialog is left at
        // player 3 when the loop ends.
        d.conduct.ChoosePlayer(p, d.conductValues);
        for (int id : {CAIConductPresenter::IDC_BarracksList, CAIConductPresenter::IDC_AttackList})
            for (const SDialogItem& item : d.conductValues.GetItems(id))
                shown.push_back(item.text);
        for (int id : {CAIConductPresenter::IDC_MaxSoldiers, CAIConductPresenter::IDC_Interval,
                       CAIConductPresenter::IDC_AttackRange})
            shown.push_back(d.conductValues.GetText(id));
        shown.push_back(std::to_string(d.conductValues.GetSelectedData(CAIConductPresenter::IDC_SoldierType2)));
    }
    using VC = CVictoryConditionsPresenter;
    for (int k = 0; k < kVictoryGoods; ++k)
    {
        shown.push_back(std::to_string(d.victoryValues.GetSelectedData(VC::kGoodBoxes[k])));
        shown.push_back(d.victoryValues.GetText(VC::IDC_Amount1 + k));
    }
    for (int id : {VC::IDC_LocationX, VC::IDC_LocationY, VC::IDC_LocationRange})
        shown.push_back(d.victoryValues.GetText(id));
    // Adding to an id gives an int, so the plain ids are cast to give the braced list a single
    // type.
    for (int id : {int(VC::IDC_LocationFound), int(VC::IDC_Player1Destroyed), VC::IDC_Player1Destroyed + 1,
                   VC::IDC_Player1Destroyed + 2})
        shown.push_back(d.victoryValues.IsChecked(id) ? "checked" : "clear");
    int count = 0;
    const CTextsPresenter::STextField* fields = CTextsPresenter::GetTextFields(count);
    for (int i = 0; i < count; ++i)
        if (fields[i].id != CTextsPresenter::IDC_Author) // the document file holds no author
            shown.push_back(d.textsValues.GetText(fields[i].id));
    for (int id :
         {CTextsPresenter::IDC_LocationAX, CTextsPresenter::IDC_LocationAY, CTextsPresenter::IDC_LocationARange,
          CTextsPresenter::IDC_LocationBX, CTextsPresenter::IDC_LocationBY, CTextsPresenter::IDC_LocationBRange})
        shown.push_back(d.textsValues.GetText(id));
    shown.push_back(d.textsValues.IsChecked(CTextsPresenter::IDC_LocationB) ? "checked" : "clear");
    return shown;
}

} // namespace

TEST_F(DescriptionDialogsRoundTripTest, EveryFieldSurvivesSaveAndReopenThroughTheDialogs)
{
    SDialogs first;
    CDialogsHost firstHost(first);
    CEditorDocument document(*m_wrapper, firstHost);
    ASSERT_TRUE(document.NewDocument());
    // A reference into the document: what the dialogs write on OK is what SaveAs stores, and the
    // same object is compared with the reopened one below.
    CMapMetaDescription& description = document.Description();
    for (int p = 1; p <= 3; ++p)
    {
        // Must be set before the dialogs are filled, as they show this description. The three
        // tribes include tribe 2, for which the fake host refuses jobs 33 and 40.
        description.players[p].controlType = 2;
        description.players[p].aiConduct.aiScript = true;
        description.players[p].tribe = p;
    }
    FillEveryField(first, description);
    // The streamed text is evaluated only on failure, when there is at least one message for
    // front() to return.
    EXPECT_TRUE(first.host.messages.empty()) << first.host.messages.front();
    // The tenth point of player 3, with k = 9 and p = 3: x is 10 * 9 + 3 = 93, y is 400 + 9, range
    // 9 + 3, every 9 + 1, after 240 - 9 and for 3.
    EXPECT_EQ(description.players[3].aiConduct.attackPoints[9], (AttackPoint{93, 409, 12, 10, 231, 3}));
    EXPECT_EQ(description.players[1].aiConduct.barracks[1].barracksHouse, 4);
    EXPECT_EQ(description.victory.goalLocationRange, 23);
    EXPECT_EQ(description.texts.locationBRange, 100);
    EXPECT_EQ(description.texts.playerFriendlyText[2].size(), 1000u - 23u);
    const std::vector<std::string> shown = l_Shown(first);
    ASSERT_TRUE(document.SaveAs("UserMaps\\Round trip.j7e")) << m_reports.Warnings().front();
    const std::string bytes = TestSupport::ReadNativeFile(m_dir.Native("UserMaps/Round trip.j7e"));

    // New dialogs with their defaults (ranges 40) take what the document pushes when it opens.
    SDialogs second;
    CDialogsHost secondHost(second);
    // Barracks come from the host and not from the description, so the second set needs the same
    // ones before the document opens and pushes into it.
    second.host.barracks = first.host.barracks;
    CEditorDocument opened(*m_wrapper, secondHost);
    ASSERT_TRUE(opened.OpenDocument("UserMaps\\Round trip.j7e"));
    // The author too: the pack beside the document keeps it.
    EXPECT_NE(description.texts.authorName, "Anonymous");
    EXPECT_TRUE(opened.Description() == description);
    second.Show(opened.Description());
    EXPECT_EQ(l_Shown(second), shown);
    // Checks the presenter's own copy, which opening the document filled, apart from what its
    // controls show.
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(second.conduct.GetConduct(p) == opened.Description().players[p].aiConduct) << p;

    // OK on what the reopened dialogs show changes nothing in the file.
    ASSERT_TRUE(second.Ok(opened.Description()));
    // Saved under another name so the first file stays untouched; its bytes were read before the
    // document was opened again.
    ASSERT_TRUE(opened.SaveAs("UserMaps\\Again.j7e"));
    EXPECT_TRUE(TestSupport::ReadNativeFile(m_dir.Native("UserMaps/Again.j7e")) == bytes);
}
