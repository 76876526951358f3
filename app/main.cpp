// Entry of TarnholdMoney.
#include <windows.h>

#include "globals.h"
#include "main_window.h"
#include "program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    InitToolkit();
    CreateGlobals();
    SetExitCallback(DestroyGlobals);
    // Module initialisers, in this order: GDI+ first, then the image-window module.
    StartGdiplus();
    if (!LoadMainWindow()) {
        MessageBoxW(nullptr, L"无法创建主窗口。", L"信息：", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        EndProgram(1);
    }
    RunMessageLoop();
    RunExitCallback();
    return 0;
}
