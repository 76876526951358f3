#include "paced_wait_time.h"

#include <gtest/gtest.h>

TEST(PacedWaitDueTime, UnitsAndTruncation) {
    struct {
        int32_t amount, unit;
        int64_t due;
    } cases[] = {
        {500, 0, -5'000'000},
        {100, 0, -1'000'000},
        {2, 1, -20'000'000},
        {1, 2, -600'000'000},
        {1, 3, -36'000'000'000},
        {3, 7, -210'000},  // any other unit is milliseconds per unit
        {0, 0, 0},
        {-5, 0, 50'000},
        {1, -3, 30'000},
        {2'000'000'000, 3, INT64_MIN},  // beyond 64 bits: saturated, not undefined
    };
    for (auto& c : cases) EXPECT_EQ(PacedWaitDueTime(c.amount, c.unit), c.due) << c.amount << " unit " << c.unit;
    EXPECT_EQ(PacedWaitMilliseconds(2, 1), 2000);
    EXPECT_EQ(PacedWaitMilliseconds(500, 0), 500);
}
