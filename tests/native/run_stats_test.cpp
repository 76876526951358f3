#include "run_stats.h"

#include <gtest/gtest.h>

TEST(RunStats, CoinsFollowRounds) {
    RunStatsRecord stats;
    AddRound(stats);
    EXPECT_EQ(stats.Rounds, 1);
    EXPECT_EQ(stats.Coins, 37);
    AddRound(stats);
    AddRound(stats);
    EXPECT_EQ(stats.Rounds, 3);
    EXPECT_EQ(stats.Coins, 111);
}

TEST(RunStats, CoinsKeepTheLow32BitsOfAHugeProduct) {
    RunStatsRecord stats;
    stats.Rounds = 100'000'000 - 1;  // 100,000,000 × 37 does not fit in 32 bits
    AddRound(stats);
    EXPECT_EQ(stats.Coins, static_cast<int32_t>(static_cast<uint32_t>(3'700'000'000LL)));
}

struct TickCase {
    int ticks;
    const char* shown;
};

class MinutesAfterTicks : public testing::TestWithParam<TickCase> {};

TEST_P(MinutesAfterTicks, ShowsTheDriftedFloat) {
    RunStatsRecord stats;
    int32_t tickCount = 0;
    for (int i = 0; i < GetParam().ticks; ++i) AddElapsedTick(stats, tickCount);
    EXPECT_EQ(tickCount, GetParam().ticks);
    EXPECT_EQ(FormatMinutes(stats.Minutes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, MinutesAfterTicks,
                         testing::Values(TickCase{0, "0"}, TickCase{1, "0.1"}, TickCase{2, "0.2"},
                                         TickCase{3, "0.3"}, TickCase{4, "0.4"}, TickCase{5, "0.5"},
                                         TickCase{6, "1"}, TickCase{7, "1.1"}, TickCase{60, "10"},
                                         TickCase{267, "44.2999"}, TickCase{360, "59.9998"},
                                         TickCase{361, "60.0998"}),
                         [](const auto& info) { return "After" + std::to_string(info.param.ticks); });

TEST(FormatMinutes, SixSignificantDigitsWithoutExponent) {
    struct {
        float value;
        const char* text;
    } cases[] = {
        {10.3f, "10.3"},      {59.99984f, "59.9998"}, {1234567.0f, "1234570"},
        {0.000125f, "0.000125"}, {-2.5f, "-2.5"},     {99999.96f, "100000"},
        {1e20f, "100000000000000000000"},
    };
    for (auto& c : cases) EXPECT_EQ(FormatMinutes(c.value), c.text) << c.value;
}
