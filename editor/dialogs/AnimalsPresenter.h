// The rules of the Set Animals dialog: the list of fish swarms and the animal types that can be
// placed. While the dialog shows, nature (player 20) is the active player and the animals' job
// the tool's job; the player active before comes back when it hides.
#pragma once

#include "editor/dialogs/PlayerSection.h"

namespace NJ7Editor
{

enum TAnimalsControl : int
{
    AC_List = 1075,
};

class CAnimalsPresenter
{
public:
    static constexpr int kNature = 20;
    static constexpr int kAnimalJob = 49;
    static constexpr int kFishSwarms = 0;

    CAnimalsPresenter(CJ7EditTool& tool, const IObjectCatalog& catalog);

    // "Fish Swarms", then each animal type 8 .. 40 but 18 and 34 that can be placed.
    void Initialise();
    void OnShow();
    void OnHide();
    void SelectEntry(int index);

    const CChoiceModel& GetList() const { return m_list; }

private:
    CJ7EditTool& m_tool;
    const IObjectCatalog& m_catalog;
    CChoiceModel m_list;
    int m_savedPlayer = 0;
    bool m_saved = false;
};

} // namespace NJ7Editor
