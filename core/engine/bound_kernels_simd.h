// The body of the bound kernels (bound_kernels.h), written once for any vector width.
// Included after planar_kernels_simd.h by a file compiled for one instruction set, which
// also defines GreaterThan(a, b) (all-ones bytes where signed a > b), Add8(a, b) and
// Repeat4(v) (a vector of the 32-bit v).
//
// The kernels count the tests that do not hold, "threshold > byte": with the threshold as
// the first operand, the frame bytes can be read by the compare itself (one instruction
// per vector and test where AVX is there). The compares' all-ones bytes are added up, which
// counts those tests down from zero; the tests held in a chunk are its length less them.

// Tests counted in bytes over chunks of 64 tests and then added to 16-bit tallies.
constexpr int kBoundChunk = 64;

// Tests held among `n`, of which minus `missed` (bytes) did not hold.
inline Vec BoundHeld(int n, Vec missed) { return Add8(Broadcast(static_cast<std::uint8_t>(n)), missed); }

// One vector of lanes from test `start` on, with the tallies so far.
inline std::uint32_t BoundCountOne(const std::uint8_t* lane0, const engine::BoundProbe* probes, int start, int count,
                                   int maxMiss, std::uint32_t alive, Tally held) {
    for (; start < count; start += kBoundChunk) {
        const int end = count - start < kBoundChunk ? count : start + kBoundChunk;
        Vec missed = Zero();
#pragma GCC unroll 4
        for (int i = start; i < end; ++i)
            missed = Add8(missed, GreaterThan(Repeat4(probes[i].threshold4), Load(lane0 + probes[i].offset)));
        held = TallyAdd(held, BoundHeld(end - start, missed));
        if (end > maxMiss) {
            alive &= TallyBelow(held, maxMiss + 1);
            if (alive == 0) return 0;
        }
    }
    return alive;
}

// Two vectors of lanes side by side share each test's offset and threshold; once one of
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
        Vec missedLeft = Zero(), missedRight = Zero();
#pragma GCC unroll 4
        for (int i = start; i < end; ++i) {
            const std::uint8_t* p = lane0 + probes[i].offset;
            const Vec t = Repeat4(probes[i].threshold4);
            missedLeft = Add8(missedLeft, GreaterThan(t, Load(p)));
            missedRight = Add8(missedRight, GreaterThan(t, Load(p + kLanes)));
        }
        heldLeft = TallyAdd(heldLeft, BoundHeld(end - start, missedLeft));
        heldRight = TallyAdd(heldRight, BoundHeld(end - start, missedRight));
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
