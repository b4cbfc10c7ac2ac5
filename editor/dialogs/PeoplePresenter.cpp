/*
 * Keeps the job list and the goods box in step with the edit tool, which holds the chosen job and
 * the tribe the list is built for. A new active player refills the list, and a job the new tribe
 * lacks is replaced in the tool by the first one listed. Whatever path changes the job ends in
 * l_UpdateGoods, which passes the chosen good on to the tool controls. Initialise has to come
 * first, because the later calls select among the goods entries it adds.
 */
#include "editor/dialogs/PeoplePresenter.h"

#include "editor/dialogs/ObjectCatalog.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

namespace
{

// The goods an extractor may be stopped at, in the order the box offers them.
constexpr int kStopGoods[] = {0, 65, 5, 2, 3, 14};

// The editor's texts of the list (strings 1002, 1003 and 1004 of its string table).
constexpr const char* kMaleText = "male";
constexpr const char* kFemaleText = "female";
constexpr const char* kHeroText = "hero";

constexpr int kFemaleJob = 1;
constexpr int kMaleJob = 2;
constexpr int kFirstHeroJob = 42;
constexpr int kLastHeroJob = 47;

} // namespace

CPeoplePresenter::CPeoplePresenter(CJ7EditTool& tool, CToolControls& controls, const IObjectCatalog& catalog)
    : m_tool(tool), m_controls(controls), m_catalog(catalog), m_players(tool, catalog)
{
}

void CPeoplePresenter::Initialise()
{
    m_players.Initialise();
    m_goods.Clear();
    for (int good : kStopGoods)
        m_goods.Add(m_catalog.GetGoodName(good), good);
    m_goods.enabled = false;
    m_goods.Select(0);
    m_controls.SetSelectedPeopleGood(m_goods.GetSelectedData(0));
}

// The player section goes first, so that the list is filled from the tribe the tool holds
// afterwards.
void CPeoplePresenter::OnShow()
{
    m_players.OnShow();
    FillList();
}

void CPeoplePresenter::ChoosePlayer(int player)
{
    if (m_players.ChooseEnabledPlayer(player))
        FillList();
}

std::string CPeoplePresenter::GetJobText(int tribe, int job) const
{
    const std::string name = m_catalog.GetJobName(job);
    if (job == kFemaleJob)
        return name + " " + kFemaleText;
    if (job == kMaleJob)
        return name + " " + kMaleText;
    // Jobs 42 to 47 get the hero prefix; job 45 of tribe 1 becomes "hero: Ykol" whatever the
    // catalog calls it.
    if (job >= kFirstHeroJob && job <= kLastHeroJob)
        return std::string(kHeroText) + ": " + (tribe == 1 && job == 45 ? std::string("Ykol") : name);
    return name;
}

void CPeoplePresenter::FillList()
{
    m_list.Clear();
    const int tribe = m_tool.GetCreatureTribe();
    for (int job = kFirstJob; job <= kLastJob; ++job)
        if (m_catalog.TribeHasJob(tribe, job))
            m_list.Add(GetJobText(tribe, job), job);
    // When the tool's job is not in the list, the first entry is written to the tool as well, so
    // that list and tool agree. An empty list leaves the tool's job as it was.
    if (!m_list.SelectData(m_tool.GetCreatureJob()) && m_list.GetCount() > 0)
    {
        m_list.Select(0);
        m_tool.SetCreatureJob(m_list.GetEntry(0).data);
    }
    l_UpdateGoods();
}

void CPeoplePresenter::SelectEntry(int index)
{
    if (index < 0 || index >= m_list.GetCount())
        return;
    m_list.Select(index);
    m_tool.SetCreatureJob(m_list.GetEntry(index).data);
    l_UpdateGoods();
}

// The index is a position in the box, not a good: index 1 passes on good 65.
void CPeoplePresenter::SelectGood(int index)
{
    if (!m_goods.enabled || index < 0 || index >= m_goods.GetCount())
        return;
    m_goods.Select(index);
    m_controls.SetSelectedPeopleGood(m_goods.GetSelectedData(0));
}

void CPeoplePresenter::l_UpdateGoods()
{
    m_goods.enabled = m_tool.GetCreatureJob() == kExtractorJob;
    // Leaving the extractor job drops an earlier choice: the box returns to its first entry, good
    // 0, and that is what the controls receive.
    if (!m_goods.enabled)
        m_goods.Select(0);
    m_controls.SetSelectedPeopleGood(m_goods.GetSelectedData(0));
}

} // namespace NJ7Editor
