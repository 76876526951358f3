#pragma once
// Display scale and DPI awareness. A program without a DPI manifest is DPI-unaware on
// Windows: at 150 % every size and place it asks about a DPI-aware window of another
// process comes back shrunk to 96 DPI, while that window's DC and the messages posted to
// it stay in the window's own pixels. Code that measures, reads and clicks another window
// borrows that window's awareness for the time it does. Under Wine a program without a
// manifest counts as per-monitor aware, unlike on Windows, so there the borrowing changes
// something only for a thread made unaware (MakeThreadDpiUnaware, as the tests do).
#include <windows.h>

// Switches the calling thread to `window`'s DPI awareness for the scope's life; does nothing
// where the system has no per-thread awareness (before Windows 10 1607) or the window's
// cannot be read. Create no window inside the scope: it would keep the borrowed awareness.
class ScopedWindowDpiAwareness {
public:
    explicit ScopedWindowDpiAwareness(HWND window);
    ~ScopedWindowDpiAwareness();
    ScopedWindowDpiAwareness(const ScopedWindowDpiAwareness&) = delete;
    ScopedWindowDpiAwareness& operator=(const ScopedWindowDpiAwareness&) = delete;

private:
    DPI_AWARENESS_CONTEXT previous_ = nullptr;  // to switch back to; none when not switched
};

// The display's scale in percent (100 at 96 DPI, 125, 150 at 144 ...), as a DPI-aware
// program sees it, whatever the calling thread's own awareness.
int DisplayScalePercent();

// For tests and for nothing else: makes the calling thread DPI-unaware, as a program without
// a DPI manifest runs on Windows; false where the system cannot.
bool MakeThreadDpiUnaware();
