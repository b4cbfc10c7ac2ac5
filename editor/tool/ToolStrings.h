// The edit tool's texts of the editor's string table: status texts, warnings, captions and
// preview labels, by their resource numbers.
#pragma once

namespace NJ7Editor
{

// The tool's own texts first, then the editor's string table; empty when neither has the id.
const char* GetToolString(int id);

} // namespace NJ7Editor
