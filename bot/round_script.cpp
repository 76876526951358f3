#include "round_script.h"

namespace {

// The steps of one round, with the press it may have outstanding.
class Round {
public:
    Round(RoundWorld& world, RunState run) : world_(world), run_(run), myRun_(run.currentRun) {}

    // True when the round must end here. A stopped round lets go of the emulator's
    // button first, so that a stop during the hold leaves nothing pressed.
    bool Stopped() {
        if (run_.stopFlag == 0 && run_.currentRun == myRun_) return false;
        if (pressed_) Up();
        return true;
    }

    // Probes at once, then every 100 ms after dispatching messages, until the template
    // shows or the run is stopped. True when the round must end.
    bool WaitForTemplate(int which) {
        while (!world_.ProbeTemplate(which, point_)) {
            // Only a miss pays for the checks: a closed emulator or a lost picture would
            // otherwise keep the run probing for ever while it shows "STOP!".
            if (!world_.EmulatorWindowExists()) return End(RunFault::EmulatorWindowGone, which);
            if (!world_.TemplateReadable(which)) return End(RunFault::TemplateMissing, which);
            world_.PumpMessages();
            world_.PacedWait(kProbeInterval);
            if (Stopped()) return true;
        }
        return Stopped();
    }

    // True when the emulator window was closed during the last wait; the run is ended.
    bool WindowGone() { return !world_.EmulatorWindowExists() && End(RunFault::EmulatorWindowGone, 0); }

    void ClickPoint() {
        world_.MoveTo(point_.x, point_.y);
        world_.LeftClick();
    }
    void MoveToPoint() { world_.MoveTo(point_.x, point_.y); }
    void Down() {
        world_.LeftDown();
        pressed_ = true;
    }
    void Up() {
        world_.LeftUp();
        pressed_ = false;
    }
    void Pause(int32_t milliseconds = kShortPause) { world_.PacedWait(milliseconds); }

private:
    bool End(RunFault fault, int which) {
        if (pressed_) Up();
        world_.EndRun(fault, which);
        return true;
    }

    RoundWorld& world_;
    RunState run_;
    const uint32_t myRun_;
    TemplatePoint point_;
    bool pressed_ = false;
};

}  // namespace

void PlayRound(RoundWorld& world, RunState run) {
    Round round(world, run);
    world.SetLoopPeriod(0);  // no second round may start inside this one's waits

    if (round.WaitForTemplate(1)) return;
    round.ClickPoint();
    round.Pause();
    if (round.WaitForTemplate(1)) return;
    round.ClickPoint();
    round.Pause();
    if (round.WaitForTemplate(2)) return;

    // Press and hold.
    round.Pause();
    world.MoveTo(150, 370);
    round.Down();
    round.Pause(4000);
    if (round.Stopped() || round.WindowGone()) return;

    // Drag.
    round.Up();
    round.Pause();
    world.MoveTo(1170, 455);
    round.Down();
    round.Pause();
    world.MoveTo(1230, 360);
    round.Pause();
    round.Up();
    if (round.Stopped() || round.WindowGone()) return;

    if (round.WaitForTemplate(3)) return;
    round.ClickPoint();
    round.Pause();
    round.Pause();
    world.MoveTo(1190, 68);
    world.LeftClick();
    if (round.WaitForTemplate(3)) return;
    round.ClickPoint();
    if (round.WaitForTemplate(4)) return;

    // Four clicks on the point of template 4, moving there only once.
    round.MoveToPoint();
    for (int i = 0; i < 4; ++i) {
        world.LeftClick();
        round.Pause();
    }
    if (round.WaitForTemplate(1)) return;
    round.ClickPoint();
    round.Pause();

    world.CountRound();
    round.Pause(3000);
    if (round.Stopped()) return;
    world.SetLoopPeriod(1);
}
