#include "image_button.h"

#include <commctrl.h>
#include <gdiplus.h>

#include <iterator>
#include <optional>

#include "gdiplus_bitmap.h"
#include "gdiplus_scoped.h"
#include "scoped.h"
#include "text.h"
#include "window_props.h"

using namespace Gdiplus::DllExports;

namespace {

constexpr wchar_t kType[] = L"PngControl_Type";
constexpr wchar_t kPreviousProc[] = L"PngControl_WndProc";
constexpr wchar_t kCacheBitmap[] = L"PngControl_CacheBitmap";
constexpr wchar_t kBackType[] = L"PngControl_BackType";
constexpr wchar_t kFocus[] = L"PngControl_IsFoucs";
constexpr wchar_t kTextColor[] = L"PngControl_TextColor";
constexpr wchar_t kDrawState[] = L"Orvel_DrawState";
// The picture of each draw state, by state.
constexpr const wchar_t* kStateImage[] = {L"PngControl_NormalImage", L"PngControl_OverlImage",
                                          L"PngControl_DownImage", L"PngControl_DisableImage"};

constexpr INT_PTR kImageButtonType = 3;
constexpr INT_PTR kTextControlType = 4;  // text in "PngControl_TextColor"; made elsewhere

LRESULT CallPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallPreviousProc(hwnd, kPreviousProc, msg, wParam, lParam);
}

int DrawStateOf(HWND button) { return static_cast<int>(PropValue(button, kDrawState)); }

// The picture of a state; states without one, and unknown states, show the normal one.
Gdiplus::GpImage* StateImage(HWND button, int state) {
    auto image = [button](int s) { return reinterpret_cast<Gdiplus::GpImage*>(PropValue(button, kStateImage[s])); };
    if (state > kNormal && state < static_cast<int>(std::size(kStateImage)))
        if (Gdiplus::GpImage* own = image(state)) return own;
    return image(kNormal);
}

SIZE WindowSize(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Sets and clears style bits, writing only when that changes something.
void ChangeStyle(HWND hwnd, int index, LONG_PTR set, LONG_PTR clear) {
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    LONG_PTR wanted = (old | set) & ~clear;
    if (wanted != old) SetWindowLongPtrW(hwnd, index, wanted);
}

// Keeps a copy of what the paint DC shows now: the parent's fresh drawing where the
// parent has just repainted beneath the button, the previous face elsewhere.
void CaptureBackground(HWND button, HDC dc) {
    SIZE size = WindowSize(button);
    if (auto old = reinterpret_cast<HBITMAP>(PropValue(button, kCacheBitmap))) DeleteObject(old);
    HBITMAP copy = CreateCompatibleBitmap(dc, size.cx, size.cy);
    if (copy) {
        ScopedMemoryDc memory(dc);
        ScopedSelect select(memory, copy);
        BitBlt(memory, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
    }
    SetPropValue(button, kCacheBitmap, reinterpret_cast<INT_PTR>(copy));
}

// The state's picture over the captured background, in a memory DC of the button's size.
void ComposeFace(HWND button, HDC memory, SIZE size, HBITMAP background) {
    {
        ScopedMemoryDc source(memory);
        ScopedSelect select(source, background);
        BitBlt(memory, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    }
    Gdiplus::GpImage* image = StateImage(button, DrawStateOf(button));
    if (!image) return;
    ScopedGraphics graphics = GraphicsOn(memory);
    if (!graphics) return;
    float iw = 0, ih = 0;
    GdipGetImageDimension(image, &iw, &ih);
    float x = 0, y = 0, w = iw, h = ih;
    switch (PropValue(button, kBackType)) {
        case 1:
            w = static_cast<float>(size.cx);
            h = static_cast<float>(size.cy);
            break;
        case 2: {
            FittedSize fit = FitInside(static_cast<int>(iw), static_cast<int>(ih), size.cx, size.cy);
            x = static_cast<float>((size.cx - fit.width) / 2);
            y = static_cast<float>((size.cy - fit.height) / 2);
            w = static_cast<float>(fit.width);
            h = static_cast<float>(fit.height);
            break;
        }
    }
    GdipDrawImageRect(graphics, image, x, y, w, h);
}

// Has the parent repaint beneath the button, then the button paint itself over that.
void InvalidateWithParent(HWND button) {
    RECT r{};
    GetWindowRect(button, &r);
    if (HWND parent = GetParent(button)) {
        POINT topLeft{r.left, r.top};
        ScreenToClient(parent, &topLeft);
        RECT beneath{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
        InvalidateRect(parent, &beneath, FALSE);
    }
    InvalidateRect(button, nullptr, FALSE);
}

}  // namespace

FittedSize FitInside(int imageWidth, int imageHeight, int boxWidth, int boxHeight) {
    // Products and quotients in double precision, truncated toward zero.
    int w = imageWidth, h = imageHeight;
    if (imageWidth > boxWidth) {
        w = boxWidth;
        h = static_cast<int>(static_cast<double>(imageHeight) * boxWidth / imageWidth);
    }
    if (h > boxHeight) {
        w = static_cast<int>(static_cast<double>(w) * boxHeight / h);
        h = boxHeight;
    }
    return {w, h};
}

Gdiplus::GpImage* LoadPngImage(PngBytes bytes) { return DecodeOwnedBitmap(bytes); }

void SetDrawState(HWND button, int state, bool always) {
    if (state == DrawStateOf(button) && !always) return;
    SetPropValue(button, kDrawState, state);
    PaintButton(button);
}

void PaintButton(HWND button, HDC dc) {
    // Until the first WM_PAINT there is no background to draw on.
    auto background = reinterpret_cast<HBITMAP>(PropValue(button, kCacheBitmap));
    if (!background) return;
    SIZE size = WindowSize(button);
    std::optional<ScopedWindowDc> own;
    if (!dc) dc = own.emplace(button);
    // Composed off screen and copied in one BitBlt: no half-drawn face ever shows.
    ScopedMemoryDc memory(dc);
    ScopedBitmap face(CreateCompatibleBitmap(dc, size.cx, size.cy));
    if (!memory || !face) return;
    ScopedSelect select(memory, face);
    ComposeFace(button, memory, size, background);
    BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
}

LRESULT CALLBACK ButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MOUSEMOVE: {
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            int state = DrawStateOf(button);
            if (state != kHover && state != kDown) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
                TrackMouseEvent(&track);
                SetDrawState(button, kHover, true);
            }
            return result;
        }
        case WM_MOUSELEAVE: {
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            SetDrawState(button, kNormal, true);
            return result;
        }
        case WM_LBUTTONDOWN: {
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            SetDrawState(button, kDown, true);
            return result;
        }
        case WM_LBUTTONUP: {
            // Read first: a push button clears its pushed state (BM_SETSTATE) while it
            // handles the release, which would move the state off down.
            bool wasDown = DrawStateOf(button) == kDown;
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            SetDrawState(button, wasDown ? kHover : kNormal, true);
            return result;
        }
        case BM_SETSTATE: {
            // A push button sends this to itself on mouse and keyboard presses.
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            int state = wParam == 1 ? kDown : PropValue(button, kFocus) ? kHover : kNormal;
            SetDrawState(button, state, false);
            PaintButton(button);
            return result;
        }
        case WM_ENABLE: {
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            SetDrawState(button, wParam ? kNormal : kDisabled, true);
            return result;
        }
        case WM_SETFOCUS:
            SetPropValue(button, kFocus, 1);
            if (DrawStateOf(button) == kDown) SetDrawState(button, kHover, true);
            return 0;
        case WM_KILLFOCUS:
            SetPropValue(button, kFocus, 0);
            if (DrawStateOf(button) == kHover) SetDrawState(button, kNormal, true);
            return 0;
        case WM_PAINT: {
            ScopedPaint paint(button);
            CaptureBackground(button, paint);
            PaintButton(button, paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the parent's pixels beneath must stay for the capture
        case WM_NCPAINT:
            return 0;  // no frame
        case WM_NCDESTROY: {
            // The window goes: so does its last background copy.
            LRESULT result = CallPrevious(button, msg, wParam, lParam);
            if (auto cache = reinterpret_cast<HBITMAP>(RemovePropW(button, kCacheBitmap))) DeleteObject(cache);
            return result;
        }
    }
    return CallPrevious(button, msg, wParam, lParam);
}

LRESULT CALLBACK ParentProc(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
                PropValue(header->hwndFrom, kType) == kImageButtonType)
                PaintButton(header->hwndFrom);
            break;
        }
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSTATIC: {
            auto control = reinterpret_cast<HWND>(lParam);
            INT_PTR type = PropValue(control, kType);
            if (type == 0) break;
            auto dc = reinterpret_cast<HDC>(wParam);
            if (type == kTextControlType) SetTextColor(dc, static_cast<COLORREF>(PropValue(control, kTextColor)));
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        case WM_COMMAND: {
            auto control = reinterpret_cast<HWND>(lParam);
            UINT code = HIWORD(wParam);
            if (control && PropValue(control, kType) == kTextControlType &&
                (code == EN_VSCROLL || code == EN_HSCROLL || code == EN_CHANGE))
                InvalidateRect(control, nullptr, TRUE);
            break;
        }
    }
    return CallPrevious(parent, msg, wParam, lParam);
}

int ImageButton::Attach(HWND window) {
    if (!IsWindow(window)) return 0;
    HWND parent = GetParent(window);
    if (parent && !PropValue(parent, kType)) SubclassOnce(parent, kPreviousProc, ParentProc);
    // The parent paints across the button and the button erases nothing, so the button's
    // paint DC still shows the parent's pixels when its WM_PAINT begins.
    ChangeStyle(window, GWL_STYLE, 0, WS_CLIPSIBLINGS);
    ChangeStyle(window, GWL_EXSTYLE, WS_EX_TRANSPARENT, 0);
    if (parent) ChangeStyle(parent, GWL_STYLE, 0, WS_CLIPCHILDREN);
    hwnd_ = window;
    return 1;
}

void ImageButton::SetProperty(const wchar_t* name, INT_PTR value) { SetPropValue(hwnd_, name, value); }

INT_PTR ImageButton::GetProperty(const wchar_t* name) const { return PropValue(hwnd_, name); }

LRESULT ImageButton::SendMsg(UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(hwnd_, msg, wParam, lParam); }

void ImageButton::Redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

void ImageButton::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                       std::optional<int> height, bool noRedraw) {
    UINT flags = SWP_NOZORDER;
    if (noRedraw) flags |= SWP_NOREDRAW;
    if (!x && !y) flags |= SWP_NOMOVE;
    if (!width && !height) flags |= SWP_NOSIZE;
    RECT r{};
    GetWindowRect(hwnd_, &r);
    POINT topLeft{r.left, r.top};
    if (HWND parent = GetParent(hwnd_)) ScreenToClient(parent, &topLeft);
    SetWindowPos(hwnd_, nullptr, x.value_or(topLeft.x), y.value_or(topLeft.y), width.value_or(r.right - r.left),
                 height.value_or(r.bottom - r.top), flags);
}

HWND ImageButton::Create(HWND parent, int x, int y, int width, int height, const std::string& caption) {
    HWND hwnd = CreateWindowExW(WS_EX_TRANSPARENT, L"Button", Widen(caption).c_str(), WS_CHILD | WS_VISIBLE, x, y,
                                width, height, parent, nullptr, nullptr, nullptr);
    AttachButton(hwnd);
    return hwnd;
}

void ImageButton::AttachButton(HWND window, Gdiplus::GpImage* normal) {
    if (!Attach(window)) return;
    SetPropValue(window, kType, kImageButtonType);
    if (normal) SetPropValue(window, kStateImage[kNormal], reinterpret_cast<INT_PTR>(normal));
    // The owner draws the face; the standard button keeps its clicks and keyboard.
    ChangeStyle(window, GWL_STYLE, BS_OWNERDRAW, 0);
    SubclassOnce(window, kPreviousProc, ButtonProc);
    InvalidateWithParent(window);
}

void ImageButton::SetImages(std::optional<Gdiplus::GpImage*> normal, std::optional<Gdiplus::GpImage*> hover,
                            std::optional<Gdiplus::GpImage*> down, std::optional<Gdiplus::GpImage*> disabled) {
    const std::optional<Gdiplus::GpImage*> images[] = {normal, hover, down, disabled};
    for (size_t state = 0; state < std::size(images); ++state)
        if (images[state]) SetProperty(kStateImage[state], reinterpret_cast<INT_PTR>(*images[state]));
}

void ImageButton::SetImagesFromPng(std::optional<PngBytes> normal, std::optional<PngBytes> hover,
                                   std::optional<PngBytes> down, std::optional<PngBytes> disabled) {
    const std::optional<PngBytes> pictures[] = {normal, hover, down, disabled};
    for (size_t state = 0; state < std::size(pictures); ++state)
        if (pictures[state]) SetProperty(kStateImage[state], reinterpret_cast<INT_PTR>(LoadPngImage(*pictures[state])));
}

void ImageButton::SetBackType(int backType) { SetProperty(kBackType, backType); }
