#include "probe_order.h"

#include <algorithm>
#include <numeric>

#include "band_sort.h"
#include "color_sample.h"

namespace engine {

std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta,
                               int ranked) {
    const Image& im = pic.image;
    const int count = im.width * im.height;

    // Visit the template in a scattered order so that neighbours, which tend to agree,
    // do not follow each other; sort the first `ranked` counted pixels stably by the sampled
    // frequency, in 64 bands, and let the others follow in the scattered order.
    int stride = 7919;
    while (count > 1 && std::gcd(stride, count) != 1) stride += 2;
    constexpr int kBands = 64;
    // First the sampled frequency, then its band.
    std::vector<std::pair<int, Probe>> banded;
    banded.reserve(static_cast<std::size_t>(std::min(ranked, pic.opaque)));
    std::vector<Probe> rest;
    int maxNear = 1;
    for (int i = 0, k = 0; i < count; ++i, k = static_cast<int>((k + static_cast<long long>(stride)) % count)) {
        int x = k % im.width, y = k / im.width;
        if (!pic.counts(x, y)) continue;
        const Pixel p = im.at(x, y);
        const Probe probe{static_cast<std::ptrdiff_t>(y) * frameWidth + x, p};
        if (static_cast<int>(banded.size()) == ranked) {
            rest.push_back(probe);
            continue;
        }
        const int lo[3] = {Red(p) - delta.r, Green(p) - delta.g, Blue(p) - delta.b};
        const int hi[3] = {Red(p) + delta.r, Green(p) + delta.g, Blue(p) + delta.b};
        banded.push_back({sample.CountIn(lo, hi), probe});
        maxNear = std::max(maxNear, banded.back().first);
    }
    for (auto& [near, probe] : banded) near = static_cast<int>(static_cast<long long>(near) * (kBands - 1) / maxNear);
    std::vector<Probe> out = SortByBand(banded, kBands);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace engine
