/*
 * Maps the editor's string numbers to fixed English texts through one constant table and a linear
 * search. Some texts are printf formats, which the lookup hands back unformatted, so the caller
 * has to supply the matching arguments.
 */
#include "editor/strings/EditorStrings.h"

namespace NJ7Editor
{
namespace
{

struct SEditorString
{
    // The key that is searched for, independent of the entry's position in the table.
    int id;
    // Points to a string literal, so it stays valid for the whole run and must not be freed or
    // written to.
    const char* text;
};

// The numbers have gaps (121, 128 and 129 are absent, for example), so a number can't serve as an
// index. A changed format must keep the count, order and types of its placeholders, or callers
// pass the wrong arguments: 159 takes five integers, 186 an integer, a string and two integers,
// 187 and 188 four strings each. In 159, %3d pads to three places, so 7 and 12 print as "Pos(  7/
// 12)". The %% in 172 prints one percent sign once formatted.
constexpr SEditorString kStrings[] = {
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
    {130, "Pay tribute to make player friendly."},
    {131, "Pay tribute to make player neutral."},
    {132, "Player0"},
    {133, "Player1"},
    {134, "Player2"},
    {135, "Player3"},
    {138, "Created by:"},
    {139, "Anonymous"},
    {140, "My Map"},
    {141, "User Map"},
    {142, "This map was created with the editor."},
    {143, "Mission completed!"},
    {144, "You have completed the mission!"},
    {145, "Mission failed!"},
    {146, "You have failed the mission!"},
    {147, "This map was created with the editor."},
    {148, "Position A has been found!"},
    {149, "Position B has been found!"},
    {151, "Player %d has died."},
    {152, "Player %d was sighted."},
    {153, "Player %d is now hostile."},
    {154, "Player %d is now neutral."},
    {155, "Player %d is now friendly."},
    {156, " "},
    {157, "(no barracks set)"},
    {158, "(no attack points defined)"},
    {159, "Attack: Pos(%3d/%3d) every %d / after %d / for %d minutes."},
    {160, "Select an image file."},
    {161, "No editing mode active."},
    {162, "Dialogue could not be created!"},
    {163, "An error has occurred!"},
    {164, "Too many data for this player!"},
    {165, "Map size must be divisible by 20!"},
    {166, "Map too small."},
    {167, "Map too big!"},
    {168, "Too many trade offers for this player!"},
    {169, "Valid amounts for tributes: 1-99 units!"},
    {172, "Editor - %i %% loaded."},
    {173, "(active %s%s)"},
    {174, "L"},
    {175, " "},
    {176, "R"},
    {177, "(active)"},
    {178, "Template ini file: %s"},
    {186, "%d: %s - pos(%d/%d)"},
    {187,
     "If you change a player after editing,\nall objects belonging to this player will be removed as well:\n%s%s%s%s"},
    {188, "If you change the tribe of a player after editing,\nsome objects belonging to this player may be "
          "removed:\n%s%s%s%s"},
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

// Returns the first entry with the number, so a second entry with the same number would never be
// reached. For example, 122 gives "Set people".
const char* GetEditorString(int id)
{
    for (const SEditorString& s : kStrings)
        if (s.id == id)
            return s.text;
    // The result is never null, so callers can print it without a check. It differs from entries
    // such as 115 and 156, which are in the table and hold a single blank.
    return "";
}

} // namespace NJ7Editor
