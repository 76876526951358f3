#include "window_kernels.h"

namespace engine {
namespace {

std::uint32_t Repeat4(int byte) { return static_cast<std::uint8_t>(byte) * 0x01010101u; }

}  // namespace

WindowProbe WindowProbeBetween(std::int32_t offset, const int lo[3], const int hi[3]) {
    WindowProbe p;
    p.offset = offset;
    for (int c = 0; c < 3; ++c) {
        // A bound at 0 or 255 gives -128, which no byte lies below: that side never holds.
        p.above4[c] = Repeat4((255 - hi[c]) ^ 0x80);
        p.below4[c] = Repeat4(lo[c] ^ 0x80);
    }
    return p;
}

}  // namespace engine
