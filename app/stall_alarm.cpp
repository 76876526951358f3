#include "stall_alarm.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "emulator_watch.h"
#include "folder_listing.h"
#include "globals.h"
#include "main_window.h"
#include "plugin_wrapper.h"
#include "probe_reply.h"
#include "program.h"
#include "program_settings.h"
#include "run_clock.h"
#include "run_log.h"
#include "run_notices.h"
#include "stall_watch.h"
#include "stuck_screen_check.h"
#include "text.h"
#include "title_notices.h"

namespace {

constexpr size_t kStuckScreensKept = 20;

StallWatch Watch;
StuckScreenCheck Check;
uint64_t MinutesShown = 0;

void Flash(DWORD flags) {
    FLASHWINFO flash{sizeof flash, MainWindow.Handle(), flags, 0, 0};
    FlashTaskbarButton(&flash);
}

void ShowWaitInTitle(uint64_t waitedMs) {
    MinutesShown = waitedMs / 60000;
    ShowTitleNotice(TitleNotice::Stall,
                    "等待 " + TemplateName(Watch.Template()) + " 已 " + std::to_string(MinutesShown) + " 分钟");
}

// Only the newest screens stay; their names sort by their time.
void KeepNewestStuckScreens() {
    const std::vector<std::wstring> names = FileNamesIn(LogFolder(), L"stuck-*.bmp");
    for (size_t i = 0; i + kStuckScreensKept < names.size(); ++i) DeleteFileW((LogFolder() + L"\\" + names[i]).c_str());
}

void LogCheckAnswer(std::optional<std::string> answer) {
    if (answer) LogEvent(*answer);
}

// The emulator's screen through the component's own capture: the pixels the search sees.
// Its path once saved.
std::optional<std::string> SaveStuckScreen() {
    RECT client{};
    if (!Plugin || !GetClientRect(EmulatorWindow, &client)) return std::nullopt;
    SYSTEMTIME t;
    GetLocalTime(&t);
    const std::string name = StuckScreenName(t, RunLogCopy());
    CreateDirectoryW(LogFolder().c_str(), nullptr);
    const std::string path = Narrow(LogFolder()) + "\\" + name;
    const bool saved = Plugin->Capture(0, 0, client.right, client.bottom, path) == 1;
    LogEvent(saved ? std::string("stuck screen saved as Log\\") + name : "stuck screen could not be saved");
    KeepNewestStuckScreens();
    return saved ? std::optional(path) : std::nullopt;
}

void Begin(uint64_t waitedMs) {
    Flash(FLASHW_ALL | FLASHW_TIMERNOFG);  // caption and taskbar button
    LogEvent("stall: waiting for " + TemplateName(Watch.Template()) + " for " + std::to_string(waitedMs / 1000) +
             " s; emulator " + DescribeEmulatorScreen());
    // How near the picture came, away from the window's thread; logged when known.
    LogCheckAnswer(Check.Finish());  // an earlier stall's, should it still be going on
    const std::optional<std::string> screen = SaveStuckScreen();
    if (screen) Check.Start(*screen, TemplatePath(ProgramDirectory(), Watch.Template()));
    ShowWaitInTitle(waitedMs);
    NoticeStallBegan(Watch.Template(), waitedMs, screen);
}

void End(const std::string& how) {
    Flash(FLASHW_STOP);
    EndTitleNotice(TitleNotice::Stall);
    LogEvent(how);
}

}  // namespace

BOOL(WINAPI* FlashTaskbarButton)(PFLASHWINFO flash) = FlashWindowEx;

std::string StuckScreenName(const SYSTEMTIME& t, int copy) {
    char copyMark[16] = "";
    if (copy > 1) snprintf(copyMark, sizeof copyMark, "-%d", copy);
    char name[80];
    snprintf(name, sizeof name, "stuck-%04u%02u%02u-%02u%02u%02u-%03u%s.bmp", t.wYear, t.wMonth, t.wDay, t.wHour,
             t.wMinute, t.wSecond, t.wMilliseconds, copyMark);
    return name;
}

void StallAlarmProbed(int which, bool found) {
    LogCheckAnswer(Check.TakeAnswer());
    LookForSleep();
    Watch.SetLimit(ProgramSettings().stallMinutes);
    const uint64_t now = AwakeClockMs();
    const int waitedFor = Watch.Template();
    if (found) {
        if (Watch.Found(now) == StallWatch::Change::Ended) {
            End("stall over: " + TemplateName(waitedFor) + " showed after " +
                std::to_string(Watch.LastStallMs() / 1000) + " s");
            NoticeStallOver(waitedFor, Watch.LastStallMs());
        }
        return;
    }
    const StallWatch::Change change = Watch.Missed(which, now);
    if (change == StallWatch::Change::Ended) End("stall over: the round waits for another picture");
    if (change == StallWatch::Change::Began)
        Begin(Watch.WaitedMs(now));
    else if (Watch.Stalled() && Watch.WaitedMs(now) / 60000 != MinutesShown)
        ShowWaitInTitle(Watch.WaitedMs(now));
}

void EndStallAlarm() {
    LogCheckAnswer(Check.TakeAnswer());
    if (Watch.Reset() == StallWatch::Change::Ended) End("stall ended with the run");
}

void FinishStallAlarm() { LogCheckAnswer(Check.Finish()); }
