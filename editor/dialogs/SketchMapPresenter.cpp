#include "editor/dialogs/SketchMapPresenter.h"
