// One shadow render, as every move, size and show of a window with a shadow makes it,
// timed at the program's own size (rings) and at a window as large as the screen (the
// ten-pixel picture), with its parts side by side: a fresh DC and bitmap per render (what
// the program does), painting into a bitmap kept between renders, and pushing a painted
// bitmap to the layered window. Every case checks the pixels it painted against the
// shadow's reference alphas and fails when they differ.
#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "drop_shadow.h"
#include "stream_bitmap.h"

namespace {

// A frameless window painted white, standing where the case puts it.
HWND MakeWindow(int x, int y, int width, int height) {
    static const bool registered = [] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"ShadowBench.Window";
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    HWND hwnd = CreateWindowExW(0, L"ShadowBench.Window", L"", WS_POPUP, x, y, width, height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ShowWindow(hwnd, SW_SHOWNA);
    return hwnd;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

// Median time of one call of each, in milliseconds. The calls take turns, one of each a
// round, so that a busy machine slows them all alike; at least `minRounds` rounds and
// about two seconds.
std::vector<double> Medians(const std::vector<std::function<void()>>& runs, int minRounds) {
    for (auto& run : runs) run();  // warm: pictures decoded, DC caches filled
    std::vector<std::vector<double>> times(runs.size());
    double start = Now();
    for (int round = 0; round < minRounds || (Now() - start < 2000.0 && round < 2000); ++round)
        for (size_t i = 0; i < runs.size(); ++i) {
            double t0 = Now();
            runs[i]();
            times[i].push_back(Now() - t0);
        }
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

struct Case {
    const char* what;
    int windowWidth, windowHeight;
    COLORREF color;
    int size;
    std::vector<int> nearEdges, farEdges;  // reference alphas, outermost first
};

std::vector<int> Rings(int size) {
    std::vector<int> alphas;
    int step = (size > 8 ? 150 : 100) / size;
    for (int i = 1; i <= size; ++i) alphas.push_back(step * i);
    return alphas;
}

// The painted alphas in the middle of each edge against the reference.
bool Check(const Canvas& b, const Case& c) {
    bool ok = true;
    for (int k = 0; k < c.size; ++k) {
        int got[] = {b.Alpha(k, b.Height() / 2), b.Alpha(b.Width() / 2, k), b.Alpha(b.Width() - 1 - k, b.Height() / 2),
                     b.Alpha(b.Width() / 2, b.Height() - 1 - k)};
        int want[] = {c.nearEdges[k], c.nearEdges[k], c.farEdges[k], c.farEdges[k]};
        for (int e = 0; e < 4; ++e)
            if (got[e] != want[e]) {
                printf("  MISMATCH %s: edge %d, pixel %d: alpha %d, reference %d\n", c.what, e, k, got[e], want[e]);
                ok = false;
            }
    }
    // Nothing over the window itself.
    for (int y = c.size; y < b.Height() - c.size; y += 7)
        for (int x = c.size; x < b.Width() - c.size; x += 7)
            if (b.Alpha(x, y)) {
                printf("  MISMATCH %s: painted over the window at (%d, %d)\n", c.what, x, y);
                return false;
            }
    return ok;
}

}  // namespace

int main() {
    // What the program sets up for its shadow: GDI+, and the shadow's two pictures.
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    ShadowPicture5 = new StreamBitmap();
    ShadowPicture10 = new StreamBitmap();
    const std::vector<int> ten = {11, 19, 28, 40, 53, 68, 85, 105, 122, 137};
    const std::vector<int> tenFar = {11, 19, 28, 40, 53, 68, 85, 105, 122, 124};
    const Case cases[] = {
        {"program 452x260, grey rings of 4", 452, 260, RGB(128, 128, 128), 4, Rings(4), Rings(4)},
        {"program 452x260, black picture of 10", 452, 260, 0, 10, ten, tenFar},
        {"screen 1900x1060, black picture of 10", 1900, 1060, 0, 10, ten, tenFar},
        {"screen 1912x1072, grey rings of 4", 1912, 1072, RGB(128, 128, 128), 4, Rings(4), Rings(4)},
    };
    int failures = 0;
    printf("| case | shadow | render (fresh DC + bitmap) | paint only | push only | paint + push, kept bitmap | "
           "render / kept |\n|---|---|---:|---:|---:|---:|---:|\n");
    for (const Case& c : cases) {
        HWND window = MakeWindow(c.size, c.size, c.windowWidth, c.windowHeight);
        if (!window || !SetWindowShadow(window, c.color, c.size)) {
            printf("  FAILED %s: no shadow\n", c.what);
            ++failures;
            continue;
        }
        Pump();
        HWND shadow = static_cast<HWND>(GetPropW(window, kShadowProp));
        int w = c.windowWidth + 2 * c.size, h = c.windowHeight + 2 * c.size;
        Canvas kept(w, h);  // kept between renders
        HDC screen = GetDC(shadow);
        SIZE size{w, h};
        POINT origin{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        int minRounds = w * h > 1000000 ? 10 : 50;

        std::vector<double> m = Medians(
            {
                [&] { RenderShadow(window, w, h); },
                [&] {
                    kept.Clear();
                    PaintShadow(shadow, kept.Dc(), w, h);
                    GdiFlush();
                },
                [&] { UpdateLayeredWindow(shadow, screen, nullptr, &size, kept.Dc(), &origin, 0, &blend, ULW_ALPHA); },
                [&] {
                    kept.Clear();
                    PaintShadow(shadow, kept.Dc(), w, h);
                    UpdateLayeredWindow(shadow, screen, nullptr, &size, kept.Dc(), &origin, 0, &blend, ULW_ALPHA);
                },
            },
            minRounds);
        double render = m[0], paint = m[1], push = m[2], both = m[3];
        ReleaseDC(shadow, screen);

        kept.Clear();
        PaintShadow(shadow, kept.Dc(), w, h);
        GdiFlush();
        if (!Check(kept, c)) ++failures;
        printf("| %s | %dx%d | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2fx |\n", c.what, w, h, render, paint, push, both,
               render / both);
        fflush(stdout);
        DestroyWindow(window);
        Pump();
    }
    delete ShadowPicture5;
    delete ShadowPicture10;
    if (failures) printf("%d case(s) painted something other than the reference\n", failures);
    return failures ? 1 : 0;
}
