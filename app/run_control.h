#pragma once
// Starting and stopping a run from the "GO!"/"STOP!" button.
#include <string>

#include "round_script.h"

// The advertising page that every click on the button opens.
extern const char* const kAdvertisingPage;

// What "GO!" says when the emulator runs at a higher integrity level than the program:
// Windows would drop every click the run posts to it.
extern const char kEmulatorRunsAsAdministrator[];

// Click handler of "超级按钮1"; its caption is the run state ("GO!" idle, "STOP!" running).
void OnGoStopClicked();

// Claims an emulator window titled as the settings say (one no other copy holds) into
// EmulatorWindow, checks that it does not run above the program and that the four
// templates can be read, creates the component into Plugin and binds it; shows a message
// and returns false at the first step that fails, holding no claim then.
bool StartRun();

// Ends a run, or makes sure none goes on: caption "GO!", the stop flag set, both timers
// off, the emulator window no longer claimed, the system free to sleep. A round still inside one of its waits ends at its next check. "STOP!", the close
// button and the window's end all stop this way.
void StopRun();

// A run that cannot go on (its emulator window closed, a template gone) ends as "STOP!"
// ends it, and the user is told why in one message box.
void EndRunForFault(RunFault fault, int which);

// Opens an address with the shell's "open" verb. Tests replace it to watch the calls.
extern void (*OpenWebPage)(const std::string& address);
