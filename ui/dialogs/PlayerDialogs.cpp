// The player characteristics, tributes and trade offers dialogs.
#include "ui/dialogs/ToolDialog.h"

#include "editor/tool/EditTool.h"

namespace NJ7Ui
{

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreatePlayerCharacteristicsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_PlayerCharacteristics, "Player Characteristics",
                                   NJ7Editor::EM_PlayerCharacteristics);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateTributesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Tributes, "Tributes", NJ7Editor::EM_None);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateTradeOffersDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_TradeOffers, "Trade Offers", NJ7Editor::EM_None);
}

// Stand-in until the dialog is built: it shows.
void ShowPlayerCharacteristicsForNewMap(CToolDialog* dialog) { dialog->ShowDialog(true); }

} // namespace NJ7Ui
