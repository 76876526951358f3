// The body of the bound kernels (bound_kernels.h), written once for any vector width.
// Included after planar_kernels_simd.h by a file compiled for one instruction set, which
// also defines GreaterThan(a, b) (all-ones bytes where signed a > b) and Repeat4(v) (a
// vector of the 32-bit v).

// Tests held, counted in bytes over chunks of 64 tests and then added to 16-bit tallies.
constexpr int kBoundChunk = 64;

// One vector of lanes from test `start` on, with the tallies so far.
inline std::uint32_t BoundCountOne(const std::uint8_t* lane0, const engine::BoundProbe* probes, int start, int count,
                                   int maxMiss, std::uint32_t alive, Tally held) {
    for (; start < count; start += kBoundChunk) {
        const int end = count - start < kBoundChunk ? count : start + kBoundChunk;
        // Two sums, so that one test need not wait for the one before.
        Vec even = Zero(), odd = Zero();
        int i = start;
        for (; i + 2 <= end; i += 2) {
            even = Sub8(even, GreaterThan(Load(lane0 + probes[i].offset), Repeat4(probes[i].constant4)));
            odd = Sub8(odd, GreaterThan(Load(lane0 + probes[i + 1].offset), Repeat4(probes[i + 1].constant4)));
        }
        if (i < end) even = Sub8(even, GreaterThan(Load(lane0 + probes[i].offset), Repeat4(probes[i].constant4)));
        held = TallyAdd(TallyAdd(held, even), odd);
        if (end > maxMiss) {
            alive &= TallyBelow(held, maxMiss + 1);
            if (alive == 0) return 0;
        }
    }
    return alive;
}

// Two vectors of lanes side by side share each test's offset and constant; once one of
// them has no lane left, the other goes on alone.
inline std::uint64_t BoundCountBody(const std::int8_t* base, std::ptrdiff_t at, const engine::BoundProbe* probes,
                                    int count, int maxMiss, std::uint64_t alive) {
    const std::uint32_t all = kLanes == 32 ? 0xFFFFFFFFu : ((1u << kLanes) - 1);
    std::uint32_t left = static_cast<std::uint32_t>(alive) & all;
    std::uint32_t right = static_cast<std::uint32_t>(alive >> kLanes) & all;
    const std::uint8_t* lane0 = reinterpret_cast<const std::uint8_t*>(base + at);
    Tally heldLeft = TallyZero(), heldRight = TallyZero();
    int start = 0;
    for (; start < count && left != 0 && right != 0; start += kBoundChunk) {
        const int end = count - start < kBoundChunk ? count : start + kBoundChunk;
        Vec leftEven = Zero(), leftOdd = Zero(), rightEven = Zero(), rightOdd = Zero();
        int i = start;
        for (; i + 2 <= end; i += 2) {
            const std::uint8_t* p = lane0 + probes[i].offset;
            const Vec k = Repeat4(probes[i].constant4);
            leftEven = Sub8(leftEven, GreaterThan(Load(p), k));
            rightEven = Sub8(rightEven, GreaterThan(Load(p + kLanes), k));
            const std::uint8_t* q = lane0 + probes[i + 1].offset;
            const Vec m = Repeat4(probes[i + 1].constant4);
            leftOdd = Sub8(leftOdd, GreaterThan(Load(q), m));
            rightOdd = Sub8(rightOdd, GreaterThan(Load(q + kLanes), m));
        }
        if (i < end) {
            const std::uint8_t* p = lane0 + probes[i].offset;
            const Vec k = Repeat4(probes[i].constant4);
            leftEven = Sub8(leftEven, GreaterThan(Load(p), k));
            rightEven = Sub8(rightEven, GreaterThan(Load(p + kLanes), k));
        }
        heldLeft = TallyAdd(TallyAdd(heldLeft, leftEven), leftOdd);
        heldRight = TallyAdd(TallyAdd(heldRight, rightEven), rightOdd);
        if (end > maxMiss) {
            left &= TallyBelow(heldLeft, maxMiss + 1);
            right &= TallyBelow(heldRight, maxMiss + 1);
        }
    }
    if (start < count) {
        if (left != 0) left = BoundCountOne(lane0, probes, start, count, maxMiss, left, heldLeft);
        if (right != 0) right = BoundCountOne(lane0 + kLanes, probes, start, count, maxMiss, right, heldRight);
    }
    return left | (static_cast<std::uint64_t>(right) << kLanes);
}
