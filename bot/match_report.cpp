#include "match_report.h"

#include <algorithm>
#include <cstdio>

std::string SharePercent(const engine::BestMatch& best) {
    // Tenths of a percent in integers: matched / counted, cut toward zero.
    const long long tenths = best.counted ? 1000LL * best.matched / best.counted : 0;
    char text[32];
    snprintf(text, sizeof text, "%lld.%lld %%", tenths / 10, tenths % 10);
    return text;
}

std::string DescribeBestMatch(const engine::BestMatch& best, double neededShare) {
    char text[96];
    snprintf(text, sizeof text, "best match %s at (%d, %d), needs %g %%", SharePercent(best).c_str(), best.x, best.y,
             neededShare * 100);
    return text;
}

std::optional<engine::Pixel> OneColour(const engine::Image& screen) {
    if (screen.pixels.empty()) return std::nullopt;
    const engine::Pixel first = screen.pixels.front();
    const bool one = std::all_of(screen.pixels.begin(), screen.pixels.end(),
                                 [first](engine::Pixel p) { return p == first; });
    return one ? std::optional(first) : std::nullopt;
}
