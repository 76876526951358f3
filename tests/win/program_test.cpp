// The program as a whole: its exit path, and the real executable run as a user would.
#include <windows.h>

#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "globals.h"
#include "main_window.h"
#include "program.h"
#include "scoped.h"
#include "screen.h"
#include "startup.h"
#include "text.h"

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

// Every file name directly in a folder.
std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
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

// The program's executable copied alone into a fresh folder, then started from there.
class ProgramProcess {
public:
    ProgramProcess() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"tarnhold-run-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        std::wstring source = L"Z:" + Widen(TARNHOLD_EXE);
        for (auto& c : source) if (c == L'/') c = L'\\';
        exe_ = folder_ + L"\\TarnholdMoney.exe";
        copied_ = CopyFileW(source.c_str(), exe_.c_str(), FALSE);
    }
    ~ProgramProcess() {
        if (process_.IsValid() && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
        if (process_.IsValid()) WaitForSingleObject(process_, 5000);
        DeleteFileW(exe_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    bool Start() {
        if (!copied_) return false;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        std::wstring command = L"\"" + exe_ + L"\"";
        if (!CreateProcessW(exe_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &pi))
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
    const std::wstring& Folder() const { return folder_; }
    // The exit code once the process has ended within the time, else -1.
    long ExitCode(DWORD milliseconds) {
        if (WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<long>(code);
    }

private:
    std::wstring folder_, exe_;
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
    std::set<std::wstring> tempBefore = FilesIn(temp);
    std::set<std::wstring> folderBefore = FilesIn(program.Folder());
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
