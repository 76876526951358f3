// The round script as recorded sequences: every call and wait, in order, compared with
// the expected table (printed side by side on a mismatch).
#include "round_script.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "side_by_side.h"

namespace {

using Log = std::vector<std::string>;

// Template N shows at (100 + N, 200 + N) whenever `shows` says so.
class RecordingWorld : public RoundWorld {
public:
    std::function<bool(int which)> shows = [](int) { return true; };
    std::function<void(int32_t ms)> duringWait = [](int32_t) {};
    bool windowExists = true;
    std::function<bool(int which)> readable = [](int) { return true; };
    Log log;

    bool ProbeTemplate(int which, TemplatePoint& point) override {
        bool found = shows(which);
        point = found ? TemplatePoint{100 + which, 200 + which} : TemplatePoint{-1, -1};
        log.push_back("Probe " + std::to_string(which) + (found ? " found" : " missing"));
        return found;
    }
    void MoveTo(int32_t x, int32_t y) override { log.push_back("MoveTo " + std::to_string(x) + " " + std::to_string(y)); }
    void LeftClick() override { log.push_back("LeftClick"); }
    void LeftDown() override { log.push_back("LeftDown"); }
    void LeftUp() override { log.push_back("LeftUp"); }
    void PacedWait(int32_t ms) override {
        log.push_back("Wait " + std::to_string(ms));
        duringWait(ms);
    }
    void PumpMessages() override { log.push_back("Pump"); }
    void SetLoopPeriod(uint32_t ms) override { log.push_back("Loop " + std::to_string(ms)); }
    void CountRound() override { log.push_back("CountRound"); }
    bool EmulatorWindowExists() override {
        log.push_back(windowExists ? "Window there" : "Window gone");
        return windowExists;
    }
    bool TemplateReadable(int which) override {
        bool ok = readable(which);
        log.push_back("Template " + std::to_string(which) + (ok ? " readable" : " unreadable"));
        return ok;
    }
    void EndRun(RunFault fault, int which) override {
        log.push_back(fault == RunFault::EmulatorWindowGone ? "EndRun window gone"
                                                            : "EndRun template " + std::to_string(which) + " missing");
    }
};

void Append(Log& log, std::initializer_list<std::string> items) { log.insert(log.end(), items); }

// The whole round when every template shows at the first probe: the emulator window is
// looked at only after the hold and after the drag, never while pictures are found.
Log WholeRound() {
    Log log = {"Loop 0",
               "Probe 1 found", "MoveTo 101 201", "LeftClick", "Wait 500",
               "Probe 1 found", "MoveTo 101 201", "LeftClick", "Wait 500",
               "Probe 2 found",
               "Wait 500", "MoveTo 150 370", "LeftDown", "Wait 4000", "Window there",
               "LeftUp", "Wait 500", "MoveTo 1170 455", "LeftDown", "Wait 500", "MoveTo 1230 360", "Wait 500", "LeftUp",
               "Window there",
               "Probe 3 found", "MoveTo 103 203", "LeftClick", "Wait 500", "Wait 500", "MoveTo 1190 68", "LeftClick",
               "Probe 3 found", "MoveTo 103 203", "LeftClick",
               "Probe 4 found", "MoveTo 104 204",
               "LeftClick", "Wait 500", "LeftClick", "Wait 500", "LeftClick", "Wait 500", "LeftClick", "Wait 500",
               "Probe 1 found", "MoveTo 101 201", "LeftClick", "Wait 500",
               "CountRound", "Wait 3000", "Loop 1"};
    return log;
}

class RoundScriptTest : public testing::Test {
protected:
    void Play() { PlayRound(world, {stopFlag, currentRun}); }
    // "STOP!" pressed during the n-th wait of `ms` milliseconds (1-based).
    void StopDuringWait(int32_t ms, int n) {
        world.duringWait = [this, ms, n, seen = 0](int32_t w) mutable {
            if (w == ms && ++seen == n) stopFlag = 1;
        };
    }

    RecordingWorld world;
    int32_t stopFlag = 0;
    uint32_t currentRun = 1;
};

TEST_F(RoundScriptTest, AWholeRoundMakesExactlyTheseCallsAndWaits) {
    Play();
    EXPECT_SEQUENCE(WholeRound(), world.log);
}

TEST_F(RoundScriptTest, ATemplateThatNeverShowsIsProbedUntilStop) {
    world.shows = [](int) { return false; };
    StopDuringWait(100, 3);
    Play();
    Log miss = {"Probe 1 missing", "Window there", "Template 1 readable", "Pump", "Wait 100"};
    Log expected = {"Loop 0"};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), miss.begin(), miss.end());
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, StopWhileProbingTheLastTemplateCountsNothing) {
    int probesOfOne = 0;
    world.shows = [&](int which) { return which != 1 || ++probesOfOne <= 2; };
    StopDuringWait(100, 1);
    Play();
    Log expected = WholeRound();
    expected.resize(std::find(expected.begin(), expected.end(), "CountRound") - expected.begin() - 4);
    Append(expected, {"Probe 1 missing", "Window there", "Template 1 readable", "Pump", "Wait 100"});
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, StopDuringTheFinalPauseKeepsTheCountButDoesNotRearm) {
    StopDuringWait(3000, 1);
    Play();
    Log expected = WholeRound();
    expected.pop_back();  // no "Loop 1"
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, StopDuringTheHoldReleasesTheButton) {
    StopDuringWait(4000, 1);
    Play();
    Log expected = WholeRound();
    expected.resize(std::find(expected.begin(), expected.end(), "Wait 4000") - expected.begin() + 1);
    expected.push_back("LeftUp");
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, StopDuringTheDragEndsAfterItsRelease) {
    StopDuringWait(500, 5);  // the wait between the drag's press and its move
    Play();
    Log expected = WholeRound();
    // Up to the drag's release, before the look at the window.
    expected.resize(std::find(expected.begin(), expected.end(), "Probe 3 found") - expected.begin() - 1);
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, TemplateFourIsProbedRightAfterTheClickOfStepThirteen) {
    int probesOfFour = 0;
    world.shows = [&](int which) { return which != 4 || ++probesOfFour > 1; };
    Play();
    Log log = world.log;
    auto four = std::find(log.begin(), log.end(), "Probe 4 missing");
    ASSERT_NE(four, log.end());
    Log around(four - 3, four + 10);
    Log expected = {"Probe 3 found", "MoveTo 103 203", "LeftClick", "Probe 4 missing", "Window there",
                    "Template 4 readable", "Pump", "Wait 100", "Probe 4 found", "MoveTo 104 204", "LeftClick",
                    "Wait 500", "LeftClick"};
    EXPECT_SEQUENCE(expected, around);
    EXPECT_EQ(std::count(log.begin(), log.end(), "MoveTo 104 204"), 1) << "one move, four clicks";
}

TEST_F(RoundScriptTest, StopThenGoInsideOneWaitEndsTheOldRound) {
    // During the old round's hold: "STOP!", then "GO!" (a new run), whose first loop tick
    // plays a round inside the old round's wait.
    bool switched = false;
    world.duringWait = [&](int32_t ms) {
        if (ms != 4000 || switched) return;
        switched = true;
        stopFlag = 1;
        stopFlag = 0;
        ++currentRun;
        world.log.push_back("-- new run --");
        PlayRound(world, {stopFlag, currentRun});
        world.log.push_back("-- back in the old round --");
    };
    Play();
    Log expected = WholeRound();
    expected.resize(std::find(expected.begin(), expected.end(), "Wait 4000") - expected.begin() + 1);
    expected.push_back("-- new run --");
    Log again = WholeRound();
    expected.insert(expected.end(), again.begin(), again.end());
    Append(expected, {"-- back in the old round --", "LeftUp"});
    EXPECT_SEQUENCE(expected, world.log);
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "CountRound"), 1);
}

// The whole round up to and with the n-th occurrence of a line, then `more`.
Log UpTo(const std::string& line, int n, std::initializer_list<std::string> more) {
    Log whole = WholeRound(), log;
    for (const std::string& step : whole) {
        log.push_back(step);
        if (step == line && --n == 0) break;
    }
    Append(log, more);
    return log;
}

// A run that cannot go on: the emulator window closed or a template gone. `arrange` sets
// the world up (or changes it during a wait); the round must end the run there, once,
// letting go of a held button first.
struct FaultCase {
    const char* name;
    std::function<void(RecordingWorld& world, int32_t& stopFlag)> arrange;
    std::function<Log()> expected;
};

// Closes the emulator window during the n-th wait of `ms` milliseconds (1-based); its
// pictures are gone with it.
void CloseDuringWait(RecordingWorld& world, int32_t ms, int n, int32_t* stopFlag = nullptr) {
    world.shows = [&world](int) { return world.windowExists; };
    world.duringWait = [&world, ms, n, stopFlag, seen = 0](int32_t w) mutable {
        if (w != ms || ++seen != n) return;
        world.windowExists = false;
        if (stopFlag) *stopFlag = 1;
    };
}

const FaultCase kFaults[] = {
    {"EmulatorClosedWhileTheRoundWaits",
     [](RecordingWorld& w, int32_t&) { CloseDuringWait(w, 500, 1); },
     [] { return UpTo("Wait 500", 1, {"Probe 1 missing", "Window gone", "EndRun window gone"}); }},
    {"EmulatorClosedDuringTheHold",
     [](RecordingWorld& w, int32_t&) { CloseDuringWait(w, 4000, 1); },
     [] { return UpTo("Wait 4000", 1, {"Window gone", "LeftUp", "EndRun window gone"}); }},
    {"EmulatorClosedDuringTheDrag",  // between the drag's press and its move
     [](RecordingWorld& w, int32_t&) { CloseDuringWait(w, 500, 5); },
     [] { return UpTo("LeftUp", 2, {"Window gone", "EndRun window gone"}); }},
    {"TemplateUnreadableAtItsProbe",
     [](RecordingWorld& w, int32_t&) {
         w.shows = [](int which) { return which != 3; };
         w.readable = [](int which) { return which != 3; };
     },
     [] { return UpTo("Window there", 2, {"Probe 3 missing", "Window there", "Template 3 unreadable",
                                          "EndRun template 3 missing"}); }},
    {"StopAndCloseDuringTheHoldIsAStopOnly",  // the user asked: no message
     [](RecordingWorld& w, int32_t& stop) { CloseDuringWait(w, 4000, 1, &stop); },
     [] { return UpTo("Wait 4000", 1, {"LeftUp"}); }},
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class RoundFaults : public RoundScriptTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(RoundFaults, EndTheRunThereOnce) {
    GetParam().arrange(world, stopFlag);
    Play();
    EXPECT_SEQUENCE(GetParam().expected(), world.log);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundFaults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
