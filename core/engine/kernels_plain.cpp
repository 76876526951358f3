// The plain kernels: one position a call, no vector instructions. Every processor runs them,
// and the vector kernels call them for the ends of their rows.
#include <algorithm>

#include "engine_kernels.h"

namespace engine {
namespace {

std::uint32_t PlanarMatch(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                          const PlanarProbe* probes, int count, int maxMiss, std::uint32_t alive) {
    if ((alive & 1u) == 0) return 0;
    int miss = 0;
    for (int i = 0; i < count; ++i) {
        if (!InsideAll(probes[i], r, g, b, at) && ++miss > maxMiss) return 0;
    }
    return 1;
}

int PlanarExactRow(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                   std::ptrdiff_t step, int runs, int from, std::uint32_t firstAlive, std::uint32_t lastAlive,
                   const PlanarProbe* probes, int count, int /*probesBeforeLook: one lane has no guess to lose*/,
                   std::uint32_t* found) {
    for (int s = from; s < runs; ++s) {
        if (PlanarMatch(r, g, b, at + s * step, probes, count, 0, RunAlive(s, runs, firstAlive, lastAlive, 1u))) {
            *found = 1;
            return s;
        }
    }
    return -1;
}

void PlanarCount(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at,
                 const PlanarProbe* probes, int count, std::uint16_t* matches) {
    int inside = 0;
    for (int i = 0; i < count; ++i) inside += InsideAll(probes[i], r, g, b, at);
    matches[0] = static_cast<std::uint16_t>(inside);
}

bool BoundHolds(const std::int8_t* base, std::ptrdiff_t at, const PlacedBoundTest* probes, int count, int maxMiss) {
    int held = 0;
    for (int i = 0; i < count; ++i)
        if (base[at + probes[i].offset] >= static_cast<std::int8_t>(probes[i].threshold4) && ++held > maxMiss)
            return false;
    return true;
}

void BoundCount(const std::int8_t* base, std::ptrdiff_t at, const PlacedBoundTest* probes, int count, int maxMiss,
                std::uint64_t* alive) {
    alive[0] = (alive[0] & 1u) != 0 && BoundHolds(base, at, probes, count, maxMiss) ? 1u : 0u;
}

bool WindowHolds(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at, const WindowProbe* probes,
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

void WindowCount(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at, const WindowProbe* probes,
                 int count, int maxMiss, std::uint64_t* alive) {
    alive[0] = (alive[0] & 1u) != 0 && WindowHolds(base, planeBytes, at, probes, count, maxMiss) ? 1u : 0u;
}

unsigned RangeFilterOne(const Pixel* lo, const Pixel* hi, std::ptrdiff_t first, const RangeBlock* blocks, int count,
                        int maxMiss) {
    int miss = 0;
    for (int i = 0; i < count && miss <= maxMiss; ++i)
        if (Apart(lo, hi, first, blocks[i])) miss += blocks[i].count;
    return miss <= maxMiss ? 1u : 0u;
}

void SplitChannels(const Pixel* in, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        r[i] = static_cast<std::uint8_t>(in[i] >> 16);
        g[i] = static_cast<std::uint8_t>(in[i] >> 8);
        b[i] = static_cast<std::uint8_t>(in[i]);
    }
}

void FlipBytes(const std::uint8_t* in, std::int8_t* out, int n, int flip) {
    for (int x = 0; x < n; ++x) out[x] = static_cast<std::int8_t>(in[x] ^ flip);
}

void PairRow(const std::uint8_t* top, const std::uint8_t* low, int w, bool most, int flip, std::uint8_t* work,
             std::int8_t* even, std::int8_t* odd) {
    auto pick = [most](std::uint8_t a, std::uint8_t b) { return most ? std::max(a, b) : std::min(a, b); };
    for (int x = 0; x < w; ++x) work[x] = pick(top[x], low[x]);
    work[w] = work[w - 1];
    for (int x = 0; x < w; ++x) work[x] = pick(work[x], work[x + 1]);
    for (int k = 0; 2 * k < w; ++k) even[k] = static_cast<std::int8_t>(work[2 * k] ^ flip);
    for (int k = 0; 2 * k + 1 < w; ++k) odd[k] = static_cast<std::int8_t>(work[2 * k + 1] ^ flip);
}

void PickPixels(const Pixel* a, const Pixel* b, const Pixel* c, const Pixel* d, Pixel* out, int n, bool most) {
    for (int i = 0; i < n; ++i)
        out[i] = most ? MaxPixel(MaxPixel(a[i], b[i]), MaxPixel(c[i], d[i])) : MinPixel(MinPixel(a[i], b[i]), MinPixel(c[i], d[i]));
}

void PickGroups(const Pixel* in, Pixel* out, int n, bool most) {
    for (int k = 0; k < n; ++k)
        out[k] = most ? MaxPixel(in[4 * k], in[4 * k + 3]) : MinPixel(in[4 * k], in[4 * k + 3]);
}

constexpr std::uint32_t kColour = 0x00FFFFFFu;

void CopyPlain(const std::uint32_t* from, Pixel* to, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i] & kColour;
}

bool SamePlain(const std::uint32_t* from, const Pixel* image, int n) {
    std::uint32_t differ = 0;  // the whole row at once: no branch per pixel
    for (int i = 0; i < n; ++i) differ |= (from[i] & kColour) ^ image[i];
    return differ == 0;
}

}  // namespace

constinit const EngineKernels kPlainKernels{
    .level = SimdLevel::kPlain,
    .planar = {1, PlanarMatch, PlanarExactRow, PlanarCount},
    .bound = {1, BoundCount},
    .window = {1, WindowCount},
    .range = {1, RangeFilterOne},
    .splitChannels = SplitChannels,
    .flipBytes = FlipBytes,
    .pairRow = PairRow,
    .pickPixels = PickPixels,
    .pickGroups = PickGroups,
    .copyColours = CopyPlain,
    .sameColours = SamePlain,
};

}  // namespace engine
