#include "match_kernels.h"

namespace engine {
namespace {

unsigned ScalarBlock(const Pixel* base, const Probe* probes, int count, int maxMiss, Tolerance tolerance) {
    int miss = 0;
    for (int i = 0; i < count; ++i)
        if (!Within(base[probes[i].offset], probes[i].color, tolerance) && ++miss > maxMiss) return 0;
    return 1;
}

constexpr MatchKernel kScalar{1, ScalarBlock};

}  // namespace

const MatchKernel& ScalarKernel() { return kScalar; }

}  // namespace engine
