// The stand-in showing a picture instead of the game (--screen), with its top part
// scrolling sideways (--moving): what the window paints, read back as the component's
// capture would get it.
#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

#include "bmp.h"
#include "dib.h"
#include "file_utils.h"
#include "game_window.h"
#include "scoped.h"
#include "text.h"
#include "wait_until.h"

namespace {

// A picture whose every column differs from its neighbours, so that a shift shows.
engine::Image Stripes() {
    engine::Image im(kClientWidth, kClientHeight);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            im.at(x, y) = engine::MakePixel((x * 7) & 0xFF, (x / 37 * 29 + y) & 0xFF, (y * 3 + x / 5) & 0xFF);
    return im;
}

// The client area as the window paints it for WM_PRINTCLIENT (what "gdi2" gets).
std::unique_ptr<Dib> Painted(HWND hwnd) {
    auto dib = std::make_unique<Dib>(kClientWidth, kClientHeight);
    ScopedMemoryDc memory(nullptr);
    ScopedSelect select(memory, dib->Bitmap());
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(static_cast<HDC>(memory)), PRF_CLIENT);
    GdiFlush();
    return dib;
}

int RowsDiffering(const Dib& painted, const engine::Image& picture, int top, int bottom, int shift) {
    int rows = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kClientWidth; ++x)
            if (painted.Pixel(x, y) != picture.at((x + shift) % kClientWidth, y)) {
                ++rows;
                break;
            }
    return rows;
}

class EmulatorScreen : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::uint8_t> bytes = engine::EncodeBmp24(picture_);
        ASSERT_TRUE(WriteWholeFile(path_, bytes.data(), bytes.size()));
    }

    ScratchFolder folder_{L"stand_in_screen"};
    engine::Image picture_ = Stripes();
    std::wstring path_ = folder_ / L"screen.bmp";
};

TEST_F(EmulatorScreen, AStillPictureIsShownAsItIs) {
    StandInOptions options;
    options.screenPath = Narrow(path_);
    GameWindow window(options, false);
    ASSERT_TRUE(window.Create(0, 0));
    std::unique_ptr<Dib> painted = Painted(window.Handle());
    EXPECT_EQ(RowsDiffering(*painted, picture_, 0, kClientHeight, 0), 0);
}

TEST_F(EmulatorScreen, TheTopPartScrollsAndTheRestStaysStill) {
    StandInOptions options;
    options.screenPath = Narrow(path_);
    options.movingPercent = 30;
    GameWindow window(options, false);
    ASSERT_TRUE(window.Create(0, 0));
    const int moving = kClientHeight * 30 / 100;
    // Wait for the scroll itself: the top rows stop matching the picture unshifted.
    std::unique_ptr<Dib> painted;
    ASSERT_TRUE(WaitUntil([&] {
        painted = Painted(window.Handle());
        return RowsDiffering(*painted, picture_, 0, 1, 0) != 0;
    })) << "the top part did not scroll";
    // The top part is the picture shifted left by a whole number of steps, wrapping round.
    int shift = -1;
    for (int s = 4; s < kClientWidth && shift < 0; s += 4)
        if (RowsDiffering(*painted, picture_, 0, 1, s) == 0) shift = s;
    ASSERT_GT(shift, 0) << "the top row is no shifted copy of the picture";
    EXPECT_EQ(RowsDiffering(*painted, picture_, 0, moving, shift), 0);
    EXPECT_EQ(RowsDiffering(*painted, picture_, moving, kClientHeight, 0), 0);
}

TEST_F(EmulatorScreen, AFileThatIsNoPictureStopsTheWindow) {
    ASSERT_TRUE(WriteWholeFile(path_, "no", 2));
    StandInOptions options;
    options.screenPath = Narrow(path_);
    GameWindow window(options, false);
    EXPECT_FALSE(window.Create(0, 0));
}

}  // namespace
