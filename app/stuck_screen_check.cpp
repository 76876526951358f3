#include "stuck_screen_check.h"

#include <cstdio>

#include "best_match.h"
#include "match_report.h"
#include "match_rules.h"
#include "pic_template.h"
#include "probe_rules.h"
#include "template_files.h"

namespace {

// Large searches split their rows between two threads, as the component's own do.
constexpr int kSearchThreads = 2;

}  // namespace

std::string ExamineStuckScreen(const std::string& screenPath, const std::string& templatePath) {
    std::optional<engine::Image> screen = ReadBmpFile(screenPath);
    if (!screen) return "stall: the stuck screen could not be read back";
    if (std::optional<engine::Pixel> colour = OneColour(*screen)) {
        char text[160];
        snprintf(text, sizeof text,
                 "stall: the stuck screen is all one colour (%06X): the emulator is minimised or covered, or its "
                 "screen cannot be captured",
                 static_cast<unsigned>(*colour));
        return text;
    }
    std::optional<engine::Image> picture = ReadBmpFile(templatePath);
    if (!picture) return "stall: the picture waited for could not be read";
    const engine::PicTemplate pic = engine::PrepareTemplate(std::move(*picture));
    engine::SearchOptions options;
    options.area = {kProbeLeft, kProbeTop, kProbeRight, kProbeBottom};
    options.delta = *engine::ParseDelta(kProbeDelta);
    options.threads = kSearchThreads;
    std::optional<engine::BestMatch> best = engine::FindBestPic(*screen, pic, options);
    if (!best) return "stall: the picture waited for is larger than the stuck screen";
    return "stall: " + DescribeBestMatch(*best, kProbeSim);
}

void StuckScreenCheck::Start(const std::string& screenPath, const std::string& templatePath) {
    Finish();
    done_ = false;
    worker_ = std::thread([this, screenPath, templatePath] {
        answer_ = ExamineStuckScreen(screenPath, templatePath);
        done_ = true;
    });
}

std::optional<std::string> StuckScreenCheck::TakeAnswer() {
    if (!worker_.joinable() || !done_) return std::nullopt;
    worker_.join();
    return std::move(answer_);
}

std::optional<std::string> StuckScreenCheck::Finish() {
    if (!worker_.joinable()) return std::nullopt;
    worker_.join();
    return std::move(answer_);
}
