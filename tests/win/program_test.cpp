// The program as a whole: its exit path, and the real executable run as a user would.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "globals.h"
#include "main_window.h"
#include "program.h"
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
            MainWindow.SetTimerPeriod(Loop, 1);
            MainWindow.SetTimerPeriod(Timer1, 10000);
            OnCloseClicked();
        },
        testing::ExitedWithCode(0), "exit callback ran 1");
}

struct WindowSearch {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    wchar_t cls[64];
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->process && GetClassNameW(hwnd, cls, 64) && lstrcmpW(cls, L"TarnholdMoney.MainWindow") == 0 &&
        IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The program's executable copied into a fresh folder (with Bin\core.dll when asked),
// then started from there.
class ProgramProcess {
public:
    explicit ProgramProcess(bool withComponent = false) {
        copied_ = CopyInto(BuildOutput(TARNHOLD_EXE), Exe());
        if (withComponent) copied_ = copied_ && CopyInto(BuildOutput(CORE_DLL), folder_ / L"Bin\\core.dll");
    }
    ~ProgramProcess() {
        if (process_.IsValid() && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
        if (process_.IsValid()) WaitForSingleObject(process_, 5000);
    }
    bool Start() {
        if (!copied_) return false;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        std::wstring command = L"\"" + Exe() + L"\"";
        if (!CreateProcessW(Exe().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder().c_str(), &si,
                            &pi))
            return false;
        process_ = ScopedHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        for (int i = 0; i < 200 && !window_; ++i) {
            WindowSearch search{pi.dwProcessId};
            EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
            window_ = search.found;
            Sleep(50);
        }
        Sleep(300);  // painted
        return window_ != nullptr;
    }
    HWND Window() const { return window_; }
    const std::wstring& Folder() const { return folder_.Path(); }
    std::wstring Exe() const { return folder_ / L"TarnholdMoney.exe"; }
    // The exit code once the process has ended within the time, else -1. This thread's
    // windows keep answering meanwhile (the program may be reading one of them).
    long ExitCode(DWORD milliseconds) {
        HANDLE handles[] = {process_};
        ULONGLONG deadline = GetTickCount64() + milliseconds;
        while (MsgWaitForMultipleObjects(1, handles, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
            PumpFor(0);
            if (GetTickCount64() > deadline) return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<long>(code);
    }

private:
    ScratchFolder folder_{L"tarnhold-run"};
    bool copied_ = false;
    ScopedHandle process_;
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
