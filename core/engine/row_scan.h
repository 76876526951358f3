// What the scans of every plan kind share: where a match goes (MatchSink), the bit helpers
// their per-row loops use, and the corners of a row they were asked for.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "bound_kernels.h"

namespace engine {

// Where a scan reports each matching corner (x, y), in scan order; true stops the scan. A
// match is rare, so one call through a pointer each costs nothing, and the scans stay out of
// headers.
class MatchSink {
public:
    template <typename F>
    explicit MatchSink(F& f)
        : target_(&f), take_([](void* t, int x, int y) { return static_cast<bool>((*static_cast<F*>(t))(x, y)); }) {}
    bool operator()(int x, int y) const { return take_(target_, x, y); }

private:
    void* target_;
    bool (*take_)(void*, int, int);
};

// The low n bits set (n up to 64; none below 0).
inline std::uint64_t LowBits(int n) { return n >= 64 ? ~std::uint64_t{0} : n <= 0 ? 0 : (std::uint64_t{1} << n) - 1; }

// Each of the low `bits` bits of `in` becomes `times` neighbouring bits: one bit per group
// of positions becomes one per position (at most 64).
inline std::uint64_t Spread(std::uint64_t in, int bits, int times) {
    std::uint64_t out = 0;
    const std::uint64_t one = (std::uint64_t{1} << times) - 1;
    for (int g = 0; g < bits; ++g)
        if (in & (std::uint64_t{1} << g)) out |= one << (g * times);
    return out;
}

// The bound kernels' lanes as words of bits.
using BoundBits = std::array<std::uint64_t, kBoundWords>;

// 64 bits of `bits` from bit `from` on (zeros past the end).
inline std::uint64_t BitsFrom(const BoundBits& bits, int from) {
    const int word = from / 64, shift = from % 64;
    if (word >= kBoundWords) return 0;
    std::uint64_t out = bits[static_cast<std::size_t>(word)] >> shift;
    if (shift != 0 && word + 1 < kBoundWords) out |= bits[static_cast<std::size_t>(word + 1)] << (64 - shift);
    return out;
}

inline bool AnyBit(const BoundBits& bits) {
    for (std::uint64_t w : bits)
        if (w != 0) return true;
    return false;
}

// The corners xa <= x < xb of row y that a scan was asked for.
struct CornerRow {
    int y = 0;
    int xa = 0;
    int xb = 0;
    // Bit j: corner x + j lies in [xa, xb); n corners.
    std::uint64_t Inside(int x, int n) const {
        const std::uint64_t upTo = LowBits(std::clamp(xb - x, 0, 64));
        const std::uint64_t from = ~LowBits(std::clamp(xa - x, 0, 64));
        return upTo & from & LowBits(n);
    }
};

// Gives the corners x + bit of `found` to `sink` in the row's scan direction (leftwards
// when `left`); true once the sink stops the scan.
inline bool EmitRun(MatchSink sink, int x, int y, std::uint32_t found, bool left) {
    for (; found != 0;) {
        const int bit = left ? 31 - std::countl_zero(found) : std::countr_zero(found);
        if (sink(x + bit, y)) return true;
        found &= ~(1u << bit);
    }
    return false;
}

}  // namespace engine
