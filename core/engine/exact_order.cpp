#include "exact_order.h"

#include <algorithm>

namespace engine {

void ExactOrder::Learn(const std::uint8_t* r, const std::uint8_t* g, const std::uint8_t* b, std::ptrdiff_t at) {
    const auto rest = probes_.begin() + first();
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
