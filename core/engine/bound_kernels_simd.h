// The body of the test-counting kernels (bound_kernels.h, window_kernels.h), written once for
// any vector width and any kind of test. Included after planar_kernels_simd.h by a file
// compiled for one instruction set, which also defines GreaterThan(a, b) (all-ones bytes where
// signed a > b), Add8(a, b) and Repeat4(v) (a vector of the 32-bit v).
//
// A kind of test is a class with
//   Prepared Prepare(int i) const:   test i's offset and constants, read once for all vectors;
//   Vec Tally(Vec acc, const Prepared& t, const std::uint8_t* at) const:
//                                     acc with the lanes from `at` counted, in bytes;
//   static Vec Held(int n, Vec acc): of n tests so tallied from zero, how many held.

// Tests counted in bytes over chunks of 64 tests and then added to 16-bit tallies.
constexpr int kBoundChunk = 64;

template <typename Tests, int V>
void CountTestsFewer(const Tests& tests, int n, const std::uint8_t* const* lane, int start, int count, int maxMiss,
                     std::uint32_t* alive, Tally* held);

// V vectors of lanes, the first bytes of which are at lane[0 .. V-1], from test `start` on,
// with their tallies so far. They share each test's offset and constants, which is where
// a kernel bound by its reads gains. A vector with no lane alive leaves before the next
// chunk (and is never read if it starts so), and the rest go on together.
template <typename Tests, int V>
inline void CountTestsSet(const Tests& tests, const std::uint8_t* const* lane, int start, int count, int maxMiss,
                          std::uint32_t* alive, Tally* held) {
    const std::uint8_t* at[V];
    for (int v = 0; v < V; ++v) at[v] = lane[v];
    for (;; start += kBoundChunk) {
        int left = 0;
        for (int v = 0; v < V; ++v) left += alive[v] != 0;
        if (left < V) {
            if constexpr (V > 1) {
                if (left == 0) return;
                const std::uint8_t* lane2[V];
                std::uint32_t alive2[V];
                Tally held2[V];
                int from[V], k = 0;
                for (int v = 0; v < V; ++v) {
                    if (alive[v] == 0) continue;
                    lane2[k] = at[v];
                    alive2[k] = alive[v];
                    held2[k] = held[v];
                    from[k++] = v;
                }
                CountTestsFewer<Tests, V - 1>(tests, k, lane2, start, count, maxMiss, alive2, held2);
                for (int j = 0; j < k; ++j) alive[from[j]] = alive2[j];
            }
            return;
        }
        if (start >= count) return;
        const int end = count - start < kBoundChunk ? count : start + kBoundChunk;
        Vec acc[V];
        for (int v = 0; v < V; ++v) acc[v] = Zero();
#pragma GCC unroll 4
        for (int i = start; i < end; ++i) {
            const auto t = tests.Prepare(i);
            for (int v = 0; v < V; ++v) acc[v] = tests.Tally(acc[v], t, at[v]);
        }
        for (int v = 0; v < V; ++v) held[v] = TallyAdd(held[v], Tests::Held(end - start, acc[v]));
        if (end > maxMiss)
            for (int v = 0; v < V; ++v) alive[v] &= TallyBelow(held[v], maxMiss + 1);
    }
}

// CountTestsSet for n vectors, 1 <= n <= V.
template <typename Tests, int V>
void CountTestsFewer(const Tests& tests, int n, const std::uint8_t* const* lane, int start, int count, int maxMiss,
                     std::uint32_t* alive, Tally* held) {
    if (n == V) return CountTestsSet<Tests, V>(tests, lane, start, count, maxMiss, alive, held);
    if constexpr (V > 1) CountTestsFewer<Tests, V - 1>(tests, n, lane, start, count, maxMiss, alive, held);
}

// Vectors side by side in one call: four, so that the reads of each test's offset and
// constants serve four vectors of lanes.
constexpr int kBoundVectors = 4;
constexpr int kBoundLanes = kBoundVectors * kLanes;
static_assert(kLanes <= 32 && kBoundLanes % 64 == 0);

// A counting kernel (bound_kernels.h) over kBoundLanes lanes from `first`.
template <typename Tests>
inline void CountTestsBody(const Tests& tests, const std::uint8_t* first, int count, int maxMiss, std::uint64_t* alive) {
    const std::uint32_t all = ~0u >> (32 - kLanes);
    const std::uint8_t* lane[kBoundVectors];
    std::uint32_t bits[kBoundVectors];
    Tally held[kBoundVectors];
    for (int v = 0; v < kBoundVectors; ++v) {
        const int at = v * kLanes;
        lane[v] = first + at;
        bits[v] = static_cast<std::uint32_t>(alive[at / 64] >> (at % 64)) & all;
        held[v] = TallyZero();
    }
    CountTestsSet<Tests, kBoundVectors>(tests, lane, 0, count, maxMiss, bits, held);
    for (int w = 0; w < kBoundLanes / 64; ++w) alive[w] = 0;
    for (int v = 0; v < kBoundVectors; ++v) {
        const int at = v * kLanes;
        alive[at / 64] |= static_cast<std::uint64_t>(bits[v]) << (at % 64);
    }
}

// mismatch_bound.h's tests: the byte at the test's offset is at least its threshold. Counted
// are those that do not hold, "threshold > byte", so that the compare reads the frame byte
// itself (one instruction per vector and test where AVX is there); the compares' all-ones
// bytes count them down from zero, and the tests held in a chunk are its length less them.
struct OneByteTests {
    const engine::PlacedBoundTest* probes;
    struct Prepared {
        std::ptrdiff_t offset;
        Vec threshold;
    };
    Prepared Prepare(int i) const { return {probes[i].offset, Repeat4(probes[i].threshold4)}; }
    static Vec Tally(Vec acc, const Prepared& t, const std::uint8_t* at) {
        return Add8(acc, GreaterThan(t.threshold, Load(at + t.offset)));
    }
    static Vec Held(int n, Vec acc) { return Add8(Broadcast(static_cast<std::uint8_t>(n)), acc); }
};

inline void BoundCountBody(const std::int8_t* base, std::ptrdiff_t at, const engine::PlacedBoundTest* probes, int count,
                           int maxMiss, std::uint64_t* alive) {
    CountTestsBody(OneByteTests{probes}, reinterpret_cast<const std::uint8_t*>(base + at), count, maxMiss, alive);
}
