// The body of the planar kernels, written once for any vector width. Included by a file
// compiled for one instruction set, after it has defined, in an unnamed namespace:
//   Vec, kLanes, Load(p), Broadcast(byte), SubsU8(a, b), Or(a, b), And(a, b), Zero(),
//   EqZero(a) (all-ones bytes where a is zero), Sub8(a, b), LaneMask(a) (top bit of each
//   byte), and the 16-bit tally: Tally, TallyZero(), TallyAdd(t, bytes), TallyBelow(t,
//   limit) (lanes whose tally is below limit, as bits), TallyStore(t, out) (the lanes'
//   tallies into out[0 .. kLanes - 1]).
// Only plain code and intrinsics here: nothing that an inline function of the standard
// library would share with the rest of the program.

// All-ones bytes where the frame pixel at `at` + lane lies outside the probe's ranges.
inline Vec Outside(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                   const engine::PlanarProbe& p) {
    const Vec fr = Load(r + at + p.offset), fg = Load(g + at + p.offset), fb = Load(b + at + p.offset);
    const Vec apart = Or(Or(Or(SubsU8(fr, Broadcast(p.hi[0])), SubsU8(Broadcast(p.lo[0]), fr)),
                            Or(SubsU8(fg, Broadcast(p.hi[1])), SubsU8(Broadcast(p.lo[1]), fg))),
                         Or(SubsU8(fb, Broadcast(p.hi[2])), SubsU8(Broadcast(p.lo[2]), fb)));
    return apart;  // zero bytes: inside all three ranges
}

// Finishes one position from probe `from` on, with `misses` so far: once few positions of
// a run are left, going on with all lanes would cost as much as if every one were left.
inline bool FinishOne(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                      const engine::PlanarProbe* probes, int from, int count, int misses, int maxMiss) {
    for (int i = from; i < count; ++i) {
        const engine::PlanarProbe& p = probes[i];
        const std::ptrdiff_t o = at + p.offset;
        const bool inside = r[o] >= p.lo[0] && r[o] <= p.hi[0] && g[o] >= p.lo[1] && g[o] <= p.hi[1] &&
                            b[o] >= p.lo[2] && b[o] <= p.hi[2];
        if (!inside && ++misses > maxMiss) return false;
    }
    return true;
}

inline std::uint32_t PlanarMatchBody(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b,
                                     std::ptrdiff_t at, const engine::PlanarProbe* probes, int count, int maxMiss,
                                     std::uint32_t alive) {
    const std::uint32_t all = kLanes == 32 ? 0xFFFFFFFFu : ((1u << kLanes) - 1);
    alive &= all;
    if (alive == 0) return 0;
    if (maxMiss == 0) {
        // Exact: a position is out at its first mismatch.
        Vec inside = EqZero(Zero());
        for (int i = 0; i < count; ++i) {
            inside = And(inside, EqZero(Outside(r, g, b, at, probes[i])));
            if ((LaneMask(inside) & alive) == 0) return 0;
        }
        return LaneMask(inside) & alive;
    }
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
        Vec chunk = Zero();
        for (int i = start; i < end; ++i) chunk = Sub8(chunk, EqZero(Outside(r, g, b, at, probes[i])));
        matches = TallyAdd(matches, chunk);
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
