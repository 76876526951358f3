// The program as a whole: its exit path, and the real executable run as a user would.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "globals.h"
#include "main_window.h"
#include "program.h"
#include "child_process.h"
#include "file_utils.h"
#include "scoped.h"
#include "screen.h"
#include "startup.h"
#include "text.h"
#include "titled_window.h"

namespace {

int exitCallbackRuns = 0;
void CountExit() {
    ++exitCallbackRuns;
    fprintf(stderr, "exit callback ran %d\n", exitCallbackRuns);
    fflush(stderr);
}

TEST(ExitCallback, RunsOnceHoweverOftenTheProgramEnds) {
    SetExitCallback(CountExit);
    RunExitCallback();
    RunExitCallback();
    EXPECT_EQ(exitCallbackRuns, 1);
}

TEST(ExitCallback, TheCloseButtonRunsItAndEndsWithCodeZero) {
    EXPECT_EXIT(
        {
            StartProgram();
            SetExitCallback(CountExit);
            MainWindow.SetTimerPeriod(LoopTimer, 1);
            MainWindow.SetTimerPeriod(ElapsedTimer, 10000);
            OnCloseClicked();
        },
        testing::ExitedWithCode(0), "exit callback ran 1");
}

// The program's executable copied into a fresh folder (with Bin\core.dll when asked),
// then started from there.
class ProgramProcess {
public:
    explicit ProgramProcess(bool withComponent = false) {
        copied_ = CopyInto(BuildOutput(TARNHOLD_EXE), Exe());
        if (withComponent) copied_ = copied_ && CopyInto(BuildOutput(CORE_DLL), folder_ / L"Bin\\core.dll");
    }
    bool Start() {
        if (!copied_ || !process_.Start(Exe(), L"", Folder())) return false;
        window_ = process_.WaitForWindow(L"TarnholdMoney.MainWindow");
        Sleep(300);  // painted
        return window_ != nullptr;
    }
    HWND Window() const { return window_; }
    const std::wstring& Folder() const { return folder_.Path(); }
    std::wstring Exe() const { return folder_ / L"TarnholdMoney.exe"; }
    long ExitCode(DWORD milliseconds) const { return process_.ExitCode(milliseconds); }

private:
    ScratchFolder folder_{L"tarnhold-run"};
    bool copied_ = false;
    ChildProcess process_;
    HWND window_ = nullptr;
};

std::string ClickAt(HWND hwnd, int x, int y) {
    POINT p = ScreenPointOf(hwnd, x, y);
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.1 click 1";
}

bool WaitFor(bool (*condition)(HWND), HWND hwnd) {
    for (int i = 0; i < 100; ++i) {
        if (condition(hwnd)) return true;
        Sleep(50);
    }
    return false;
}

TEST(ProgramProcess, StartsAloneWritesNothingMinimisesAndClosesWithCodeZero) {
    ProgramProcess program;  // its folder lies in the temp folder
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::vector<std::wstring> tempBefore = FilesIn(temp);
    std::vector<std::wstring> folderBefore = FilesIn(program.Folder());
    ASSERT_TRUE(program.Start());
    HWND main = program.Window();

    // The minimise button ("图形按钮2" at 377, 0, 33 × 23).
    ASSERT_TRUE(RunXdotool(ClickAt(main, 377 + 16, 11)));
    EXPECT_TRUE(WaitFor([](HWND h) { return IsIconic(h) != FALSE; }, main));
    ShowWindow(main, SW_RESTORE);
    EXPECT_TRUE(WaitFor([](HWND h) { return !IsIconic(h); }, main));
    Sleep(300);

    // The close button ("图形按钮1" at 411, 0, 33 × 23).
    ASSERT_TRUE(RunXdotool(ClickAt(main, 411 + 16, 11)));
    EXPECT_EQ(program.ExitCode(10000), 0);

    EXPECT_EQ(FilesIn(program.Folder()), folderBefore) << "no file beside the program";
    EXPECT_EQ(FilesIn(temp), tempBefore) << "no file in the temp folder";
}

}  // namespace

namespace {

// The GO!/STOP! button among the program's child windows.
HWND FindGoButton(HWND main) {
    HWND found = nullptr;
    EnumChildWindows(
        main,
        [](HWND child, LPARAM lParam) -> BOOL {
            wchar_t cls[64];
            GetClassNameW(child, cls, 64);
            if (lstrcmpW(cls, L"TarnholdMoney.SuperButton") != 0) return TRUE;
            *reinterpret_cast<HWND*>(lParam) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Caption(HWND hwnd) {
    wchar_t text[64];
    return Narrow(text, GetWindowTextW(hwnd, text, 64));
}

TEST(ProgramProcess, GoBindsTheComponentWithNothingEverRegistered) {
    TitledWindow emulator(L"夜神模拟器");
    ProgramProcess program(true);
    ScratchFolder temp(L"tarnhold-temp");
    SetEnvironmentVariableW(L"temp", temp.Path().c_str());  // the program inherits it
    ASSERT_TRUE(program.Start());
    HWND go = FindGoButton(program.Window());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Caption(go), "GO!");

    ASSERT_TRUE(RunXdotool(ClickAt(go, 40, 13)));
    for (int i = 0; i < 100 && Caption(go) != "STOP!"; ++i) PumpFor(50);
    EXPECT_EQ(Caption(go), "STOP!") << "found, created and bound";
    EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::wstring>{L"RegDll.dll"});
    EXPECT_FALSE(FindWindowW(L"#32770", nullptr)) << "no message box";

    ASSERT_TRUE(RunXdotool(ClickAt(program.Window(), 411 + 16, 11)));
    EXPECT_EQ(program.ExitCode(10000), 0);
}

}  // namespace
