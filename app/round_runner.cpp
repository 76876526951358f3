#include "round_runner.h"

#include "globals.h"
#include "main_window.h"
#include "paced_wait.h"
#include "plugin_wrapper.h"
#include "program.h"
#include "round_script.h"
#include "run_control.h"
#include "run_log.h"
#include "run_stats.h"
#include "stall_alarm.h"
#include "statistics.h"
#include "template_files.h"
#include "template_probe.h"

namespace {

// The round's world in the program: the component through Plugin, waits that pump the
// window's messages, the "loop" timer and the counters.
class ProgramWorld final : public RoundWorld {
public:
    bool ProbeTemplate(int which, TemplatePoint& point) override {
        const bool found = ::ProbeTemplate(*Plugin, which, point);
        StallAlarmProbed(which, found);
        return found;
    }
    void MoveTo(int32_t x, int32_t y) override { Plugin->MoveTo(x, y); }
    void LeftClick() override { Plugin->LeftClick(); }
    void LeftDown() override { Plugin->LeftDown(); }
    void LeftUp() override { Plugin->LeftUp(); }
    void PacedWait(int32_t milliseconds) override { ::PacedWait(milliseconds, 0); }
    void PumpMessages() override { ::PumpMessages(); }
    void SetLoopPeriod(uint32_t milliseconds) override { MainWindow.SetTimerPeriod(LoopTimer, milliseconds); }
    void CountRound() override {
        ::CountRound();
        LogRoundFinished(RunStats->Rounds, RunStats->Coins, GetTickCount64() - started_);
    }
    bool EmulatorWindowExists() override { return IsWindow(EmulatorWindow) != FALSE; }
    bool TemplateReadable(int which) override { return TemplateFileReadable(which); }
    void EndRun(RunFault fault, int which) override { EndRunForFault(fault, which); }

private:
    const ULONGLONG started_ = GetTickCount64();
};

}  // namespace

void RoundScript() {
    ProgramWorld world;
    PlayRound(world, {StopFlag, CurrentRun});
}
