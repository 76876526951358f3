#include "engine_kernels.h"

#include <atomic>
#include <cstdlib>
#include <iterator>

#include "pic_search_testing.h"

namespace engine {
namespace {

// Widest first: KernelsFor takes the first the processor runs.
constexpr const EngineKernels* kTables[] = {&kAvx2Kernels, &kSse2Kernels, &kPlainKernels};

// The level TM_SIMD names, or the processor's best.
SimdLevel StartLevel() {
    SimdLevel level = BestSimd();
    const char* name = std::getenv("TM_SIMD");
    if (name != nullptr && !SimdFromName(name, level)) level = BestSimd();
    return level;
}

std::atomic<long long> g_searches[std::size(kTables)];  // by level

std::atomic<const EngineKernels*>& Active() {
    static std::atomic<const EngineKernels*> active{&KernelsFor(StartLevel())};
    return active;
}

}  // namespace

const EngineKernels& KernelsFor(SimdLevel level) {
    const SimdLevel runs = level < BestSimd() ? level : BestSimd();
    for (const EngineKernels* table : kTables)
        if (table->level <= runs) return *table;
    return kPlainKernels;
}

const EngineKernels& ActiveKernels() { return *Active().load(std::memory_order_relaxed); }

const EngineKernels& KernelsForSearch() {
    const EngineKernels& kernels = ActiveKernels();
    g_searches[static_cast<int>(kernels.level)].fetch_add(1, std::memory_order_relaxed);
    return kernels;
}

long long SearchesForTests(SimdLevel level) { return g_searches[static_cast<int>(level)].load(); }

std::vector<SimdLevel> RunnableLevels() {
    std::vector<SimdLevel> levels;
    for (auto t = std::rbegin(kTables); t != std::rend(kTables); ++t)
        if ((*t)->level <= BestSimd()) levels.push_back((*t)->level);
    return levels;
}

SimdLevel ForceSimdForTests(SimdLevel level) {
    const SimdLevel previous = ActiveKernels().level;
    Active().store(&KernelsFor(level), std::memory_order_relaxed);
    return previous;
}

}  // namespace engine
