// The Set People dialog's rules: the jobs offered per tribe and player and their texts, the job in
// the tool, and the goods box that only job 8 uses.
#include "ObjectPresenterFixture.h"

#include "editor/dialogs/PeoplePresenter.h"

#include <algorithm>

using namespace NJ7Editor;

namespace EditorTest
{

namespace
{

std::vector<int> l_Jobs(int first, int last, std::initializer_list<int> missing = {})
{
    std::vector<int> jobs;
    for (int job = first; job <= last; ++job)
        if (std::find(missing.begin(), missing.end(), job) == missing.end())
            jobs.push_back(job);
    return jobs;
}

} // namespace

TEST_F(ObjectPresenterTest, PeopleOffersTheJobsOneToFortySevenOfThePlayersTribe)
{
    // Tribes 5 and 6 of the demo root lack the jobs 10, 25, 26, 30 and every hero; every tribe
    // has the jobs 50 .. 55, which are never offered.
    SetPlayers({{1, 1, 0, "a"}, {1, 2, 0, "b"}, {1, 5, 0, "c"}, {1, 6, 0, "d"}});
    const std::vector<int> full = l_Jobs(1, 47);
    const std::vector<int> reduced = l_Jobs(1, 41, {10, 25, 26, 30});
    const std::vector<int>* expected[4] = {&full, &full, &reduced, &reduced};
    CPeoplePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    for (int player = 0; player < 4; ++player)
    {
        SCOPED_TRACE(player);
        presenter.ChoosePlayer(player);
        EXPECT_EQ(m_tool->GetActivePlayer(), player);
        EXPECT_EQ(DataOf(presenter.GetList()), *expected[player]);
    }
}

TEST_F(ObjectPresenterTest, PeopleNamesChildrenMenAndHeroesAsTheListShowsThem)
{
    SetPlayers({{1, 1, 0, "a"}, {1, 2, 0, "b"}});
    CPeoplePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    const std::vector<SChoiceEntry>& first = presenter.GetList().GetEntries();
    struct SCase
    {
        int tribe, job;
        const char* text;
    };
    const SCase cases[] = {
        {1, 1, "child female"},
        {1, 2, "woodcutter male"},
        {1, 3, "mason"},
        {1, 9, "carrier"},
        {1, 42, "hero: hero of the hills"},
        {1, 45, "hero: Ykol"},
        {2, 45, "hero: hero of the sword"},
        {1, 47, "hero: heroine"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(presenter.GetJobText(c.tribe, c.job), c.text) << c.tribe << " " << c.job;
    ASSERT_EQ(first.size(), 47u);
    EXPECT_EQ(first[44].text, "hero: Ykol");
    EXPECT_EQ(first[44].data, 45);
    presenter.ChoosePlayer(1);
    EXPECT_EQ(presenter.GetList().GetEntry(44).text, "hero: hero of the sword");
}

TEST_F(ObjectPresenterTest, PeopleKeepsTheToolsJobOrChoosesTheFirst)
{
    SetPlayers({{1, 1, 0, "a"}, {1, 5, 0, "b"}});
    CPeoplePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    m_tool->SetCreatureJob(45);
    presenter.OnShow();
    EXPECT_EQ(presenter.GetList().GetSelectedData(-1), 45);
    EXPECT_EQ(m_tool->GetCreatureJob(), 45);
    // Tribe 5 has no heroes: its first job is chosen.
    presenter.ChoosePlayer(1);
    EXPECT_EQ(presenter.GetList().GetSelection(), 0);
    EXPECT_EQ(m_tool->GetCreatureJob(), 1);
    // The animals' job is none of the list's.
    m_tool->SetCreatureJob(49);
    presenter.OnShow();
    EXPECT_EQ(m_tool->GetCreatureJob(), 1);
    ASSERT_EQ(presenter.GetList().GetCount(), 37);
    for (int index : {-1, 37})
    {
        presenter.SelectEntry(index);
        EXPECT_EQ(m_tool->GetCreatureJob(), 1) << index;
    }
    presenter.SelectEntry(36);
    EXPECT_EQ(m_tool->GetCreatureJob(), 41);
}

TEST_F(ObjectPresenterTest, PeopleGoodsBoxServesJobEightAlone)
{
    SetPlayers({{1, 1, 0, "a"}});
    CPeoplePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    EXPECT_EQ(DataOf(presenter.GetGoods()), (std::vector<int>{0, 65, 5, 2, 3, 14}));
    EXPECT_EQ(presenter.GetGoods().GetEntry(2).text, "wood"); // good type 5, by the name GoodTypes.ini gives it
    EXPECT_FALSE(presenter.GetGoods().enabled);
    EXPECT_EQ(presenter.GetGoods().GetSelection(), 0);
    presenter.OnShow();

    const int gatherer = presenter.GetList().FindData(8);
    const int carrier = presenter.GetList().FindData(9);
    struct SStep
    {
        int entry; // -1: choose a good
        int good;  // the good's index in the box
        bool enabled;
        int selected;
    };
    const SStep steps[] = {
        {gatherer, -1, true, 0}, {-1, 2, true, 5},        {-1, 6, true, 5},  // outside the box
        {-1, 1, true, 65},       {carrier, -1, false, 0}, {-1, 3, false, 0}, // a disabled box takes no choice
        {gatherer, -1, true, 0},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.entry << " " << step.good);
        if (step.entry >= 0)
            presenter.SelectEntry(step.entry);
        else
            presenter.SelectGood(step.good);
        EXPECT_EQ(presenter.GetGoods().enabled, step.enabled);
        EXPECT_EQ(presenter.GetGoods().GetSelectedData(-1), step.selected);
        EXPECT_EQ(m_controls.GetSelectedPeopleGood(), step.selected);
    }
}

} // namespace EditorTest
