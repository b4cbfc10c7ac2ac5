/*
 * Fills the list of creature types and puts the edit tool under nature while the dialog shows.
 * Initialise has to run before OnShow, which looks up the tool's tribe in the list. OnShow and
 * OnHide go in pairs: a second OnShow in a row would save nature as the player to bring back.
 */
#include "editor/dialogs/AnimalsPresenter.h"

#include "editor/dialogs/ObjectCatalog.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

namespace
{

// String 185 of the editor's string table.
constexpr const char* kFishSwarmsText = "Fish Swarms";
constexpr int kFirstAnimal = 8;
constexpr int kLastAnimal = 40;

} // namespace

CAnimalsPresenter::CAnimalsPresenter(CJ7EditTool& tool, const IObjectCatalog& catalog)
    : m_tool(tool), m_catalog(catalog)
{
}

void CAnimalsPresenter::Initialise()
{
    m_list.Clear();
    m_list.Add(kFishSwarmsText, kFishSwarms);
    for (int type = kFirstAnimal; type <= kLastAnimal; ++type)
        if (type != 18 && type != 34 && m_catalog.IsAnimalPlaceable(type))
            m_list.Add(m_catalog.GetAnimalName(type), type);
}

void CAnimalsPresenter::OnShow()
{
    m_savedPlayer = m_tool.GetActivePlayer();
    m_saved = true;
    m_tool.SetActivePlayer(kNature);
    m_tool.SetCreatureJob(kAnimalJob);
    // A tribe that is not in the list falls back to the fish entry, which also replaces the tool's
    // tribe.
    if (!m_list.SelectData(m_tool.GetCreatureTribe()))
        SelectEntry(0);
}

void CAnimalsPresenter::OnHide()
{
    if (!m_saved)
        return;
    m_tool.SetActivePlayer(m_savedPlayer);
    m_saved = false;
}

void CAnimalsPresenter::SelectEntry(int index)
{
    if (index < 0 || index >= m_list.GetCount())
        return;
    m_list.Select(index);
    // For animals the tool's tribe is the animal type; 0 places fish.
    m_tool.SetCreatureTribe(m_list.GetEntry(index).data);
}

} // namespace NJ7Editor
