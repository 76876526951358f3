#include "test_windows.h"

#include <cstdio>

namespace core_test {
namespace {

constexpr wchar_t kPictureClass[] = L"CoreTest.Picture";
constexpr wchar_t kRecordingClass[] = L"CoreTest.Recording";
constexpr wchar_t kPictureProp[] = L"CoreTest.Picture";

void DrawPicture(HWND hwnd, HDC dc) {
    auto* picture = static_cast<const engine::Image*>(GetPropW(hwnd, kPictureProp));
    if (!picture) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = -picture->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture->width), static_cast<DWORD>(picture->height), 0, 0, 0,
                      static_cast<UINT>(picture->height), picture->pixels.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            DrawPicture(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            DrawPicture(hwnd, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCDESTROY:
            RemovePropW(hwnd, kPictureProp);
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_KEYDOWN || msg == WM_KEYUP)
        Recorded().push_back({hwnd, msg, wParam, lParam});
    // Handled here, as a scrolling control would: not passed on to the parent.
    if (msg == WM_MOUSEWHEEL) return 0;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterOnce(const wchar_t* name, WNDPROC proc, UINT style) {
    WNDCLASSW wc = {};
    if (GetClassInfoW(GetModuleHandleW(nullptr), name, &wc)) return;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

}  // namespace

UniqueWindow ShowPicture(const engine::Image& picture, int x, int y, bool topmost, HWND parent) {
    RegisterOnce(kPictureClass, PictureProc, 0);
    HWND hwnd = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, kPictureClass, L"picture", parent ? WS_CHILD : WS_POPUP, x,
                                y, picture.width, picture.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetPropW(hwnd, kPictureProp, const_cast<engine::Image*>(&picture));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    PumpMessages();
    return UniqueWindow(hwnd);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

UniqueWindow MakeRecordingWindow(HWND parent, RECT where, DWORD style) {
    RegisterOnce(kRecordingClass, RecordingProc, CS_DBLCLKS);
    DWORD kind = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    HWND hwnd = CreateWindowExW(0, kRecordingClass, L"recording", kind | style, where.left, where.top,
                                where.right - where.left, where.bottom - where.top, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
    return UniqueWindow(hwnd);
}

std::vector<SeenMessage>& Recorded() {
    static std::vector<SeenMessage> seen;
    return seen;
}

std::string MessageName(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
        case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
        case WM_LBUTTONUP: return "WM_LBUTTONUP";
        case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
        case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
        case WM_RBUTTONUP: return "WM_RBUTTONUP";
        case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
    }
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04x", message);
    return text;
}

}  // namespace core_test
