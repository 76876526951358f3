// How near a picture came, in the words the log and the cutter show, and the one-colour
// screen.
#include "match_report.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchReport, SharesAreCutToATenthOfAPercentNeverRoundedUpToTheNeededOne) {
    struct Case {
        int matched, counted;
        const char* text;
    };
    const Case cases[] = {
        {7999, 10000, "79.9 %"},  // just under 80 % must not read as 80.0
        {8000, 10000, "80.0 %"},  {713, 1000, "71.3 %"}, {1, 3, "33.3 %"},
        {2, 3, "66.6 %"},         {0, 16384, "0.0 %"},   {16384, 16384, "100.0 %"},
        {1, 16384, "0.0 %"},      {0, 0, "0.0 %"},
    };
    for (const Case& c : cases) {
        engine::BestMatch best;
        best.matched = c.matched;
        best.counted = c.counted;
        EXPECT_EQ(SharePercent(best), c.text) << c.matched << " of " << c.counted;
    }
}

TEST(MatchReport, TheStallLineNamesSharePlaceAndTheShareNeeded) {
    engine::BestMatch best;
    best.x = 812;
    best.y = 433;
    best.matched = 713;
    best.counted = 1000;
    EXPECT_EQ(DescribeBestMatch(best, 0.8), "best match 71.3 % at (812, 433), needs 80 %");
    EXPECT_EQ(DescribeBestMatch(best, 0.95), "best match 71.3 % at (812, 433), needs 95 %");
}

TEST(MatchReport, OnlyAScreenOfOneColourHasOne) {
    engine::Image black(16, 9, engine::MakePixel(0, 0, 0));
    EXPECT_EQ(OneColour(black), engine::MakePixel(0, 0, 0));
    engine::Image grey(3, 2, engine::MakePixel(40, 40, 40));
    EXPECT_EQ(OneColour(grey), engine::MakePixel(40, 40, 40));
    engine::Image lastDiffers(16, 9, engine::MakePixel(0, 0, 0));
    lastDiffers.at(15, 8) = engine::MakePixel(0, 0, 1);
    EXPECT_EQ(OneColour(lastDiffers), std::nullopt);
    EXPECT_EQ(OneColour(engine::Image()), std::nullopt);
}

}  // namespace
