// Entry of TarnholdMoney.
#include <windows.h>

#include "program.h"
#include "startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (!StartProgram()) {
        ShowMessage("无法创建主窗口。", MB_ICONERROR);
        EndProgram(1);
    }
    RunMessageLoop();
    RunExitCallback();
    return 0;
}
