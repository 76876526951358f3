#pragma once
// The stall alarm's clock: one wait for a picture, from its first probe that missed to
// the probe that finds it, is a stall once it has lasted longer than the limit. Plain
// arithmetic on milliseconds, no windows: the program acts on the changes.
#include <cstdint>

class StallWatch {
public:
    enum class Change { None, Began, Ended };

    explicit StallWatch(double limitMinutes = 10.0) : limitMs_(limitMinutes * 60000.0) {}
    void SetLimit(double limitMinutes) { limitMs_ = limitMinutes * 60000.0; }

    // A probe for template `which` at `nowMs` found nothing: Began once, when the wait
    // passes the limit. A miss for another template starts a new wait.
    Change Missed(int which, uint64_t nowMs);
    // The picture showed: the wait is over, Ended when it had become a stall.
    Change Found(uint64_t nowMs);
    // The run ended: as Found, without a picture.
    Change Reset() { return Found(0); }

    bool Stalled() const { return stalled_; }
    int Template() const { return which_; }
    // How long the current wait has lasted; 0 without one.
    uint64_t WaitedMs(uint64_t nowMs) const { return which_ ? nowMs - since_ : 0; }
    // How long the last stall lasted, from its first miss to its end.
    uint64_t LastStallMs() const { return lastStallMs_; }

private:
    double limitMs_;
    int which_ = 0;  // the template waited for, 0 between waits
    uint64_t since_ = 0;
    bool stalled_ = false;
    uint64_t lastStallMs_ = 0;
};
