// The program's window as start-up dresses it: the round avatar and the grey shadow, which
// follows the window through a real drag and through minimise and restore.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "drop_shadow.h"
#include "gdi_headroom.h"
#include "globals.h"
#include "main_window.h"
#include "program_process.h"
#include "screen.h"
#include "shadow_checks.h"
#include "shown_program.h"
#include "stream_bitmap.h"
#include "wait_until.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class WindowDressingTest : public ShownProgramTest {
protected:
    static RECT MainRect() {
        RECT r{};
        GetWindowRect(Main(), &r);
        return r;
    }
};

TEST_F(WindowDressingTest, TheAvatarIsACircleOf96PixelsWithWhiteInTheCornersOfItsBox) {
    HWND avatar = MainWindow.Control(Avatar);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(avatar, region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    // GDI's rounded regions stop one pixel short of the right and bottom edges they are given.
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 95, 95})) << Text(box);
    struct {
        int x, y;
        bool inside;
    } points[] = {{48, 48, true}, {48, 1, true},  {1, 48, true},   {94, 48, true},  {48, 94, true},
                  {0, 0, false},  {95, 0, false}, {0, 95, false},  {95, 95, false}, {12, 12, false}};
    for (auto& p : points)
        EXPECT_EQ(PtInRegion(region, p.x, p.y) != FALSE, p.inside) << "(" << p.x << ", " << p.y << ")";
    DeleteObject(region);

    // On the screen: the picture in the middle, the white of the ring's box in the corners.
    for (POINT corner : {POINT{2, 2}, POINT{93, 2}, POINT{2, 93}, POINT{93, 93}})
        EXPECT_EQ(ClientPixel(avatar, corner.x, corner.y), kWhite) << "corner (" << corner.x << ", " << corner.y << ")";
    EXPECT_NE(ClientPixel(avatar, 48, 48), kWhite);
    EXPECT_NE(ClientPixel(avatar, 8, 48), kWhite) << "left rim of the circle";
}

TEST_F(WindowDressingTest, TheWindowOwnsOneGreyShadowOfFourPixels) {
    std::vector<HWND> shadows = ShadowWindowsOf(Main());
    ASSERT_EQ(shadows.size(), 1u);
    HWND shadow = shadows[0];
    EXPECT_EQ(GetPropW(Main(), kShadowProp), shadow);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(shadow, kShadowColorProp)), INT_PTR{kGrey});
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(shadow, kShadowSizeProp)), 4);
    RECT r{};
    GetWindowRect(shadow, &r);
    EXPECT_EQ(r.right - r.left, 460);
    EXPECT_EQ(r.bottom - r.top, 268);
    ExpectShadowState(Main(), true, kGrey, 4);
    EXPECT_EQ(GetForegroundWindow(), Main()) << "the shadow never takes the activation";

    // The shadow's pictures exist from start-up on, still undecoded: rings need neither.
    ASSERT_NE(ShadowPicture5, nullptr);
    ASSERT_NE(ShadowPicture10, nullptr);
    EXPECT_EQ(ShadowPicture5->GetImage(), nullptr);
    EXPECT_EQ(ShadowPicture10->GetImage(), nullptr);
}

int movesSeen = 0;
WNDPROC beforeCounting = nullptr;
LRESULT CALLBACK CountMoves(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOVE) ++movesSeen;
    return CallWindowProcW(beforeCounting, hwnd, msg, wParam, lParam);
}

// Where a drag starts: the window's white area, no button there.
POINT DragStart(HWND main) { return ScreenPointOf(main, 300, 20); }

// Presses on the window's white area, drags it by (dx, dy) in 30 steps with real X input
// and releases it.
std::string Drag(HWND main, int dx, int dy) {
    POINT from = DragStart(main);
    std::string drag = "mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) + " sleep 0.1 mousedown 1";
    for (int step = 1; step <= 30; ++step)
        drag += " mousemove " + std::to_string(from.x + dx * step / 30) + " " + std::to_string(from.y + dy * step / 30) +
                " sleep 0.03";
    return drag + " sleep 0.1 mouseup 1 sleep 0.1";
}

TEST_F(WindowDressingTest, TheShadowFollowsARealDragAndEveryMoveFreesWhatItDrew) {
    RECT before = MainRect();
    POINT start = DragStart(Main());
    ASSERT_TRUE(RunXdotool(Drag(Main(), 60, 30)));
    ASSERT_TRUE(WaitUntil([&] { return InputHandledAt({start.x + 60, start.y + 30}); }))
        << "the drag's input reached the window";
    RECT after = MainRect();
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 30);
    ExpectShadowState(Main(), true, kGrey, 4);

    // The second drag, back, counted: the first one set up what any drag needs once.
    beforeCounting = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Main(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountMoves)));
    int freeBefore = 0, freeAfter = 0;
    {
        GdiHeadroom headroom(1000);
        ASSERT_TRUE(headroom.Filled());
        freeBefore = headroom.Free();
        ASSERT_TRUE(RunXdotool(Drag(Main(), -60, -30)));
        // Every move of the drag handled, and with it every shadow render.
        EXPECT_TRUE(WaitUntil([&] { return InputHandledAt(start); })) << "the drag's input reached the window";
        freeAfter = headroom.Free();
    }
    SetWindowLongPtrW(Main(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(beforeCounting));
    after = MainRect();
    EXPECT_TRUE(SameRect(after, before)) << Text(after);
    EXPECT_GE(movesSeen, 10) << "the drag moved the window in steps, each a shadow render";
    EXPECT_GE(freeAfter, freeBefore - 2) << "GDI objects left behind by " << movesSeen << " moves";
    ExpectShadowState(Main(), true, kGrey, 4);
}

TEST_F(WindowDressingTest, MinimisingHidesTheShadowAndRestoringBringsItBack) {
    HWND shadow = static_cast<HWND>(GetPropW(Main(), kShadowProp));
    OnMinimiseClicked();
    EXPECT_TRUE(WaitUntil([] { return IsIconic(Main()) != FALSE; }));
    ExpectShadowState(Main(), false, kGrey, 4);

    ShowWindow(Main(), SW_RESTORE);
    EXPECT_TRUE(WaitUntil([] { return !IsIconic(Main()); }));
    ExpectShadowState(Main(), true, kGrey, 4);
    EXPECT_EQ(GetPropW(Main(), kShadowProp), shadow) << "the same shadow window";
}

}  // namespace
