// Image buttons on real windows of the test's own: what each message does to a button,
// how its pictures are laid out, how it chains into its parent, its tooltips, and that
// long use leaks no GDI object.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image_button.h"
#include "picture.h"
#include "pixel_block.h"
#include "resource_ids.h"
#include "screen.h"
#include "test_images.h"
#include "text.h"
#include "wait_until.h"
#include "window_props.h"

namespace {

// The parent's erase colour; any button pixel that is not kGround was drawn by the button itself,
// which is what the Bounds predicates below look for.
constexpr COLORREF kGround = RGB(40, 160, 60);    // what the parent paints
// A face still showing kMarker at its centre after a message means the button did not repaint.
constexpr COLORREF kMarker = RGB(255, 0, 255);    // painted over a face to see whether it comes back
// Indexed by draw state: kFaces[state] is the colour expected at a button's centre once that
// state's face is drawn.
constexpr COLORREF kFaces[] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 200, 200)};
// The same four colours as kFaces, in the same order, as opaque GDI+ ARGB, so a face made from
// kFacesArgb[i] reads back on screen as kFaces[i].
constexpr Gdiplus::ARGB kFacesArgb[] = {0xFFC80000, 0xFF0000C8, 0xFFC8C800, 0xFF00C8C8};
// A result equal to this shows the image button forwarded the message to the replaced procedure
// and passed its answer back.
constexpr LRESULT kPreviousResult = 77;           // what the recording window answers
// The parent's own answer to WM_CTLCOLORBTN, so a test can tell it apart from the null brush given
// to image buttons.
const HBRUSH kParentsBrush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));

// Shared by all tests, so a test that counts clicks resets it first.
int clicks = 0;  // BN_CLICKED notifications the parent was given

LRESULT CALLBACK ParentWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Filling with kGround gives every test a known ground behind the transparent buttons;
        // returning 1 reports the background as erased.
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            // Created and deleted on each erase, so the parent holds no GDI object that the leak
            // test could see.
            HBRUSH brush = CreateSolidBrush(kGround);
            FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(kParentsBrush);
        // Counts the click, then still falls through to DefWindowProcW.
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) ++clicks;
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A child that stands for the procedure an image button replaces: it notes every message
// it is given while recording and answers kPreviousResult.
std::vector<UINT> recorded;
// Off, the recorder is an ordinary window, so creation and the setup paint work; on, it notes each
// message and answers kPreviousResult instead.
bool recording = false;
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!recording) return DefWindowProcW(hwnd, msg, wParam, lParam);
    recorded.push_back(msg);
    return kPreviousResult;
}

// Runs in every SetUp; once a class exists a second RegisterClassW fails and the result is
// ignored, so the first registration stands.
void RegisterClasses() {
    // No background brush, so only WM_ERASEBKGND paints the parent.
    WNDCLASSW parent{0, ParentWindowProc, 0, 0, GetModuleHandleW(nullptr), nullptr, LoadCursorW(nullptr, IDC_ARROW),
                     nullptr, nullptr, L"ImageButtonTest.Parent"};
    RegisterClassW(&parent);
    WNDCLASSW child{0, RecordingProc, 0, 0, GetModuleHandleW(nullptr), nullptr, nullptr, nullptr, nullptr,
                    L"ImageButtonTest.Recorder"};
    RegisterClassW(&child);
}

class ImageButtonTest : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(0, 0);  // the real pointer stays off the test's windows
        RegisterClasses();
        // WS_CLIPCHILDREN is set here so that attaching can be seen to clear it.
        parent_ = CreateWindowExW(0, L"ImageButtonTest.Parent", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100,
                                  240, 120, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    // The windows go first, children with their parent, and only then the images given to them.
    void TearDown() override {
        DestroyWindow(parent_);
        for (Gdiplus::GpImage* image : images_) Gdiplus::DllExports::GdipDisposeImage(image);
    }

    // 33 x 23 is the face size used throughout; WS_CLIPSIBLINGS is set so that attaching can be
    // seen to remove it.
    HWND AddChild(int x, int y, const wchar_t* windowClass = L"Button", int width = 33, int height = 23) {
        return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width, height,
                               parent_, nullptr, nullptr, nullptr);
    }
    // The fixture owns every image it makes and disposes of them all in TearDown.
    Gdiplus::GpImage* Solid(int width, int height, Gdiplus::ARGB color) {
        images_.push_back(SolidImage(width, height, color));
        return images_.back();
    }
    // An attached button that has had its first WM_PAINT, with one solid face a state.
    HWND PaintedButton(HWND hwnd, bool withFaces = true) {
        // The ImageButton object ends with this function, yet the tests go on using the window, so
        // what they check lives on the window itself.
        ImageButton button;
        button.AttachButton(hwnd);
        if (withFaces)
            button.SetImages(Solid(33, 23, kFacesArgb[0]), Solid(33, 23, kFacesArgb[1]), Solid(33, 23, kFacesArgb[2]),
                             Solid(33, 23, kFacesArgb[3]));
        // Forcing a paint and waiting for the background copy to appear is how the helper knows
        // the first WM_PAINT has happened.
        InvalidateRect(hwnd, nullptr, FALSE);
        EXPECT_TRUE(WaitUntil([hwnd] { return PropValue(hwnd, L"PngControl_CacheBitmap") != 0; }));
        return hwnd;
    }

    // Declared before the other members, so it is constructed first and destroyed last.
    GdiplusSession gdiplus_;
    HWND parent_ = nullptr;
    std::vector<Gdiplus::GpImage*> images_;
};

// The centre pixel of a 33 x 23 button.
COLORREF CentreOf(HWND hwnd) { return PixelBlock(hwnd, 16, 11, 1, 1).At(0, 0); }

// Paints through a window DC outside WM_PAINT, so the marker stays until the button paints itself
// again.
void PaintMarker(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    RECT r{0, 0, 33, 23};
    HBRUSH brush = CreateSolidBrush(kMarker);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// Cancels any leave tracking and drops a WM_MOUSELEAVE already posted, so each row starts with no
// leave request.
void CancelLeaveTracking(HWND hwnd) {
    TRACKMOUSEEVENT cancel{sizeof cancel, TME_LEAVE | TME_CANCEL, hwnd, 0};
    TrackMouseEvent(&cancel);
    MSG msg;
    while (PeekMessageW(&msg, hwnd, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_REMOVE)) {
    }
}

// A leave request is either still tracked or already answered with a WM_MOUSELEAVE
// waiting in the queue.
bool LeaveTrackingRequested(HWND hwnd) {
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY};
    bool tracked = TrackMouseEvent(&query) && (query.dwFlags & TME_LEAVE) && query.hwndTrack == hwnd;
    MSG msg;
    // PM_REMOVE takes the posted message away, so asking twice can give different answers.
    bool posted = PeekMessageW(&msg, hwnd, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_REMOVE);
    return tracked || posted;
}

// One message sent to a button set to draw state before and focus flag focus: the expected state
// after, whether the face was repainted, whether the recorder got the message, the result, and
// whether leave tracking was asked for.
struct MessageRow {
    const char* what;
    int before;
    bool focus;
    UINT msg;
    WPARAM wParam;
    int after;
    bool repainted;
    bool passedOn;
    LRESULT result;
    // Only the first table row expects leave tracking.
    bool tracksLeave = false;
};

// For example "release from hover" starts at kHover, sends WM_LBUTTONUP and must end at kNormal,
// repaint, pass the message on and return kPreviousResult; the focus rows are kept from the
// recorder and answer 0.
const MessageRow kMessageRows[] = {
    {"move over a normal button", kNormal, false, WM_MOUSEMOVE, 0, kHover, true, true, kPreviousResult, true},
    {"move while hovered", kHover, false, WM_MOUSEMOVE, 0, kHover, false, true, kPreviousResult},
    {"move while down", kDown, false, WM_MOUSEMOVE, MK_LBUTTON, kDown, false, true, kPreviousResult},
    {"leave", kHover, false, WM_MOUSELEAVE, 0, kNormal, true, true, kPreviousResult},
    {"press", kHover, false, WM_LBUTTONDOWN, MK_LBUTTON, kDown, true, true, kPreviousResult},
    {"release from down", kDown, false, WM_LBUTTONUP, 0, kHover, true, true, kPreviousResult},
    {"release from hover", kHover, false, WM_LBUTTONUP, 0, kNormal, true, true, kPreviousResult},
    {"pushed state set", kHover, false, BM_SETSTATE, 1, kDown, true, true, kPreviousResult},
    {"pushed state cleared with focus", kDown, true, BM_SETSTATE, 0, kHover, true, true, kPreviousResult},
    {"pushed state cleared without focus", kDown, false, BM_SETSTATE, 0, kNormal, true, true, kPreviousResult},
    {"pushed state cleared, state unchanged", kNormal, false, BM_SETSTATE, 0, kNormal, true, true, kPreviousResult},
    {"disabled", kNormal, false, WM_ENABLE, 0, kDisabled, true, true, kPreviousResult},
    {"enabled", kDisabled, false, WM_ENABLE, 1, kNormal, true, true, kPreviousResult},
    {"focus gained while down", kDown, false, WM_SETFOCUS, 0, kHover, true, false, 0},
    {"focus gained while normal", kNormal, false, WM_SETFOCUS, 0, kNormal, false, false, 0},
    {"focus lost while hovered", kHover, true, WM_KILLFOCUS, 0, kNormal, true, false, 0},
    {"focus lost while down", kDown, true, WM_KILLFOCUS, 0, kDown, false, false, 0},
    {"paint", kHover, false, WM_PAINT, 0, kHover, true, false, 0},
    {"erase", kNormal, false, WM_ERASEBKGND, 0, kNormal, false, false, 1},
    {"frame", kNormal, false, WM_NCPAINT, 1, kNormal, false, false, 0},
    {"anything else", kNormal, false, WM_USER + 5, 0, kNormal, false, true, kPreviousResult},
};

TEST_F(ImageButtonTest, EachMessageLeavesItsStateFaceAndResult) {
    HWND hwnd = PaintedButton(AddChild(20, 20, L"ImageButtonTest.Recorder"));
    // Leave tracking holds only while the pointer is over the window. Nothing is
    // dispatched during the table, so the real pointer's own moves change nothing.
    POINT over = ScreenPointOf(hwnd, 16, 11);
    // Leave tracking can only be asked for while the pointer is over the window, which the "move
    // over a normal button" row needs.
    SetCursorPos(over.x, over.y);
    for (const MessageRow& row : kMessageRows) {
        SCOPED_TRACE(row.what);
        // State and focus are set straight on the window, so each row starts from its own values
        // whatever the row before left.
        SetPropValue(hwnd, L"Orvel_DrawState", row.before);
        SetPropValue(hwnd, L"PngControl_IsFoucs", row.focus);
        CancelLeaveTracking(hwnd);
        PaintMarker(hwnd);
        // A sent WM_PAINT draws only inside the update region, so the paint row needs one.
        if (row.msg == WM_PAINT) InvalidateRect(hwnd, nullptr, FALSE);

        recorded.clear();
        recording = true;
        // (5, 5) is a point inside the button.
        LRESULT result = SendMessageW(hwnd, row.msg, row.wParam, MAKELPARAM(5, 5));
        recording = false;

        EXPECT_EQ(PropValue(hwnd, L"Orvel_DrawState"), row.after);
        EXPECT_EQ(result, row.result);
        // Passed on exactly once, not handled and then forwarded a second time.
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), row.msg), row.passedOn ? 1 : 0);
        EXPECT_EQ(CentreOf(hwnd), row.repainted ? kFaces[row.after] : kMarker);
        EXPECT_EQ(LeaveTrackingRequested(hwnd), row.tracksLeave);
    }
    EXPECT_EQ(PropValue(hwnd, L"PngControl_IsFoucs"), 0) << "the last focus message took it away";
    // The pointer leaves and tracking ends, so later tests start from neither.
    SetCursorPos(0, 0);
    CancelLeaveTracking(hwnd);
}

// Sits in front of an image button's procedure and notes the draw state and the face the
// button shows the moment it has handled a release: a later pointer move over it would
// bring the hover face back whatever the release left.
WNDPROC imageButtonProc = nullptr;
// -1 means no release has been seen yet; the test waits for it to change.
int stateAfterRelease = -1;
COLORREF faceAfterRelease = CLR_INVALID;
// Lets the image button handle the message first and only then reads what it left.
LRESULT CALLBACK ReleaseWatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcW(imageButtonProc, hwnd, msg, wParam, lParam);
    if (msg == WM_LBUTTONUP) {
        stateAfterRelease = static_cast<int>(PropValue(hwnd, L"Orvel_DrawState"));
        faceAfterRelease = CentreOf(hwnd);
    }
    return result;
}

// A real push button clears its pushed state itself (BM_SETSTATE) while it handles the
// release, which the recorder of the table above never does.
TEST_F(ImageButtonTest, PressAndReleaseOverAPushButtonEndOnTheHoverFace) {
    // A real Button class this time, not the recorder.
    HWND hwnd = PaintedButton(AddChild(20, 20));
    // SetWindowLongPtrW returns the procedure it replaces, which must be the image button's own.
    imageButtonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReleaseWatchProc)));
    ASSERT_EQ(imageButtonProc, ButtonProc);
    // These globals outlive each test, so they are reset before use.
    stateAfterRelease = -1;
    clicks = 0;
    auto state = [hwnd] { return PropValue(hwnd, L"Orvel_DrawState"); };
    POINT over = ScreenPointOf(hwnd, 16, 11);

    // Driving the real pointer makes the system deliver the whole message sequence, including the
    // push button's own handling of the release.
    ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(over.x) + " " + std::to_string(over.y)));
    ASSERT_TRUE(WaitUntil([&] { return state() == kHover; })) << "the pointer came over the button";
    ASSERT_TRUE(RunXdotool("mousedown 1"));
    ASSERT_TRUE(WaitUntil([&] { return state() == kDown; })) << "pressed";
    ASSERT_TRUE(RunXdotool("mouseup 1"));
    ASSERT_TRUE(WaitUntil([] { return stateAfterRelease != -1; })) << "released";

    EXPECT_EQ(clicks, 1) << "released over the button: one click";
    EXPECT_EQ(stateAfterRelease, kHover);
    EXPECT_EQ(faceAfterRelease, kFaces[kHover]);
    EXPECT_TRUE(WaitUntil([hwnd] { return ClientPixel(hwnd, 16, 11) == kFaces[kHover]; }))
        << "the hover face on the screen";
    EXPECT_EQ(state(), kHover) << "the pointer still rests on the button";
    SetCursorPos(0, 0);
}

// backType is given to SetBackType; drawn is the expected bounding box of non-kGround pixels.
struct LayoutRow {
    const char* what;
    int backType;
    int imageWidth, imageHeight;
    RECT drawn;  // in the 33 x 23 button
};

// Fitted rows centre the FitInside size: 100x50 fits as 33x16, top (23-16)/2 = 3, bottom 19;
// 40x100 as 9x23, left (33-9)/2 = 12; 10x5 stays 10x5 at left 11, top 9.
const LayoutRow kLayoutRows[] = {
    {"natural size at the corner", 0, 30, 23, {0, 0, 30, 23}},
    {"natural size, cut by the button", 0, 100, 50, {0, 0, 33, 23}},
    {"unknown back type as natural size", 7, 30, 23, {0, 0, 30, 23}},
    {"stretched", 1, 30, 23, {0, 0, 33, 23}},
    {"stretched from a larger picture", 1, 100, 50, {0, 0, 33, 23}},
    {"fitted, wide", 2, 100, 50, {0, 3, 33, 19}},
    {"fitted, tall", 2, 40, 100, {12, 0, 21, 23}},
    {"fitted, already fits", 2, 30, 23, {1, 0, 31, 23}},
    {"fitted, small pictures are never enlarged", 2, 10, 5, {11, 9, 21, 14}},
};

TEST_F(ImageButtonTest, BackTypesLayThePictureOut) {
    HWND hwnd = PaintedButton(AddChild(20, 20), false);
    ImageButton button;
    button.Attach(hwnd);
    for (const LayoutRow& row : kLayoutRows) {
        SCOPED_TRACE(row.what);
        button.SetImages(Solid(row.imageWidth, row.imageHeight, kFacesArgb[1]));
        button.SetBackType(row.backType);
        SetDrawState(hwnd, kNormal, true);
        // The box of everything the button drew over the parent's ground.
        RECT drawn = PixelBlock(hwnd, 0, 0, 33, 23).Bounds([](COLORREF c) { return c != kGround; });
        // A scaled picture's outermost pixels may blend away to nothing; unscaled ones are exact.
        const RECT& want = row.drawn;
        // Types other than 1 and 2 cut the picture instead of scaling it, so their edges are
        // exact; 100x50 cut to 33x23 differs in size yet gets no slack.
        bool scaled = want.right - want.left != row.imageWidth || want.bottom - want.top != row.imageHeight;
        bool cut = row.backType != 1 && row.backType != 2;
        LONG slack = scaled && !cut ? 1 : 0;
        EXPECT_NEAR(drawn.left, want.left, slack);
        EXPECT_NEAR(drawn.top, want.top, slack);
        EXPECT_NEAR(drawn.right, want.right, slack);
        EXPECT_NEAR(drawn.bottom, want.bottom, slack);
    }
}

TEST_F(ImageButtonTest, FitInsideKeepsProportionsAndNeverEnlarges) {
    // iw, ih: picture; bw, bh: box; fw, fh: expected fitted size.
    struct {
        int iw, ih, bw, bh, fw, fh;
    } cases[] = {{100, 50, 33, 23, 33, 16}, {40, 100, 33, 23, 9, 23}, {30, 23, 33, 23, 30, 23},
                 {10, 5, 33, 23, 10, 5},    {20, 46, 33, 23, 10, 23}, {0, 0, 33, 23, 0, 0}};
    // 100x50 into 33x23 is width-bound: 50*33/100 = 16.5 gives 16; 40x100 is height-bound:
    // 40*23/100 = 9.2 gives 9; 0x0 comes out 0x0.
    for (auto& c : cases) {
        FittedSize fit = FitInside(c.iw, c.ih, c.bw, c.bh);
        EXPECT_EQ(fit.width, c.fw) << c.iw << "x" << c.ih;
        EXPECT_EQ(fit.height, c.fh) << c.iw << "x" << c.ih;
    }
}

TEST_F(ImageButtonTest, WithoutPicturesOnlyTheParentsPixelsShow) {
    HWND hwnd = PaintedButton(AddChild(20, 20), false);
    // With no pictures, no state draws a single pixel over the parent's ground.
    for (int state : {kNormal, kHover, kDown}) {
        SetDrawState(hwnd, state, true);
        PixelBlock face(hwnd, 0, 0, 33, 23);
        RECT other = face.Bounds([](COLORREF c) { return c != kGround; });
        EXPECT_TRUE(IsRectEmpty(&other)) << "state " << state << ": no button face, no frame";
    }
}

TEST_F(ImageButtonTest, BytesThatDoNotDecodeGiveNoPictureAndTheNormalFaceStands) {
    HWND hwnd = AddChild(20, 20);
    ImageButton button;
    button.AttachButton(hwnd);
    // Bytes that do not decode as an image.
    const std::byte damaged[] = {std::byte{0x89}, std::byte{'P'}, std::byte{'N'}, std::byte{'G'}, std::byte{0}};
    // Normal from a resource, hover damaged, down empty, disabled not given; only the normal
    // picture is kept.
    button.SetImagesFromPng(ResourceBytes(IDR_CLOSE_HOVER), PngBytes(damaged), PngBytes());
    EXPECT_NE(PropValue(hwnd, L"PngControl_NormalImage"), 0);
    EXPECT_EQ(PropValue(hwnd, L"PngControl_OverlImage"), 0) << "damaged";
    EXPECT_EQ(PropValue(hwnd, L"PngControl_DownImage"), 0) << "empty";
    EXPECT_EQ(PropValue(hwnd, L"PngControl_DisableImage"), 0) << "not given";
    ASSERT_TRUE(WaitUntil([hwnd] { return PropValue(hwnd, L"PngControl_CacheBitmap") != 0; }));

    // Hover has no picture of its own, so the normal picture is what shows in the hover state.
    SetDrawState(hwnd, kHover, true);
    EXPECT_EQ(PixelBlock(hwnd, 2, 2, 1, 1).At(0, 0), RGB(0xD9, 0x46, 0x47)) << "the normal picture";
    // A new call whose only picture fails replaces the old normal picture with none.
    button.SetImagesFromPng(PngBytes(damaged));
    SetDrawState(hwnd, kNormal, true);
    EXPECT_EQ(PixelBlock(hwnd, 2, 2, 1, 1).At(0, 0), kGround) << "no picture at all";
}

TEST_F(ImageButtonTest, AttachingSubclassesEachWindowOnce) {
    HWND first = AddChild(10, 10), second = AddChild(60, 10);
    // Taken before attaching, so the props can be checked to hold these exact procedures.
    auto parentBefore = GetWindowLongPtrW(parent_, GWLP_WNDPROC);
    auto buttonBefore = GetWindowLongPtrW(first, GWLP_WNDPROC);
    ImageButton a, b;
    a.AttachButton(first);
    // A second attach of the same window must not subclass it again.
    a.AttachButton(first);
    // A second button under the same parent must not chain the parent a second time.
    b.AttachButton(second);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ButtonProc));
    EXPECT_EQ(PropValue(first, L"PngControl_WndProc"), buttonBefore) << "no second layer";
    EXPECT_EQ(GetWindowLongPtrW(parent_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ParentProc));
    EXPECT_EQ(PropValue(parent_, L"PngControl_WndProc"), parentBefore) << "the parent chained once";
    // The same type value Create gives its window.
    EXPECT_EQ(PropValue(first, L"PngControl_Type"), 3);
    EXPECT_TRUE(GetWindowLongPtrW(first, GWL_STYLE) & BS_OWNERDRAW);
    EXPECT_FALSE(GetWindowLongPtrW(first, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_TRUE(GetWindowLongPtrW(first, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(GetWindowLongPtrW(parent_, GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_EQ(a.GetHandle(), first);
    EXPECT_TRUE(a.IsValid());
}

TEST_F(ImageButtonTest, AHandleThatIsNoWindowChangesNothing) {
    ImageButton button;
    HWND gone = AddChild(10, 10);
    // The handle now names no window.
    DestroyWindow(gone);
    EXPECT_EQ(button.Attach(gone), 0);
    button.AttachButton(gone);
    EXPECT_EQ(button.GetHandle(), nullptr);
    EXPECT_FALSE(button.IsValid());
    // No parent prop means the parent was never subclassed.
    EXPECT_EQ(PropValue(parent_, L"PngControl_WndProc"), 0) << "the parent is left alone";
}

TEST_F(ImageButtonTest, ColourMessagesOfImageButtonsGetTheNullBrush) {
    HWND image = AddChild(10, 10), plain = AddChild(60, 10);
    // The attachment outlives the temporary ImageButton.
    ImageButton().AttachButton(image);
    HDC dc = GetDC(parent_);
    SetBkMode(dc, OPAQUE);
    // For an image button the subclassed parent answers the null brush and switches the DC to
    // transparent.
    EXPECT_EQ(SendMessageW(parent_, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(image)),
              reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    SetBkMode(dc, OPAQUE);
    // For any other child the message reaches the parent's original procedure and the DC keeps its
    // mode.
    EXPECT_EQ(SendMessageW(parent_, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(plain)),
              reinterpret_cast<LRESULT>(kParentsBrush))
        << "other children: the parent's own answer";
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    ReleaseDC(parent_, dc);
}

TEST_F(ImageButtonTest, MoveKeepsWhatIsNotGiven) {
    HWND hwnd = AddChild(10, 20);
    ImageButton button;
    button.AttachButton(hwnd);
    auto place = [&] {
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // Only x is given, so y, width and height keep their values.
    button.Move(50);
    EXPECT_EQ(place().left, 50);
    EXPECT_EQ(place().top, 20);
    EXPECT_EQ(place().right - place().left, 33);
    // Only the width changes.
    button.Move({}, {}, 40, {});
    EXPECT_EQ(place().left, 50);
    EXPECT_EQ(place().right - place().left, 40);
    EXPECT_EQ(place().bottom - place().top, 23);
    // Nothing given, nothing moves.
    button.Move();
    EXPECT_EQ(place().left, 50);
}

TEST_F(ImageButtonTest, CreateMakesAVisibleImageButton) {
    ImageButton button;
    // The text goes in as UTF-8 and is read back through Narrow.
    HWND hwnd = button.Create(parent_, 30, 40, 33, 23, "关闭");
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetParent(hwnd), parent_);
    EXPECT_EQ(PropValue(hwnd, L"PngControl_Type"), 3);
    wchar_t text[16];
    EXPECT_EQ(Narrow(text, GetWindowTextW(hwnd, text, 16)), "关闭");
    EXPECT_EQ(button.GetWindowHandle(), hwnd);
}

TEST_F(ImageButtonTest, DestroyingAButtonDeletesItsBackgroundCopy) {
    HWND hwnd = PaintedButton(AddChild(20, 20));
    auto cache = reinterpret_cast<HGDIOBJ>(PropValue(hwnd, L"PngControl_CacheBitmap"));
    // GetObjectType answers 0 once the handle no longer names a live GDI object.
    ASSERT_EQ(GetObjectType(cache), static_cast<DWORD>(OBJ_BITMAP));
    DestroyWindow(hwnd);
    EXPECT_EQ(GetObjectType(cache), 0u);
}

struct ToolInfo {
    UINT flags = 0;
    RECT rect{};
    std::string text;
};

// Looks the button's tool up in the shared tooltip window; an empty ToolInfo means none is
// registered.
ToolInfo ToolOf(HWND button) {
    ToolInfo info;
    wchar_t text[256] = L"";
    TOOLINFOW tool{};
    // The V2 size is the structure size this code asks the tooltip control to fill.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = button;
    tool.lpszText = text;
    if (!SendMessageW(ToolTipWindow, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return info;
    info.flags = tool.uFlags;
    info.rect = tool.rect;
    tool.lpszText = text;
    // Fills the buffer with the tool's text, up to its 256 characters.
    SendMessageW(ToolTipWindow, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    info.text = Narrow(text);
    return info;
}

LRESULT ToolCount() { return SendMessageW(ToolTipWindow, TTM_GETTOOLCOUNT, 0, 0); }

TEST_F(ImageButtonTest, TooltipsShareOneWindowAndRegisterEachButtonOnce) {
    HWND close = AddChild(10, 10), minimise = AddChild(60, 10), quiet = AddChild(110, 10);
    ImageButton closeButton, minimiseButton, quietButton;
    closeButton.AttachButton(close);
    minimiseButton.AttachButton(minimise);
    quietButton.AttachButton(quiet);

    // The first tip makes the tooltip window that every button then shares through ToolTipWindow.
    closeButton.SetToolTip("关闭");
    HWND tips = ToolTipWindow;
    ASSERT_TRUE(IsWindow(tips));
    wchar_t windowClass[64];
    EXPECT_EQ(Narrow(windowClass, GetClassNameW(tips, windowClass, 64)), "tooltips_class32");
    EXPECT_TRUE(GetWindowLongPtrW(tips, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(tips, GW_OWNER), nullptr);
    EXPECT_EQ(SendMessageW(tips, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
    EXPECT_EQ(ToolCount(), 1);
    // The button notes that its tool is registered.
    EXPECT_EQ(PropValue(close, L"Orvel_ToolTips"), 1);
    ToolInfo first = ToolOf(close);
    EXPECT_EQ(first.text, "关闭");
    EXPECT_TRUE(first.flags & TTF_SUBCLASS);
    EXPECT_FALSE(first.flags & TTF_CENTERTIP) << "style 1: at the pointer";
    EXPECT_EQ(first.rect.right, 33);
    EXPECT_EQ(first.rect.bottom, 23);

    closeButton.SetToolTip("关闭窗口\n第二行", 0);
    EXPECT_EQ(ToolTipWindow, tips) << "one window for every tip";
    EXPECT_EQ(ToolCount(), 1) << "only the text changes";
    EXPECT_EQ(ToolOf(close).text, "关闭窗口\n第二行");
    EXPECT_FALSE(ToolOf(close).flags & TTF_CENTERTIP) << "a later style is ignored";

    minimiseButton.SetToolTip("最小化", 2);
    EXPECT_EQ(ToolCount(), 2);
    EXPECT_TRUE(ToolOf(minimise).flags & TTF_CENTERTIP) << "even style: centred below the button";

    // Empty text still registers a tool, so a later call only changes its text.
    quietButton.SetToolTip("");
    EXPECT_EQ(ToolCount(), 3) << "registered without text";
    EXPECT_EQ(ToolOf(quiet).text, "");
    quietButton.SetToolTip("现在有字");
    EXPECT_EQ(ToolOf(quiet).text, "现在有字");
}

// While installed, CreateWindowEx of a tooltip window fails on this thread.
LRESULT CALLBACK RefuseTooltipWindows(int code, WPARAM wParam, LPARAM lParam) {
    // Refusing HCBT_CREATEWND by returning nonzero makes that CreateWindowEx fail.
    if (code == HCBT_CREATEWND) {
        wchar_t windowClass[64] = L"";
        GetClassNameW(reinterpret_cast<HWND>(wParam), windowClass, 64);
        if (lstrcmpiW(windowClass, TOOLTIPS_CLASSW) == 0) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// As in a process where no button has asked for a tip yet.
void ForgetToolTipWindow() {
    // Later tests and the next SetToolTip then start with no tooltip window.
    if (ToolTipWindow) DestroyWindow(ToolTipWindow);
    ToolTipWindow = nullptr;
}

TEST_F(ImageButtonTest, AButtonLeftWithoutATipGetsItsToolOnALaterCall) {
    ForgetToolTipWindow();
    HWND hwnd = AddChild(10, 10);
    ImageButton button;
    button.AttachButton(hwnd);

    // The hook covers this thread only and is removed right after the call it targets.
    HHOOK refuse = SetWindowsHookExW(WH_CBT, RefuseTooltipWindows, nullptr, GetCurrentThreadId());
    ASSERT_NE(refuse, nullptr);
    button.SetToolTip("关闭");
    UnhookWindowsHookEx(refuse);
    ASSERT_EQ(ToolTipWindow, nullptr) << "the tooltip window could not be made";
    // With no window to hold it, the button is not marked as registered.
    EXPECT_EQ(PropValue(hwnd, L"Orvel_ToolTips"), 0) << "no tool yet";

    // This call finds no tool yet, so it adds one with its own style 2, centred.
    button.SetToolTip("关闭窗口", 2);
    ASSERT_TRUE(IsWindow(ToolTipWindow));
    EXPECT_EQ(ToolCount(), 1);
    ToolInfo tool = ToolOf(hwnd);
    EXPECT_EQ(tool.text, "关闭窗口");
    EXPECT_TRUE(tool.flags & TTF_SUBCLASS);
    EXPECT_TRUE(tool.flags & TTF_CENTERTIP) << "the style of the call that added the tool";
    EXPECT_EQ(tool.rect.right, 33);
    EXPECT_EQ(PropValue(hwnd, L"Orvel_ToolTips"), 1);
    // Leaves the shared window unset for whatever runs next.
    ForgetToolTipWindow();
}

// True when `count` more GDI objects can be made now.
bool RoomForObjects(size_t count) {
    // Makes up to count pens, then deletes them all; the answer is whether every one could be
    // made.
    std::vector<HPEN> pens;
    while (pens.size() < count)
        if (HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3)))
            pens.push_back(pen);
        else
            break;
    bool room = pens.size() == count;
    for (HPEN pen : pens) DeleteObject(pen);
    return room;
}

// Wine's GDI handle table holds about 65,000 objects a process, and GetGuiResources
// answers 0 there: fill the table but for a thousand slots, so that a leak of one object a
// cycle runs it dry well inside the run, and every cycle must still draw its faces. The run
// stops while some room is left, since Wine's GDI+ itself crashes when GDI runs out.
TEST_F(ImageButtonTest, HoverAndPressCyclesLeakNoGdiObject) {
    HWND hwnd = PaintedButton(AddChild(20, 20));
    std::vector<HPEN> filler;
    while (HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3))) filler.push_back(pen);
    ASSERT_GT(filler.size(), 1000u);
    // Frees the last 1000 pens so the cycles have that much room to work in.
    for (size_t i = 0; i < 1000; ++i) DeleteObject(filler[filler.size() - 1 - i]);
    filler.resize(filler.size() - 1000);

    int cyclesDrawn = 0;
    // A run ends after 2000 cycles, or early once fewer than 40 objects could be made.
    for (int cycle = 0; cycle < 2000 && RoomForObjects(40); ++cycle) {
        // Hover, press, then a release away from the button: no click, back to the normal face
        // after the leave.
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PaintMarker(hwnd);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));  // released away: no click
        InvalidateRect(hwnd, nullptr, FALSE);
        // The paint makes a new background copy, the object most likely to leak a cycle.
        UpdateWindow(hwnd);  // a new background copy every cycle
        SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
        // Counted only if the normal face really came back over the marker.
        if (CentreOf(hwnd) == kFaces[kNormal]) ++cyclesDrawn;
        CancelLeaveTracking(hwnd);
    }
    for (HPEN pen : filler) DeleteObject(pen);
    // A leak fills the table, which stops the loop early and keeps the count below 2000.
    EXPECT_EQ(cyclesDrawn, 2000);
}

}  // namespace
