// The rules of the "Texts" dialog (160): its own copy of the map's texts, the lengths each field
// takes, the texts and locations that the map type and the players allow, the location markers,
// and the export that its OK finishes when the export command opened it.
#pragma once

#include "editor/dialogs/DescriptionDialogValues.h"
#include "editor/document/MapMetaDescription.h"

namespace NJ7Editor
{

class CTextsPresenter
{
public:
    enum TControl : int
    {
        IDC_MapName = 1075,
        IDC_MapDescription = 1076,
        IDC_Author = 1078,
        IDC_BriefingBody = 1079,
        IDC_BriefingHeader = 1080,
        IDC_WonBody = 1081,
        IDC_WonHeader = 1082,
        IDC_LostBody = 1083,
        IDC_LostHeader = 1084,
        IDC_Sighted1 = 1085,
        IDC_Sighted2 = 1087,
        IDC_Sighted3 = 1088,
        IDC_Died1 = 1092,     // .. 1094
        IDC_Hostile1 = 1095,  // .. 1097
        IDC_Friendly1 = 1098, // .. 1100
        IDC_Neutral1 = 1101,  // .. 1103
        IDC_JumpToA = 1104,
        IDC_LocationAText = 1105,
        IDC_JumpToB = 1106,
        IDC_LocationBText = 1107,
        IDC_LocationBX = 1130,
        IDC_LocationBY = 1131,
        IDC_LocationA = 1132,
        IDC_LocationB = 1133,
        IDC_LocationAX = 1134,
        IDC_LocationAY = 1135,
        IDC_LocationBRange = 1148,
        IDC_LocationARange = 1149
    };
    static constexpr int kSightedBoxes[kOpponentTexts] = {IDC_Sighted1, IDC_Sighted2, IDC_Sighted3};
    static constexpr int kPositionMax = 500;
    static constexpr int kRangeMax = 100;

    // Every text field with its maximum length in characters, for the dialog to build and show.
    struct STextField
    {
        int id;
        int maxChars;
    };
    static const STextField* GetTextFields(int& count);

    explicit CTextsPresenter(IDescriptionDialogHost& host) : m_host(host) {}

    // The document handed over its description: the dialog's copy, its location ranges included.
    void TakeDescription(const CMapMetaDescription& description);
    // The dialog shows: the copy into the controls, the enable rules, both location markers.
    void Show(const CMapMetaDescription& description, CDialogValues& values);
    // 1132 / 1133.
    void LocationClicked(bool locationB, CDialogValues& values);
    // 1134, 1135 / 1130, 1131.
    void PositionChanged(bool locationB, CDialogValues& values);
    // 1149 / 1148.
    void RangeChanged(bool locationB, CDialogValues& values);
    // 1104 / 1106.
    void JumpTo(bool locationB, CDialogValues& values);
    // Takes the data and copies it into the description; false (with the refusal shown) leaves
    // the description as it was and the export pending.
    bool Ok(CDialogValues& values, CMapMetaDescription& description);
    // The values of the controls into the copy; a value outside its range or length stores
    // nothing.
    bool TakeData(CDialogValues& values, bool report);

    // Set by the export command before it shows the dialog; its OK exports once.
    void RequestExport() { m_exportRequested = true; }
    bool IsExportRequested() const { return m_exportRequested; }
    // Whether the export was requested; the request is cleared.
    bool TakeExportRequest();
    // Cancel and the close box.
    void Cancel() { m_exportRequested = false; }

    const MapTexts& GetCopy() const { return m_copy; }
    // The control whose value the last data exchange refused, -1 for none.
    int GetRefusedControl() const { return m_refused; }

private:
    void l_ApplyEnableRules(const CMapMetaDescription& description, CDialogValues& values) const;

    IDescriptionDialogHost& m_host;
    MapTexts m_copy;
    bool m_exportRequested = false;
    int m_refused = -1;
};

} // namespace NJ7Editor
