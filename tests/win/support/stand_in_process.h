#pragma once
// The emulator stand-in (EmulatorStandIn.exe) run as a process of its own, as a real
// emulator is, and what its log (--log) tells.
#include <windows.h>

#include <string>
#include <vector>

#include "child_process.h"

class StandInProcess {
public:
    // Starts `exe` with the arguments, in the test's own folder.
    StandInProcess(const std::wstring& exe, const std::wstring& arguments) { process_.Start(exe, arguments); }
    bool Started() const { return process_.Started(); }
    // Its exit code once it has ended within the time, else -1.
    long Wait(DWORD milliseconds = 30000) { return process_.ExitCode(milliseconds); }
    // Its visible top-level window, waiting up to 30 s for it to show.
    HWND Window() const { return process_.WaitForWindow(); }
    // Moves its window's top-left corner to (x, y); true once the window is there.
    bool MoveTo(int x, int y) const;

private:
    ChildProcess process_;
};

// The lines of a stand-in's log, without the seconds each starts with.
std::vector<std::string> StandInLog(const std::wstring& path);
// The rounds the log says the stand-in finished ("round N finished").
int FinishedRounds(const std::wstring& path);
