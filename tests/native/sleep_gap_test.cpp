// Telling the hours a machine slept from the clocks of two looks.
#include "sleep_gap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SleepGapWatch, NamesTheTimeAsleepOnceWhenTheTickCountRunsAhead) {
    struct Look {
        uint64_t tick, awake;
        std::optional<uint64_t> slept;
    };
    struct Case {
        const char* what;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"awake all along", {{1000, 500, {}}, {601000, 600500, {}}, {1201000, 1200500, {}}}},
        {"a first look after sleep says nothing", {{7200000, 100, {}}, {7200500, 600, {}}}},
        {"two hours asleep, told once", {{1000, 500, {}}, {7202000, 1500, 7200000}, {7203000, 2500, {}}}},
        {"the shortest sleep told", {{0, 0, {}}, {61000, 1000, 60000}}},
        {"less is the clocks' own jitter", {{0, 0, {}}, {60999, 1000, {}}, {61015, 1000, {}}}},
        {"tick count past 2^32 ms", {{4294967000, 10, {}}, {4295967000, 20010, 980000}}},
    };
    for (const Case& c : cases) {
        SleepGapWatch watch;
        for (const Look& look : c.looks)
            EXPECT_EQ(watch.Look(look.tick, look.awake), look.slept) << c.what << " at tick " << look.tick;
    }
}

TEST(SleepGapWatch, AfterAResetTheNextLookIsAFirstOne) {
    SleepGapWatch watch;
    watch.Look(0, 0);
    watch.Reset();
    EXPECT_EQ(watch.Look(7200000, 1000), std::nullopt) << "the machine slept while no run watched";
    EXPECT_EQ(watch.Look(7300000, 2000), 99000u);
}

}  // namespace
