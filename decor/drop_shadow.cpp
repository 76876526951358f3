#include "drop_shadow.h"

#include <gdiplus.h>

#include "gdiplus_scoped.h"
#include "picture.h"
#include "resource_ids.h"
#include "scoped.h"
#include "stream_bitmap.h"
#include "window_props.h"

using namespace Gdiplus::DllExports;

StreamBitmap* ShadowPicture5 = nullptr;
StreamBitmap* ShadowPicture10 = nullptr;

namespace {

constexpr int kDefaultSize = 5;
constexpr int kRingRadius = 4;

HWND ShadowOf(HWND target) { return reinterpret_cast<HWND>(PropValue(target, kShadowProp)); }

LRESULT CALLBACK ShadowClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RemoveShadow(HWND target) {
    HWND shadow = ShadowOf(target);
    if (shadow && IsWindow(shadow)) {
        RemovePropW(shadow, kShadowColorProp);
        RemovePropW(shadow, kShadowSizeProp);
        DestroyWindow(shadow);
    }
    RemovePropW(target, kShadowProp);
    // Another decoration may have subclassed the target after us: putting our previous
    // procedure back would cut it out of the chain. Then ours stays in front of it and,
    // with no shadow left to sync, only passes messages on.
    if (GetWindowLongPtrW(target, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ShadowSubclassProc))
        RemoveSubclass(target, kShadowProcProp);
}

}  // namespace

int SetWindowShadow(HWND target, COLORREF color, std::optional<int> size) {
    if (!IsWindow(target)) return 0;
    if (size && *size < 1) {
        RemoveShadow(target);
        return 0;
    }
    HWND shadow = EnsureShadowWindow(target);
    if (!shadow) return 0;
    SetPropValue(shadow, kShadowColorProp, static_cast<INT_PTR>(color));
    SetPropValue(shadow, kShadowSizeProp, size.value_or(kDefaultSize));
    // Placed and painted before the subclass exists, so the first sync is this one.
    SyncShadow(target, false, false);
    SubclassOnce(target, kShadowProcProp, ShadowSubclassProc);
    return 1;
}

HWND EnsureShadowWindow(HWND target) {
    HWND shadow = ShadowOf(target);
    if (shadow && IsWindow(shadow)) return shadow;
    if (!RegisterShadowClass(kShadowClass)) return nullptr;
    // Owned by the target: above it in Z order, destroyed with it. Layered for per-pixel
    // alpha, transparent so that clicks fall through to what lies below, never active.
    // Created hidden; the first sync shows it once the target shows. (A window created
    // visible is shown with activation, and Wine then hands it to the window manager;
    // on a display without one, every later hide of it and of the target waits two
    // seconds for a window manager that never answers.)
    shadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, kShadowClass, L"",
                             WS_POPUP | WS_DISABLED, 0, 0, 0, 0, target, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!shadow) return nullptr;
    SetPropValue(target, kShadowProp, reinterpret_cast<INT_PTR>(shadow));
    return shadow;
}

bool RegisterShadowClass(const wchar_t* name) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{sizeof wc};
    if (GetClassInfoExW(instance, name, &wc)) return true;
    wc = {sizeof wc};
    wc.lpfnWndProc = ShadowClassProc;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

void SyncShadow(HWND target, bool visible, bool visibilityGiven) {
    HWND shadow = ShadowOf(target);
    if (!shadow) return;
    if (!visibilityGiven) visible = IsWindowVisible(target) != FALSE;
    // A maximised or minimised window has no shadow.
    if (!visible || IsZoomed(target) || IsIconic(target)) {
        ShowWindow(shadow, SW_HIDE);
        return;
    }
    if (!IsWindowVisible(shadow)) ShowWindow(shadow, SW_SHOWNA);
    RECT r;
    if (!GetWindowRect(target, &r)) return;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width == 0 || height == 0) return;
    int s = static_cast<int>(PropValue(shadow, kShadowSizeProp));
    SetWindowPos(shadow, nullptr, r.left - s, r.top - s, width + 2 * s, height + 2 * s, SWP_NOZORDER | SWP_NOACTIVATE);
    RenderShadow(target, width + 2 * s, height + 2 * s);
}

void RenderShadow(HWND target, int width, int height) {
    HWND shadow = ShadowOf(target);
    if (!shadow) return;
    if (width == 0 || height == 0) {
        RECT r{};
        GetWindowRect(shadow, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
        if (width == 0 || height == 0) return;
    }
    ScopedGetDc screen(shadow);
    ScopedMemoryDc memory(screen);
    if (!screen || !memory) return;
    // A fresh bottom-up 32-bit DIB on every render: its pixels start fully transparent.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB,
                      static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4};
    void* bits = nullptr;
    ScopedBitmap dib(CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib) return;
    ScopedSelect select(memory, dib);
    PaintShadow(shadow, memory, width, height);
    SIZE size{width, height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // No destination point: the place SyncShadow gave the window stays.
    UpdateLayeredWindow(shadow, screen, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA);
}

void PaintShadow(HWND shadow, HDC dc, int width, int height) {
    auto color = static_cast<COLORREF>(PropValue(shadow, kShadowColorProp));
    INT_PTR size = PropValue(shadow, kShadowSizeProp);
    if (size < 1) return;  // not (or no longer) a shadow window
    // The alpha each ring adds, outermost ring first: the innermost reaches 100 (150 for
    // wide shadows) or just below. Above 150 pixels every ring is fully transparent.
    auto step = static_cast<int>((size > 8 ? 150 : 100) / size);
    ScopedGraphics graphics = GraphicsOn(dc);
    if (!graphics) return;

    if (color == 0 && (size == 5 || size == 10)) {
        // Black five- and ten-pixel shadows are soft blurs from the built-in pictures,
        // decoded at the first paint that needs them.
        StreamBitmap* picture = size == 5 ? ShadowPicture5 : ShadowPicture10;
        if (!picture) return;
        if (!picture->GetImage()) picture->LoadFromBytes(ResourceBytes(size == 5 ? IDR_SHADOW5 : IDR_SHADOW10));
        NineSliceMargins margins;
        DrawNineSlice(graphics, picture->GetImage(), 0, 0, static_cast<float>(width), static_cast<float>(height),
                      margins, false);
        return;
    }

    if (step == 0) return;  // rings of alpha 0 would paint nothing
    // Everything but the target's area in the middle may be painted.
    ScopedRegion target(CreateRectRgn(static_cast<int>(size), static_cast<int>(size), width - static_cast<int>(size),
                                      height - static_cast<int>(size)));
    GdipSetClipHrgn(graphics, target, Gdiplus::CombineModeXor);
    GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
    GdipSetCompositingQuality(graphics, Gdiplus::CompositingQualityAssumeLinear);
    // Concentric rounded rectangles one pixel apart, the outermost the faintest.
    for (int i = 1; i <= size; ++i) {
        ScopedPenPlus pen;
        GdipCreatePen1(ColorRefToArgb(color, static_cast<BYTE>(step * i)), 1.0f, Gdiplus::UnitPixel, pen.Put());
        ScopedPath path(CreateRoundRectPath(static_cast<float>(i - 1), static_cast<float>(i - 1),
                                            static_cast<float>(width - 2 * i + 1), static_cast<float>(height - 2 * i + 1),
                                            kRingRadius));
        if (pen && path) GdipDrawPath(graphics, pen, path);
    }
    GdipResetClip(graphics);
}

void DrawNineSlice(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y, float width,
                   float height, NineSliceMargins& margins, bool marginsGiven) {
    if (!graphics || !image) return;
    float w = 0, h = 0;
    if (GdipGetImageDimension(image, &w, &h) != Gdiplus::Ok) return;
    if (!marginsGiven) {
        // Both sides must exceed the bound: a picture exactly 80 (or 50) wide or high
        // takes the smaller slices.
        constexpr double kEpsilon = 1e-7;
        int m = 5;
        if (w - 80.0 > kEpsilon && h - 80.0 > kEpsilon)
            m = 20;
        else if (w - 50.0 > kEpsilon && h - 50.0 > kEpsilon)
            m = 10;
        margins = {m, m, static_cast<int>(w - m), static_cast<int>(h - m)};
    }
    // Bands in the picture: columns l, c, r and rows t, d, b.
    auto l = static_cast<float>(margins.left), t = static_cast<float>(margins.top);
    auto c = static_cast<float>(margins.right - margins.left), d = static_cast<float>(margins.bottom - margins.top);
    float r = w - static_cast<float>(margins.right), b = h - static_cast<float>(margins.bottom);
    auto left = static_cast<float>(margins.left), top = static_cast<float>(margins.top);
    auto right = static_cast<float>(margins.right), bottom = static_cast<float>(margins.bottom);
    // The same bands in the destination: corners keep their size, the middle takes the rest.
    auto C = static_cast<float>(static_cast<int>(width - l - r));
    auto D = static_cast<float>(static_cast<int>(height - t - b));
    float x1 = x + l, x2 = x + width - r;
    auto y1 = static_cast<float>(static_cast<int>(y + t));
    float y2 = y + height - b;
    struct Piece {
        float dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const Piece pieces[] = {
        {x, y, l, t, 0, 0, l, t},          {x1, y, C, t, left, 0, c, t},          {x2, y, r, t, right, 0, r, t},
        {x, y1, l, D, 0, top, l, d},       {x1, y1, C, D, left, top, c, d},       {x2, y1, r, D, right, top, r, d},
        {x, y2, l, b, 0, bottom, l, b},    {x1, y2, C, b, left, bottom, c, b},    {x2, y2, r, b, right, bottom, r, b},
    };
    for (const Piece& p : pieces)
        GdipDrawImageRectRect(graphics, image, p.dx, p.dy, p.dw, p.dh, p.sx, p.sy, p.sw, p.sh, Gdiplus::UnitPixel,
                              nullptr, nullptr, nullptr);
}

Gdiplus::GpPath* CreateRoundRectPath(float x, float y, float width, float height, int radius) {
    Gdiplus::GpPath* path = nullptr;
    if (GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return nullptr;
    if (radius <= 0) {
        GdipAddPathRectangle(path, x, y, width, height);
        return path;
    }
    radius = radius < 1 ? 1 : radius > 100 ? 100 : radius;
    auto diameter = static_cast<float>(2 * radius);
    GdipAddPathArc(path, x, y, diameter, diameter, 180, 90);
    GdipAddPathArc(path, x + width - diameter, y, diameter, diameter, 270, 90);
    GdipAddPathArc(path, x + width - diameter, y + height - diameter, diameter, diameter, 0, 90);
    GdipAddPathArc(path, x, y + height - diameter, diameter, diameter, 90, 90);
    GdipClosePathFigure(path);
    return path;
}

LRESULT CALLBACK ShadowSubclassProc(HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The target's own procedure always runs first; the shadow follows what it did.
    LRESULT result = CallPreviousWndProc(target, msg, wParam, lParam);
    switch (msg) {
        case WM_MOVE:
        case WM_SIZE:
            SyncShadow(target, false, false);
            break;
        case WM_SHOWWINDOW:
            // Sent before the target's visibility changes: the message says which it becomes.
            SyncShadow(target, wParam != 0, true);
            break;
    }
    return result;
}

LRESULT CallPreviousWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallPreviousProc(hwnd, kShadowProcProp, msg, wParam, lParam);
}
