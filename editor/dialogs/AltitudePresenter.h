// The Change Altitude dialog: the five altitude kinds as radio buttons (the tool's actions read
// which one is checked), the value of each kind in its edit with its range, the "Total" check box
// of smoothing, and "Apply Altitude", which corrects the heights of the whole map.
#pragma once

#include <string>

namespace NJ7Editor
{

class CJ7EditTool;
class CToolControls;

enum TAltitudeControl : int
{
    AC_Absolute = 1081,  // "Set"
    AC_Delta = 1082,     // "Higher" and "Deeper"
    AC_Random = 1083,    // "Random"
    AC_Threshold = 1084, // "Smooth"
    AC_Apply = 1144,
};

// An edit of the dialog with the range a typed value must keep.
struct SAltitudeField
{
    int id;
    int min, max;
};

class CAltitudePresenter
{
public:
    CAltitudePresenter(CJ7EditTool& tool, CToolControls& controls);

    // "Higher" checked; absolute 0, delta 1, random 1, threshold 1, written to the tool.
    void Initialise();
    // The four values as the tool holds them (before the edits show them).
    void LoadFromTool();
    // Null for an id that is none of the four edits.
    static const SAltitudeField* FindField(int id);
    int GetValue(int id) const;
    std::string GetText(int id) const { return std::to_string(GetValue(id)); }

    struct SEditAnswer
    {
        bool accepted = false;
        // Why the text was refused, with the range; empty when it is only not finished yet.
        std::string prompt;
    };
    // The text of an edit changed: a whole number inside the edit's range is taken and all four
    // values are written to the tool; anything else is refused and changes nothing.
    SEditAnswer OnEditChanged(int id, const std::string& text);

    // One of the radio buttons 1085 .. 1089.
    void CheckKind(int radioId);
    // The checked radio button, 0 when none is.
    int GetCheckedKind() const;
    void SetTotal(bool checked);
    bool IsTotal() const;

    // "Apply Altitude": an undo snapshot when one is due, then the height correction over the
    // whole map.
    void ApplyAltitude();

private:
    // The field of an edit (the delta for any other id).
    template <class TSelf>
    static auto& l_Value(TSelf& self, int id);
    void l_WriteToTool();

    CJ7EditTool& m_tool;
    CToolControls& m_controls;
    int m_absolute = 0, m_delta = 0, m_random = 0, m_threshold = 0;
};

} // namespace NJ7Editor
