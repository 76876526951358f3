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

template <int V>
void BoundCountFewer(int n, const std::uint8_t* const* lane, const engine::BoundProbe* probes, int start, int count,
                     int maxMiss, std::uint32_t* alive, Tally* held);

// V vectors of lanes, the first bytes of which are at lane[0 .. V-1], from test `start` on,
// with their tallies so far. They share each test's offset and threshold, which is where
// a kernel bound by its reads gains. A vector with no lane alive leaves before the next
// chunk (and is never read if it starts so), and the rest go on together.
template <int V>
inline void BoundCountSet(const std::uint8_t* const* lane, const engine::BoundProbe* probes, int start, int count,
                          int maxMiss, std::uint32_t* alive, Tally* held) {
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
                BoundCountFewer<V - 1>(k, lane2, probes, start, count, maxMiss, alive2, held2);
                for (int j = 0; j < k; ++j) alive[from[j]] = alive2[j];
            }
            return;
        }
        if (start >= count) return;
        const int end = count - start < kBoundChunk ? count : start + kBoundChunk;
        Vec missed[V];
        for (int v = 0; v < V; ++v) missed[v] = Zero();
#pragma GCC unroll 4
        for (int i = start; i < end; ++i) {
            const std::ptrdiff_t o = probes[i].offset;
            const Vec t = Repeat4(probes[i].threshold4);
            for (int v = 0; v < V; ++v) missed[v] = Add8(missed[v], GreaterThan(t, Load(at[v] + o)));
        }
        for (int v = 0; v < V; ++v) held[v] = TallyAdd(held[v], BoundHeld(end - start, missed[v]));
        if (end > maxMiss)
            for (int v = 0; v < V; ++v) alive[v] &= TallyBelow(held[v], maxMiss + 1);
    }
}

// BoundCountSet for n vectors, 1 <= n <= V.
template <int V>
void BoundCountFewer(int n, const std::uint8_t* const* lane, const engine::BoundProbe* probes, int start, int count,
                     int maxMiss, std::uint32_t* alive, Tally* held) {
    if (n == V) return BoundCountSet<V>(lane, probes, start, count, maxMiss, alive, held);
    if constexpr (V > 1) BoundCountFewer<V - 1>(n, lane, probes, start, count, maxMiss, alive, held);
}

// Vectors side by side in one call: four, so that the reads of each test's offset and
// threshold serve four vectors of lanes.
constexpr int kBoundVectors = 4;
constexpr int kBoundLanes = kBoundVectors * kLanes;
static_assert(kLanes <= 32 && kBoundLanes % 64 == 0);

// The bound kernel (bound_kernels.h) over kBoundLanes lanes from byte `at`.
inline void BoundCountBody(const std::int8_t* base, std::ptrdiff_t at, const engine::BoundProbe* probes, int count,
                           int maxMiss, std::uint64_t* alive) {
    const std::uint32_t all = kLanes == 32 ? 0xFFFFFFFFu : ((1u << kLanes) - 1);
    const std::uint8_t* lane[kBoundVectors];
    std::uint32_t bits[kBoundVectors];
    Tally held[kBoundVectors];
    for (int v = 0; v < kBoundVectors; ++v) {
        const int first = v * kLanes;
        lane[v] = reinterpret_cast<const std::uint8_t*>(base + at) + first;
        bits[v] = static_cast<std::uint32_t>(alive[first / 64] >> (first % 64)) & all;
        held[v] = TallyZero();
    }
    BoundCountSet<kBoundVectors>(lane, probes, 0, count, maxMiss, bits, held);
    for (int w = 0; w < kBoundLanes / 64; ++w) alive[w] = 0;
    for (int v = 0; v < kBoundVectors; ++v) {
        const int first = v * kLanes;
        alive[first / 64] |= static_cast<std::uint64_t>(bits[v]) << (first % 64);
    }
}
