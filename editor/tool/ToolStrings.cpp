/*
 * Looks a text up by number in a small fixed table first and passes a number that is not there to
 * the editor's general string table, so an entry here overrides a general text of the same number.
 */
#include "editor/tool/ToolStrings.h"

#include "editor/strings/EditorStrings.h"

namespace NJ7Editor
{

namespace
{

struct SToolString
{
    int id;
    const char* text;
};

// An entry holding a single space still counts as found: 115 gives " " and is not looked up
// further. 172, 173 and 178 are printf patterns taking one int, two strings and one string, so a
// changed text must keep its placeholders.
constexpr SToolString kToolStrings[] = {
    {108, "Change altitude"},
    {109, "Set briefing texts"},
    {110, "Set animals and fish"},
    {111, "Set victory conditions"},
    {112, "Map features"},
    {113, "Set landscape elements"},
    {114, "Set buildings"},
    {115, " "},
    {116, " "},
    {117, " "},
    {118, " "},
    {119, "Set ground textures"},
    {120, "Set infrastructure"},
    {122, "Set people"},
    {123, "Set vehicles"},
    {124, "Player characteristics"},
    {125, "Define trade offers"},
    {126, "Define tributes"},
    {127, "Conduct of AI players"},
    {156, " "},
    {161, "No editing mode active."},
    {172, "Editor - %i %% loaded."},
    {173, "(active %s%s)"},
    {174, "L"},
    {175, " "},
    {176, "R"},
    {177, "(active)"},
    {178, "Template ini file: %s"},
    {189, "Sketch map"},
    {190, "You have set too many continents on the map.\nPlease connect or remove some islands,\notherwise technical "
          "problems may occur in the game."},
    {191, "You have placed too many animals on the map.\nPlease remove some animals,\notherwise technical problems may "
          "occur in the game."},
    {192, "You have placed too many people on the map.\nPlease remove some people,\notherwise technical problems may "
          "occur in the game."},
    {193, "You have placed too many vehicles on the map.\nPlease remove some vehicles,\notherwise technical problems "
          "may occur in the game."},
};

} // namespace

const char* GetToolString(int id)
{
    // The first match wins, and its pointer is to a string literal: it stays valid for the whole
    // run and must not be freed.
    for (const SToolString& entry : kToolStrings)
        if (entry.id == id)
            return entry.text;
    return GetEditorString(id);
}

} // namespace NJ7Editor
