// The component bound to a real window: captures hold the pixels the window painted, and
// pictures and colours are found where the window shows them, also while covered.
#include <gtest/gtest.h>

#include <fstream>

#include "bmp.h"
#include "late_bound.h"
#include "match_rules.h"
#include "scene.h"
#include "template_cache.h"
#include "test_windows.h"

namespace {

using namespace core_test;
using engine::Image;

constexpr int kWidth = 320, kHeight = 240;
constexpr int kLeft = 40, kTop = 40;  // screen place of the window; the pointer stays elsewhere

// Flat sprites: a green disc-ish block in a magenta frame (the frame is transparent in its
// template), placed twice, and a blue bar.
Image Sprite(engine::Pixel inside, int w, int h) {
    Image s(w, h, 0xFF00FF);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) s.at(x, y) = inside ^ static_cast<engine::Pixel>((x * 5) << 8 | y * 3);
    return s;
}

class ComponentSearch : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1900, 1060);
        scene_ = MakeScene(kWidth, kHeight);
        sprite_ = Sprite(0x20C040, 20, 16);
        // In the scene the frame shows the texture, not magenta: only the inside matches.
        Image inside = engine::Crop(sprite_, {2, 2, 18, 14});
        Paste(scene_, inside, 252, 182);
        Paste(scene_, inside, 32, 202);
        window_ = ShowPicture(scene_, kLeft, kTop);
        WriteBmp(folder_.path() / "corner.bmp", engine::Crop(scene_, {0, 0, 24, 24}));
        WriteBmp(folder_.path() / "middle.bmp", engine::Crop(scene_, {150, 100, 174, 124}));
        WriteBmp(folder_.path() / "edge.bmp", engine::Crop(scene_, {296, 216, 320, 240}));
        WriteBmp(folder_.path() / "sprite.bmp", sprite_);
        // The corner of the scene with every channel moved by half its range: nowhere.
        Image absent = engine::Crop(scene_, {0, 0, 30, 30});
        for (engine::Pixel& p : absent.pixels) p ^= 0x808080;
        WriteBmp(folder_.path() / "absent.bmp", absent);
        ASSERT_TRUE(dm_.get());
        ASSERT_EQ(dm_.Int(L"SetPath", folder_.path().wstring()), 1);
    }

    void Bind(const wchar_t* display) {
        ASSERT_EQ(dm_.Int(L"BindWindow", window_.get(), display, L"windows", L"windows", 0), 1) << display;
    }

    std::wstring FindPicE(const std::wstring& pics, const wchar_t* delta = L"000000", double sim = 1.0, int dir = 0,
                          int x1 = 0, int y1 = 0, int x2 = kWidth, int y2 = kHeight) {
        return dm_.Text(L"FindPicE", x1, y1, x2, y2, pics, delta, sim, dir);
    }

    std::optional<Image> Captured(const wchar_t* name) {
        return engine::DecodeBmp(engine::ReadFileBytes(folder_.path() / name, 1 << 24));
    }

    ComApartment apartment_;
    TempFolder folder_;
    Image scene_, sprite_;
    UniqueWindow window_;
    Component dm_ = Component::FromDll();
};

class EveryDisplay : public ComponentSearch, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(EveryDisplay, CaptureWritesThePaintedPixels) {
    Bind(GetParam());
    ASSERT_EQ(dm_.Int(L"Capture", 0, 0, kWidth, kHeight, L"all.bmp"), 1);
    std::optional<Image> all = Captured(L"all.bmp");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->width, kWidth);
    EXPECT_EQ(all->height, kHeight);
    EXPECT_TRUE(all->pixels == scene_.pixels) << "the capture differs from what the window painted";

    // A part, and a rectangle sticking out of the client area: clipped.
    ASSERT_EQ(dm_.Int(L"Capture", 10, 20, 47, 61, L"part.bmp"), 1);
    ASSERT_EQ(dm_.Int(L"Capture", 300, 230, 400, 400, L"out.bmp"), 1);
    std::optional<Image> part = Captured(L"part.bmp"), out = Captured(L"out.bmp");
    ASSERT_TRUE(part && out);
    EXPECT_TRUE(part->pixels == engine::Crop(scene_, {10, 20, 47, 61}).pixels);
    EXPECT_EQ(out->width, 20);
    EXPECT_EQ(out->height, 10);
    EXPECT_TRUE(out->pixels == engine::Crop(scene_, {300, 230, 320, 240}).pixels);
}

TEST_P(EveryDisplay, FindsPicturesAndColoursWhereThePaintingShowsThem) {
    Bind(GetParam());
    EXPECT_EQ(FindPicE(L"corner.bmp"), L"0|0|0");
    EXPECT_EQ(FindPicE(L"middle.bmp"), L"0|150|100");
    EXPECT_EQ(FindPicE(L"edge.bmp"), L"0|296|216");
    EXPECT_EQ(FindPicE(L"absent.bmp|middle.bmp", L"203040", 0.8), L"1|150|100");
    // Transparent frame: the sprite is found by its inside, first in each direction.
    EXPECT_EQ(FindPicE(L"sprite.bmp", L"000000", 1.0, 0), L"0|250|180");
    EXPECT_EQ(FindPicE(L"sprite.bmp", L"000000", 1.0, 1), L"0|30|200");

    engine::Pixel probe = scene_.at(123, 77);
    std::string hex = engine::FormatHexColor(probe);
    const std::wstring color(hex.begin(), hex.end());
    EXPECT_EQ(dm_.Text(L"GetColor", 123, 77), color);
    Out x, y;
    EXPECT_EQ(dm_.Int(L"FindColor", 120, 70, 130, 80, color, 1.0, 0, x, y), 1);
    EXPECT_EQ(scene_.at(x.value(), y.value()), probe) << x.value() << "," << y.value();
}

INSTANTIATE_TEST_SUITE_P(Display, EveryDisplay, testing::Values(L"normal", L"gdi", L"gdi2"),
                         [](const auto& info) { return std::string(info.param, info.param + wcslen(info.param)); });

TEST_F(ComponentSearch, WindowReadingModesSeeThroughACoveringWindow) {
    Image cover(kWidth + 20, kHeight + 20, 0x000000);
    UniqueWindow covering = ShowPicture(cover, kLeft - 10, kTop - 10, true);
    // The screen copy sees the cover: it really lies on top.
    Bind(L"normal");
    EXPECT_EQ(dm_.Text(L"GetColor", 150, 100), L"000000");
    EXPECT_EQ(FindPicE(L"middle.bmp"), L"-1|-1|-1");
    for (const wchar_t* display : {L"gdi", L"gdi2"}) {
        Bind(display);
        EXPECT_EQ(FindPicE(L"middle.bmp", L"203040", 0.8), L"0|150|100") << display;
        ASSERT_EQ(dm_.Int(L"Capture", 0, 0, kWidth, kHeight, L"covered.bmp"), 1);
        std::optional<Image> covered = Captured(L"covered.bmp");
        ASSERT_TRUE(covered);
        EXPECT_TRUE(covered->pixels == scene_.pixels) << display;
    }
}

TEST_F(ComponentSearch, TheProgramsOwnCallsFindTheTemplate) {
    Bind(L"gdi2");
    const std::wstring full = (folder_.path() / "middle.bmp").wstring();
    EXPECT_EQ(dm_.Text(L"FindPicE", 0, 0, 1600, 900, full, L"203040", 0.8, 0), L"0|150|100");
    Out x, y;
    EXPECT_EQ(dm_.Int(L"FindPic", 0, 0, 1600, 900, L"absent.bmp|edge.bmp", L"203040", 0.8, 0, x, y), 1);
    EXPECT_EQ(x.value(), 296);
    EXPECT_EQ(y.value(), 216);
}

TEST_F(ComponentSearch, FindPicExListsEverySpotOnce) {
    Bind(L"gdi");
    EXPECT_EQ(dm_.Text(L"FindPicEx", 0, 0, kWidth, kHeight, L"sprite.bmp|middle.bmp|sprite.bmp", L"000000", 1.0, 0),
              L"0,250,180|0,30,200|1,150,100");
    EXPECT_EQ(dm_.Text(L"FindPicEx", 0, 0, kWidth, kHeight, L"absent.bmp", L"000000", 1.0, 0), L"");
}

TEST_F(ComponentSearch, BadPicturesAndArgumentsFindNothing) {
    Bind(L"gdi2");
    std::ofstream(folder_.path() / "text.bmp") << "not a picture";
    std::vector<std::uint8_t> cut = engine::EncodeBmp24(scene_);
    cut.resize(cut.size() / 2);
    std::ofstream(folder_.path() / "cut.bmp", std::ios::binary).write(reinterpret_cast<const char*>(cut.data()),
                                                                      static_cast<std::streamsize>(cut.size()));
    struct Case {
        const char* name;
        std::wstring pics;
        const wchar_t* delta;
        double sim;
        int x1, y1, x2, y2;
    } cases[] = {
        {"missing_file", L"nothing_here.bmp", L"000000", 1.0, 0, 0, kWidth, kHeight},
        {"not_a_bmp", L"text.bmp", L"000000", 1.0, 0, 0, kWidth, kHeight},
        {"truncated_bmp", L"cut.bmp", L"000000", 1.0, 0, 0, kWidth, kHeight},
        {"a_folder", L".", L"000000", 1.0, 0, 0, kWidth, kHeight},
        {"no_names", L"", L"000000", 1.0, 0, 0, kWidth, kHeight},
        {"only_bars", L"||", L"000000", 1.0, 0, 0, kWidth, kHeight},
        {"delta_not_hex", L"middle.bmp", L"20304G", 1.0, 0, 0, kWidth, kHeight},
        {"delta_short", L"middle.bmp", L"2030", 1.0, 0, 0, kWidth, kHeight},
        {"reversed_rect", L"middle.bmp", L"000000", 1.0, kWidth, kHeight, 0, 0},
        {"empty_rect", L"middle.bmp", L"000000", 1.0, 150, 100, 150, 200},
        {"rect_outside", L"middle.bmp", L"000000", 1.0, 500, 500, 900, 900},
        {"rect_smaller_than_picture", L"middle.bmp", L"000000", 1.0, 150, 100, 173, 124},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPicE(c.pics, c.delta, c.sim, 0, c.x1, c.y1, c.x2, c.y2), L"-1|-1|-1") << c.name;
        Out x, y;
        EXPECT_EQ(dm_.Int(L"FindPic", c.x1, c.y1, c.x2, c.y2, c.pics, c.delta, c.sim, 0, x, y), -1) << c.name;
        EXPECT_EQ(x.value(), -1) << c.name;
        EXPECT_EQ(y.value(), -1) << c.name;
        EXPECT_EQ(dm_.Text(L"FindPicEx", c.x1, c.y1, c.x2, c.y2, c.pics, c.delta, c.sim, 0), L"") << c.name;
    }
    // A bad name among good ones keeps its place in the numbering.
    EXPECT_EQ(FindPicE(L"text.bmp||middle.bmp"), L"2|150|100");
    // Similarity outside its range is clamped: above 1 is exact, below 0.1 is 0.1.
    EXPECT_EQ(FindPicE(L"middle.bmp", L"000000", 7.5), L"0|150|100");
    EXPECT_EQ(FindPicE(L"middle.bmp", L"000000", -3.0, 0, 140, 90, 180, 130), L"0|150|100");
    Out x, y;
    EXPECT_EQ(dm_.Int(L"FindColor", 0, 0, kWidth, kHeight, L"12345X", 1.0, 0, x, y), 0);
    EXPECT_EQ(dm_.Int(L"Capture", 0, 0, 10, 10, L"no_such_folder\\x.bmp"), 0);
    EXPECT_EQ(dm_.Int(L"Capture", 10, 10, 10, 20, L"empty.bmp"), 0);
}

TEST_F(ComponentSearch, AClosedWindowFailsEveryMethod) {
    Bind(L"gdi2");
    HWND gone = window_.get();
    window_.reset();
    EXPECT_EQ(dm_.Int(L"IsBind", gone), 0);
    EXPECT_EQ(FindPicE(L"middle.bmp"), L"-1|-1|-1");
    EXPECT_EQ(dm_.Text(L"GetColor", 1, 1), L"");
    EXPECT_EQ(dm_.Int(L"Capture", 0, 0, 10, 10, L"gone.bmp"), 0);
    EXPECT_EQ(dm_.Int(L"MoveTo", 5, 5), 0);
    EXPECT_EQ(dm_.Int(L"LeftClick"), 0);
    EXPECT_EQ(dm_.Int(L"KeyPress", 65), 0);
}

}  // namespace
