#pragma once
// Process-level services of the small GUI toolkit: start-up, the exit callback,
// ending the program, message pumping, the message box and the program's directory.
#include <windows.h>

#include <string>

// OLE on the GUI thread, the program's directory taken from the executable's path and
// made the current directory.
void InitToolkit();

// The folder that holds the executable, without a trailing backslash (UTF-8).
const std::string& ProgramDirectory();

// One callback that runs exactly once when the program ends, by whatever path.
void SetExitCallback(void (*callback)());
void RunExitCallback();

// Runs the exit callback, then ends the process with the code.
[[noreturn]] void EndProgram(int exitCode);

// Dispatches every message waiting in the thread's queue, with key translation, as the
// message loop would; stops early at a quit message, which stays queued.
void PumpMessages();

// The main message loop; returns when a quit message arrives.
void RunMessageLoop();

// Task-modal box without owner, titled "信息：", one OK button; icon is MB_ICONINFORMATION
// (64) or MB_ICONERROR (16).
void ShowMessage(const std::string& text, UINT icon);
