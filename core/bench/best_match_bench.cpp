// The best-match search (best_match.h) on the real 1600 x 900 frames of the search
// benchmark (make_images.sh prepares them): templates of 32x32, 64x64, 128x128 and 120x40
// cut where pic_search_bench cuts its present ones, in three cases each: present; changed,
// the same with its top-left quarter replaced by the absent template's, as a game update
// changes part of a picture (a quarter of its pixels, of which some may still match); and
// absent, cut from the middle of the next picture. Delta "203040", one thread and two.
//
// Every answer is first checked against the plain definition (ReferenceFindBestPic), once
// per case, two cases at a time: on the whole frame for 32x32 templates; for the larger
// ones, which take the definition 7 s (64x64) to 30 s (128x128) each on the whole frame, on
// an area of up to 528 x 384 pixels round the place of the present template, where the
// search answers too. --full-check checks every case on the whole frame. A difference is
// printed and makes the program exit with 1. Then the times (medians of three runs taken in
// random order among all the others) and a table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_pictures.h"
#include "bench_report.h"
#include "best_match.h"
#include "reference_search.h"

namespace {

using engine::Image;

constexpr engine::Tolerance kDelta{0x20, 0x30, 0x40};
constexpr const char* kCases[] = {"present", "changed", "absent"};

struct Case {
    std::string frameName, shape, where;
    const Image* frame = nullptr;
    engine::PicTemplate pic;
    engine::Rect checkArea;  // where the answer is checked against the definition
    std::string key() const { return frameName + "/" + shape + "/" + where; }
};

std::optional<engine::BestMatch> Search(const Case& c, int threads) {
    static engine::SearchScratch scratch;  // as the component keeps one
    const engine::SearchOptions options{.area = {0, 0, c.frame->width, c.frame->height}, .delta = kDelta,
                                        .threads = threads, .scratch = &scratch};
    return engine::FindBestPic(*c.frame, c.pic, options);
}

std::string Describe(const std::optional<engine::BestMatch>& m) {
    if (!m) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %% at (%d, %d)", 100.0 * m->share(), m->x, m->y);
    return text;
}

void BM_FindBestPic(benchmark::State& state, const Case* c, int threads) {
    for (auto _ : state) benchmark::DoNotOptimize(Search(*c, threads));
    state.SetLabel(Describe(Search(*c, threads)));
}

std::string AreaName(const Case& c) {
    const engine::Rect a = c.checkArea;
    if (a.left == 0 && a.top == 0 && a.right == c.frame->width && a.bottom == c.frame->height) return "whole frame";
    return std::to_string(a.left) + "," + std::to_string(a.top) + " to " + std::to_string(a.right) + "," +
           std::to_string(a.bottom);
}

// The fast search against the definition on the case's check area; the difference, if any.
std::string Check(const Case& c) {
    static thread_local engine::SearchScratch scratch;
    const engine::SearchOptions options{.area = c.checkArea, .delta = kDelta, .threads = 1, .scratch = &scratch};
    const std::optional<engine::BestMatch> expected = engine::ReferenceFindBestPic(*c.frame, c.pic, options);
    const std::optional<engine::BestMatch> actual = engine::FindBestPic(*c.frame, c.pic, options);
    if (actual == expected) return "";
    return "DIFFERENCE " + c.key() + " on " + AreaName(c) + ": fast " + Describe(actual) + " (" +
           std::to_string(actual ? actual->matched : -1) + "), reference " + Describe(expected) + " (" +
           std::to_string(expected ? expected->matched : -1) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    bool fullCheck = false;
    std::vector<char*> rest = bench::MedianOfThreeArguments(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full-check") == 0)
            fullCheck = true;
        else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();

    const char* names[] = {"ladybird", "garden", "licorice", "worldmap"};
    std::vector<Image> frames;
    for (const char* name : names) {
        std::optional<Image> im = bench::LoadPicture(name, "best_match_bench");
        if (!im) return 1;
        frames.push_back(std::move(*im));
    }
    std::vector<std::unique_ptr<Case>> cases;
    const auto places = bench::Places(1600, 900);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Image& frame = frames[f];
        const Image& next = frames[(f + 1) % frames.size()];
        for (const bench::Shape& shape : bench::kShapes) {
            const auto [px, py] = places.at(shape.name);
            const Image absent = engine::Crop(next, {720, 400, 720 + shape.w, 400 + shape.h});
            const Image present = engine::Crop(frame, {px, py, px + shape.w, py + shape.h});
            Image changed = present;
            for (int y = 0; y < shape.h / 2; ++y)
                for (int x = 0; x < shape.w / 2; ++x) changed.at(x, y) = absent.at(x, y);
            const Image* pictures[] = {&present, &changed, &absent};
            for (int k = 0; k < 3; ++k) {
                auto c = std::make_unique<Case>();
                c->frameName = names[f];
                c->shape = shape.name;
                c->where = kCases[k];
                c->frame = &frame;
                c->pic = engine::PrepareTemplate(*pictures[k]);
                const bool whole = fullCheck || shape.w * shape.h <= 32 * 32;
                c->checkArea = whole ? engine::Rect{0, 0, frame.width, frame.height}
                                     : engine::ClipRect({px - 200, py - 250, px + shape.w + 200, py + shape.h + 150},
                                                        frame.width, frame.height);
                cases.push_back(std::move(c));
            }
        }
    }

    // The answers first, the cases shared between two threads: the definition is slow.
    std::vector<std::string> differences(cases.size());
    auto check = [&](std::size_t from) {
        for (std::size_t i = from; i < cases.size(); i += 2) differences[i] = Check(*cases[i]);
    };
    std::thread helper(check, 1);
    check(0);
    helper.join();
    int different = 0;
    for (const std::string& d : differences)
        if (!d.empty()) {
            std::fprintf(stderr, "%s\n", d.c_str());
            ++different;
        }
    std::printf("answers checked against the reference: %zu cases, %d differences\n", cases.size(), different);

    for (const auto& c : cases)
        for (int threads : {1, 2})
            benchmark::RegisterBenchmark(("FindBestPic/" + c->key() + "/threads:" + std::to_string(threads)).c_str(),
                                         BM_FindBestPic, c.get(), threads)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n| frame | template | case | best match | 1 thread | 2 threads | checked on |\n"
                "|---|---|---|---|---:|---:|---|\n");
    double slowest = 0;
    std::string slowestCase;
    for (const auto& c : cases) {
        const double one = reporter.Median("FindBestPic/" + c->key() + "/threads:1");
        const double two = reporter.Median("FindBestPic/" + c->key() + "/threads:2");
        if (one < 0 || two < 0) continue;
        std::printf("| %s | %s | %s | %s | %.1f ms | %.1f ms | %s |\n", c->frameName.c_str(), c->shape.c_str(),
                    c->where.c_str(), Describe(Search(*c, 2)).c_str(), one, two, AreaName(*c).c_str());
        if (two > slowest) {
            slowest = two;
            slowestCase = c->key();
        }
    }
    std::printf("\nslowest with two threads: %s, %.1f ms\n", slowestCase.c_str(), slowest);
    if (different) std::fprintf(stderr, "best_match_bench: %d answers differ from the reference\n", different);
    return different ? 1 : 0;
}
