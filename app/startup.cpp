#include "startup.h"

#include "globals.h"
#include "main_window.h"
#include "program.h"

bool StartProgram() {
    InitToolkit();
    CreateGlobals();
    SetExitCallback(DestroyGlobals);
    // Module initialisers, in this order: GDI+ first, then the image-window module.
    StartGdiplus();
    return LoadMainWindow();
}
