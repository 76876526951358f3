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

bool PumpUntil(const std::function<bool()>& condition, DWORD milliseconds) {
    ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        PumpFor(20);
    }
    return true;
}

bool RunXdotool(const std::string& arguments) {
    // Wine starts Unix programs but hands back no handle to wait on: the shell leaves a
    // marker file when xdotool is done, and this thread pumps messages until it appears.
    static int runs = 0;
    std::string marker = "/tmp/tarnhold-xdotool-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    std::wstring command = Widen("/bin/sh -c \"xdotool " + arguments + "; touch " + marker + "\"");
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    // For a Unix program the process handle comes back null and the thread handle is
    // whatever Wine's stack held (in the 32-bit build often a small number that maps to
    // one of this process's own handles, such as stdout): neither is ours to close.
    ScopedHandle process(pi.hProcess), thread(pi.hProcess ? pi.hThread : nullptr);
    std::wstring markerPath = L"Z:" + Widen(marker);
    if (!PumpUntil([&] { return GetFileAttributesW(markerPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000)) return false;
    DeleteFileW(markerPath.c_str());
    return true;
}
