// The counting of mismatch_bound.h's tests: one call counts, for a run of neighbouring
// positions (or 2 x 2 groups on the pair planes), how many tests hold, 128 (AVX2), 64 (SSE2)
// or 1 (plain C++) at a time, and gives up on a lane as soon as more hold than allowed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A bound test (BoundTest, mismatch_bound.h) placed on the planes: it holds where the plane byte at `offset` from the lane's own place is at least
// the threshold (signed), which is held four times over so that a vector can be filled from
// it in one load. A test "byte > c" has the threshold c + 1.
struct PlacedBoundTest {
    std::int32_t offset = 0;
    std::uint32_t threshold4 = 0;
};

// Lane i is bit i % 64 of alive[i / 64]; a call keeps it set where it is set and at most
// `maxMiss` of the tests hold at byte `at` + i of `base` (signed bytes), and clears every
// other bit of the kernel's lanes. `maxMiss` is below 32767. Bytes are read from `at` up to
// 31 past the last lane alive.
using BoundKernelFn = void (*)(const std::int8_t* base, std::ptrdiff_t at, const PlacedBoundTest* tests, int count,
                               int maxMiss, std::uint64_t* alive);

// The most lanes of any kernel, in words of alive bits.
constexpr int kMaxBoundLanes = 128;
constexpr int kBoundWords = kMaxBoundLanes / 64;

struct BoundKernel {
    int lanes = 1;
    BoundKernelFn count = nullptr;
};

}  // namespace engine
