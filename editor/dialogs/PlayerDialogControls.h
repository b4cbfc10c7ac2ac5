// The controls of the player dialogs (characteristics, trade offers, tributes) as plain values,
// by control id: what each control holds (a number, a text, the items of a list with the value
// each carries), whether it is enabled and shown. The presenters read and write it; the window
// binds each control to its entry, and the tests drive the presenters through it alone.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace NJ7Editor
{

struct SPlayerDialogItem
{
    int data = 0; // the value the item stands for
    std::string text;
};

struct SPlayerDialogControl
{
    bool enabled = true;
    bool shown = true;
    // Drop-downs and lists: the value of the chosen item (its item data); check boxes: 0 or 1.
    int value = 0;
    // A drop-down or list with no item chosen (a value it does not offer, or an empty list).
    bool none = true;
    // Edits: the text as typed.
    std::string text;
    std::vector<SPlayerDialogItem> items;
};

class CPlayerDialogControls
{
public:
    SPlayerDialogControl& At(int id) { return m_controls[id]; }
    const SPlayerDialogControl& Get(int id) const;

    void SetItems(int id, std::vector<SPlayerDialogItem> items);
    // Chooses the item that carries the value; none when no item does. The value is kept either
    // way, so that a value the list cannot show is not lost by reading the control back.
    void Select(int id, int value);
    // Chooses the item at an index, as the window reports a choice; -1 chooses none.
    void SelectIndex(int id, int index);
    // The index of the chosen item, -1 for none.
    int GetIndex(int id) const;
    int GetValue(int id) const { return Get(id).value; }
    bool HasChoice(int id) const { return !Get(id).none; }

    void SetText(int id, const std::string& text) { At(id).text = text; }
    const std::string& GetText(int id) const { return Get(id).text; }
    void SetChecked(int id, bool checked) { At(id).value = checked ? 1 : 0; }
    bool IsChecked(int id) const { return Get(id).value != 0; }

    void Enable(int id, bool enabled) { At(id).enabled = enabled; }
    void Show(int id, bool shown) { At(id).shown = shown; }
    // Enabled and shown together.
    void Offer(int id, bool offered);
    bool IsEnabled(int id) const { return Get(id).enabled; }
    bool IsShown(int id) const { return Get(id).shown; }

private:
    std::map<int, SPlayerDialogControl> m_controls;
};

} // namespace NJ7Editor
