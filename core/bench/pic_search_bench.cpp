// Template search against OpenCV's matchTemplate (TM_SQDIFF + minMaxLoc, one thread) and
// against the plain definition (reference_search.h), on 1600 x 900 frames: the rendered
// landscape with sprites and real pictures (photographs, a wallpaper, a game's world map;
// make_images.sh prepares them). Templates of 32x32, 64x64, 128x128 and 120x40, present
// (cut from the frame where it stands late in scan order) and absent (cut from another
// picture), at sim 1.0, 0.9 and 0.8 with the program's delta "203040". A second family:
// small dark templates (16x16, 24x24, 32x32) over frames with large smooth dark areas (a
// wallpaper's night sky, dark wood, the map's sea), where the colours the smooth areas
// match within the delta make every wrong position cost many compares at sim 1.0.
//
// Every answer of the fast search is checked against the reference first; a difference is
// printed and makes the program exit with 1. Then the times (medians of three runs, in
// random order), side by side, and a table; its last column tells whether sim 1.0 was at
// least as fast as sim 0.8 where both give the same answer.
// --frames=a,b limits the run to some frames (the reference is slow on large templates).
// --work runs each search twice and nothing else, naming them in order, for counting
// instructions, which a loaded machine does not change:
//   valgrind --tool=callgrind --compress-strings=no --dump-after='engine::FindFirstPic*' pic_search_bench --work
// leaves one file per search (the second of each pair is the one to read); without
// --compress-strings=no a file names only the functions first seen in it, and
// callgrind_annotate then shows nothing but its total.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bench_report.h"
#include "pic_search.h"
#include "reference_search.h"
#include "rendered_scene.h"

namespace {

using engine::Image;

using bench::kShapes;
using bench::Places;
using bench::Shape;
constexpr double kSims[] = {1.0, 0.9, 0.8};

// The dark family: each template present (cut from the frame at a place late in scan order)
// and absent (cut from another picture's dark part).
constexpr Shape kDarkShapes[] = {{"16x16", 16, 16}, {"24x24", 24, 24}, {"32x32", 32, 32}};
struct DarkPlace {
    const char* frame;
    int x, y;  // where the present templates are cut
    const char* other;
    int otherX, otherY;  // where the absent ones are cut
};
constexpr DarkPlace kDarkPlaces[] = {{"nightsky", 1344, 816, "licorice", 260, 520},
                                     {"wood", 1440, 820, "nightsky", 1140, 40},
                                     {"worldmap", 1240, 740, "wood", 920, 160}};
constexpr engine::Tolerance kDelta{0x20, 0x30, 0x40};

cv::Mat ToMat(const Image& im) {
    cv::Mat m(im.height, im.width, CV_8UC3);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            engine::Pixel p = im.at(x, y);
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(engine::Blue(p)), static_cast<uchar>(engine::Green(p)),
                                             static_cast<uchar>(engine::Red(p)));
        }
    return m;
}

// A sprite of each template's size: coins for squares, a button for the wide one.
void DrawSprite(Image& im, const Shape& s, int x, int y, int variant) {
    if (s.w == s.h) {
        bench::DrawCoin(im, x + s.w / 2, y + s.h / 2, s.w / 2 - 4 - variant);
        bench::DrawCharacter(im, x + s.w / 4, y + s.h / 4, s.w / 2, variant ? 0x3060C0 : 0xC03030);
    } else {
        bench::DrawButton(im, x + 2, y + 2, s.w - 4, s.h - 4, variant ? 0x2080E0 : 0xE08020);
    }
}

// The rendered landscape: sprites all over, as a game screen has them, and the present
// templates drawn near the end of the scan order; absent ones come from another view.
Image RenderedFrame(Image& elsewhere) {
    Image frame = bench::RenderLandscape(1600, 900, 0);
    for (int i = 0; i < 30; ++i) bench::DrawCoin(frame, 60 + (i * 523) % 1480, 80 + (i * 211) % 700, 14 + i % 8);
    for (int i = 0; i < 8; ++i) bench::DrawButton(frame, 100 + i * 180, 40 + (i % 3) * 300, 150, 44, 0x40A040 + i * 0x101000);
    for (int i = 0; i < 10; ++i) bench::DrawCharacter(frame, 90 + i * 150, 500 + (i % 4) * 60, 48, 0x8040C0 + i * 0x0A0A00);
    elsewhere = bench::RenderLandscape(1600, 900, 40000);
    for (const auto& [name, at] : Places(1600, 900))
        for (const Shape& shape : kShapes)
            if (name == shape.name) {
                DrawSprite(frame, shape, at.first, at.second, 0);
                DrawSprite(elsewhere, shape, 200, 300, 1);
            }
    return frame;
}

struct Case {
    std::string frameName, shape, where;
    const Image* frame = nullptr;
    const cv::Mat* frameMat = nullptr;
    engine::PicTemplate pic;
    cv::Mat mat;
    std::string key() const { return frameName + "/" + shape + "/" + where; }
};

struct Frame {
    std::string name;
    Image image;
    cv::Mat mat;
};

std::vector<std::unique_ptr<Frame>> g_frames;
std::vector<std::unique_ptr<Case>> g_cases;

std::optional<engine::PicMatch> Search(const Case& c, double sim) {
    const engine::PicTemplate* pics[] = {&c.pic};
    static engine::SearchScratch scratch;  // as the component keeps one
    engine::SearchOptions options{.area = {0, 0, c.frame->width, c.frame->height}, .delta = kDelta, .sim = sim,
                                  .threads = 1, .scratch = &scratch};
    return engine::FindFirstPic(*c.frame, pics, options);
}

std::string Describe(const std::optional<engine::PicMatch>& m) {
    return m ? std::to_string(m->x) + "," + std::to_string(m->y) : "none";
}

void BM_FindPic(benchmark::State& state, const Case* c, double sim) {
    for (auto _ : state) benchmark::DoNotOptimize(Search(*c, sim));
    state.SetLabel(Describe(Search(*c, sim)));
}

void BM_OpenCV(benchmark::State& state, const Case* c) {
    cv::Mat result;
    cv::Point at;
    for (auto _ : state) {
        cv::matchTemplate(*c->frameMat, c->mat, result, cv::TM_SQDIFF);
        cv::minMaxLoc(result, nullptr, nullptr, &at, nullptr);
        benchmark::DoNotOptimize(at);
    }
    state.SetLabel("best " + std::to_string(at.x) + "," + std::to_string(at.y));
}

std::string SimName(double sim) { return sim == 1.0 ? "sim1.0" : sim == 0.9 ? "sim0.9" : "sim0.8"; }

// Prints the ratios under the usual output.
class RatioReporter : public bench::MedianReporter {
public:
    void PrintTable(const std::map<std::string, double>& referenceMs,
                    const std::map<std::string, std::string>& answers) const {
        std::printf("\n| frame | template | case | OpenCV | sim 1.0 | ratio | sim 0.9 | ratio | sim 0.8 | ratio |"
                    " reference 1.0 / 0.9 / 0.8 | answer at 0.8 | 1.0 not slower |\n"
                    "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---|\n");
        int same = 0, slower = 0;
        for (const auto& c : g_cases) {
            const double cv = Median("OpenCV/" + c->key());
            if (cv < 0) continue;
            std::printf("| %s | %s | %s | %.1f ms |", c->frameName.c_str(), c->shape.c_str(), c->where.c_str(), cv);
            for (double sim : kSims) {
                const double t = Median("FindPic/" + c->key() + "/" + SimName(sim));
                if (t < 0) {
                    std::printf(" - | - |");
                    continue;
                }
                // A tenth shown for small ratios, so that 9.7 never reads as 10.
                const double ratio = cv / t;
                std::printf(ratio < 20 ? " %.3f ms | %.1fx |" : " %.3f ms | %.0fx |", t, ratio);
            }
            std::printf(" %s |", Reference(referenceMs, c->key()).c_str());
            auto a = answers.find(c->key() + "/sim0.8");
            std::printf(" %s |", a == answers.end() ? "-" : a->second.c_str());
            // Where sim 1.0 finds what sim 0.8 finds, it must not take longer.
            const double strict = Median("FindPic/" + c->key() + "/sim1.0"), loose = Median("FindPic/" + c->key() + "/sim0.8");
            auto strictAnswer = answers.find(c->key() + "/sim1.0");
            if (strict < 0 || loose < 0 || a == answers.end() || strictAnswer == answers.end()) {
                std::printf(" - |\n");
            } else if (strictAnswer->second != a->second) {
                std::printf(" other answers |\n");
            } else {
                ++same;
                const bool notSlower = strict <= loose;
                slower += !notSlower;
                std::printf(" %s |\n", notSlower ? "yes" : "NO");
            }
        }
        std::printf("\nsim 1.0 slower than sim 0.8 with the same answer: %d of %d cases\n", slower, same);
    }

private:
    static std::string Reference(const std::map<std::string, double>& referenceMs, const std::string& key) {
        std::string text;
        for (double sim : kSims) {
            auto r = referenceMs.find(key + "/" + SimName(sim));
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.0f", r == referenceMs.end() ? 0.0 : r->second);
            text += (text.empty() ? "" : " / ") + std::string(r == referenceMs.end() ? "-" : buf);
        }
        return text + " ms";
    }
};

void AddFrame(const std::string& name, Image image) {
    auto f = std::make_unique<Frame>();
    f->name = name;
    f->image = std::move(image);
    f->mat = ToMat(f->image);
    g_frames.push_back(std::move(f));
}

void AddCase(const Frame& frame, const Shape& shape, const char* where, Image pic) {
    auto c = std::make_unique<Case>();
    c->frameName = frame.name;
    c->shape = shape.name;
    c->where = where;
    c->frame = &frame.image;
    c->frameMat = &frame.mat;
    c->mat = ToMat(pic);
    c->pic = engine::PrepareTemplate(std::move(pic));
    g_cases.push_back(std::move(c));
}

// The frame of that name, added from the picture when not there yet.
const Frame& FindFrame(const std::string& name, const Image& picture) {
    for (const auto& f : g_frames)
        if (f->name == name) return *f;
    AddFrame(name, picture);
    return *g_frames.back();
}

bool Wanted(const std::string& frames, const std::string& name) {
    return frames.empty() || ("," + frames + ",").find("," + name + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    std::string frames;
    bool work = false;
    std::vector<char*> rest = bench::MedianOfThreeArguments(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = argv[i] + 9;
        else if (std::strcmp(argv[i], "--work") == 0)
            work = true;
        else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();

    // The frames: the rendered landscape first, then the real pictures.
    Image elsewhere;
    if (Wanted(frames, "landscape")) AddFrame("landscape", RenderedFrame(elsewhere));
    std::vector<std::pair<std::string, Image>> real;
    for (const char* name : {"ladybird", "garden", "licorice", "worldmap"}) {
        std::optional<Image> im = bench::LoadPicture(name, "pic_search_bench");
        if (!im) return 1;
        real.push_back({name, std::move(*im)});
    }
    std::map<std::string, Image> pictures(real.begin(), real.end());
    for (const char* name : {"nightsky", "wood"}) {
        std::optional<Image> im = bench::LoadPicture(name, "pic_search_bench");
        if (!im) return 1;
        pictures[name] = std::move(*im);
    }
    for (const auto& [name, image] : real)
        if (Wanted(frames, name)) AddFrame(name, image);

    const auto places = Places(1600, 900);
    for (const auto& f : g_frames) {
        // Absent templates: the rendered view from elsewhere, or the next real picture's middle.
        const Image* other = &elsewhere;
        std::pair<int, int> otherAt{200, 300};
        if (f->name != "landscape") {
            for (std::size_t i = 0; i < real.size(); ++i)
                if (real[i].first == f->name) other = &real[(i + 1) % real.size()].second;
            otherAt = {720, 400};
        }
        for (const Shape& shape : kShapes) {
            auto [px, py] = places.at(shape.name);
            AddCase(*f, shape, "absent",
                    engine::Crop(*other, {otherAt.first, otherAt.second, otherAt.first + shape.w, otherAt.second + shape.h}));
            AddCase(*f, shape, "present", engine::Crop(f->image, {px, py, px + shape.w, py + shape.h}));
        }
    }

    for (const DarkPlace& place : kDarkPlaces) {
        if (!Wanted(frames, place.frame)) continue;
        const Frame& frame = FindFrame(place.frame, pictures.at(place.frame));
        const Image& other = pictures.at(place.other);
        for (const Shape& shape : kDarkShapes) {
            const std::string name = std::string(shape.name) + " dark";
            const Shape dark{name.c_str(), shape.w, shape.h};
            AddCase(frame, dark, "absent",
                    engine::Crop(other, {place.otherX, place.otherY, place.otherX + shape.w, place.otherY + shape.h}));
            AddCase(frame, dark, "present", engine::Crop(frame.image, {place.x, place.y, place.x + shape.w, place.y + shape.h}));
        }
    }

    if (work) {
        for (const auto& c : g_cases)
            for (double sim : kSims) {
                Search(*c, sim);
                std::printf("%s/%s %s\n", c->key().c_str(), SimName(sim).c_str(), Describe(Search(*c, sim)).c_str());
            }
        return 0;
    }

    // The answers first: the fast search must give the reference's on every case.
    std::map<std::string, double> referenceMs;
    std::map<std::string, std::string> answers;
    int differences = 0;
    for (const auto& c : g_cases)
        for (double sim : kSims) {
            const engine::PicTemplate* pics[] = {&c->pic};
            engine::SearchOptions options{.area = {0, 0, c->frame->width, c->frame->height}, .delta = kDelta, .sim = sim};
            auto start = std::chrono::steady_clock::now();
            std::optional<engine::PicMatch> expected = engine::ReferenceFindFirstPic(*c->frame, pics, options);
            referenceMs[c->key() + "/" + SimName(sim)] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::optional<engine::PicMatch> actual = Search(*c, sim);
            answers[c->key() + "/" + SimName(sim)] = Describe(expected);
            if (Describe(actual) != Describe(expected)) {
                std::fprintf(stderr, "DIFFERENCE %s/%s: fast %s, reference %s\n", c->key().c_str(), SimName(sim).c_str(),
                             Describe(actual).c_str(), Describe(expected).c_str());
                ++differences;
            }
        }
    std::printf("answers checked against the reference: %zu cases, %d differences\n", g_cases.size() * 3, differences);

    for (const auto& c : g_cases) {
        benchmark::RegisterBenchmark(("OpenCV/" + c->key()).c_str(), BM_OpenCV, c.get())->Unit(benchmark::kMillisecond);
        for (double sim : kSims)
            benchmark::RegisterBenchmark(("FindPic/" + c->key() + "/" + SimName(sim)).c_str(), BM_FindPic, c.get(), sim)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable(referenceMs, answers);
    benchmark::Shutdown();
    if (differences) std::fprintf(stderr, "pic_search_bench: %d answers differ from the reference\n", differences);
    return differences ? 1 : 0;
}
