#pragma once
// One game round as a fixed list of steps: wait for known screens, click, hold, drag,
// count. The world it acts on is behind RoundWorld, so that the program wires it to the
// component, the message queue and the window, and tests wire it to recorders.
#include <cstdint>

#include "probe_reply.h"

// Why a run cannot go on: its emulator window was closed, or a template picture is
// missing or unreadable.
enum class RunFault { EmulatorWindowGone, TemplateMissing };

class RoundWorld {
public:
    virtual ~RoundWorld() = default;
    // Asks once whether template 1..4 is on screen, filling the point from the reply.
    virtual bool ProbeTemplate(int which, TemplatePoint& point) = 0;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LeftClick() = 0;
    virtual void LeftDown() = 0;
    virtual void LeftUp() = 0;
    // Waits while dispatching the window's messages; other handlers run meanwhile.
    virtual void PacedWait(int32_t milliseconds) = 0;
    virtual void PumpMessages() = 0;
    virtual void SetLoopPeriod(uint32_t milliseconds) = 0;
    virtual void CountRound() = 0;
    // Whether the emulator window of the run still exists.
    virtual bool EmulatorWindowExists() = 0;
    // Whether template 1..4 is a picture file the component can read.
    virtual bool TemplateReadable(int which) = 0;
    // Ends the run as "STOP!" would and tells the user why (`which`: the template).
    virtual void EndRun(RunFault fault, int which) = 0;
};

// The stop state a round watches after every wait: the stop flag, and the identity of
// the current run, which "GO!" advances. A round stops once the flag is set or its run
// is no longer the current one.
struct RunState {
    const int32_t& stopFlag;
    const uint32_t& currentRun;
};

constexpr int32_t kShortPause = 500;
constexpr int32_t kProbeInterval = 100;

// Plays one round; returns when it is done or at the first stop check that finds the run
// stopped. A round counted in full re-arms the loop timer. A run that can make no
// progress ends from here: a probe that finds nothing looks whether the emulator window
// still exists and whether the template can be read, and the hold and the drag look at
// the window when they end; the first fault ends the run (EndRun) and the round.
void PlayRound(RoundWorld& world, RunState run);
