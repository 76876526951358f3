#include "image_window.h"

#include <gdiplus.h>

#include "window_props.h"

using namespace Gdiplus::DllExports;

ULONG_PTR ImageWindowGdiplusToken = 0;

void InitImageWindowModule() {
    // A start-up of its own, whether or not GDI+ already runs: GDI+ counts them.
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&ImageWindowGdiplusToken, &input, nullptr);

    auto* guid = new GUID{};
    CLSIDFromString(L"{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}", guid);  // stays zero on failure
    delete FrameDimensionTimeGuid;
    FrameDimensionTimeGuid = guid;

    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ImageWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kImageWindowClass;
    RegisterClassExW(&wc);  // already registered: nothing changes
}

void FreeFrameDimensionTimeGuid() {
    delete FrameDimensionTimeGuid;
    FrameDimensionTimeGuid = nullptr;
}

LRESULT CALLBACK ImageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_DESTROY:
            // The thread first: it may still be drawing the image or reading its memory.
            if (auto thread = reinterpret_cast<HANDLE>(PropValue(hwnd, L"Orvel_Thread"))) {
                TerminateThread(thread, 0);
                CloseHandle(thread);
            }
            if (auto image = reinterpret_cast<Gdiplus::GpImage*>(PropValue(hwnd, L"Orvel_Image")))
                GdipDisposeImage(image);
            if (auto memory = reinterpret_cast<HGLOBAL>(PropValue(hwnd, L"Orvel_Stream"))) GlobalFree(memory);
            break;
        case WM_LBUTTONDOWN: {
            LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
            if (PropValue(hwnd, L"OrvelHitMove") == 1) {
                ReleaseCapture();
                SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
            }
            return result;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
