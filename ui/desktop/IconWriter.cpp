// Writes the program's icon as a 48 x 48 PNG for the desktop's menus and file manager.
#include "ui/frame/Icons.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <icon.png>\n", argv[0]);
        return 2;
    }
    wxInitializer toolkit;
    wxInitAllImageHandlers();
    // Drawn without a display: the picture is made as an image, not as a screen bitmap.
    const wxImage image = NJ7Ui::MakeProgramImage(3);
    return image.SaveFile(argv[1], wxBITMAP_TYPE_PNG) ? 0 : 1;
}
