#pragma once
// Programs the tests start as a user would, and top-level windows found by process.
#include <windows.h>

#include <string>

#include "scoped.h"

// The first visible top-level window of the process (of the class, when one is given).
HWND FindTopLevelWindow(DWORD process, const wchar_t* className = nullptr);

// A program started by the test; ended at the latest when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `exe` with the arguments, in `folder` (the test's own when empty).
    bool Start(const std::wstring& exe, const std::wstring& arguments = L"", const std::wstring& folder = L"");
    bool Started() const { return process_.IsValid(); }
    DWORD Id() const { return id_; }
    // Its window, waiting up to 30 s for it to show.
    HWND WaitForWindow(const wchar_t* className = nullptr) const;
    // The exit code once the program has ended within the time, else -1. This thread's
    // windows keep answering meanwhile (the program may be reading one of them).
    long ExitCode(DWORD milliseconds = 30000) const;

private:
    ScopedHandle process_;
    DWORD id_ = 0;
};
