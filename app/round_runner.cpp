#include "round_runner.h"

#include "emulator_watch.h"
#include "globals.h"
#include "main_window.h"
#include "paced_wait.h"
#include "plugin_wrapper.h"
#include "program.h"
#include "round_script.h"
#include "run_control.h"
#include "run_clock.h"
#include "run_log.h"
#include "run_notices.h"
#include "run_stats.h"
#include "stall_alarm.h"
#include "statistics.h"
#include "template_files.h"
#include "template_probe.h"
#include "text.h"

namespace {

// The run whose first undelivered input has been logged: one line a run says why its
// clicks never arrive (a window at a higher integrity level drops them all), and a run
// whose window is failing does not fill the log.
uint32_t UndeliveredInputLoggedFor = 0;

void CheckDelivered(int32_t result, const std::string& input) {
    // A window that is gone ends the run with a line of its own.
    if (result == 1 || UndeliveredInputLoggedFor == CurrentRun || !IsWindow(EmulatorWindow)) return;
    UndeliveredInputLoggedFor = CurrentRun;
    const int32_t error = Plugin->GetLastError();
    LogEvent("input not delivered: " + input + ", " + SystemErrorText(static_cast<DWORD>(error)));
}

// The round's world in the program: the component through Plugin, waits that pump the
// window's messages, the "loop" timer and the counters.
class ProgramWorld final : public RoundWorld {
public:
    bool ProbeTemplate(int which, TemplatePoint& point) override {
        const bool found = ::ProbeTemplate(*Plugin, which, point);
        EmulatorProbed();
        StallAlarmProbed(which, found);
        return found;
    }
    void MoveTo(int32_t x, int32_t y) override {
        CheckDelivered(Plugin->MoveTo(x, y), "MoveTo " + std::to_string(x) + ", " + std::to_string(y));
    }
    void LeftClick() override { CheckDelivered(Plugin->LeftClick(), "LeftClick"); }
    void LeftDown() override { CheckDelivered(Plugin->LeftDown(), "LeftDown"); }
    void LeftUp() override { CheckDelivered(Plugin->LeftUp(), "LeftUp"); }
    void PacedWait(int32_t milliseconds) override { ::PacedWait(milliseconds, 0); }
    void PumpMessages() override { ::PumpMessages(); }
    void SetLoopPeriod(uint32_t milliseconds) override { MainWindow.SetTimerPeriod(LoopTimer, milliseconds); }
    void CountRound() override {
        ::CountRound();
        LogRoundFinished(RunStats->Rounds, RunStats->Coins, AwakeClockMs() - started_);
        NoticeRoundFinished();
    }
    bool EmulatorWindowExists() override { return IsWindow(EmulatorWindow) != FALSE; }
    bool TemplateReadable(int which) override { return TemplateFileReadable(which); }
    void EndRun(RunFault fault, int which) override { EndRunForFault(fault, which); }

private:
    const ULONGLONG started_ = AwakeClockMs();
};

}  // namespace

void RoundScript() {
    ProgramWorld world;
    PlayRound(world, {StopFlag, CurrentRun});
}
