#pragma once
// Starting and stopping a run from the "GO!"/"STOP!" button.
#include <string>

// The advertising page that every click on the button opens.
extern const char* const kAdvertisingPage;

// Click handler of "超级按钮1"; its caption is the run state ("GO!" idle, "STOP!" running).
void OnGoStopClicked();

// Finds the emulator window, creates the component and binds it; shows a message and
// returns false at the first step that fails.
bool StartRun();

// Opens an address with the shell's "open" verb. Tests replace it to watch the calls.
extern void (*OpenWebPage)(const std::string& address);
