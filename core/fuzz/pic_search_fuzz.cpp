// The search entry: bytes become a small frame, one or two templates, the delta text,
// the similarity, the direction and the rectangle. The fast search, the repeated search and
// the best-match search must agree with the reference on every one of them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "best_match.h"
#include "match_rules.h"
#include "pic_search.h"
#include "pic_search_testing.h"
#include "probe_memory.h"
#include "reference_search.h"

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Next() { return at_ < size_ ? data_[at_++] : 0; }
    int Between(int lo, int hi) { return lo + Next() % (hi - lo + 1); }
    // Colours from a small palette of the input's choosing, so that matches happen.
    engine::Pixel Color(const engine::Pixel* palette) {
        int v = Next();
        return v < 200 ? palette[v % 4] : static_cast<engine::Pixel>((v * 2654435761u) & 0xFFFFFF);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every search with threads = 2 splits its rows, however small the frame.
    static const long long unused = engine::SetThreadThresholdForTests(0);
    (void)unused;
    Bytes in(data, size);
    engine::Pixel palette[4];
    for (auto& p : palette) p = engine::MakePixel(in.Next(), in.Next(), in.Next());
    engine::Image frame(in.Between(1, 24), in.Between(1, 20));
    for (auto& p : frame.pixels) p = in.Color(palette);
    std::vector<engine::PicTemplate> owned;
    for (int n = in.Between(1, 2); n > 0; --n) {
        engine::Image t(in.Between(1, 9), in.Between(1, 9));
        for (auto& p : t.pixels) p = in.Color(palette);
        owned.push_back(engine::PrepareTemplate(std::move(t)));
    }
    std::string deltaText;
    for (int i = 0; i < 6; ++i) deltaText += "0123456789ABCDEFx"[in.Between(0, 16)];
    std::optional<engine::Tolerance> delta = engine::ParseDelta(deltaText);
    if (!delta) return 0;

    std::vector<const engine::PicTemplate*> pics;
    for (const auto& t : owned) pics.push_back(&t);
    engine::SearchOptions options;
    options.delta = *delta;
    options.sim = (in.Next() - 20) / 200.0;
    options.dir = engine::ScanDirFrom(in.Between(0, 4));
    options.area = {in.Between(0, 30) - 3, in.Between(0, 30) - 3, in.Between(0, 30) - 3, in.Between(0, 30) - 3};
    options.threads = in.Between(1, 2);

    auto fast = engine::FindFirstPic(frame, pics, options);
    auto slow = engine::ReferenceFindFirstPic(frame, pics, options);
    if (fast.has_value() != slow.has_value() || (fast && !(*fast == *slow))) std::abort();
    if (engine::FindAllPics(frame, pics, options) != engine::ReferenceFindAllPics(frame, pics, options)) std::abort();
    for (const auto& pic : owned)
        if (engine::FindBestPic(frame, pic, options) != engine::ReferenceFindBestPic(frame, pic, options)) std::abort();

    // The same question again on the frame with some pixels changed: from memory.
    engine::ProbeMemory memory;
    auto before = std::make_shared<const engine::Image>(frame);
    auto first = memory.FindFirstPic(before, pics, options);
    if (first.has_value() != slow.has_value() || (first && !(*first == *slow))) std::abort();
    engine::Image changed = frame;
    for (int n = in.Between(0, 6); n > 0; --n)
        changed.at(in.Between(0, changed.width - 1), in.Between(0, changed.height - 1)) = in.Color(palette);
    auto after = std::make_shared<const engine::Image>(std::move(changed));
    auto again = memory.FindFirstPic(after, pics, options);
    auto expected = engine::ReferenceFindFirstPic(*after, pics, options);
    if (again.has_value() != expected.has_value() || (again && !(*again == *expected))) std::abort();
    return 0;
}
