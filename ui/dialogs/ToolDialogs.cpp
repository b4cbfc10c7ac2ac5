/*
 * Builds the tool dialogs from a table that pairs each dialog id with its factory, and finds them
 * again by id. Create follows the editor's creation order, not the table's, and fills the slots
 * that Get searches and Forget empties. The slots hold plain pointers; the parent window owns the
 * dialogs.
 */
#include "ui/dialogs/ToolDialogs.h"

namespace NJ7Ui
{
namespace
{

using TFactory = CToolDialog* (*)(wxWindow*, const SToolDialogContext&);

struct SFactory
{
    int dialog;
    TFactory make;
};

constexpr SFactory kFactories[] = {
    {NJ7Editor::TD_GroundTextures, &CreateGroundTexturesDialog},
    {NJ7Editor::TD_LandscapeElements, &CreateLandscapeElementsDialog},
    {NJ7Editor::TD_Altitude, &CreateAltitudeDialog},
    {NJ7Editor::TD_Buildings, &CreateBuildingsDialog},
    {NJ7Editor::TD_Animals, &CreateAnimalsDialog},
    {NJ7Editor::TD_People, &CreatePeopleDialog},
    {NJ7Editor::TD_Vehicles, &CreateVehiclesDialog},
    {NJ7Editor::TD_Infrastructure, &CreateInfrastructureDialog},
    {NJ7Editor::TD_Brush, &CreateBrushDialog},
    {NJ7Editor::TD_GeneralMap, &CreateGeneralMapDialog},
    {NJ7Editor::TD_CreateNewMap, &CreateCreateNewMapDialog},
    {NJ7Editor::TD_SketchMap, &CreateSketchMapDialog},
    {NJ7Editor::TD_PlayerCharacteristics, &CreatePlayerCharacteristicsDialog},
    {NJ7Editor::TD_AIConduct, &CreateAIConductDialog},
    {NJ7Editor::TD_Tributes, &CreateTributesDialog},
    {NJ7Editor::TD_TradeOffers, &CreateTradeOffersDialog},
    {NJ7Editor::TD_Texts, &CreateTextsDialog},
    {NJ7Editor::TD_VictoryConditions, &CreateVictoryConditionsDialog},
    {NJ7Editor::TD_MapFeatures, &CreateMapFeaturesDialog},
};

// Null for an id with no row in the table, which makes Create fail.
TFactory l_FactoryOf(int dialog)
{
    for (const SFactory& factory : kFactories)
        if (factory.dialog == dialog)
            return factory.make;
    return nullptr;
}

} // namespace

bool CToolDialogs::Create(wxWindow* parent, const SToolDialogContext& context)
{
    std::size_t count = 0;
    const int* order = NJ7Editor::GetToolDialogCreationOrder(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const TFactory make = l_FactoryOf(order[i]);
        CToolDialog* dialog = make ? make(parent, context) : nullptr;
        // The dialogs made so far stay in their slots, and AfterCreation has run for none of them.
        if (!dialog)
            return false;
        dialog->Hide();
        m_dialogs[i] = dialog;
    }
    // A second pass, so that each dialog's AfterCreation can already reach the others.
    for (CToolDialog* dialog : m_dialogs)
        dialog->AfterCreation();
    return true;
}

CToolDialog* CToolDialogs::Get(int dialog) const
{
    // Compares the id the dialog itself reports; empty slots are skipped, so this also works
    // before Create and after Forget.
    for (CToolDialog* made : m_dialogs)
        if (made && made->GetDialogId() == dialog)
            return made;
    return nullptr;
}

void CToolDialogs::Forget()
{
    // Destroys nothing: it drops the pointers, so Get and ForEach no longer touch the destroyed
    // windows.
    for (CToolDialog*& dialog : m_dialogs)
        dialog = nullptr;
}

} // namespace NJ7Ui
