// The close and minimise buttons of the program's window as a person sees them, driven by
// the real X pointer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "main_window.h"
#include "screen.h"
#include "startup.h"
#include "wait_until.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

struct FaceRow {
    const char* what;
    Ctl control;
    COLORREF hover, down;
    int pictureWidth;  // the button is 33 wide; what the picture leaves shows the window
};

const FaceRow kButtons[] = {
    {"close", CloseButton, RGB(0xD9, 0x46, 0x47), RGB(0xC0, 0x55, 0x55), 33},
    {"minimise", MinimiseButton, RGB(0x43, 0x8B, 0xDD), RGB(0x32, 0x7D, 0xD2), 30},
};

void PrintTo(const FaceRow& row, std::ostream* out) { *out << row.what; }

std::string PointerTo(POINT p) { return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y); }

// The picture's own pixels: a light mark (cross or bar) with a dark edge somewhere.
bool ShowsAMark(HWND button, int width) {
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < width; ++x)
            if (ClientPixel(button, x, y) != ClientPixel(button, 1, 1)) return true;
    return false;
}

class ProgramButtonsTest : public testing::TestWithParam<FaceRow> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartProgram()); }
};

TEST_P(ProgramButtonsTest, HoverPressAndLeaveShowTheirFaces) {
    const FaceRow& row = GetParam();
    HWND button = MainWindow.Control(row.control);
    RECT before;
    GetWindowRect(MainWindow.Handle(), &before);
    POINT away = ScreenPointOf(MainWindow.Handle(), 200, 120);
    // The face's colour shows at its corner, within a generous time.
    auto faceShows = [&](COLORREF face) { return WaitUntil([&] { return ClientPixel(button, 1, 1) == face; }); };
    auto theWindowShowsBeside = [&] {
        for (int x = row.pictureWidth; x < 33; ++x)
            for (int y : {0, 11, 22})
                if (ClientPixel(button, x, y) != kWhite) return false;
        return true;
    };

    ASSERT_TRUE(RunXdotool(PointerTo(away)));
    EXPECT_TRUE(faceShows(kWhite)) << "normal: the window's white around the mark";
    EXPECT_TRUE(ShowsAMark(button, row.pictureWidth));

    ASSERT_TRUE(RunXdotool(PointerTo(ScreenPointOf(button, 16, 11))));
    EXPECT_TRUE(faceShows(row.hover)) << "hovered";
    EXPECT_TRUE(theWindowShowsBeside());

    ASSERT_TRUE(RunXdotool("mousedown 1"));
    EXPECT_TRUE(faceShows(row.down)) << "pressed";
    EXPECT_TRUE(theWindowShowsBeside());

    // Released away from the button: no click, and no drag of the window either.
    ASSERT_TRUE(RunXdotool(PointerTo(away) + " sleep 0.1 mouseup 1"));
    EXPECT_TRUE(faceShows(kWhite)) << "normal again";
    EXPECT_TRUE(ShowsAMark(button, row.pictureWidth));
    RECT after;
    GetWindowRect(MainWindow.Handle(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_FALSE(IsIconic(MainWindow.Handle()));
}

INSTANTIATE_TEST_SUITE_P(, ProgramButtonsTest, testing::ValuesIn(kButtons),
                         [](const testing::TestParamInfo<FaceRow>& info) { return std::string(info.param.what); });

}  // namespace
