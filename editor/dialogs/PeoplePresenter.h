// The rules of the Set People dialog: the player section, the list of the jobs the active
// player's tribe has, and the goods box (an extractor's stopped production) that the placement of
// a human reads.
#pragma once

#include "editor/dialogs/PlayerSection.h"

namespace NJ7Editor
{

class CToolControls;

enum TPeopleControl : int
{
    PC_List = 1073,
    PC_Goods = 1079,
};

class CPeoplePresenter
{
public:
    // The job whose humans the goods box applies to, and the jobs the list offers.
    static constexpr int kExtractorJob = 8;
    static constexpr int kFirstJob = 1;
    static constexpr int kLastJob = 47;

    CPeoplePresenter(CJ7EditTool& tool, CToolControls& controls, const IObjectCatalog& catalog);

    // The goods box filled and disabled at its first entry, the player section as it starts.
    void Initialise();
    // The radios of the present players, the checked one (or player 0) active, the list refilled.
    void OnShow();
    void ChoosePlayer(int player);
    // The jobs 1 .. 47 of the tool's tribe; the tool's job is selected, else the first is chosen.
    void FillList();
    void SelectEntry(int index);
    void SelectGood(int index);

    CPlayerSection& Players() { return m_players; }
    const CPlayerSection& Players() const { return m_players; }
    const CChoiceModel& GetList() const { return m_list; }
    const CChoiceModel& GetGoods() const { return m_goods; }
    // The text a job is listed under.
    std::string GetJobText(int tribe, int job) const;

private:
    void l_UpdateGoods();

    CJ7EditTool& m_tool;
    CToolControls& m_controls;
    const IObjectCatalog& m_catalog;
    CPlayerSection m_players;
    CChoiceModel m_list, m_goods;
};

} // namespace NJ7Editor
