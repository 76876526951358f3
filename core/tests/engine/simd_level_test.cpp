// The kernels searches take are those of the processor's own instruction set, or of the
// lower one TM_SIMD names. Run by the 32-bit build under emulated processors (QEMU_CPU),
// with TM_EXPECT_SIMD naming the level the run must take: the engine tests that run on the
// same processors then cover each path of the search. Natively, TM_SIMD forces each level.
#include "engine_kernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SimdLevel, SearchesTakeTheLevelOfThisRun) {
    const char* expected = std::getenv("TM_EXPECT_SIMD");
    ASSERT_NE(expected, nullptr) << "TM_EXPECT_SIMD names the level the kernels of this run must have";
    EXPECT_EQ(std::string(engine::SimdName(engine::ActiveKernels().level)), expected);
    if (std::getenv("TM_SIMD") == nullptr) {
        EXPECT_EQ(std::string(engine::SimdName(engine::BestSimd())), expected);
    }
}

}  // namespace
