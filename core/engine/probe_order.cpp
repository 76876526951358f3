// Ranking, the two-probes-first choice and the exact order's learning; front-loading is in
// front_load.cpp.
#include "probe_order.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "band_sort.h"

namespace engine {

int RankedProbeCount(int maxMiss) { return maxMiss == 0 ? 1024 : std::numeric_limits<int>::max(); }

std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta,
                               int ranked) {
    // The first `ranked` counted pixels in the scattered order, sorted stably by the sampled
    // frequency in 64 bands; the others follow in the scattered order.
    constexpr int kBands = 64;
    // First the sampled frequency, then its band.
    std::vector<std::pair<int, Probe>> banded;
    banded.reserve(static_cast<std::size_t>(std::min(ranked, pic.opaque)));
    std::vector<Probe> rest;
    int maxNear = 1;
    ForEachCountedScattered(pic, [&](int x, int y) {
        const Pixel p = pic.image.at(x, y);
        const Probe probe{static_cast<std::ptrdiff_t>(y) * frameWidth + x, p};
        if (static_cast<int>(banded.size()) == ranked) {
            rest.push_back(probe);
            return;
        }
        const int lo[3] = {Red(p) - delta.r, Green(p) - delta.g, Blue(p) - delta.b};
        const int hi[3] = {Red(p) + delta.r, Green(p) + delta.g, Blue(p) + delta.b};
        banded.push_back({sample.CountIn(lo, hi), probe});
        maxNear = std::max(maxNear, banded.back().first);
    });
    for (auto& [near, probe] : banded) near = static_cast<int>(static_cast<long long>(near) * (kBands - 1) / maxNear);
    std::vector<Probe> out = SortByBand(banded, kBands);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

namespace {

// Runs sampled for the share of runs the first probe leaves positions in.
constexpr int kShareRuns = 128;

// Two probes before the first look pay where a tenth of the runs or more hold the first
// probe; where few do, most runs end at the first probe and the second one is wasted.
constexpr double kTwoProbesFirstFrom = 0.1;

}  // namespace

double FirstProbeRunShare(const Probe& first, std::ptrdiff_t stride, const Image& frame, Rect corners, Tolerance delta,
                          int lanes) {
    if (!WorthSampling(corners)) return 0;
    const ProbeInFrameRows probe = InFrameRows(first, stride, frame);
    FixedSequence draws(kCornerSampleSeed);
    int held = 0;
    for (int i = 0; i < kShareRuns; ++i) {
        const int x = corners.left + draws.Below(corners.width()), y = corners.top + draws.Below(corners.height());
        const Pixel* run = frame.row(y) + x;
        const int n = std::min(lanes, corners.right - x);
        for (int lane = 0; lane < n; ++lane)
            if (HoldsAt(run + lane, probe, delta)) {
                ++held;
                break;
            }
    }
    return static_cast<double>(held) / kShareRuns;
}

int ProbesBeforeFirstLook(const Probe& first, std::ptrdiff_t stride, const Image& frame, Rect corners, Tolerance delta,
                          int lanes) {
    return FirstProbeRunShare(first, stride, frame, corners, delta, lanes) >= kTwoProbesFirstFrom ? 2 : 1;
}

void ExactOrder::Learn(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at) {
    const auto rest = probes_.begin() + probesBeforeHard();
    const auto probe = std::find_if(rest, probes_.end(), [&](const PlanarProbe& p) { return !InsideAll(p, r, g, b, at); });
    if (probe == probes_.end()) return;
    if (own_.empty()) own_.assign(probes_.begin(), probes_.end());
    const auto mine = own_.begin() + (probe - probes_.begin());
    if (learnt_ == kMostLearnt) --learnt_;  // the last one learnt goes back among the rest
    std::rotate(own_.begin() + kLearntAt + learnt_, mine, mine + 1);
    probes_ = own_;
    ++learnt_;
}

}  // namespace engine
