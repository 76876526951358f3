// Repeated probes as the program makes them while it waits: the same question about the
// same 1600 x 900 window every 100 ms, the picture absent, at sim 0.8 and delta "203040".
// Between probes nothing changes, or the top 5 % or 30 % of the screen scrolls sideways
// by 4 pixels. Each probe is answered by the component's memory (ProbeMemory) and, side
// by side, by a fresh search; every answer is checked against the fresh search, and the
// first probes of each run against the plain definition too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bmp.h"
#include "pic_search.h"
#include "probe_memory.h"
#include "reference_search.h"
#include "template_cache.h"

namespace {

using engine::Image;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Image Load(const std::string& name) {
    std::string path = std::string(TM_BENCH_IMAGES) + "/" + name + ".bmp";
    std::optional<Image> im = engine::DecodeBmp(engine::ReadFileBytes(path, 1 << 26));
    if (!im) {
        std::fprintf(stderr, "probe_memory_bench: cannot read %s (./x bench makes it)\n", path.c_str());
        std::exit(1);
    }
    return *im;
}

// The frame with its top `rows` rows shifted left by `shift` pixels, wrapping round.
Image Scrolled(const Image& base, int rows, int shift) {
    Image out = base;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < base.width; ++x) out.at(x, y) = base.at((x + shift) % base.width, y);
    return out;
}

std::string Describe(const std::optional<engine::PicMatch>& m) {
    return m ? std::to_string(m->x) + "," + std::to_string(m->y) : "none";
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const Image screen = Load("worldmap");
    const Image other = Load("ladybird");
    int differences = 0;
    std::printf("| template | moving | probes | fresh search (median) | from memory (median) | ratio |\n"
                "|---|---:|---:|---:|---:|---:|\n");
    for (int size : {32, 64, 128}) {
        const engine::PicTemplate pic = engine::PrepareTemplate(engine::Crop(other, {300, 300, 300 + size, 300 + size}));
        const engine::PicTemplate* pics[] = {&pic};
        for (int percent : {0, 5, 30}) {
            const int rows = screen.height * percent / 100;
            engine::ProbeMemory memory;
            engine::SearchScratch scratch;
            const engine::SearchOptions options{.area = {0, 0, 1600, 900}, .delta = {0x20, 0x30, 0x40}, .sim = 0.8,
                                                .threads = 1, .scratch = &scratch};
            std::vector<double> fresh, remembered;
            constexpr int kProbes = 25;
            for (int probe = 0; probe < kProbes; ++probe) {
                auto frame = std::make_shared<const Image>(Scrolled(screen, rows, 4 * probe));
                auto t0 = Clock::now();
                auto mine = memory.FindFirstPic(frame, pics, options);
                auto t1 = Clock::now();
                auto plain = engine::FindFirstPic(*frame, pics, options);
                auto t2 = Clock::now();
                if (probe > 0) {  // the first probe of a run has nothing to remember
                    remembered.push_back(Ms(t1 - t0));
                    fresh.push_back(Ms(t2 - t1));
                }
                std::string expected = Describe(plain);
                if (probe < 3 && size <= 64) expected = Describe(engine::ReferenceFindFirstPic(*frame, pics, options));
                if (Describe(mine) != expected || Describe(plain) != expected) {
                    std::fprintf(stderr, "DIFFERENCE %dx%d moving %d%% probe %d: memory %s, fresh %s, expected %s\n", size,
                                 size, percent, probe, Describe(mine).c_str(), Describe(plain).c_str(), expected.c_str());
                    ++differences;
                }
            }
            const double f = Median(fresh), m = Median(remembered);
            std::printf("| %dx%d | %d %% | %d | %.2f ms | %.3f ms | %.0fx |\n", size, size, percent, kProbes - 1, f, m, f / m);
        }
    }
    if (differences) std::fprintf(stderr, "probe_memory_bench: %d answers differ\n", differences);
    return differences ? 1 : 0;
}
