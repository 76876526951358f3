// Ordering by a small whole-number rank in linear time: the searches order thousands of
// template pixels per call, where a comparison sort costs as much as a quick search.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// The items of `ranked` by band, 0 first, equal bands in their order in `ranked`; every
// band lies in [0, bands).
template <typename T>
std::vector<T> SortByBand(const std::vector<std::pair<int, T>>& ranked, int bands) {
    std::vector<std::size_t> start(static_cast<std::size_t>(bands) + 1, 0);
    for (const auto& item : ranked) ++start[static_cast<std::size_t>(item.first) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<T> out(ranked.size());
    for (const auto& item : ranked) out[start[static_cast<std::size_t>(item.first)]++] = item.second;
    return out;
}

}  // namespace engine
