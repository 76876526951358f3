#include "startup.h"

#include "globals.h"
#include "image_window.h"
#include "main_window.h"
#include "program.h"

bool StartProgram() {
    InitToolkit();
    CreateGlobals();
    SetExitCallback(DestroyGlobals);
    // Module initialisers, in this order: GDI+ first, then the image-window module.
    StartGdiplus();
    InitImageWindowModule();
    return LoadMainWindow();
}
