// The stall alarm's clock: when a wait becomes a stall, and when the stall ends.
#include "stall_watch.h"

#include <gtest/gtest.h>

namespace {

using Change = StallWatch::Change;

TEST(StallWatch, AWaitBecomesAStallOncePastTheLimitAndEndsWhenThePictureShows) {
    struct Probe {
        int which;  // 0: the picture was found
        uint64_t at;
        Change change;
    };
    struct Case {
        const char* what;
        std::vector<Probe> probes;
    };
    // Limit 3 s (0.05 minutes).
    const Case cases[] = {
        {"found in time", {{2, 0, Change::None}, {2, 2900, Change::None}, {0, 3000, Change::None}}},
        {"exactly the limit is no stall", {{2, 1000, Change::None}, {2, 4000, Change::None}}},
        {"past the limit, once", {{2, 1000, Change::None}, {2, 4001, Change::Began}, {2, 9000, Change::None},
                                  {0, 9100, Change::Ended}}},
        {"another picture starts a new wait",
         {{1, 0, Change::None}, {2, 2000, Change::None}, {2, 4500, Change::None}, {2, 5001, Change::Began}}},
        {"a new wait after a stall ends it", {{2, 0, Change::None}, {2, 3500, Change::Began}, {3, 3600, Change::Ended}}},
        {"found, then the same picture again", {{1, 0, Change::None}, {0, 2000, Change::None}, {1, 2500, Change::None},
                                                {1, 5000, Change::None}, {1, 5501, Change::Began}}},
    };
    for (const Case& c : cases) {
        StallWatch watch(0.05);
        for (const Probe& p : c.probes) {
            Change change = p.which ? watch.Missed(p.which, p.at) : watch.Found(p.at);
            EXPECT_EQ(change, p.change) << c.what << " at " << p.at;
        }
    }
}

TEST(StallWatch, TellsWhatItWaitsForAndHowLongTheStallLasted) {
    StallWatch watch(0.05);
    watch.Missed(3, 10000);
    EXPECT_EQ(watch.Missed(3, 14000), Change::Began);
    EXPECT_TRUE(watch.Stalled());
    EXPECT_EQ(watch.Template(), 3);
    EXPECT_EQ(watch.WaitedMs(70000), 60000u);
    EXPECT_EQ(watch.Reset(), Change::Ended) << "a stopped run ends the stall";
    EXPECT_EQ(watch.LastStallMs(), 0u) << "ended without the picture";
    watch.Missed(3, 0);
    watch.Missed(3, 5000);
    EXPECT_EQ(watch.Found(125000), Change::Ended);
    EXPECT_EQ(watch.LastStallMs(), 125000u);
    EXPECT_EQ(watch.Reset(), Change::None) << "no stall, nothing to end";
}

}  // namespace
