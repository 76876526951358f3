// The drop shadow around windows of this test: what it paints, where its window stands,
// how it follows its window through moves, sizes, shows and hides, and how it goes away.
#include <windows.h>

#include <gdiplus.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "drop_shadow.h"
#include "gdi_headroom.h"
#include "gdiplus_scoped.h"
#include "globals.h"
#include "picture.h"
#include "resource_ids.h"
#include "scoped.h"
#include "screen.h"
#include "shadow_checks.h"
#include "stream_bitmap.h"
#include "text.h"
#include "wait_until.h"

using namespace Gdiplus::DllExports;

namespace {

// GDI+ and the shadow pictures' holders, as start-up makes them.
class ProgramGlobals : public testing::Environment {
public:
    // GDI+ is started before the globals are created, and this order is kept on every run because
    // the environment's SetUp runs once, before the first test.
    void SetUp() override {
        StartGdiplus();
        CreateGlobals();
    }
    void TearDown() override { DestroyGlobals(); }
};
// Registering at static initialisation hands the environment to gtest before main runs the tests,
// so every test below finds GDI+ and the globals ready.
testing::Environment* const globals = testing::AddGlobalTestEnvironment(new ProgramGlobals);

constexpr COLORREF kGrey = RGB(128, 128, 128);
// A private message that only TargetProc answers; if a subclass chain in front of the target drops
// the window's own procedure, this probe stops returning kProbeAnswer.
constexpr int kProbe = WM_USER + 7;  // answered by the target's own procedure
constexpr LRESULT kProbeAnswer = 4242;

// What the target's own procedure saw of its shadow while handling a message.
struct Seen {
    UINT msg;
    WPARAM wParam;
    RECT shadow;
    bool shadowVisible;
};
// Null except while one ordering test runs; TargetProc appends to it only when it is set.
std::vector<Seen>* recording = nullptr;

// Null when no shadow is attached, because the property is then absent.
HWND ShadowOf(HWND target) { return static_cast<HWND>(GetPropW(target, kShadowProp)); }

// Records what the shadow looked like at the moment the target's own procedure sees a move, size
// or show. With no shadow, the rectangle stays all zero and the visibility stays false.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (recording && (msg == WM_MOVE || msg == WM_SIZE || msg == WM_SHOWWINDOW)) {
        HWND shadow = ShadowOf(hwnd);
        RECT r{};
        if (shadow) GetWindowRect(shadow, &r);
        recording->push_back({msg, wParam, r, shadow && IsWindowVisible(shadow)});
    }
    if (msg == kProbe) return kProbeAnswer;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The window below a shadow, noting which window a press reached.
HWND ClickedWindow = nullptr;
// Chains straight to TargetProc rather than through a saved procedure, so the window below still
// answers the probe and still records.
LRESULT CALLBACK NoteClickProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) ClickedWindow = hwnd;
    return TargetProc(hwnd, msg, wParam, lParam);
}

// A frameless top-level window painted in one colour, like the program's own.
class Target {
public:
    // The class is registered once per process by the static lambda, but each construction
    // re-checks the result. SW_SHOWNA shows the window without activating it; passing visible
    // false leaves it hidden for tests that paint off screen.
    Target(int x, int y, int width, int height, bool visible = true) {
        static const bool registered = [] {
            WNDCLASSEXW wc{sizeof wc};
            wc.lpfnWndProc = TargetProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hbrBackground = CreateSolidBrush(RGB(200, 40, 40));
            wc.lpszClassName = L"ShadowTest.Target";
            return RegisterClassExW(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        hwnd_ = CreateWindowExW(0, L"ShadowTest.Target", L"", WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, x, y, width,
                                height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (visible) ShowWindow(hwnd_, SW_SHOWNA);
    }
    // Destroying the target also destroys the windows it owns, which includes its shadow.
    ~Target() { DestroyWindow(hwnd_); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    HWND Handle() const { return hwnd_; }
    HWND Shadow() const { return ShadowOf(hwnd_); }
    RECT Rect() const {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return r;
    }

private:
    HWND hwnd_;
};

// Counts windows whose class name equals kShadowClass and returns TRUE so the enumeration visits
// every window. Names longer than 63 characters are cut by GetClassNameW and so cannot match.
BOOL CALLBACK CountShadowWindow(HWND hwnd, LPARAM lParam) {
    wchar_t cls[64];
    if (GetClassNameW(hwnd, cls, 64) && lstrcmpW(cls, kShadowClass) == 0) ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

// Enumerates only the current thread's windows, which is where every window in these tests is
// created.
int ShadowWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountShadowWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// What the target's shadow window paints at its full size, in a DIB the test reads.
std::unique_ptr<Canvas> PaintedShadow(const Target& target, int size) {
    // The canvas is the target plus the band on each side; a 200 x 120 target with size 4 gives
    // 208 x 128. PaintShadow is given the shadow handle directly, so it works while the target is
    // hidden. GdiFlush makes pending GDI drawing reach the DIB before the caller reads it.
    RECT r = target.Rect();
    auto canvas = std::make_unique<Canvas>(r.right - r.left + 2 * size, r.bottom - r.top + 2 * size);
    if (canvas->Ok()) PaintShadow(target.Shadow(), canvas->Dc(), canvas->Width(), canvas->Height());
    GdiFlush();
    return canvas;
}

// The alphas of the rings, outermost first.
std::vector<int> Rings(int size, int step) {
    // Alphas rise by a fixed step from the outside in; Rings(4, 25) is 25, 50, 75, 100, and a step
    // of 0 gives a band of zeros.
    std::vector<int> alphas;
    for (int i = 1; i <= size; ++i) alphas.push_back(step * i);
    return alphas;
}

// Alphas read from the middle of an edge, from the outer edge inwards.
struct EdgeAlphas {
    std::vector<int> left, top, right, bottom;
};
// Sampling the middle of each edge keeps the corners out of the reading. Index k = 0 is the
// outermost pixel on every side, so right and bottom count back from Width() - 1 and Height() - 1.
EdgeAlphas ReadEdges(const Canvas& c, int band) {
    EdgeAlphas e;
    int midX = c.Width() / 2, midY = c.Height() / 2;
    for (int k = 0; k < band; ++k) {
        e.left.push_back(c.Alpha(k, midY));
        e.top.push_back(c.Alpha(midX, k));
        e.right.push_back(c.Alpha(c.Width() - 1 - k, midY));
        e.bottom.push_back(c.Alpha(midX, c.Height() - 1 - k));
    }
    return e;
}

struct PaintCase {
    const char* what;
    COLORREF color;
    std::optional<int> size;  // none: omitted
    std::vector<int> nearEdges;  // left and top, outermost first
    std::vector<int> farEdges;   // right and bottom
};

// The black 10 picture differs between near and far edges only in its innermost value, 137 against
// 124, so the two sides are checked separately. Black 4 and RGB(1, 0, 0) at 5 still draw rings: in
// these cases only exact black at 10, or colour and size both omitted, yield a picture.
TEST(ShadowPaint, EdgeAlphasOfRingsAndPictures) {
    const std::vector<int> five = {15, 31, 53, 79, 111};
    const std::vector<int> ten = {11, 19, 28, 40, 53, 68, 85, 105, 122, 137};
    const std::vector<int> tenFar = {11, 19, 28, 40, 53, 68, 85, 105, 122, 124};
    const PaintCase cases[] = {
        {"grey rings of 4", kGrey, 4, Rings(4, 25), Rings(4, 25)},
        {"grey rings of 8", kGrey, 8, Rings(8, 12), Rings(8, 12)},
        {"grey rings of 9", kGrey, 9, Rings(9, 16), Rings(9, 16)},
        {"blue rings of 10", RGB(20, 60, 200), 10, Rings(10, 15), Rings(10, 15)},
        {"rings of 151 are invisible", kGrey, 151, Rings(151, 0), Rings(151, 0)},
        {"colour and size omitted: the five-pixel picture", 0, std::nullopt, five, five},
        {"black of 10: the ten-pixel picture", 0, 10, ten, tenFar},
        {"black of 4: rings", 0, 4, Rings(4, 25), Rings(4, 25)},
        {"almost black of 5: rings", RGB(1, 0, 0), 5, Rings(5, 20), Rings(5, 20)},
    };
    for (const PaintCase& pc : cases) {
        SCOPED_TRACE(pc.what);
        // Painting is read back through PaintShadow, so the target need not be shown.
        Target target(60, 60, 200, 120, false);  // hidden: nothing on the screen
        ASSERT_EQ(SetWindowShadow(target.Handle(), pc.color, pc.size), 1);
        // An omitted size is read with a band of 5, the same band the five-pixel picture covers.
        int band = pc.size.value_or(5);
        auto canvas = PaintedShadow(target, band);
        ASSERT_TRUE(canvas->Ok());

        EdgeAlphas e = ReadEdges(*canvas, band);
        EXPECT_EQ(e.left, pc.nearEdges);
        EXPECT_EQ(e.top, pc.nearEdges);
        EXPECT_EQ(e.right, pc.farEdges);
        EXPECT_EQ(e.bottom, pc.farEdges);

        // Premultiplied colour: each channel scaled by its pixel's alpha.
        int midY = canvas->Height() / 2;
        // For grey at alpha 50, red is expected to be 128 * 50 / 255 = 25 in integer arithmetic.
        // The tolerance of 1 allows for a different rounding; for black every channel must stay
        // within 1 of zero.
        for (int k = 0; k < band; ++k) {
            RGBQUAD p = canvas->At(k, midY);
            EXPECT_NEAR(p.rgbRed, GetRValue(pc.color) * p.rgbReserved / 255, 1) << "column " << k;
            EXPECT_NEAR(p.rgbGreen, GetGValue(pc.color) * p.rgbReserved / 255, 1) << "column " << k;
            EXPECT_NEAR(p.rgbBlue, GetBValue(pc.color) * p.rgbReserved / 255, 1) << "column " << k;
        }

        // Nothing at all where the target lies.
        int painted = 0;
        // Only the interior rectangle, band pixels in from every edge, is scanned; that is exactly
        // where the target lies.
        for (int y = band; y < canvas->Height() - band; ++y)
            for (int x = band; x < canvas->Width() - band; ++x) {
                RGBQUAD p = canvas->At(x, y);
                if (p.rgbReserved || p.rgbRed || p.rgbGreen || p.rgbBlue) ++painted;
            }
        EXPECT_EQ(painted, 0) << "pixels painted over the target";
    }
}

// A picture whose every pixel tells where it came from: red = x, green = y.
class PositionPicture {
public:
    // Each pixel is 0xFF000080 with x in red and y in green, so alpha is opaque and blue is 0x80.
    // A coordinate survives in its channel only below 256; every size used here stays under that.
    // A failed creation leaves bitmap_ null, and the test checks for that.
    PositionPicture(int width, int height) {
        GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap_);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) GdipBitmapSetPixel(bitmap_, x, y, 0xFF000080u | x << 16 | y << 8);
    }
    ~PositionPicture() {
        if (bitmap_) GdipDisposeImage(bitmap_);
    }
    PositionPicture(const PositionPicture&) = delete;
    PositionPicture& operator=(const PositionPicture&) = delete;
    Gdiplus::GpImage* Image() const { return bitmap_; }

private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};

// The picture's pixel (x, y) as the canvas holds it (opaque, so premultiplying changes nothing).
bool Same(const RGBQUAD& p, int x, int y) { return p.rgbRed == x && p.rgbGreen == y && p.rgbBlue == 0x80; }

TEST(NineSlice, SliceSizeFollowsThePictureAndCornersKeepTheirPixels) {
    struct {
        int width, height, slice;
    } cases[] = {{100, 100, 20}, {81, 81, 20}, {80, 80, 10}, {51, 51, 10}, {50, 50, 5}, {200, 60, 10}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PositionPicture picture(c.width, c.height);
        ASSERT_NE(picture.Image(), nullptr);
        // Stretched to a little more than twice its size.
        Canvas canvas(2 * c.width + 7, 2 * c.height + 5);
        ScopedGraphics graphics = GraphicsOn(canvas.Dc());
        ASSERT_TRUE(graphics);
        // Starting values that no case expects, so the checks below prove DrawNineSlice wrote
        // every margin. Right and bottom come back as positions: a 100-pixel picture with slice 20
        // gives 20, 20, 80 and 80.
        NineSliceMargins margins{1, 2, 3, 4};
        DrawNineSlice(graphics, picture.Image(), 0, 0, static_cast<float>(canvas.Width()),
                      static_cast<float>(canvas.Height()), margins, false);
        GdiFlush();
        const int m = c.slice;
        EXPECT_EQ(margins.left, m);
        EXPECT_EQ(margins.top, m);
        EXPECT_EQ(margins.right, c.width - m);
        EXPECT_EQ(margins.bottom, c.height - m);

        // Each corner square of the slice size is the picture's own corner, pixel for pixel.
        const int W = canvas.Width(), H = canvas.Height();
        int wrong = 0;
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < m; ++x) {
                wrong += !Same(canvas.At(x, y), x, y);
                wrong += !Same(canvas.At(W - m + x, y), c.width - m + x, y);
                wrong += !Same(canvas.At(x, H - m + y), x, c.height - m + y);
                wrong += !Same(canvas.At(W - m + x, H - m + y), c.width - m + x, c.height - m + y);
            }
        EXPECT_EQ(wrong, 0) << "corner pixels changed";
        // ... and no larger: past it the edges are stretched.
        RGBQUAD past = canvas.At(2 * m - 1, 0);
        EXPECT_GT(std::abs(past.rgbRed - (2 * m - 1)), 2) << "the top edge is stretched from x " << m;
        past = canvas.At(0, 2 * m - 1);
        EXPECT_GT(std::abs(past.rgbGreen - (2 * m - 1)), 2) << "the left edge is stretched from y " << m;
    }
}

// One shadow is attached while hidden and then driven through every state in order. Each step acts
// on the target and checks the same shadow handle, so no step may create a new shadow window. Both
// minimised and maximised expect the shadow hidden.
TEST(ShadowWindow, FollowsItsWindowThroughEveryState) {
    Target target(100, 100, 300, 200, false);
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    HWND shadow = target.Shadow();
    struct {
        const char* what;
        std::function<void(HWND)> act;
        bool shown;
    } steps[] = {
        {"attached while hidden", [](HWND) {}, false},
        {"shown", [](HWND h) { ShowWindow(h, SW_SHOWNA); }, true},
        {"hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }, false},
        {"moved and resized while hidden",
         [](HWND h) { SetWindowPos(h, nullptr, 150, 130, 260, 180, SWP_NOZORDER | SWP_NOACTIVATE); }, false},
        {"shown again: placed and painted at the new size", [](HWND h) { ShowWindow(h, SW_SHOWNA); }, true},
        {"moved", [](HWND h) { SetWindowPos(h, nullptr, 220, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         true},
        {"resized", [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 340, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         true},
        {"minimised", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }, false},
        {"restored", [](HWND h) { ShowWindow(h, SW_RESTORE); }, true},
        {"maximised", [](HWND h) { ShowWindow(h, SW_MAXIMIZE); }, false},
        {"restored from maximised", [](HWND h) { ShowWindow(h, SW_RESTORE); }, true},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(target.Handle());
        ExpectShadowState(target.Handle(), step.shown, kGrey, 4);
        EXPECT_EQ(target.Shadow(), shadow) << "one shadow window all along";
    }

    // The window itself, as created: owned by the target, layered, click-through, never active.
    EXPECT_EQ(GetWindow(shadow, GW_OWNER), target.Handle());
    EXPECT_EQ(GetWindowLongW(shadow, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE),
              WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
    auto style = static_cast<DWORD>(GetWindowLongW(shadow, GWL_STYLE));
    // WS_VISIBLE is expected here because the last step left the target restored and shown.
    EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_CAPTION), DWORD{WS_POPUP | WS_VISIBLE | WS_DISABLED});
    wchar_t title[16] = L"?";
    EXPECT_EQ(GetWindowTextW(shadow, title, 16), 0);
}

TEST(ShadowWindow, ASecondCallReplacesColourAndSizeAndRepaintsAtOnce) {
    Target target(200, 150, 240, 160);
    // Saved before any shadow, so the test can compare it with the procedure the shadow keeps.
    auto original = GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC);
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    ExpectShadowState(target.Handle(), true, kGrey, 4);
    ASSERT_EQ(SetWindowShadow(target.Handle(), RGB(0, 0, 255), 6), 1);

    EXPECT_EQ(ShadowWindowsOf(target.Handle()).size(), 1u);
    // Had the second call subclassed again, the procedure kept in kShadowProcProp would be
    // ShadowSubclassProc itself rather than the window's original one.
    EXPECT_EQ(GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ShadowSubclassProc));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(GetPropW(target.Handle(), kShadowProcProp)), original)
        << "subclassed once: the procedure kept is the window's own";
    // Colour and size are stored as properties on the shadow window; these two lines read back the
    // values the second call set.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(target.Shadow(), kShadowSizeProp)), 6);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(target.Shadow(), kShadowColorProp)), RGB(0, 0, 255));
    ExpectShadowState(target.Handle(), true, RGB(0, 0, 255), 6);
    // The probe still reaching TargetProc shows that the shadow's procedure forwards to the
    // original one.
    EXPECT_EQ(SendMessageW(target.Handle(), kProbe, 0, 0), kProbeAnswer);
}

TEST(ShadowWindow, ASizeBelowOneRemovesItAndRestoresTheProcedure) {
    // Zero and a negative size both take the removal path, and removal returns 0.
    for (int size : {0, -3}) {
        SCOPED_TRACE("size " + std::to_string(size));
        Target target(200, 150, 240, 160);
        auto original = GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC);
        ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
        HWND shadow = target.Shadow();
        ASSERT_TRUE(IsWindow(shadow));

        EXPECT_EQ(SetWindowShadow(target.Handle(), kGrey, size), 0);
        EXPECT_FALSE(IsWindow(shadow));
        // Removal clears both properties on the target and puts the saved procedure back.
        EXPECT_EQ(GetPropW(target.Handle(), kShadowProp), nullptr);
        EXPECT_EQ(GetPropW(target.Handle(), kShadowProcProp), nullptr);
        EXPECT_EQ(GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC), original);
        // Moves and shows go on without a shadow.
        SetWindowPos(target.Handle(), nullptr, 230, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(target.Handle(), SW_HIDE);
        ShowWindow(target.Handle(), SW_SHOWNA);
        EXPECT_TRUE(ShadowWindowsOf(target.Handle()).empty());
        // Removing again finds nothing to remove.
        EXPECT_EQ(SetWindowShadow(target.Handle(), kGrey, size), 0);
        EXPECT_EQ(GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC), original);
    }
}

LRESULT CALLBACK LaterSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The procedure to forward to is kept in a property, so this subclass holds no state of its
    // own.
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"ShadowTest.Later"));
    if (msg == kProbe + 1) return 77;
    return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

TEST(ShadowWindow, RemovalLeavesASubclassPutInFrontLaterInPlace) {
    Target target(200, 150, 240, 160);
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    // SetWindowLongPtrW returns the procedure it replaced, the shadow's one, which LaterSubclass
    // then forwards to.
    LONG_PTR ours = SetWindowLongPtrW(target.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LaterSubclass));
    SetPropW(target.Handle(), L"ShadowTest.Later", reinterpret_cast<HANDLE>(ours));

    // The shadow's procedure is no longer the one in front, so removal can only destroy the shadow
    // and must leave LaterSubclass installed.
    EXPECT_EQ(SetWindowShadow(target.Handle(), kGrey, 0), 0);
    EXPECT_TRUE(ShadowWindowsOf(target.Handle()).empty());
    EXPECT_EQ(GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LaterSubclass));
    EXPECT_EQ(SendMessageW(target.Handle(), kProbe + 1, 0, 0), 77) << "the later subclass still runs";
    EXPECT_EQ(SendMessageW(target.Handle(), kProbe, 0, 0), kProbeAnswer) << "and the window's own procedure";
    SetWindowPos(target.Handle(), nullptr, 230, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(ShadowWindowsOf(target.Handle()).empty());

    // A new shadow works through the procedure still in the chain, without a second subclass.
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    // Re-attaching through the existing chain must not put the shadow's procedure in front again;
    // the move after it proves the old link still places the shadow.
    EXPECT_EQ(GetWindowLongPtrW(target.Handle(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LaterSubclass));
    SetWindowPos(target.Handle(), nullptr, 260, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectShadowState(target.Handle(), true, kGrey, 4);
}

TEST(ShadowWindow, ATargetThatIsNoWindowChangesNothing) {
    // The handle of a window already destroyed, used to check calls on a target that no longer
    // exists.
    HWND gone = nullptr;
    {
        Target target(10, 10, 50, 50, false);
        gone = target.Handle();
    }
    // The count is taken before the calls so the test can show that none of them created a shadow
    // window, even briefly.
    int before = ShadowWindowCount();
    EXPECT_EQ(SetWindowShadow(gone, kGrey, 4), 0);
    // Even with every argument defaulted, a dead or null target returns 0.
    EXPECT_EQ(SetWindowShadow(gone), 0);
    EXPECT_EQ(SetWindowShadow(gone, kGrey, 0), 0);
    EXPECT_EQ(SetWindowShadow(nullptr, kGrey, 4), 0);
    EXPECT_EQ(ShadowWindowCount(), before);
}

TEST(ShadowWindow, AnOmittedSizeNeverRemoves) {
    Target target(200, 150, 240, 160);
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    HWND shadow = target.Shadow();
    // Omitting the size must not remove the shadow: both calls return 1 and keep the same window.
    EXPECT_EQ(SetWindowShadow(target.Handle(), kGrey), 1);
    EXPECT_EQ(SetWindowShadow(target.Handle()), 1);
    EXPECT_EQ(target.Shadow(), shadow);
    EXPECT_TRUE(IsWindowVisible(shadow));
    // The last call omitted both values, so the stored size is 5 and the stored colour is 0, and
    // the shadow spans the target inflated by 5 on every side.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(shadow, kShadowSizeProp)), 5);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(shadow, kShadowColorProp)), 0);
    RECT got{}, want = Inflated(target.Rect(), 5);
    GetWindowRect(shadow, &got);
    EXPECT_TRUE(SameRect(got, want)) << Text(got);
}

// The window's own procedure handles a move, size or show first; the shadow follows after.
TEST(ShadowWindow, TheWindowsOwnProcedureRunsFirst) {
    Target target(200, 150, 240, 160);
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    // The shadow before any change: the target's rectangle inflated by 4.
    RECT before = Inflated(target.Rect(), 4);
    std::vector<Seen> seen;
    recording = &seen;
    SetWindowPos(target.Handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(target.Handle(), nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(target.Handle(), SW_HIDE);
    ShowWindow(target.Handle(), SW_SHOWNA);
    recording = nullptr;
    // The target moves from (200, 150) to (300, 200), so the shadow moves by the same 100 and 50.
    RECT moved = {before.left + 100, before.top + 50, before.right + 100, before.bottom + 50};
    // The target at (300, 200) resized to 200 x 100 gives 300, 200, 500, 300; inflated by 4 that
    // is 296, 196, 504, 304.
    RECT resized = {296, 196, 504, 304};
    struct Expected {
        UINT msg;
        WPARAM wParam;
        RECT shadow;
        bool shadowVisible;
    } expected[] = {
        {WM_MOVE, 0, before, true},      // still where it was
        {WM_SIZE, SIZE_RESTORED, moved, true},
        {WM_SHOWWINDOW, FALSE, resized, true},  // still shown
        {WM_SHOWWINDOW, TRUE, resized, false},  // still hidden
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(seen[i].msg, expected[i].msg);
        EXPECT_EQ(seen[i].wParam, expected[i].wParam);
        EXPECT_TRUE(SameRect(seen[i].shadow, expected[i].shadow)) << Text(seen[i].shadow);
        EXPECT_EQ(seen[i].shadowVisible, expected[i].shadowVisible);
    }
    ExpectShadowState(target.Handle(), true, kGrey, 4);
}

// Clicks on the shadow land on the window below it.
TEST(ShadowWindow, ClicksFallThroughToTheWindowBelow) {
    Target below(40, 40, 600, 400);
    Target target(200, 150, 240, 160);
    // The target is put on top of the large window so the eight-pixel band lies over it.
    SetWindowPos(target.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 8), 1);
    ExpectShadowState(target.Handle(), true, kGrey, 8);
    RECT r = target.Rect();
    // Four pixels left of the target lies inside the eight-pixel shadow band and over the window
    // below.
    POINT onShadow = {r.left - 4, (r.top + r.bottom) / 2};
    EXPECT_EQ(WindowFromPoint(onShadow), below.Handle());

    ClickedWindow = nullptr;
    // The window's procedure is replaced outright, and NoteClickProc then forwards to TargetProc.
    SetWindowLongPtrW(below.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteClickProc));
    // A real pointer press, so the click follows the system's own hit testing rather than a posted
    // message.
    ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(onShadow.x) + " " + std::to_string(onShadow.y) +
                           " sleep 0.1 click 1"));
    EXPECT_TRUE(WaitUntil([] { return ClickedWindow != nullptr; })) << "no press reached the window below";
    EXPECT_EQ(ClickedWindow, below.Handle());
}

TEST(StreamBitmap, DecodesThePictureItHoldsAndClearsToEmpty) {
    StreamBitmap bitmap;
    // A fresh StreamBitmap holds no image and reports zero size.
    EXPECT_EQ(bitmap.GetImage(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), 0);

    ASSERT_TRUE(bitmap.LoadFromBytes(ResourceBytes(IDR_SHADOW10)));
    EXPECT_NE(bitmap.GetImage(), nullptr);
    int width = 0, height = 0;
    bitmap.GetDimensions(width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(bitmap.GetHeight(), 100);

    bitmap.Clear();
    EXPECT_EQ(bitmap.GetImage(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), 0);

    const std::byte few[] = {std::byte{0x89}, std::byte{'P'}, std::byte{'N'}, std::byte{'G'}};
    const std::byte junk[] = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}, std::byte{5}, std::byte{6}};
    // The three inputs are a four-byte file start, an empty span and six unrelated bytes.
    for (auto bytes : {std::span<const std::byte>(few), std::span<const std::byte>(few, 0), std::span<const std::byte>(junk)}) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        // A good picture is loaded before each bad input, so the checks show that a failed load
        // also drops the picture held before it.
        ASSERT_TRUE(bitmap.LoadFromBytes(ResourceBytes(IDR_SHADOW5)));
        EXPECT_FALSE(bitmap.LoadFromBytes(bytes));
        EXPECT_EQ(bitmap.GetImage(), nullptr);
        EXPECT_EQ(bitmap.GetWidth(), 0);
        EXPECT_EQ(bitmap.GetHeight(), 0);
    }
}

// Every render builds its bitmap and DCs anew: none of them may stay behind.
TEST(ShadowLeaks, TwoThousandRendersLeaveNoGdiObject) {
    Target target(200, 150, 60, 40);  // small: a leak does not depend on the size
    ASSERT_EQ(SetWindowShadow(target.Handle(), kGrey, 4), 1);
    // The warm-up renders run before counting, so allocations made once on the first renders are
    // not taken for leaks.
    for (int i = 0; i < 20; ++i) RenderShadow(target.Handle(), 0, 0);  // caches warm
    constexpr int kHeadroom = 1000;
    int free = 0;
    {
        GdiHeadroom headroom(kHeadroom);
        ASSERT_TRUE(headroom.Filled());
        int before = headroom.Free();
        // Up to 5 objects of room may be missing before the loop starts.
        ASSERT_GE(before, kHeadroom - 5);
        // Rings and both pictures, each size change rendered through the window's own sync.
        for (int i = 0; i < 2000; ++i) {
            // The cycle goes through rings, the ten-pixel picture, the five-pixel picture and
            // rings again. The last pass, i = 1999, is case 3, which is why grey 4 is checked at
            // the end.
            switch (i % 4) {
                case 0: RenderShadow(target.Handle(), 0, 0); break;
                case 1: SetWindowShadow(target.Handle(), 0, 10); break;
                case 2: SetWindowShadow(target.Handle()); break;
                case 3: SetWindowShadow(target.Handle(), kGrey, 4); break;
            }
        }
        free = headroom.Free();
        // A loss of up to 2 objects over all 2,000 passes is tolerated.
        EXPECT_GE(free, before - 2) << "GDI objects left behind by 2,000 renders";
    }
    // The last render still drew.
    ExpectShadowState(target.Handle(), true, kGrey, 4);
}

}  // namespace
