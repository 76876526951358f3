#include "stall_alarm.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "globals.h"
#include "main_window.h"
#include "plugin_wrapper.h"
#include "probe_reply.h"
#include "program_settings.h"
#include "run_log.h"
#include "stall_watch.h"
#include "text.h"

namespace {

constexpr size_t kStuckScreensKept = 20;

StallWatch Watch;
std::wstring TitleBefore;
uint64_t MinutesShown = 0;

void Flash(DWORD flags) {
    FLASHWINFO flash{sizeof flash, MainWindow.Handle(), flags, 0, 0};
    FlashTaskbarButton(&flash);
}

void ShowWaitInTitle(uint64_t waitedMs) {
    MinutesShown = waitedMs / 60000;
    const std::string title =
        "TarnholdMoney – 等待 " + TemplateName(Watch.Template()) + " 已 " + std::to_string(MinutesShown) + " 分钟";
    SetWindowTextW(MainWindow.Handle(), Widen(title).c_str());
}

// Only the newest screens stay; their names sort by their time.
void KeepNewestStuckScreens() {
    const std::vector<std::wstring> names = FileNamesIn(LogFolder(), L"stuck-*.bmp");
    for (size_t i = 0; i + kStuckScreensKept < names.size(); ++i) DeleteFileW((LogFolder() + L"\\" + names[i]).c_str());
}

// The emulator's screen through the component's own capture: the pixels the search sees.
void SaveStuckScreen() {
    RECT client{};
    if (!Plugin || !GetClientRect(EmulatorWindow, &client)) return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char name[64];
    snprintf(name, sizeof name, "stuck-%04u%02u%02u-%02u%02u%02u.bmp", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    CreateDirectoryW(LogFolder().c_str(), nullptr);
    const std::string path = Narrow(LogFolder()) + "\\" + name;
    if (Plugin->Capture(0, 0, client.right, client.bottom, path) == 1)
        LogEvent(std::string("stuck screen saved as Log\\") + name);
    else
        LogEvent("stuck screen could not be saved");
    KeepNewestStuckScreens();
}

void Begin(uint64_t waitedMs) {
    wchar_t title[256] = {};
    GetWindowTextW(MainWindow.Handle(), title, static_cast<int>(std::size(title)));
    TitleBefore = title;
    Flash(FLASHW_ALL | FLASHW_TIMERNOFG);  // caption and taskbar button
    LogEvent("stall: waiting for " + TemplateName(Watch.Template()) + " for " + std::to_string(waitedMs / 1000) +
             " s");
    SaveStuckScreen();
    ShowWaitInTitle(waitedMs);
}

void End(const std::string& how) {
    Flash(FLASHW_STOP);
    SetWindowTextW(MainWindow.Handle(), TitleBefore.c_str());
    LogEvent(how);
}

}  // namespace

BOOL(WINAPI* FlashTaskbarButton)(PFLASHWINFO flash) = FlashWindowEx;

void StallAlarmProbed(int which, bool found) {
    Watch.SetLimit(ProgramSettings().stallMinutes);
    const uint64_t now = GetTickCount64();
    const int waitedFor = Watch.Template();
    if (found) {
        if (Watch.Found(now) == StallWatch::Change::Ended)
            End("stall over: " + TemplateName(waitedFor) + " showed after " +
                std::to_string(Watch.LastStallMs() / 1000) + " s");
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
    if (Watch.Reset() == StallWatch::Change::Ended) End("stall ended with the run");
}
