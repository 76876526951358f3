// The scan of the best-match search, band by band of corners in scan order. In a band, the
// largest groups of corners are tested first; each group whose windows prove more mismatches
// than the leader allows is given up, the others hand their corners to the next level, and
// the corners left are counted by the planar kernels: first against the allowance (most
// are given up there), then exactly, and offered to the leader.
#include "best_match_scan.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "pic_search_testing.h"

namespace engine {
namespace {

std::atomic<long long> g_groupsGivenUp{0};

using Bits = std::vector<std::uint64_t>;

// The low n bits set (n up to 64).
std::uint64_t LowBits(int n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// Bits [from, from + n) of `bits`, n up to 64.
std::uint64_t Take(const Bits& bits, int from, int n) {
    const std::size_t word = static_cast<std::size_t>(from / 64);
    const int shift = from % 64;
    std::uint64_t out = bits[word] >> shift;
    if (shift != 0 && shift + n > 64) out |= bits[word + 1] << (64 - shift);
    return out & LowBits(n);
}

// Writes bits [from, from + n) of `bits`, n up to 64.
void Put(Bits& bits, int from, int n, std::uint64_t value) {
    for (int i = 0; i < n; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << ((from + i) % 64);
        std::uint64_t& word = bits[static_cast<std::size_t>((from + i) / 64)];
        word = (value >> i & 1u) ? word | bit : word & ~bit;
    }
}

// n bits, each set where bit j / times of `in` is.
void Spread(const Bits& in, int times, int n, Bits& out) {
    out.assign(static_cast<std::size_t>(n + 63) / 64 + 1, 0);
    for (std::size_t w = 0; w < in.size(); ++w)
        for (std::uint64_t word = in[w]; word != 0; word &= word - 1) {
            const int from = static_cast<int>(w) * 64 + std::countr_zero(word);
            for (int j = from * times; j < std::min(n, (from + 1) * times); ++j)
                out[static_cast<std::size_t>(j / 64)] |= std::uint64_t{1} << (j % 64);
        }
}

void SetLow(Bits& bits, int n) {
    bits.assign(static_cast<std::size_t>(n + 63) / 64 + 1, 0);
    for (int j = 0; j < n; j += 64) bits[static_cast<std::size_t>(j / 64)] = LowBits(n - j);
}

class BandScanner {
public:
    BandScanner(const BestSearch& search, Leader& leader)
        : s_(search), view_(leader), levelBits_(search.levels.size()) {}
    // Counted for the tests once a scan, not with an atomic add in the loop both threads run.
    ~BandScanner() { g_groupsGivenUp.fetch_add(givenUp_, std::memory_order_relaxed); }
    BandScanner(const BandScanner&) = delete;
    BandScanner& operator=(const BandScanner&) = delete;

    void Scan(int band) {
        const int rows = s_.Rows();
        const int top = (RowsUp(s_.dir) ? s_.Bands() - 1 - band : band) * rows;
        const int height = s_.corners.height(), width = s_.corners.width();
        for (std::size_t l = 0; l < s_.levels.size(); ++l) {
            const int size = s_.levels[l].windows->size, groups = (width + size - 1) / size;
            std::vector<Bits>& bits = levelBits_[l];
            bits.resize(static_cast<std::size_t>(rows / size));
            for (int r = 0; r * size < rows && top + r * size < height; ++r) {
                Bits& row = bits[static_cast<std::size_t>(r)];
                if (l == 0) {
                    SetLow(row, groups);
                } else {
                    const int parent = s_.levels[l - 1].windows->size;
                    Spread(levelBits_[l - 1][static_cast<std::size_t>(r * size / parent)], parent / size, groups, row);
                }
                Groups(s_.levels[l], top + r * size, row);
            }
        }
        const int last = s_.levels.back().windows->size;
        for (int r = 0; r < rows && top + r < height; ++r) {
            Spread(levelBits_.back()[static_cast<std::size_t>(r / last)], last, width, cornerBits_);
            Corners(top + r, cornerBits_);
        }
    }

private:
    // The groups of one row of a level (y relative to the corners), run by run.
    void Groups(const BestSearch::Level& level, int y, Bits& alive) {
        const WindowKernel& kernel = s_.kernels->window;
        const WindowPlanes& w = *level.windows;
        const int size = w.size, groups = (s_.corners.width() + size - 1) / size;
        const int count = static_cast<int>(level.tests.size());
        for (int first = 0; first < groups; first += kernel.lanes) {
            const int n = std::min(kernel.lanes, groups - first);
            std::uint64_t words[kBoundWords] = {Take(alive, first, std::min(n, 64)), n > 64 ? Take(alive, first + 64, n - 64) : 0};
            if ((words[0] | words[1]) == 0) continue;
            // The corners of the groups alive, from the first to the last.
            const int a = words[0] ? std::countr_zero(words[0]) : 64 + std::countr_zero(words[1]);
            const int z = words[1] ? 127 - std::countl_zero(words[1]) : 63 - std::countl_zero(words[0]);
            const Rect c = s_.corners;
            const int maxMiss = view_.Allowance(
                s_.counted, s_.FirstPlace(c.left + (first + a) * size, std::min(c.right, c.left + (first + z + 1) * size) - 1,
                                          c.top + y, std::min(c.bottom, c.top + y + size) - 1));
            const int before = std::popcount(words[0]) + std::popcount(words[1]);
            if (maxMiss < 0) {
                words[0] = words[1] = 0;
            } else if (maxMiss < count) {  // with fewer tests none could be given up
                kernel.count(w.base(), static_cast<std::ptrdiff_t>(w.planeBytes), w.At(first, y), level.tests.data(), count,
                             maxMiss, words);
            }
            givenUp_ += before - std::popcount(words[0]) - std::popcount(words[1]);
            Put(alive, first, std::min(n, 64), words[0]);
            if (n > 64) Put(alive, first + 64, n - 64, words[1]);
        }
    }

    // The corners of row y (relative to the corners) left by the groups, run by run.
    void Corners(int y, const Bits& alive) {
        const PlanarKernel& kernel = s_.kernels->planar;
        const FramePlanes& p = *s_.planes;
        const Rect c = s_.corners;
        const int count = static_cast<int>(s_.probes.size());
        const bool vectors = count <= kMaxPlanarProbes;  // the kernels' counters hold that many
        for (int first = 0; first < c.width(); first += kernel.lanes) {
            const int n = std::min(kernel.lanes, c.width() - first);
            const auto bits = static_cast<std::uint32_t>(Take(alive, first, n));
            if (bits == 0) continue;
            const int x0 = c.left + first + std::countr_zero(bits), x1 = c.left + first + 31 - std::countl_zero(bits);
            const int maxMiss = view_.Allowance(s_.counted, s_.FirstPlace(x0, x1, c.top + y, c.top + y));
            if (maxMiss < 0) continue;
            if (!vectors) {
                for (std::uint32_t m = bits; m != 0; m &= m - 1) {
                    const int x = c.left + first + std::countr_zero(m);
                    const int matched = CountAt(s_, x, c.top + y, maxMiss);
                    if (matched >= 0) view_.Offer({matched, s_.Place(x, c.top + y)});
                }
                continue;
            }
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * p.stride + first;
            const std::uint32_t found =
                kernel.match(p.red(), p.green(), p.blue(), at, s_.probes.data(), count, maxMiss, bits);
            if (found == 0) continue;
            std::uint16_t matches[32];
            kernel.count(p.red(), p.green(), p.blue(), at, s_.probes.data(), count, matches);
            for (std::uint32_t m = found; m != 0; m &= m - 1) {
                const int lane = std::countr_zero(m);
                view_.Offer({matches[lane], s_.Place(c.left + first + lane, c.top + y)});
            }
        }
    }

    const BestSearch& s_;
    LeaderView view_;
    std::vector<std::vector<Bits>> levelBits_;  // per level, per row of groups in the band
    Bits cornerBits_;
    long long givenUp_ = 0;
};

}  // namespace

long long GroupsGivenUpForTests() { return g_groupsGivenUp.load(); }

int CountAt(const BestSearch& search, int x, int y, int maxMiss) {
    const FramePlanes& p = *search.planes;
    const std::ptrdiff_t at =
        static_cast<std::ptrdiff_t>(y - search.corners.top) * p.stride + (x - search.corners.left);
    int matched = 0, missed = 0;
    for (const PlanarProbe& probe : search.probes) {
        if (InsideAll(probe, p.red(), p.green(), p.blue(), at))
            ++matched;
        else if (++missed > maxMiss)
            return -1;
    }
    return matched;
}

void ScanBands(const BestSearch& search, int first, int step, Leader& leader) {
    BandScanner scanner(search, leader);
    for (int band = first; band < search.Bands(); band += step) scanner.Scan(band);
}

}  // namespace engine
