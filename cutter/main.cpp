// TemplateCutter: makes the program's four template pictures from the emulator's own
// screen and checks them with the program's own search. It sits beside TarnholdMoney.exe
// and uses the same Bin\core.dll and Bin\Img.
#include <windows.h>

#include "cutter_window.h"
#include "cutting.h"
#include "program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    InitToolkit();
    OpenCutting();
    SetExitCallback(CloseCutting);
    if (!OpenCutterWindow()) {
        ShowMessage("无法创建窗口。", MB_ICONERROR);
        EndProgram(1);
    }
    RunMessageLoop();
    RunExitCallback();
    return 0;
}
