// The body of the planar kernels, written once for any vector width. Included by a file
// compiled for one instruction set, after it has defined, in an unnamed namespace:
//   Vec, kLanes, Load(p), Broadcast(byte), SubsU8(a, b), Or(a, b), And(a, b), Zero(),
//   EqZero(a) (all-ones bytes where a is zero), Sub8(a, b), LaneMask(a) (top bit of each
//   byte), and the 16-bit tally: Tally, TallyZero(), TallyAdd(t, bytes), TallyBelow(t,
//   limit) (lanes whose tally is below limit, as bits), TallyStore(t, out) (the lanes'
//   tallies into out[0 .. kLanes - 1]).
// Only plain code and intrinsics here: nothing that an inline function of the standard
// library would share with the rest of the program.

// Bytes that are zero where the frame pixel at `at` + lane lies inside the probe's ranges:
// hi - f (wrapping) less the width, saturating, per channel.
inline Vec Outside(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                   const engine::PlanarProbe& p) {
    const Vec apart = Or(Or(SubsU8(Sub8(Broadcast(p.hi[0]), Load(r + at + p.offset)), Broadcast(p.width[0])),
                            SubsU8(Sub8(Broadcast(p.hi[1]), Load(g + at + p.offset)), Broadcast(p.width[1]))),
                         SubsU8(Sub8(Broadcast(p.hi[2]), Load(b + at + p.offset)), Broadcast(p.width[2])));
    return apart;
}

// The matches of probes [start, end) (at most 255 of them) at each lane, in bytes.
inline Vec MatchesOf(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                     const engine::PlanarProbe* probes, int start, int end) {
    Vec chunk = Zero();
    for (int i = start; i < end; ++i) chunk = Sub8(chunk, EqZero(Outside(r, g, b, at, probes[i])));
    return chunk;
}

// Finishes one position from probe `from` on, with `misses` so far: once few positions of
// a run are left, going on with all lanes would cost as much as if every one were left.
inline bool FinishOne(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                      const engine::PlanarProbe* probes, int from, int count, int misses, int maxMiss) {
    for (int i = from; i < count; ++i) {
        const engine::PlanarProbe& p = probes[i];
        const std::ptrdiff_t o = at + p.offset;
        // As engine::Inside, written out: an inline function of another header, compiled here
        // with this file's instruction set, could be the copy the rest of the program calls.
        auto within = [&p](int c, std::uint8_t f) { return static_cast<std::uint8_t>(p.hi[c] - f) <= p.width[c]; };
        const bool inside = within(0, r[o]) && within(1, g[o]) && within(2, b[o]);
        if (!inside && ++misses > maxMiss) return false;
    }
    return true;
}

// Exact: a position is out at its first mismatch.
inline std::uint32_t ExactRun(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                              const engine::PlanarProbe* probes, int count, std::uint32_t alive) {
    Vec inside = EqZero(Zero());
    for (int i = 0; i < count; ++i) {
        inside = And(inside, EqZero(Outside(r, g, b, at, probes[i])));
        if ((LaneMask(inside) & alive) == 0) return 0;
    }
    return LaneMask(inside) & alive;
}

// Exact matches along a row (PlanarExactRowFn), the runs two at a time, side by side: one
// look after each probe whether any position of either is left. Over a smooth area whether
// a run is given up after a probe is hard to foretell, and a wrong guess costs more than a
// probe; two runs a look halve the guesses. kBeforeLook probes (0 to 2, at most count) come
// before the first look.
template <int kBeforeLook>
inline int ExactRowPairs(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                         std::ptrdiff_t step, int runs, int from, std::uint32_t firstAlive, std::uint32_t lastAlive,
                         const engine::PlanarProbe* probes, int count, std::uint32_t* found) {
    const std::uint32_t all = ~0u >> (32 - kLanes);
    for (int s = from; s < runs; s += 2) {
        const std::uint32_t alive0 = engine::RunAlive(s, runs, firstAlive, lastAlive, all);
        const std::uint32_t alive1 = engine::RunAlive(s + 1, runs, firstAlive, lastAlive, all);
        const std::ptrdiff_t at0 = at + s * step, at1 = alive1 != 0 ? at0 + step : at0;  // no run past the row
        Vec in0, in1;
        if constexpr (kBeforeLook == 2) {
            in0 = EqZero(Or(Outside(r, g, b, at0, probes[0]), Outside(r, g, b, at0, probes[1])));
            in1 = EqZero(Or(Outside(r, g, b, at1, probes[0]), Outside(r, g, b, at1, probes[1])));
        } else if constexpr (kBeforeLook == 1) {
            in0 = EqZero(Outside(r, g, b, at0, probes[0]));
            in1 = EqZero(Outside(r, g, b, at1, probes[0]));
        } else {
            in0 = in1 = EqZero(Zero());
        }
        int i = kBeforeLook;
        std::uint32_t m0 = LaneMask(in0) & alive0, m1 = LaneMask(in1) & alive1;
        for (; (m0 | m1) != 0 && i < count; ++i) {
            in0 = And(in0, EqZero(Outside(r, g, b, at0, probes[i])));
            in1 = And(in1, EqZero(Outside(r, g, b, at1, probes[i])));
            m0 = LaneMask(in0) & alive0;
            m1 = LaneMask(in1) & alive1;
        }
        if (m0 != 0) {
            *found = m0;
            return s;
        }
        if (m1 != 0) {
            *found = m1;
            return s + 1;
        }
    }
    return -1;
}

inline int PlanarExactRowBody(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                              std::ptrdiff_t step, int runs, int from, std::uint32_t firstAlive, std::uint32_t lastAlive,
                              const engine::PlanarProbe* probes, int count, int probesBeforeLook, std::uint32_t* found) {
    if (probesBeforeLook == 2 && count >= 2)
        return ExactRowPairs<2>(r, g, b, at, step, runs, from, firstAlive, lastAlive, probes, count, found);
    if (count >= 1) return ExactRowPairs<1>(r, g, b, at, step, runs, from, firstAlive, lastAlive, probes, count, found);
    return ExactRowPairs<0>(r, g, b, at, step, runs, from, firstAlive, lastAlive, probes, count, found);
}

inline std::uint32_t PlanarMatchBody(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b,
                                     std::ptrdiff_t at, const engine::PlanarProbe* probes, int count, int maxMiss,
                                     std::uint32_t alive) {
    const std::uint32_t all = ~0u >> (32 - kLanes);
    alive &= all;
    if (alive == 0) return 0;
    if (maxMiss == 0) return ExactRun(r, g, b, at, probes, count, alive);
    const std::uint32_t few = alive & (alive - 1);
    if ((few & (few - 1)) == 0) {
        std::uint32_t found = 0;
        for (std::uint32_t m = alive; m != 0; m &= m - 1) {
            const int lane = __builtin_ctz(m);
            if (FinishOne(r, g, b, at + lane, probes, 0, count, 0, maxMiss)) found |= 1u << lane;
        }
        return found;
    }
    // Matches are counted in bytes over chunks of up to 64 probes, then added to 16-bit
    // tallies; a position is out once its matches cannot reach count - maxMiss.
    constexpr int kChunk = 64;
    Tally matches = TallyZero();
    for (int start = 0; start < count; start += kChunk) {
        const int end = count - start < kChunk ? count : start + kChunk;
        matches = TallyAdd(matches, MatchesOf(r, g, b, at, probes, start, end));
        // After `end` probes a position with fewer than end - maxMiss matches has too
        // many mismatches already.
        const int need = end - maxMiss;
        if (need <= 0) continue;
        alive &= ~TallyBelow(matches, need);
        if (alive == 0) return 0;
        const std::uint32_t rest = alive & (alive - 1);
        if (end < count && (rest & (rest - 1)) == 0) {
            // Two positions or fewer left: one at a time from here.
            std::uint16_t tally[kLanes];
            TallyStore(matches, tally);
            std::uint32_t found = 0;
            for (std::uint32_t m = alive; m != 0; m &= m - 1) {
                const int lane = __builtin_ctz(m);
                if (FinishOne(r, g, b, at + lane, probes, end, count, end - tally[lane], maxMiss)) found |= 1u << lane;
            }
            return found;
        }
    }
    const int need = count - maxMiss;
    return need > 0 ? alive & ~TallyBelow(matches, need) : alive;
}

// The matches of every lane over all probes (PlanarCountFn), in bytes over chunks of 64
// probes, then in the 16-bit tallies.
inline void PlanarCountBody(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                            const engine::PlanarProbe* probes, int count, std::uint16_t* matches) {
    constexpr int kChunk = 64;
    Tally tally = TallyZero();
    for (int start = 0; start < count; start += kChunk)
        tally = TallyAdd(tally, MatchesOf(r, g, b, at, probes, start, count - start < kChunk ? count : start + kChunk));
    TallyStore(tally, matches);
}
