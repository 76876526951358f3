// The group filter (range_filter.h), written once for any vector width: one 32-bit lane per
// group. Included by a file compiled for one instruction set, after planar_kernels_simd.h,
// having defined: Repeat4(v), Equal32(a, b), AndNot(a, b) (~a & b), Add32(a, b),
// Greater32(a, b) (signed, all-ones where a > b) and Mask32(a) (the top bit of each lane).

constexpr int kRangeLanes = static_cast<int>(sizeof(Vec) / 4);

// RangeFilterFn: kRangeLanes groups a call.
inline unsigned RangeFilterBody(const engine::Pixel* lo, const engine::Pixel* hi, std::ptrdiff_t first,
                                const engine::RangeBlock* blocks, int count, int maxMiss) {
    constexpr unsigned kAll = (1u << kRangeLanes) - 1;
    const Vec zero = Zero();
    const Vec limit = Repeat4(static_cast<std::uint32_t>(maxMiss));
    const auto* fmins = reinterpret_cast<const std::uint8_t*>(lo + first);
    const auto* fmaxs = reinterpret_cast<const std::uint8_t*>(hi + first);
    Vec miss = zero;
    for (int i = 0; i < count; ++i) {
        const engine::RangeBlock& b = blocks[i];
        const std::ptrdiff_t at = b.offset * 4;
        const Vec apart = Or(SubsU8(Load(fmins + at), Repeat4(b.hi)), SubsU8(Repeat4(b.lo), Load(fmaxs + at)));
        // Overlapping lanes are all-ones: they add nothing.
        miss = Add32(miss, AndNot(Equal32(apart, zero), Repeat4(static_cast<std::uint32_t>(b.count))));
        if ((i & 3) == 3 && Mask32(Greater32(miss, limit)) == kAll) return 0;
    }
    return ~Mask32(Greater32(miss, limit)) & kAll;
}
