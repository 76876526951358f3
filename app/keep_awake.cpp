#include "keep_awake.h"

#include "run_log.h"
#include "text.h"

namespace {

bool Held = false;

}  // namespace

EXECUTION_STATE(WINAPI* SetExecutionState)(EXECUTION_STATE flags) = SetThreadExecutionState;

void HoldOffSleep(bool displayToo) {
    const EXECUTION_STATE flags = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | (displayToo ? ES_DISPLAY_REQUIRED : 0);
    Held = SetExecutionState(flags) != 0;
    if (!Held)
        LogEvent("sleep could not be held off: " + SystemErrorText(GetLastError()));
    else
        LogEvent(displayToo ? "sleep held off, the display kept on, while the run runs"
                            : "sleep held off while the run runs");
}

void AllowSleep() {
    if (!Held) return;
    SetExecutionState(ES_CONTINUOUS);
    Held = false;
}
