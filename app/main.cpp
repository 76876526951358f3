// Entry of TarnholdMoney.
#include <windows.h>

#include <string>
#include <vector>

#include "program.h"
#include "program_settings.h"
#include "run_log.h"
#include "startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (!StartProgram()) {
        ShowMessage("无法创建主窗口。", MB_ICONERROR);
        EndProgram(1);
    }
    // The log belongs to the program as a user runs it; tests that load the window in
    // their own process keep none.
    const std::vector<std::string> ignored = LoadProgramSettings();
    OpenRunLog();
    for (const std::string& note : ignored) LogEvent("settings: " + note);
    RunMessageLoop();
    RunExitCallback();
    return 0;
}
