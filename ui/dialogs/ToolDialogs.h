// The view's nineteen tool dialogs as windows: made once, hidden, in the view's order, and
// reached by their dialog ids.
#pragma once

#include "ui/dialogs/ToolDialog.h"

namespace NJ7Ui
{

class CToolDialogs
{
public:
    // Makes the dialogs over the parent; false at the first that cannot be made.
    bool Create(wxWindow* parent, const SToolDialogContext& context);
    CToolDialog* Get(int dialog) const;
    // Each made dialog, in the order of making.
    template <class F>
    void ForEach(F f) const
    {
        for (CToolDialog* dialog : m_dialogs)
            if (dialog)
                f(*dialog);
    }
    // The windows are gone (their parent destroyed them).
    void Forget();

private:
    CToolDialog* m_dialogs[NJ7Editor::kToolDialogCount] = {};
};

} // namespace NJ7Ui
