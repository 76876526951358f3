// Rounds played by the real "loop" timer, waits and labels of the main window, against a
// scripted stand-in for the automation component.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "lines_or_fail.h"
#include "folder_listing.h"
#include "globals.h"
#include "main_window.h"
#include "program.h"
#include "program_settings.h"
#include "run_control.h"
#include "run_clock.h"
#include "run_log.h"
#include "run_stats.h"
#include "scripted_plugin.h"
#include "scoped.h"
#include "screen.h"
#include "stall_alarm.h"
#include "statistics.h"
#include "startup.h"
#include "template_pictures.h"
#include "text.h"
#include "titled_window.h"
#include "wait_until.h"

namespace {

void IgnorePage(const std::string&) {}

// Template N answers "0|10N|20N".
std::string AnswerByTemplate(const std::string& picture) {
    char n = picture[picture.size() - 5];  // ...\10560N.bmp
    return std::string("0|10") + n + "|20" + n;
}

class RoundWiringTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartProgram());
        OpenWebPage = IgnorePage;
        plugin.findReply = AnswerByTemplate;
        Plugin = &plugin;
        templates.emplace();  // under the program's directory, known once the program started
        ASSERT_TRUE(templates->Written());
    }
    ScriptedPlugin plugin;
    std::optional<TemplatePicturesHere> templates;
};

std::vector<std::string> PluginCallsOfOneRound(const std::string& images) {
    auto find = [&](int n) {
        return "FindPicE 0 0 1600 900 " + images + "10560" + std::to_string(n) + ".bmp 203040 0.800000 0";
    };
    return {find(1), "MoveTo 101 201", "LeftClick", find(1), "MoveTo 101 201", "LeftClick", find(2),
            "MoveTo 150 370", "LeftDown", "LeftUp", "MoveTo 1170 455", "LeftDown", "MoveTo 1230 360", "LeftUp",
            find(3), "MoveTo 103 203", "LeftClick", "MoveTo 1190 68", "LeftClick", find(3), "MoveTo 103 203",
            "LeftClick", find(4), "MoveTo 104 204", "LeftClick", "LeftClick", "LeftClick", "LeftClick", find(1),
            "MoveTo 101 201", "LeftClick"};
}

TEST_F(RoundWiringTest, ALoopTickPlaysARoundAndTheLabelsCountIt) {
    TitledWindow emulator(L"夜神模拟器");
    // The minutes as the round began and as its last call found them.
    const int ticksAtGo = TickCount;
    const std::string minutesAtGo = MainWindow.Caption(MinutesLabel);
    int ticksAtLastCall = ticksAtGo;
    std::string minutesAtLastCall = minutesAtGo;
    plugin.afterCall = [&](const std::string&) {
        ticksAtLastCall = TickCount;
        minutesAtLastCall = MainWindow.Caption(MinutesLabel);
    };
    OnGoStopClicked();
    ASSERT_EQ(MainWindow.Caption(GoStopButton), "STOP!");
    MainWindow.SetTimerPeriod(ElapsedTimer, 200);  // the minutes counter, faster than every 10 s
    // The first "loop" tick plays the whole round inside this pumping.
    EXPECT_TRUE(WaitUntil([] { return MainWindow.Caption(RoundsLabel) != "0"; }, 60000));

    std::vector<std::string> expected = {"CreatePlugin " + ProgramDirectory() + "\\Bin\\core.dll",
                                         "BindWindow " + std::to_string(reinterpret_cast<intptr_t>(emulator.Handle())) +
                                             " gdi2 windows windows 0"};
    for (auto& call : PluginCallsOfOneRound(ProgramDirectory() + "\\Bin\\Img\\")) expected.push_back(call);
    EXPECT_EQ(plugin.calls, expected);
    EXPECT_EQ(MainWindow.Caption(RoundsLabel), "1");
    EXPECT_EQ(MainWindow.Caption(CoinsLabel), "37");
    EXPECT_EQ(MainWindow.TimerPeriod(LoopTimer), 1u) << "re-armed for the next round";

    // The minutes label moved on during the round's waits: the seconds it waits before its
    // last call hold many periods of the 200-ms timer, however fast the machine.
    EXPECT_GT(ticksAtLastCall, ticksAtGo) << "a tick during the round";
    EXPECT_NE(minutesAtLastCall, minutesAtGo);
    EXPECT_EQ(MainWindow.Caption(MinutesLabel), FormatMinutes(RunStats->Minutes));

    OnGoStopClicked();
    EXPECT_EQ(MainWindow.Caption(GoStopButton), "GO!");
    int ticks = TickCount;
    // A fixed time, for a tick that must not come: ten periods of the 200-ms timer.
    PumpFor(2000);
    EXPECT_EQ(TickCount, ticks) << "no tick once stopped";
    EXPECT_EQ(MainWindow.Caption(RoundsLabel), "1");
}

// Hours of running time as the minutes label shows them: the handler of every "时钟1" tick
// keeps the minutes in a 4-byte float, which drifts. The 32-bit build computes it with x87
// instructions, the 64-bit one with SSE; the label must read the same in both.
TEST_F(RoundWiringTest, TheMinutesLabelAfterHoursOfTicksShowsTheKeptFloat) {
    const struct {
        int ticks;
        const char* shown;
    } cases[] = {{6, "1"}, {267, "44.2999"}, {360, "59.9998"}, {361, "60.0998"}};
    TickCount = 0;
    *RunStats = RunStatsRecord{};
    for (const auto& c : cases) {
        while (TickCount < c.ticks) OnElapsedTick();
        EXPECT_EQ(MainWindow.Caption(MinutesLabel), c.shown) << "after " << c.ticks << " ticks";
    }
}

TEST_F(RoundWiringTest, ASystemCloseDuringARoundEndsTheRoundAndTheLoop) {
    TitledWindow emulator(L"夜神模拟器");
    // Alt+F4 or the taskbar's "Close window" while the round holds the emulator's button.
    plugin.afterCall = [](const std::string& call) {
        if (call == "LeftDown" && IsWindow(MainWindow.Handle())) PostMessageW(MainWindow.Handle(), WM_CLOSE, 0, 0);
    };
    OnGoStopClicked();
    RunMessageLoop();  // returns once the quit message gets through
    EXPECT_FALSE(IsWindow(MainWindow.Handle()));
    EXPECT_EQ(StopFlag, 1);
    ASSERT_FALSE(plugin.calls.empty());
    EXPECT_EQ(plugin.calls.back(), "LeftUp") << "the round ended after the hold, letting go of the button";
    EXPECT_EQ(RunStats->Rounds, 0);
}

void ReportAtExit() {
    fprintf(stderr, "exit with %d rounds\n", RunStats->Rounds);
    fflush(stderr);
}

TEST_F(RoundWiringTest, TheCloseButtonDuringARoundEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            TitledWindow emulator(L"夜神模拟器");
            SetExitCallback(ReportAtExit);
            // The user clicks the close button while the round holds the emulator's button.
            plugin.afterCall = [](const std::string& call) {
                if (call != "LeftDown") return;
                HWND close = MainWindow.Control(CloseButton);
                PostMessageW(MainWindow.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(close), BN_CLICKED),
                             reinterpret_cast<LPARAM>(close));
            };
            OnGoStopClicked();
            // The close ends the program inside this wait; the wait ends only for a program
            // that outlives it: a run that stopped and a program still there, or the deadline.
            WaitUntil([] { return MainWindow.Caption(GoStopButton) == "GO!"; });
            fprintf(stderr, "still running\n");
            exit(3);
        },
        testing::ExitedWithCode(0), "exit with 0 rounds");
}

// A "时钟1" tick once the run is stopped (a tick already queued, say) changes nothing.
TEST_F(RoundWiringTest, AnElapsedTickWhileStoppedChangesNothing) {
    auto tick = [] { SendMessageW(MainWindow.Handle(), WM_TIMER, 1000 + ElapsedTimer, 0); };
    StopFlag = 0;
    tick();
    int ticks = TickCount;
    float minutes = RunStats->Minutes;
    std::string label = MainWindow.Caption(MinutesLabel);
    ASSERT_EQ(label, FormatMinutes(minutes)) << "a tick while running shows the minutes";
    ASSERT_NE(label, "0");

    StopFlag = 1;
    tick();
    tick();
    EXPECT_EQ(TickCount, ticks);
    EXPECT_EQ(RunStats->Minutes, minutes);
    EXPECT_EQ(MainWindow.Caption(MinutesLabel), label);
    StopFlag = 0;
}

}  // namespace

namespace {

std::vector<DWORD> Flashes;
BOOL WINAPI RecordFlash(PFLASHWINFO flash) {
    Flashes.push_back(flash->dwFlags);
    return TRUE;
}

std::wstring Here(const std::wstring& name) { return Widen(ProgramDirectory()) + L"\\" + name; }

}  // namespace

// A wait for template 2 longer than the settings' limit (0.01 minutes): the taskbar button
// flashes until the window comes forward, the screen is captured into the log's folder,
// whose stuck screens are cut to the newest 20, and the title tells the wait; once the
// picture shows, the flashing stops and the title comes back.
TEST_F(RoundWiringTest, AStalledWaitFlashesTheTaskbarButtonUntilThePictureShows) {
    const std::string settings = "[run]\r\nstall_minutes=0.01\r\n";
    ASSERT_TRUE(WriteWholeFile(Here(L"TarnholdMoney.ini"), settings.data(), settings.size()));
    LoadProgramSettings();
    CreateDirectoryW(Here(L"Log").c_str(), nullptr);
    for (int i = 0; i < 25; ++i) {
        const std::wstring name = L"Log\\stuck-20260101-0000" + std::to_wstring(10 + i) + L".bmp";
        ASSERT_TRUE(WriteWholeFile(Here(name), "x", 1));
    }
    FlashTaskbarButton = RecordFlash;
    Flashes.clear();
    wchar_t before[128] = {};
    GetWindowTextW(MainWindow.Handle(), before, 128);
    bool pictureShows = false;
    plugin.findReply = [&](const std::string& picture) {
        return picture.ends_with("105602.bmp") && !pictureShows ? std::string("-1|-1|-1") : AnswerByTemplate(picture);
    };
    // The round waits inside its own loop, so what the stall shows is read from there,
    // at the first probe after the flash; then the picture shows.
    std::string titleInTheStall;
    size_t stuckScreensInTheStall = 0;
    plugin.afterCall = [&](const std::string& call) {
        if (pictureShows || Flashes.empty() || !call.starts_with("FindPicE")) return;
        wchar_t title[128] = {};
        GetWindowTextW(MainWindow.Handle(), title, 128);
        titleInTheStall = Narrow(title);
        stuckScreensInTheStall = FileNamesIn(Here(L"Log")).size();
        pictureShows = true;
    };
    TitledWindow emulator(L"夜神模拟器");
    OnGoStopClicked();
    ASSERT_TRUE(WaitUntil([] { return MainWindow.Caption(RoundsLabel) == "1"; }, 60000)) << "the round went on";

    ASSERT_EQ(Flashes.size(), 2u);
    EXPECT_EQ(Flashes[0], static_cast<DWORD>(FLASHW_ALL | FLASHW_TIMERNOFG));
    EXPECT_EQ(Flashes[1], static_cast<DWORD>(FLASHW_STOP));
    EXPECT_EQ(titleInTheStall, "TarnholdMoney – 等待 105602 已 0 分钟");
    EXPECT_EQ(stuckScreensInTheStall, 20u) << "the newest 20 stuck screens";
    EXPECT_EQ(GetFileAttributesW(Here(L"Log\\stuck-20260101-000010.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    auto capture = std::find_if(plugin.calls.begin(), plugin.calls.end(),
                                [](const std::string& call) { return call.starts_with("Capture 0 0 "); });
    ASSERT_NE(capture, plugin.calls.end());
    EXPECT_NE(capture->find("\\Log\\stuck-"), std::string::npos) << *capture;
    wchar_t title[128] = {};
    GetWindowTextW(MainWindow.Handle(), title, 128);
    EXPECT_EQ(std::wstring(title), std::wstring(before)) << "the title came back";
    OnGoStopClicked();  // STOP!

    FlashTaskbarButton = FlashWindowEx;
    DeleteFileW(Here(L"TarnholdMoney.ini").c_str());
    LoadProgramSettings();
    for (const std::wstring& name : FileNamesIn(Here(L"Log"))) DeleteFileW(Here(L"Log\\" + name).c_str());
    RemoveDirectoryW(Here(L"Log").c_str());
}

// Removes what a test wrote: the settings file and the log's folder.
void RemoveSettingsAndLogs() {
    DeleteFileW(Here(L"TarnholdMoney.ini").c_str());
    LoadProgramSettings();
    for (const std::wstring& name : FileNamesIn(Here(L"Log"))) DeleteFileW(Here(L"Log\\" + name).c_str());
    RemoveDirectoryW(Here(L"Log").c_str());
}

void UseSettings(const std::string& settings) {
    ASSERT_TRUE(WriteWholeFile(Here(L"TarnholdMoney.ini"), settings.data(), settings.size()));
    LoadProgramSettings();
}

// GO! on an emulator window, one round, STOP!; the log's path once it is closed.
std::wstring PlayARoundAndCloseTheLog() {
    TitledWindow emulator(L"夜神模拟器");
    OnGoStopClicked();
    EXPECT_TRUE(WaitUntil([] { return MainWindow.Caption(RoundsLabel) == "1"; }, 60000)) << "the round went on";
    OnGoStopClicked();  // STOP!
    const std::wstring log = RunLogPath();
    CloseRunLog();
    return log;
}

uint64_t SleptMs = 0;
uint64_t TickAfterSleep() { return GetTickCount64() + SleptMs; }

// The lid closed for two hours during a wait of a minute's limit: the tick count jumps,
// awake time does not. No stall is invented, the round's time leaves the sleep out, and
// the log tells the sleep once.
TEST_F(RoundWiringTest, AMachineThatSleptDuringAWaitIsNoStall) {
    UseSettings("[run]\r\nstall_minutes=1\r\n");
    FlashTaskbarButton = RecordFlash;
    Flashes.clear();
    const auto realTick = TickClockMs;
    SleptMs = 0;
    TickClockMs = TickAfterSleep;
    int misses = 0;
    plugin.findReply = [&](const std::string& picture) {
        if (!picture.ends_with("105602.bmp") || misses == 3) return AnswerByTemplate(picture);
        if (++misses == 2) SleptMs = 2 * 3600 * 1000;
        return std::string("-1|-1|-1");
    };
    OpenRunLog();
    const std::wstring log = PlayARoundAndCloseTheLog();
    TickClockMs = realTick;
    FlashTaskbarButton = FlashWindowEx;

    EXPECT_EQ(Flashes, std::vector<DWORD>{}) << "no stall";
    int slept = 0, stalls = 0, longRounds = 0;
    for (const std::string& line : ReadLinesOrFail(log)) {
        slept += line.ends_with(" the machine slept for 120 min; the stall alarm does not count that time");
        stalls += line.find(" stall") != std::string::npos && line.find(" slept ") == std::string::npos;
        longRounds += line.find("round 1 finished") != std::string::npos && line.find("took 0:") == std::string::npos;
    }
    EXPECT_EQ(slept, 1);
    EXPECT_EQ(stalls, 0);
    EXPECT_EQ(longRounds, 0) << "the round took seconds of awake time";
    RemoveSettingsAndLogs();
}

// Windows restarting overnight: a session end that was called off changes nothing; one
// that goes ahead leaves the run's figures and the exit line on the disk before Windows
// ends the process.
TEST_F(RoundWiringTest, TheSessionsEndLeavesTheRunsFiguresInTheLog) {
    TitledWindow emulator(L"夜神模拟器");
    OpenRunLog();
    const std::wstring log = RunLogPath();
    OnGoStopClicked();
    ASSERT_TRUE(WaitUntil([] { return MainWindow.Caption(RoundsLabel) == "1"; }, 60000)) << "the round went on";
    SendMessageW(MainWindow.Handle(), WM_QUERYENDSESSION, 0, 0);
    SendMessageW(MainWindow.Handle(), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(RunLogPath(), log) << "called off: the log goes on";
    SendMessageW(MainWindow.Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(RunLogPath(), L"") << "closed, every line written";
    std::vector<std::string> lines = ReadLinesOrFail(log);
    ASSERT_GE(lines.size(), 2u);
    for (std::string& line : lines) line = line.substr(20);  // after the time
    const std::vector<std::string> last(lines.end() - 2, lines.end());
    EXPECT_EQ(last, (std::vector<std::string>{
                        "Windows is ending the session during a run: " + std::to_string(RunStats->Rounds) + " rounds, " +
                            std::to_string(RunStats->Coins) + " coins, " + FormatMinutes(RunStats->Minutes) + " minutes",
                        "exit"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit"), 1);
    OnGoStopClicked();  // STOP!
    RemoveSettingsAndLogs();
}

TEST(StuckScreenName, TellsTheMillisecondAndTheCopy) {
    const SYSTEMTIME t{.wYear = 2026, .wMonth = 12, .wDay = 16, .wHour = 3, .wMinute = 15, .wSecond = 2,
                       .wMilliseconds = 42};
    EXPECT_EQ(StuckScreenName(t, 0), "stuck-20261216-031502-042.bmp") << "no log open";
    EXPECT_EQ(StuckScreenName(t, 1), "stuck-20261216-031502-042.bmp");
    EXPECT_EQ(StuckScreenName(t, 2), "stuck-20261216-031502-042-2.bmp");
    SYSTEMTIME later = t;
    later.wMilliseconds = 43;
    EXPECT_LT(StuckScreenName(t, 2), StuckScreenName(later, 1)) << "the names sort by their time";
}

// A second copy of the program in the same folder (the first holds TarnholdMoney.log) saves
// its stuck screens under names of its own, so two copies stalling at once keep both.
TEST_F(RoundWiringTest, ASecondCopysStuckScreensAreNamedForIt) {
    UseSettings("[run]\r\nstall_minutes=0.01\r\n");
    CreateDirectoryW(Here(L"Log").c_str(), nullptr);
    ScopedHandle firstCopysLog(CreateFileW(Here(L"Log\\TarnholdMoney.log").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(firstCopysLog.IsValid());
    OpenRunLog();
    ASSERT_EQ(RunLogCopy(), 2);
    FlashTaskbarButton = RecordFlash;
    Flashes.clear();
    plugin.findReply = [&](const std::string& picture) {
        return picture.ends_with("105602.bmp") && Flashes.empty() ? std::string("-1|-1|-1") : AnswerByTemplate(picture);
    };
    const std::wstring log = PlayARoundAndCloseTheLog();
    FlashTaskbarButton = FlashWindowEx;

    auto capture = std::find_if(plugin.calls.begin(), plugin.calls.end(),
                                [](const std::string& call) { return call.starts_with("Capture 0 0 "); });
    ASSERT_NE(capture, plugin.calls.end());
    EXPECT_TRUE(capture->ends_with("-2.bmp")) << *capture;
    int saved = 0;
    for (const std::string& line : ReadLinesOrFail(log))
        saved += line.find(" stuck screen saved as Log\\stuck-") != std::string::npos && line.ends_with("-2.bmp");
    EXPECT_EQ(saved, 1);
    firstCopysLog = ScopedHandle();
    RemoveSettingsAndLogs();
}

// Input the component could not deliver (Windows drops a click posted to a window of a
// process above the program's level): the first of each run is logged once, with the
// system's words for the reason the component gives; a run's other failures add nothing.
TEST_F(RoundWiringTest, TheFirstUndeliveredInputOfEachRunIsLoggedWithTheSystemsReason) {
    TitledWindow emulator(L"夜神模拟器");
    plugin.inputResult = 0;
    plugin.lastError = ERROR_ACCESS_DENIED;
    auto count = [&](const std::string& call) { return std::count(plugin.calls.begin(), plugin.calls.end(), call); };
    OpenRunLog();
    for (int run = 1; run <= 2; ++run) {
        const auto clicksBefore = count("LeftClick");
        OnGoStopClicked();  // GO!
        ASSERT_TRUE(WaitUntil([&] { return count("LeftClick") >= clicksBefore + 2; }, 60000)) << "the round clicked on";
        OnGoStopClicked();  // STOP!
    }
    const std::wstring log = RunLogPath();
    CloseRunLog();
    std::vector<std::string> undelivered;
    for (const std::string& line : ReadLinesOrFail(log))
        if (line.find(" input not delivered: ") != std::string::npos) undelivered.push_back(line.substr(20));
    const std::string expected = "input not delivered: MoveTo 101, 201, " + SystemErrorText(ERROR_ACCESS_DENIED);
    EXPECT_EQ(undelivered, (std::vector<std::string>{expected, expected}));
    EXPECT_EQ(count("GetLastError"), 2);
    EXPECT_NE(expected.find("error 5"), std::string::npos);

    for (const std::wstring& name : FileNamesIn(Here(L"Log"))) DeleteFileW(Here(L"Log\\" + name).c_str());
    RemoveDirectoryW(Here(L"Log").c_str());
}
