// The seed of the best-match search: the scan gives up a group of corners once its windows
// prove more mismatches than the best corner so far leaves room for, so the better that
// corner is from the start, the less it counts. 32 probes are counted at every corner (the
// planar kernels, 32 corners a call), 256 more at the 1024 corners that matched most of them,
// and all at the 16 best of those. The first 32 are the 16 rarest, which tell a place where
// the picture stands from others at once, and 16 spread evenly over the rest: the rarest alone
// often all lie in the part of a picture that changed, whose colours are new to the frame,
// and either kind alone leaves the scan more work on some frames (docs/engine.md).
#include <algorithm>
#include <utility>

#include "best_match_scan.h"

namespace engine {
namespace {

constexpr int kRarest = 16;
constexpr int kFirstProbes = 32;
constexpr std::size_t kFirstKept = 1024;
constexpr int kMoreProbes = 256;
constexpr std::size_t kCounted = 16;

// The `keep` candidates that matched most (any order), the others dropped.
void KeepBest(std::vector<SeedCandidate>& all, std::size_t keep) {
    if (all.size() <= keep) return;
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end(),
                     [](const SeedCandidate& a, const SeedCandidate& b) { return a.matched > b.matched; });
    all.resize(keep);
}

// Up to n of probes[from ..], evenly spread.
std::vector<PlanarProbe> Spread(const std::vector<PlanarProbe>& probes, std::size_t from, int n) {
    std::vector<PlanarProbe> out;
    if (from >= probes.size()) return out;
    const std::size_t step = std::max<std::size_t>(1, (probes.size() - from) / static_cast<std::size_t>(n));
    for (std::size_t i = from; i < probes.size() && out.size() < static_cast<std::size_t>(n); i += step)
        out.push_back(probes[i]);
    return out;
}

}  // namespace

std::vector<SeedCandidate> SeedCandidates(const BestSearch& search, int top, int bottom) {
    const PlanarKernel& kernel = search.kernels->planar;
    const FramePlanes& p = *search.planes;
    const Rect c = search.corners;
    const std::size_t rarest = std::min<std::size_t>(kRarest, search.probes.size());
    std::vector<PlanarProbe> probes(search.probes.begin(), search.probes.begin() + static_cast<std::ptrdiff_t>(rarest));
    for (const PlanarProbe& probe : Spread(search.probes, rarest, kFirstProbes - kRarest)) probes.push_back(probe);
    std::vector<SeedCandidate> kept;
    int least = 0;  // below this a corner cannot be among those kept
    std::uint16_t matches[32];
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < c.width(); x += kernel.lanes) {
            kernel.count(p.red(), p.green(), p.blue(), static_cast<std::ptrdiff_t>(y) * p.stride + x, probes.data(),
                         static_cast<int>(probes.size()), matches);
            for (int lane = 0; lane < kernel.lanes && x + lane < c.width(); ++lane) {
                if (matches[lane] < least) continue;
                kept.push_back({matches[lane], c.left + x + lane, c.top + y});
                if (kept.size() >= 4 * kFirstKept) {
                    KeepBest(kept, kFirstKept);
                    least = std::min_element(kept.begin(), kept.end(), [](const SeedCandidate& a, const SeedCandidate& b) {
                                return a.matched < b.matched;
                            })->matched + 1;
                }
            }
        }
    KeepBest(kept, kFirstKept);
    return kept;
}

Corner SeedCorner(const BestSearch& search, std::vector<SeedCandidate> kept) {
    const FramePlanes& p = *search.planes;
    const Rect c = search.corners;
    KeepBest(kept, kFirstKept);
    // The next probes at the corners kept, then every probe at the best of them.
    const std::vector<PlanarProbe> more = Spread(search.probes, std::min<std::size_t>(kRarest, search.probes.size()) + 1, kMoreProbes);
    for (SeedCandidate& k : kept) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k.y - c.top) * p.stride + (k.x - c.left);
        for (const PlanarProbe& probe : more) k.matched += InsideAll(probe, p.red(), p.green(), p.blue(), at);
    }
    KeepBest(kept, kCounted);
    Corner best;
    for (const SeedCandidate& k : kept) {
        const Corner corner{CountAt(search, k.x, k.y, search.counted), search.Place(k.x, k.y)};
        if (Beats(corner, best)) best = corner;
    }
    return best;
}

}  // namespace engine
