#include "window_kernels.h"

#include "pic_search_testing.h"
#include "simd_level.h"

namespace engine {
namespace {

std::uint32_t Repeat4(int byte) { return static_cast<std::uint8_t>(byte) * 0x01010101u; }

bool ScalarHolds(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at, const WindowProbe* probes,
                 int count, int maxMiss) {
    int held = 0;
    for (int i = 0; i < count; ++i) {
        const std::int8_t* window = base + at + probes[i].offset;
        bool apart = false;
        for (int c = 0; c < 3 && !apart; ++c)
            apart = static_cast<std::int8_t>(probes[i].above4[c]) > window[2 * c * planeBytes] ||
                    static_cast<std::int8_t>(probes[i].below4[c]) > window[(2 * c + 1) * planeBytes];
        if (apart && ++held > maxMiss) return false;
    }
    return true;
}

void ScalarCount(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at, const WindowProbe* probes,
                 int count, int maxMiss, std::uint64_t* alive) {
    alive[0] = (alive[0] & 1u) != 0 && ScalarHolds(base, planeBytes, at, probes, count, maxMiss) ? 1u : 0u;
}

constexpr WindowKernel kScalar{1, ScalarCount};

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

const WindowKernel& ScalarWindowKernel() { return kScalar; }

const WindowKernel& BestWindowKernel() {
    static const WindowKernel best =
        PickBySimd(WindowKernel{128, WindowCountAvx2}, WindowKernel{64, WindowCountSse2}, kScalar);
    return best;
}

}  // namespace engine
