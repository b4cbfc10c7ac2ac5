// The map editor.
#include "ui/app/EditorApp.h"

wxIMPLEMENT_APP(NJ7Ui::CEditorApp);
