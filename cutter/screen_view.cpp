#include "screen_view.h"

#include <windowsx.h>

#include <algorithm>

#include "controls.h"
#include "text.h"
#include "window_object.h"

namespace {

constexpr wchar_t kClassName[] = L"TarnholdMoney.ScreenView";
constexpr COLORREF kBackground = RGB(96, 96, 96);
constexpr COLORREF kFoundColor = RGB(0, 200, 60);
constexpr int kWheelStep = 60;  // pixels a notch of the wheel scrolls

void FrameAround(HDC dc, RECT r, int distance, HPEN pen) {
    ScopedSelect selectPen(dc, pen);
    ScopedSelect selectBrush(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left - distance, r.top - distance, r.right + distance, r.bottom + distance);
}

// A short text on a filled box whose top-left corner is at (x, y), kept inside the client.
void Tag(HDC dc, HFONT font, const std::string& text, int x, int y, COLORREF back, const RECT& client) {
    std::wstring wide = Widen(text);
    ScopedSelect selectFont(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    RECT box{x, y, x + size.cx + 8, y + size.cy + 2};
    if (box.right > client.right) OffsetRect(&box, client.right - box.right, 0);
    if (box.bottom > client.bottom) OffsetRect(&box, 0, client.bottom - box.bottom);
    if (box.left < 0) OffsetRect(&box, -box.left, 0);
    if (box.top < 0) OffsetRect(&box, 0, -box.top);
    ScopedBrush brush(CreateSolidBrush(back));
    FillRect(dc, &box, brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, box.left + 4, box.top + 1, wide.c_str(), static_cast<int>(wide.size()));
}

// Darkens everything shown but the selection, so the selection stands out.
void DimAround(HDC dc, const RECT& selected, const RECT& shown) {
    ScopedMemoryDc black(dc);
    ScopedBitmap pixel(CreateCompatibleBitmap(dc, 1, 1));
    ScopedSelect select(black, pixel);
    SetPixel(black, 0, 0, RGB(0, 0, 0));
    const BLENDFUNCTION half{AC_SRC_OVER, 0, 110, 0};
    const RECT parts[] = {{shown.left, shown.top, shown.right, selected.top},
                          {shown.left, selected.bottom, shown.right, shown.bottom},
                          {shown.left, selected.top, selected.left, selected.bottom},
                          {selected.right, selected.top, shown.right, selected.bottom}};
    for (const RECT& r : parts)
        if (r.right > r.left && r.bottom > r.top)
            AlphaBlend(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, black, 0, 0, 1, 1, half);
}

}  // namespace

bool ScreenView::Create(HWND parent, int x, int y, int width, int height) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{sizeof wc};
    if (!GetClassInfoExW(instance, kClassName, &wc)) {
        wc = {sizeof wc};
        wc.lpfnWndProc = Proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        wc.lpszClassName = kClassName;
        if (!RegisterClassExW(&wc)) return false;
    }
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, x, y,
                            width, height, parent, nullptr, instance, this);
    UpdateScrollBars();
    return hwnd_ != nullptr;
}

void ScreenView::SetPicture(BitmapImage picture) {
    picture_ = std::move(picture);
    outlines_.clear();
    RECT selected = Selection();
    if (selected.right > picture_.Width() || selected.bottom > picture_.Height()) anchor_ = current_ = {0, 0};
    UpdateScrollBars();
    InvalidateRect(hwnd_, nullptr, FALSE);
    SelectionChanged();
}

void ScreenView::SetHint(const std::string& text) {
    hint_ = text;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ScreenView::SetOutlines(std::vector<Outline> outlines) {
    outlines_ = std::move(outlines);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

RECT ScreenView::Selection() const {
    return {std::min(anchor_.x, current_.x), std::min(anchor_.y, current_.y), std::max(anchor_.x, current_.x),
            std::max(anchor_.y, current_.y)};
}

void ScreenView::SelectionChanged() {
    if (onSelectionChanged) onSelectionChanged();
}

LRESULT CALLBACK ScreenView::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* view = WindowObject<ScreenView>(hwnd, msg, lParam);
    if (!view) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCCREATE) view->hwnd_ = hwnd;
    if (msg == WM_NCDESTROY) {
        ForgetWindowObject(hwnd);
        view->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return view->OnMessage(msg, wParam, lParam);
}

LRESULT ScreenView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            // Composed off screen, so a drag does not flicker.
            ScopedPaint paint(hwnd_);
            RECT client;
            GetClientRect(hwnd_, &client);
            ScopedMemoryDc memory(paint);
            ScopedBitmap canvas(CreateCompatibleBitmap(paint, client.right, client.bottom));
            {
                ScopedSelect select(memory, canvas);
                Paint(memory, client);
                BitBlt(paint, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            }
            return 0;
        }
        case WM_SIZE:
            UpdateScrollBars();
            return 0;
        case WM_HSCROLL:
            OnScroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            OnScroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            ScrollTo(SB_VERT, scroll_.y - GET_WHEEL_DELTA_WPARAM(wParam) * kWheelStep / WHEEL_DELTA);
            return 0;
        case WM_LBUTTONDOWN:
            if (picture_.IsEmpty()) return 0;
            SetCapture(hwnd_);
            dragging_ = true;
            anchor_ = current_ = PicturePoint(lParam);
            InvalidateRect(hwnd_, nullptr, FALSE);
            SelectionChanged();
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (!dragging_) return 0;
            current_ = PicturePoint(lParam);
            if (msg == WM_LBUTTONUP) {
                dragging_ = false;
                ReleaseCapture();
            }
            InvalidateRect(hwnd_, nullptr, FALSE);
            SelectionChanged();
            return 0;
        case WM_CAPTURECHANGED:
            if (dragging_) {
                dragging_ = false;
                InvalidateRect(hwnd_, nullptr, FALSE);
                SelectionChanged();
            }
            return 0;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

POINT ScreenView::PicturePoint(LPARAM lParam) const {
    // A pointer beyond the picture (or the window, while the button is held) selects up
    // to the picture's edge.
    return {std::clamp<LONG>(GET_X_LPARAM(lParam) + scroll_.x, 0, picture_.Width()),
            std::clamp<LONG>(GET_Y_LPARAM(lParam) + scroll_.y, 0, picture_.Height())};
}

void ScreenView::Paint(HDC dc, const RECT& client) const {
    ScopedBrush background(CreateSolidBrush(kBackground));
    FillRect(dc, &client, background);
    ScopedFont font(CreateFormFont({12, true}));
    if (picture_.IsEmpty()) {
        ScopedSelect selectFont(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        std::wstring text = Widen(hint_);
        RECT box = client;
        DrawTextW(dc, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    {
        ScopedMemoryDc source(dc);
        ScopedSelect select(source, picture_.Bitmap());
        BitBlt(dc, -scroll_.x, -scroll_.y, picture_.Width(), picture_.Height(), source, 0, 0, SRCCOPY);
    }
    // From here on in the picture's pixels.
    SetViewportOrgEx(dc, -scroll_.x, -scroll_.y, nullptr);
    RECT shown = client;
    OffsetRect(&shown, scroll_.x, scroll_.y);

    RECT selected = Selection();
    if (!IsRectEmpty(&selected)) DimAround(dc, selected, shown);

    if (!IsRectEmpty(&selected) || dragging_) {
        // A white line inside a black one: visible on any picture.
        ScopedPen white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
        ScopedPen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        FrameAround(dc, selected, 1, white);
        FrameAround(dc, selected, 2, black);
        std::string size = std::to_string(selected.right - selected.left) + " × " + std::to_string(selected.bottom - selected.top);
        Tag(dc, font, size, selected.right + 4, selected.bottom + 4, RGB(0, 0, 0), shown);
    }
    // What "检测" found goes over the selection.
    ScopedPen found(CreatePen(PS_SOLID, 1, kFoundColor));
    for (const Outline& outline : outlines_) {
        FrameAround(dc, outline.rect, 1, found);
        FrameAround(dc, outline.rect, 2, found);
        Tag(dc, font, outline.label, outline.rect.left - 2, outline.rect.top - 24, kFoundColor, shown);
    }
    SetViewportOrgEx(dc, 0, 0, nullptr);
}

void ScreenView::UpdateScrollBars() {
    if (!hwnd_) return;
    // The room the picture has without scroll bars; a bar shown takes room from the other
    // direction, which may then need its bar too.
    RECT client;
    GetClientRect(hwnd_, &client);
    LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    int width = client.right + (style & WS_VSCROLL ? barWidth : 0);
    int height = client.bottom + (style & WS_HSCROLL ? barHeight : 0);
    bool across = picture_.Width() > width, down = picture_.Height() > height;
    across = across || (down && picture_.Width() > width - barWidth);
    down = down || (across && picture_.Height() > height - barHeight);
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE};
        info.nMin = 0;
        info.nMax = (bar == SB_HORZ ? picture_.Width() : picture_.Height()) - 1;
        info.nPage = bar == SB_HORZ ? width - (down ? barWidth : 0) : height - (across ? barHeight : 0);
        SetScrollInfo(hwnd_, bar, &info, TRUE);
    }
    ScrollTo(SB_HORZ, scroll_.x);
    ScrollTo(SB_VERT, scroll_.y);
}

void ScreenView::ScrollTo(int bar, int position) {
    SCROLLINFO info{sizeof info, SIF_POS};
    info.nPos = position;
    SetScrollInfo(hwnd_, bar, &info, TRUE);
    // The scroll bar clamps the position to what the page leaves.
    info.fMask = SIF_POS;
    GetScrollInfo(hwnd_, bar, &info);
    LONG& held = bar == SB_HORZ ? scroll_.x : scroll_.y;
    if (held == info.nPos) return;
    held = info.nPos;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ScreenView::OnScroll(int bar, WORD request) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    GetScrollInfo(hwnd_, bar, &info);
    int position = info.nPos;
    int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP: position -= 20; break;
        case SB_LINEDOWN: position += 20; break;
        case SB_PAGEUP: position -= page; break;
        case SB_PAGEDOWN: position += page; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: position = info.nTrackPos; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = info.nMax; break;
        default: return;
    }
    ScrollTo(bar, position);
}
