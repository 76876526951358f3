#include "stall_watch.h"

StallWatch::Change StallWatch::Missed(int which, uint64_t nowMs) {
    Change change = Change::None;
    if (which != which_) {
        change = Found(nowMs);  // a wait for another picture is a new wait
        which_ = which;
        since_ = nowMs;
    }
    if (!stalled_ && static_cast<double>(nowMs - since_) > limitMs_) {
        stalled_ = true;
        return Change::Began;
    }
    return change;
}

StallWatch::Change StallWatch::Found(uint64_t nowMs) {
    const bool wasStalled = stalled_;
    if (wasStalled) lastStallMs_ = nowMs >= since_ ? nowMs - since_ : 0;
    which_ = 0;
    stalled_ = false;
    return wasStalled ? Change::Ended : Change::None;
}
