// Entry of TarnholdMoney.
#include <windows.h>

#include <string>
#include <vector>

#include "globals.h"
#include "program.h"
#include "program_settings.h"
#include "run_log.h"
#include "run_notices.h"
#include "startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    InitToolkit();  // the program's folder, where the settings are
    const std::vector<std::string> ignored = LoadProgramSettings();
    // A test notice needs no window and no log: GDI+ for its picture, and one message box.
    if (ProgramSettings().notifyTest) {
        StartGdiplus();
        EndProgram(RunNotifyTest());
    }
    if (!StartProgram()) {
        ShowMessage("无法创建主窗口。", MB_ICONERROR);
        EndProgram(1);
    }
    // The log and the notices belong to the program as a user runs it; tests that load the
    // window in their own process keep neither.
    OpenRunLog();
    for (const std::string& note : ignored) LogEvent("settings: " + note);
    StartNotices();
    RunMessageLoop();
    RunExitCallback();
    return 0;
}
