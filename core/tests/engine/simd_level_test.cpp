// The vector instructions every kernel and filter takes are the processor's own. Run by
// the 32-bit build under emulated processors (QEMU_CPU), with TM_EXPECT_SIMD naming what
// that processor offers: the engine tests that run on the same processors then cover each
// path of the search.
#include "simd_level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Name(engine::SimdLevel level) {
    switch (level) {
        case engine::SimdLevel::kNone: return "none";
        case engine::SimdLevel::kSse2: return "sse2";
        case engine::SimdLevel::kAvx2: return "avx2";
    }
    return "?";
}

TEST(SimdLevel, IsWhatTheProcessorOfThisRunOffers) {
    const char* expected = std::getenv("TM_EXPECT_SIMD");
    ASSERT_NE(expected, nullptr) << "TM_EXPECT_SIMD names the level the processor of this run offers";
    EXPECT_EQ(Name(engine::BestSimd()), expected);
}

}  // namespace
