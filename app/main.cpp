// Entry of TarnholdMoney.
#include <windows.h>

#include "program.h"
#include "run_log.h"
#include "startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (!StartProgram()) {
        ShowMessage("无法创建主窗口。", MB_ICONERROR);
        EndProgram(1);
    }
    // The log belongs to the program as a user runs it; tests that load the window in
    // their own process keep none.
    OpenRunLog();
    RunMessageLoop();
    RunExitCallback();
    return 0;
}
