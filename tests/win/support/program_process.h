#pragma once
// The program's executable run as a user runs it: copied into a fresh folder (with
// Bin\core.dll when asked), or left in a folder laid out already, started from there, its
// window found and read from outside.
#include <windows.h>

#include <optional>
#include <string>

#include "child_process.h"
#include "file_utils.h"

class ProgramProcess {
public:
    // `exe` and `component` are paths of build outputs as Windows sees them.
    explicit ProgramProcess(const std::wstring& exe, const std::wstring& component = L"");
    // The TarnholdMoney.exe that `folder` holds, started there as it is.
    struct InPlace {
        std::wstring folder;
    };
    explicit ProgramProcess(InPlace existing);
    // Starts it (with the command line's arguments) and waits until its main window
    // shows, painted.
    bool Start(const std::wstring& arguments = L"");
    HWND Window() const { return window_; }
    DWORD Id() const { return process_.Id(); }
    const std::wstring& Folder() const { return folder_; }
    std::wstring operator/(const std::wstring& name) const { return folder_ + L"\\" + name; }
    std::wstring Exe() const { return *this / L"TarnholdMoney.exe"; }
    long ExitCode(DWORD milliseconds) const { return process_.ExitCode(milliseconds); }

    // A control of its main window by its row in the form (a Ctl), and that control's text.
    HWND Control(int row) const;
    std::string Text(int row) const;
    // A real click at the centre of the control, once it lies on top at that point (the
    // window is raised first, should another cover it).
    bool Click(int row) const;
    // Moves the window into the bottom-right corner of the screen, where its buttons lie
    // beyond a 1600 x 900 emulator window at the top left. Under Wine the X window of a
    // window that has a visible owned popup (the program's shadow) is never raised by
    // SetWindowPos (only the topmost window is restacked), so an emulator window opened
    // later stays above the program for real clicks; side by side, nothing covers them.
    bool MoveBesideTheEmulator() const;
    // Moves the window's top-left corner to (x, y) on the screen.
    bool MoveTo(int x, int y) const;

private:
    std::optional<ScratchFolder> scratch_;
    std::wstring folder_;
    bool copied_ = false;
    ChildProcess process_;
    HWND window_ = nullptr;
};

// Painted as the program paints its window: the blue band shows at its place.
bool LooksPainted(HWND main);
