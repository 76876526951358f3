#include "run_control.h"

#include <windows.h>
#include <shellapi.h>

#include "emulator_binding.h"
#include "emulator_watch.h"
#include "globals.h"
#include "keep_awake.h"
#include "main_window.h"
#include "plugin_wrapper.h"
#include "probe_reply.h"
#include "process_integrity.h"
#include "program_settings.h"
#include "run_clock.h"
#include "run_log.h"
#include "run_notices.h"
#include "stall_alarm.h"
#include "program.h"
#include "template_files.h"
#include "text.h"

const char* const kAdvertisingPage = "https://www.tarnhold.example/money/?chno=tm2026";
const char kEmulatorRunsAsAdministrator[] = "模拟器以管理员身份运行，请以管理员身份运行本程序。";

namespace {

// This copy's hold on the window it plays in, from "GO!" to the run's end: an idle copy
// leaves the window to another.
EmulatorClaim Claim;

std::string MissingTemplateText(int which) { return "缺少图片文件：" + TemplateRelativePath(which); }

void ShowMissingTemplate(int which) { ShowMessage(MissingTemplateText(which), MB_ICONERROR); }

void ShellOpen(const std::string& address) {
    ShellExecuteW(nullptr, L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

void (*OpenWebPage)(const std::string& address) = ShellOpen;

void OnGoStopClicked() {
    OpenWebPage(kAdvertisingPage);
    if (MainWindow.Caption(GoStopButton) == "GO!") {
        StopFlag = 0;
        // A round of an earlier run still inside one of its waits must not play on.
        ++CurrentRun;
        if (!StartRun()) return;
        MainWindow.SetTimerPeriod(LoopTimer, 1);
        MainWindow.SetTimerPeriod(ElapsedTimer, 10000);
        MainWindow.SetCaption(GoStopButton, "STOP!");
        LogGo(EmulatorWindow, WindowTitle(EmulatorWindow), DescribeEmulatorScreen());
        HoldOffSleep(ProgramSettings().keepDisplayOn);
        StartSleepWatch();
        WatchEmulatorFromGo();
    } else if (MainWindow.Caption(GoStopButton) == "STOP!") {
        LogEvent("STOP!");
        StopRun();
    }
}

void StopRun() {
    AllowSleep();
    Claim.Release();
    EndStallAlarm();
    EndEmulatorWatch();
    MainWindow.SetCaption(GoStopButton, "GO!");
    StopFlag = 1;
    MainWindow.SetTimerPeriod(LoopTimer, 0);
    MainWindow.SetTimerPeriod(ElapsedTimer, 0);
}

void EndRunForFault(RunFault fault, int which) {
    StopRun();
    // The notice goes before the box, which waits for the user who is not there.
    if (fault == RunFault::EmulatorWindowGone) {
        LogEvent("run ended: the emulator window is gone");
        NoticeRunFault(kNoEmulatorWindow);
        ShowMessage(kNoEmulatorWindow, MB_ICONINFORMATION);
    } else {
        LogEvent("run ended: picture missing " + TemplateRelativePath(which));
        NoticeRunFault(MissingTemplateText(which));
        ShowMissingTemplate(which);
    }
}

namespace {

// Every step after the claim; the claim is let go when one fails.
bool StartClaimedRun() {
    if (RunsAboveThisProgram(EmulatorWindow)) {
        ShowMessage(kEmulatorRunsAsAdministrator, MB_ICONINFORMATION);
        return false;
    }
    // Without its pictures a run could only probe for ever.
    if (int missing = FirstUnreadableTemplate()) {
        ShowMissingTemplate(missing);
        return false;
    }
    return BindEmulatorWindow(*Plugin, EmulatorWindow);
}

}  // namespace

bool StartRun() {
    if (!ClaimEmulatorWindow(ProgramSettings().windowTitle, Claim, EmulatorWindow)) return false;
    if (StartClaimedRun()) return true;
    Claim.Release();
    return false;
}
