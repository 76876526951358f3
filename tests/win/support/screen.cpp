#include "screen.h"

#include <cstdio>

#include "file_utils.h"
#include "scoped.h"
#include "text.h"
#include "wait_until.h"

namespace {

BOOL CALLBACK FindUnpainted(HWND child, LPARAM lParam) {
    if (!GetUpdateRect(child, nullptr, FALSE)) return TRUE;
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
}

}  // namespace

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

bool InputHandledAt(POINT at) {
    POINT cursor;
    return GetCursorPos(&cursor) && cursor.x == at.x && cursor.y == at.y && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) &&
           HIWORD(GetQueueStatus(QS_MOUSE | QS_KEY)) == 0;
}

bool DragOnScreen(POINT from, int dx, int dy) {
    std::string move;
    for (int step = 1; step <= 4; ++step)
        move += " mousemove " + std::to_string(from.x + dx * step / 4) + " " + std::to_string(from.y + dy * step / 4) +
                " sleep 0.05";
    if (!RunXdotool("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                    " sleep 0.1 mousedown 1 sleep 0.1" + move + " mouseup 1 sleep 0.1"))
        return false;
    return WaitUntil([&] { return InputHandledAt({from.x + dx, from.y + dy}); });
}

bool NothingLeftToPaint(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    bool unpainted = false;
    EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

bool RunXdotool(const std::string& arguments, std::string* printed) {
    // Wine starts Unix programs but hands back no handle to wait on: the shell writes
    // xdotool's output and then, last, its exit status to a marker file, and this thread
    // pumps messages until the marker appears.
    static int runs = 0;
    const std::string marker =
        "/tmp/tarnhold-xdotool-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    std::wstring command = Widen("/bin/sh -c \"xdotool " + arguments + " >" + marker + ".out 2>&1; echo $? >" + marker +
                                 ".part; mv " + marker + ".part " + marker + "\"");
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "xdotool %s: not started (error %lu)\n", arguments.c_str(), GetLastError());
        return false;
    }
    // For a Unix program the process handle comes back null and the thread handle is
    // whatever Wine's stack held (in the 32-bit build often a small number that maps to
    // one of this process's own handles, such as stdout): neither is ours to close.
    ScopedHandle process(pi.hProcess), thread(pi.hProcess ? pi.hThread : nullptr);
    const std::wstring statusPath = L"Z:" + Widen(marker), outputPath = statusPath + L".out";
    if (!WaitUntil([&] { return GetFileAttributesW(statusPath.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
        std::fprintf(stderr, "xdotool %s: not finished\n", arguments.c_str());
        return false;
    }
    const std::vector<std::string> status = ReadLines(statusPath);
    const std::vector<unsigned char> output = ReadWholeFile(outputPath);
    DeleteFileW(statusPath.c_str());
    DeleteFileW(outputPath.c_str());
    const std::string said(output.begin(), output.end());
    if (printed) *printed = said;
    if (status.size() != 1 || status[0] != "0") {
        std::fprintf(stderr, "xdotool %s: exit status %s, printed: %s\n", arguments.c_str(),
                     status.empty() ? "unknown" : status[0].c_str(), said.c_str());
        return false;
    }
    return true;
}
