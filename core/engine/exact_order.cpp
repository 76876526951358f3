#include "exact_order.h"

#include <algorithm>

namespace engine {

void ExactOrder::Learn(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at) {
    auto fails = [&](const PlanarProbe& p) {
        const std::ptrdiff_t o = at + p.offset;
        return !(Inside(p, 0, r[o]) && Inside(p, 1, g[o]) && Inside(p, 2, b[o]));
    };
    const auto rest = probes_.begin() + first();
    const auto probe = std::find_if(rest, probes_.end(), fails);
    if (probe == probes_.end()) return;
    if (learnt_ == kMostLearnt) --learnt_;  // the last one learnt goes back among the rest
    std::rotate(probes_.begin() + kLearntAt + learnt_, probe, probe + 1);
    ++learnt_;
}

}  // namespace engine
