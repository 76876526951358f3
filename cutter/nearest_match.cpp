#include "nearest_match.h"

#include "match_rules.h"
#include "pic_template.h"
#include "probe_rules.h"

namespace {

// Large searches split their rows between two threads, as the component's own do.
constexpr int kSearchThreads = 2;

}  // namespace

std::unique_ptr<NearestMatch> TakeNearestMatch(LPARAM lParam) {
    return std::unique_ptr<NearestMatch>(reinterpret_cast<NearestMatch*>(lParam));
}

void NearestMatchSearch::Start(HWND window, engine::Image screen, std::vector<PictureToMatch> pictures) {
    Stop();
    stopping_ = false;
    const unsigned search = search_;
    worker_ = std::thread([this, window, search, screen = std::move(screen), pictures = std::move(pictures)] {
        engine::SearchOptions options;
        options.area = {kProbeLeft, kProbeTop, kProbeRight, kProbeBottom};
        options.delta = *engine::ParseDelta(kProbeDelta);
        options.threads = kSearchThreads;
        for (const PictureToMatch& p : pictures) {
            if (stopping_) return;
            auto answer = std::make_unique<NearestMatch>();
            answer->search = search;
            answer->which = p.which;
            answer->best = engine::FindBestPic(screen, engine::PrepareTemplate(p.picture), options);
            if (stopping_) return;
            // A window gone meanwhile takes no message; the answer is then freed here.
            if (PostMessageW(window, kNearestMatchMessage, 0, reinterpret_cast<LPARAM>(answer.get()))) answer.release();
        }
    });
}

void NearestMatchSearch::Stop() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    ++search_;  // what an earlier search left in the queue is no longer current
}
