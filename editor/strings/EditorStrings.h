// The editor's own string table: the default texts of a new map description and the messages of
// the editor, by their resource numbers.
#pragma once

namespace NJ7Editor
{

// The text of the string; an empty text for a number the table does not hold.
const char* GetEditorString(int id);

} // namespace NJ7Editor
