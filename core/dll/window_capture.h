// Reading the pixels of a bound window's client area.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "image.h"

namespace core {

enum class DisplayMode {
    kNormal,  // copy of the screen where the client area is: what is on top shows
    kGdi,     // the window's own DC: right while covered where the system keeps its pixels
    kGdi2,    // PrintWindow with full content (covered, in the background); else the window DC
};
std::optional<DisplayMode> DisplayModeFrom(std::string_view name);

// Client size of a window; nothing for a handle that is not a window.
std::optional<SIZE> ClientSize(HWND hwnd);

// What "gdi2" learnt about a window: PrintWindow left its picture untouched (another
// process's window under Wine, whose PrintWindow only sends WM_PRINT). It is not tried
// again on that window for a while, since every try costs a whole picture's worth of
// work before the window DC is read anyway.
struct PrintWindowMemory {
    HWND window = nullptr;
    DWORD untouchedAt = 0;  // GetTickCount() of the last untouched try
};

// The pixels of `area` (client coordinates, inside the client area) taken now.
std::optional<engine::Image> CaptureClient(HWND hwnd, DisplayMode mode, engine::Rect area,
                                           PrintWindowMemory* memory = nullptr);

}  // namespace core
