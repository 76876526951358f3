// Proves the Windows lane: a real window under Wine paints, and its pixels read back.
#include <windows.h>

#include <gtest/gtest.h>

#include "wait_until.h"

namespace {

constexpr COLORREF kPainted = RGB(8, 148, 206);

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(kPainted);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

COLORREF ReadBackPixel(HWND hwnd, int x, int y) {
    HDC windowDc = GetDC(hwnd);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 1, 1);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, 1, 1, windowDc, x, y, SRCCOPY);
    COLORREF color = GetPixel(memoryDc, 0, 0);
    SelectObject(memoryDc, old);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(hwnd, windowDc);
    return color;
}

}  // namespace

TEST(WindowPaint, PaintedColourReadsBackWithBitBlt) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PaintProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PaintProbe";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"probe", WS_POPUP | WS_VISIBLE, 100, 100,
                                64, 48, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);
    ASSERT_TRUE(WaitUntil([&] { return NothingLeftToPaint(hwnd); }));

    EXPECT_EQ(ReadBackPixel(hwnd, 0, 0), kPainted);
    EXPECT_EQ(ReadBackPixel(hwnd, 63, 47), kPainted);
    DestroyWindow(hwnd);
}
