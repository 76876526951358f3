// The main window as a person sees it, loaded in this process as the program does.
#include <windows.h>

#include <gtest/gtest.h>

#include "main_window.h"
#include "program_process.h"
#include "screen.h"
#include "shown_program.h"
#include "text.h"
#include "wait_until.h"

namespace {

constexpr COLORREF kBlue = RGB(8, 148, 206);
constexpr COLORREF kWhite = RGB(255, 255, 255);

using MainWindowTest = ShownProgramTest;

std::string ClassOf(HWND hwnd) {
    wchar_t name[64];
    return Narrow(name, GetClassNameW(hwnd, name, 64));
}

std::string TextOf(HWND hwnd) {
    wchar_t text[256];
    return Narrow(text, GetWindowTextW(hwnd, text, 256));
}

// The control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(MainWindowTest, IsFramelessCentredAndInTheTaskbar) {
    LONG style = GetWindowLongW(Main(), GWL_STYLE);
    LONG exStyle = GetWindowLongW(Main(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX));
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_FALSE(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    EXPECT_EQ(TextOf(Main()), "");

    RECT r;
    GetWindowRect(Main(), &r);
    int left = (GetSystemMetrics(SM_CXSCREEN) - 452) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - 260) / 2;
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right - r.left, 452);
    EXPECT_EQ(r.bottom - r.top, 260);
    GetClientRect(Main(), &r);
    EXPECT_EQ(r.right, 452);
    EXPECT_EQ(r.bottom, 260);
    EXPECT_NE(GetClassLongPtrW(Main(), GCLP_HICON), 0) << "the program's icon for the taskbar";
    EXPECT_NE(GetClassLongPtrW(Main(), GCLP_HICONSM), 0);
}

struct ExpectedControl {
    Ctl id;
    const char* windowClass;
    HWND (*parent)();
    int x, y, width, height;
    const char* text;
    int fontPixels;
    bool bold;
};

HWND MainHandle() { return MainWindow.Handle(); }
HWND GoStopFrameBox() { return MainWindow.Control(GoStopFrame); }
HWND AvatarRingBox() { return MainWindow.Control(AvatarRing); }

const ExpectedControl kExpected[] = {
    {MinimiseButton, "Button", MainHandle, 377, 0, 33, 23, "", 0, false},
    {CloseButton, "Button", MainHandle, 411, 0, 33, 23, "", 0, false},
    {MottoIcon, "TarnholdMoney.PictureBox", MainHandle, 156, 64, 24, 24, "", 0, false},
    {MottoLabel, "TarnholdMoney.Label", MainHandle, 183, 71, 241, 49,
     "掌握知识不是为了争论不休，不是为了藐视别人，不是为利益、荣誉、权力或者达到某种目的，而是为了用于生活。", 12, false},
    {GoStopButton, "TarnholdMoney.SuperButton", GoStopFrameBox, 1, 1, 80, 26, "GO!", 16, true},
    {GoStopFrame, "TarnholdMoney.ShapeBox", MainHandle, 344, 136, 82, 28, "", 0, false},
    {TitleLabel, "TarnholdMoney.Label", MainHandle, 176, 40, 112, 16, "TarnholdMoney", 14, true},
    {Avatar, "TarnholdMoney.PictureBox", AvatarRingBox, 7, 7, 96, 96, "", 0, false},
    {AvatarRing, "TarnholdMoney.ShapeBox", MainHandle, 25, 30, 110, 110, "", 0, false},
    {MinutesLabel, "TarnholdMoney.Label", MainHandle, 310, 200, 72, 24, "0", 24, true},
    {CoinsLabel, "TarnholdMoney.Label", MainHandle, 163, 200, 64, 24, "0", 24, true},
    {RoundsLabel, "TarnholdMoney.Label", MainHandle, 12, 200, 72, 24, "0", 24, true},
    {MinutesUnit, "TarnholdMoney.Label", MainHandle, 386, 208, 24, 16, "分钟", 10, true},
    {CoinsUnit, "TarnholdMoney.Label", MainHandle, 232, 208, 24, 16, "金币", 10, true},
    {RoundsUnit, "TarnholdMoney.Label", MainHandle, 88, 208, 16, 16, "局", 10, true},
    {MinutesCaption, "TarnholdMoney.Label", MainHandle, 344, 224, 64, 24, "总体用时", 14, true},
    {CoinsCaption, "TarnholdMoney.Label", MainHandle, 192, 224, 64, 24, "预计收入", 14, true},
    {RoundsCaption, "TarnholdMoney.Label", MainHandle, 40, 224, 64, 24, "已经完成", 14, true},
    {MinutesPanel, "TarnholdMoney.Label", MainHandle, 302, 180, 150, 80, "", 0, false},
    {CoinsPanel, "TarnholdMoney.Label", MainHandle, 151, 180, 150, 80, "", 0, false},
    {RoundsPanel, "TarnholdMoney.Label", MainHandle, 0, 180, 150, 80, "", 0, false},
    {Background, "TarnholdMoney.Label", MainHandle, 0, 0, 452, 260, "", 0, false},
};

TEST_F(MainWindowTest, EveryControlIsAChildWindowInItsPlace) {
    for (const auto& e : kExpected) {
        SCOPED_TRACE(MainWindow.Spec(e.id).name);
        HWND hwnd = MainWindow.Control(e.id);
        ASSERT_TRUE(IsWindow(hwnd));
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(ClassOf(hwnd), e.windowClass);
        EXPECT_EQ(GetParent(hwnd), e.parent());
        RECT r = PlaceOf(hwnd);
        EXPECT_EQ(r.left, e.x);
        EXPECT_EQ(r.top, e.y);
        EXPECT_EQ(r.right - r.left, e.width);
        EXPECT_EQ(r.bottom - r.top, e.height);
        EXPECT_EQ(TextOf(hwnd), e.text);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        if (e.fontPixels == 0) continue;
        LOGFONTW lf{};
        ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
        EXPECT_EQ(Narrow(lf.lfFaceName), "微软雅黑");
        EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
        EXPECT_EQ(lf.lfHeight, -e.fontPixels);
        EXPECT_EQ(lf.lfWeight, e.bold ? FW_BOLD : FW_NORMAL);
    }
    EXPECT_EQ(MainWindow.TimerPeriod(ElapsedTimer), 0u);
    EXPECT_EQ(MainWindow.TimerPeriod(LoopTimer), 0u);
}

TEST_F(MainWindowTest, ChildrenLieFrontToBackInTableOrder) {
    std::vector<std::string> order;
    for (HWND child = GetWindow(Main(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        order.push_back(MainWindow.Spec(GetDlgCtrlID(child) - 1000).name);
    std::vector<std::string> expected = {"图形按钮2", "图形按钮1", "图片框2", "标签15", "外形框2", "标签14", "外形框1",
                                         "标签13", "标签12", "标签11", "标签10", "标签9", "标签8", "标签7",
                                         "标签6", "标签5", "标签4", "标签3", "标签2", "标签1"};
    EXPECT_EQ(order, expected);
}

TEST_F(MainWindowTest, KeyPixelsShowTheDesign) {
    struct {
        int x, y;
        COLORREF color;
        const char* what;
    } points[] = {
        {75, 190, kBlue, "left panel"},       {225, 250, kBlue, "middle panel"},
        {380, 185, kBlue, "right panel"},     {150, 190, kWhite, "gap at x 150"},
        {150, 259, kWhite, "gap at x 150, bottom row"}, {301, 190, kWhite, "gap at x 301"},
        {149, 190, kBlue, "left of the gap"}, {302, 190, kBlue, "right of the gap"},
        {26, 85, kBlue, "ring, left"},        {80, 31, kBlue, "ring, top"},
        {133, 85, kBlue, "ring, right"},      {30, 85, kWhite, "inside the ring"},
        {26, 31, kWhite, "outside the ring"}, {300, 20, kWhite, "white area"},
        {10, 170, kWhite, "white area, low"}, {344, 150, kBlue, "GO! frame, left"},
        {385, 136, kBlue, "GO! frame, top"},  {350, 140, kWhite, "GO! face"},
    };
    for (auto& p : points) EXPECT_EQ(ClientPixel(Main(), p.x, p.y), p.color) << p.what << " (" << p.x << ", " << p.y << ")";
}

// True when some pixel of the rectangle (client coordinates) has the colour.
bool AnyPixel(HWND hwnd, RECT r, COLORREF color) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (ClientPixel(hwnd, x, y) == color) return true;
    return false;
}

TEST_F(MainWindowTest, TextsAndPicturesAreDrawn) {
    EXPECT_TRUE(AnyPixel(Main(), {12, 200, 84, 224}, kWhite)) << "rounds counter";
    EXPECT_TRUE(AnyPixel(Main(), {345, 137, 425, 163}, kBlue)) << "GO! caption";
    EXPECT_TRUE(AnyPixel(Main(), {176, 40, 288, 56}, kBlue)) << "title";
    EXPECT_NE(ClientPixel(Main(), 40, 85), kWhite) << "avatar, left part of its circle";
    EXPECT_NE(ClientPixel(Main(), 80, 85), kWhite) << "avatar, centre";
    EXPECT_TRUE(AnyPixel(Main(), {156, 64, 180, 88}, kWhite)) << "motto icon keeps white around it";
    EXPECT_FALSE(AnyPixel(Main(), {158, 72, 162, 76}, kWhite)) << "motto icon, left of its emblem";
}

}  // namespace

namespace {

TEST_F(MainWindowTest, APressAnywhereButOnButtonsDragsTheWindow) {
    struct {
        const char* what;
        int control;  // -1: the window itself
        int x, y;
        bool moves;
    } presses[] = {
        {"white area", -1, 300, 20, true},  {"title", TitleLabel, 30, 8, true},
        {"motto", MottoLabel, 60, 20, true},   {"avatar", Avatar, 48, 48, true},
        {"avatar ring", AvatarRing, 3, 55, true}, {"blue band", CoinsPanel, 20, 60, true},
        {"rounds counter", RoundsLabel, 40, 12, true}, {"GO!", GoStopButton, 40, 13, false},
    };
    for (auto& p : presses) {
        SCOPED_TRACE(p.what);
        HWND target = p.control < 0 ? Main() : MainWindow.Control(p.control);
        RECT before, after;
        GetWindowRect(Main(), &before);
        EXPECT_TRUE(DragOnScreen(ScreenPointOf(target, p.x, p.y), 40, 24)) << "the drag's input reached the window";
        auto moved = [&] {
            GetWindowRect(Main(), &after);
            return after.left - before.left == 40 && after.top - before.top == 24;
        };
        if (p.moves) WaitUntil(moved);
        GetWindowRect(Main(), &after);
        EXPECT_EQ(after.left - before.left, p.moves ? 40 : 0);
        EXPECT_EQ(after.top - before.top, p.moves ? 24 : 0);
        EXPECT_EQ(after.right - after.left, 452);
    }
    EXPECT_EQ(MainWindow.Caption(GoStopButton), "GO!") << "a press released off the button is no click";
}

}  // namespace
