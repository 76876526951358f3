// Template search against OpenCV's matchTemplate (TM_SQDIFF, one thread) on a rendered
// 1600 x 900 landscape with sprites: templates of 32x32, 64x64, 128x128 and 120x40,
// absent and present near the end of the scan order, at sim 1.0 and 0.8 with the
// program's delta "203040". Prints the measured times side by side and their ratios.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pic_search.h"
#include "rendered_scene.h"

namespace {

using engine::Image;

struct Shape {
    const char* name;
    int w, h;
};
constexpr Shape kShapes[] = {{"32x32", 32, 32}, {"64x64", 64, 64}, {"128x128", 128, 128}, {"120x40", 120, 40}};

struct Scene {
    Image frame;
    cv::Mat frameMat;
    std::map<std::string, engine::PicTemplate> pics;  // "<shape>/present", "<shape>/absent"
    std::map<std::string, cv::Mat> mats;
    std::map<std::string, std::pair<int, int>> placed;
};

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

const Scene& TheScene() {
    static const Scene scene = [] {
        Scene s;
        s.frame = bench::RenderLandscape(1600, 900, 0);
        // Sprites all over, as a game screen has them.
        for (int i = 0; i < 30; ++i) bench::DrawCoin(s.frame, 60 + (i * 523) % 1480, 80 + (i * 211) % 700, 14 + i % 8);
        for (int i = 0; i < 8; ++i) bench::DrawButton(s.frame, 100 + i * 180, 40 + (i % 3) * 300, 150, 44, 0x40A040 + i * 0x101000);
        for (int i = 0; i < 10; ++i) bench::DrawCharacter(s.frame, 90 + i * 150, 500 + (i % 4) * 60, 48, 0x8040C0 + i * 0x0A0A00);
        // The present templates, near the end of the scan order (the bottom rows).
        int x = 1560;
        Image elsewhere = bench::RenderLandscape(1600, 900, 40000);
        for (const Shape& shape : kShapes) {
            x -= shape.w + 40;
            const int y = 900 - shape.h - 6;
            DrawSprite(s.frame, shape, x, y, 0);
            s.placed[shape.name] = {x, y};
            DrawSprite(elsewhere, shape, 200, 300, 1);
        }
        for (const Shape& shape : kShapes) {
            auto [px, py] = s.placed[shape.name];
            Image present = engine::Crop(s.frame, {px, py, px + shape.w, py + shape.h});
            Image absent = engine::Crop(elsewhere, {200, 300, 200 + shape.w, 300 + shape.h});
            s.mats[std::string(shape.name) + "/present"] = ToMat(present);
            s.mats[std::string(shape.name) + "/absent"] = ToMat(absent);
            s.pics[std::string(shape.name) + "/present"] = engine::PrepareTemplate(std::move(present));
            s.pics[std::string(shape.name) + "/absent"] = engine::PrepareTemplate(std::move(absent));
        }
        s.frameMat = ToMat(s.frame);
        return s;
    }();
    return scene;
}

std::optional<engine::PicMatch> Search(const std::string& key, double sim) {
    const Scene& s = TheScene();
    const engine::PicTemplate* pics[] = {&s.pics.at(key)};
    static engine::SearchScratch scratch;  // as the component keeps one
    engine::SearchOptions options{
        .area = {0, 0, 1600, 900}, .delta = {0x20, 0x30, 0x40}, .sim = sim, .threads = 1, .scratch = &scratch};
    return engine::FindFirstPic(s.frame, pics, options);
}

void BM_FindPic(benchmark::State& state, std::string key, double sim) {
    for (auto _ : state) benchmark::DoNotOptimize(Search(key, sim));
    auto found = Search(key, sim);
    state.SetLabel(found ? "found " + std::to_string(found->x) + "," + std::to_string(found->y) : "not found");
}

void BM_OpenCV(benchmark::State& state, std::string key) {
    const Scene& s = TheScene();
    cv::Mat result;
    cv::Point at;
    for (auto _ : state) {
        cv::matchTemplate(s.frameMat, s.mats.at(key), result, cv::TM_SQDIFF);
        cv::minMaxLoc(result, nullptr, nullptr, &at, nullptr);
        benchmark::DoNotOptimize(at);
    }
    state.SetLabel("best " + std::to_string(at.x) + "," + std::to_string(at.y));
}

// Keeps every run's time so the ratios can be printed under the usual output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) ms_[r.benchmark_name()] = r.GetAdjustedRealTime();  // in the runs' unit, ms
    }
    void PrintTable() const {
        std::printf("\n| template | case | OpenCV TM_SQDIFF | sim 1.0 | ratio | sim 0.8 | ratio |\n"
                    "|---|---|---:|---:|---:|---:|---:|\n");
        for (const Shape& shape : kShapes)
            for (const char* where : {"absent", "present"}) {
                std::string key = std::string(shape.name) + "/" + where;
                double cv = ms_.at("OpenCV/" + key), exact = ms_.at("FindPic/" + key + "/sim1.0"),
                       loose = ms_.at("FindPic/" + key + "/sim0.8");
                std::printf("| %s | %s | %.2f ms | %.3f ms | %.0fx | %.2f ms | %.1fx |\n", shape.name, where, cv, exact,
                            cv / exact, loose, cv / loose);
            }
    }

private:
    std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    for (const Shape& shape : kShapes)
        for (const char* where : {"absent", "present"}) {
            std::string key = std::string(shape.name) + "/" + where;
            benchmark::RegisterBenchmark(("OpenCV/" + key).c_str(), BM_OpenCV, key)->Unit(benchmark::kMillisecond);
            for (double sim : {1.0, 0.8})
                benchmark::RegisterBenchmark(("FindPic/" + key + (sim == 1.0 ? "/sim1.0" : "/sim0.8")).c_str(),
                                             BM_FindPic, key, sim)
                    ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (benchmark::GetBenchmarkFilter() == "all" || benchmark::GetBenchmarkFilter().empty()) reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
