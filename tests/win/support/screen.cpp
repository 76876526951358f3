#include "screen.h"

#include "scoped.h"
#include "text.h"

COLORREF ScreenPixel(int x, int y) {
    ScopedGetDc screen(nullptr);
    ScopedMemoryDc memory(screen);
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen, 1, 1));
    ScopedSelect select(memory, bitmap);
    BitBlt(memory, 0, 0, 1, 1, screen, x, y, SRCCOPY);
    return GetPixel(memory, 0, 0);
}

POINT ScreenPointOf(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

COLORREF ClientPixel(HWND hwnd, int x, int y) {
    POINT pt = ScreenPointOf(hwnd, x, y);
    return ScreenPixel(pt.x, pt.y);
}

void PumpFor(int milliseconds) {
    DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        LONG left = static_cast<LONG>(end - GetTickCount());
        if (left <= 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
    }
}

bool RunXdotool(const std::string& arguments) {
    std::wstring command = L"/usr/bin/xdotool " + Widen(arguments);
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    ScopedHandle process(pi.hProcess), thread(pi.hThread);
    HANDLE handles[] = {pi.hProcess};
    DWORD deadline = GetTickCount() + 15000;
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, handles, FALSE, 100, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return true;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (static_cast<LONG>(deadline - GetTickCount()) <= 0) return false;
    }
}
