// The round script as recorded sequences: every call and wait, in order, compared with
// the expected table (printed side by side on a mismatch).
#include "round_script.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Template N shows at (100 + N, 200 + N) whenever `shows` says so.
class RecordingWorld : public RoundWorld {
public:
    std::function<bool(int which)> shows = [](int) { return true; };
    std::function<void(int32_t ms)> duringWait = [](int32_t) {};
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
};

std::string SideBySide(const Log& expected, const Log& actual) {
    std::ostringstream out;
    out << "   expected                 actual\n";
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        std::string e = i < expected.size() ? expected[i] : "";
        std::string a = i < actual.size() ? actual[i] : "";
        out << (e == a ? "   " : "!! ") << e << std::string(e.size() < 25 ? 25 - e.size() : 1, ' ') << a << "\n";
    }
    return out.str();
}

#define EXPECT_SEQUENCE(expected, actual) EXPECT_EQ(expected, actual) << SideBySide(expected, actual)

void Append(Log& log, std::initializer_list<std::string> items) { log.insert(log.end(), items); }

// The whole round when every template shows at the first probe.
Log WholeRound() {
    Log log = {"Loop 0",
               "Probe 1 found", "MoveTo 101 201", "LeftClick", "Wait 500",
               "Probe 1 found", "MoveTo 101 201", "LeftClick", "Wait 500",
               "Probe 2 found",
               "Wait 500", "MoveTo 150 370", "LeftDown", "Wait 4000",
               "LeftUp", "Wait 500", "MoveTo 1170 455", "LeftDown", "Wait 500", "MoveTo 1230 360", "Wait 500", "LeftUp",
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
    Log expected = {"Loop 0", "Probe 1 missing", "Pump", "Wait 100", "Probe 1 missing", "Pump", "Wait 100",
                    "Probe 1 missing", "Pump", "Wait 100"};
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, StopWhileProbingTheLastTemplateCountsNothing) {
    int probesOfOne = 0;
    world.shows = [&](int which) { return which != 1 || ++probesOfOne <= 2; };
    StopDuringWait(100, 1);
    Play();
    Log expected = WholeRound();
    expected.resize(std::find(expected.begin(), expected.end(), "CountRound") - expected.begin() - 4);
    Append(expected, {"Probe 1 missing", "Pump", "Wait 100"});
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
    expected.resize(std::find(expected.begin(), expected.end(), "Probe 3 found") - expected.begin());
    EXPECT_SEQUENCE(expected, world.log);
}

TEST_F(RoundScriptTest, TemplateFourIsProbedRightAfterTheClickOfStepThirteen) {
    int probesOfFour = 0;
    world.shows = [&](int which) { return which != 4 || ++probesOfFour > 1; };
    Play();
    Log log = world.log;
    auto four = std::find(log.begin(), log.end(), "Probe 4 missing");
    ASSERT_NE(four, log.end());
    Log around(four - 3, four + 8);
    Log expected = {"Probe 3 found", "MoveTo 103 203", "LeftClick", "Probe 4 missing", "Pump", "Wait 100",
                    "Probe 4 found", "MoveTo 104 204", "LeftClick", "Wait 500", "LeftClick"};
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

}  // namespace
