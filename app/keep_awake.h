#pragma once
// Windows must not sleep while a run runs: the component's clicks are posted messages,
// which are not user input, so a power plan that sleeps when idle would sleep in the middle
// of the night. The request is the window thread's, which plays the rounds; it is taken
// back when the run ends, however it ends.
#include <windows.h>

// SetThreadExecutionState; tests replace it (Wine has no power management).
extern EXECUTION_STATE(WINAPI* SetExecutionState)(EXECUTION_STATE flags);

// From "GO!": keeps the system, and with `displayToo` the display, from sleeping; logs it.
void HoldOffSleep(bool displayToo);
// The run ended: the system may sleep again. Nothing happens when sleep was not held off.
void AllowSleep();
