#include "dpi_awareness.h"

#include "scoped.h"

namespace {

// Windows 10 1607 and later; looked up at run time, since Windows 7 and 8 lack them.
using SetThreadAwarenessFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
using WindowAwarenessFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);

struct ThreadAwarenessCalls {
    SetThreadAwarenessFn setForThread = nullptr;
    WindowAwarenessFn ofWindow = nullptr;
};

const ThreadAwarenessCalls& Calls() {
    static const ThreadAwarenessCalls calls = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        ThreadAwarenessCalls found;
        if (!user32) return found;
        found.setForThread = reinterpret_cast<SetThreadAwarenessFn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
        found.ofWindow = reinterpret_cast<WindowAwarenessFn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
        return found;
    }();
    return calls;
}

// The thread in `context` for the scope's life, where the system has per-thread awareness.
class ScopedThreadDpiAwareness {
public:
    explicit ScopedThreadDpiAwareness(DPI_AWARENESS_CONTEXT context) {
        if (context && Calls().setForThread) previous_ = Calls().setForThread(context);
    }
    ~ScopedThreadDpiAwareness() {
        if (previous_) Calls().setForThread(previous_);
    }
    ScopedThreadDpiAwareness(const ScopedThreadDpiAwareness&) = delete;
    ScopedThreadDpiAwareness& operator=(const ScopedThreadDpiAwareness&) = delete;

private:
    DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

DPI_AWARENESS_CONTEXT AwarenessOf(HWND window) {
    return window && Calls().ofWindow && Calls().setForThread ? Calls().ofWindow(window) : nullptr;
}

}  // namespace

ScopedWindowDpiAwareness::ScopedWindowDpiAwareness(HWND window) {
    if (DPI_AWARENESS_CONTEXT context = AwarenessOf(window)) previous_ = Calls().setForThread(context);
}

ScopedWindowDpiAwareness::~ScopedWindowDpiAwareness() {
    if (previous_) Calls().setForThread(previous_);
}

int DisplayScalePercent() {
    // An unaware thread is told 96 DPI at every scale: ask as a per-monitor aware one.
    ScopedThreadDpiAwareness aware(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    ScopedGetDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    // Where the thread stays unaware (Windows 7 and 8 scale an unaware program's display
    // at 150 %), the desktop it sees is the physical one shrunk by the scale as well.
    const int physicalWidth = GetDeviceCaps(screen, DESKTOPHORZRES), seenWidth = GetDeviceCaps(screen, HORZRES);
    if (dpi <= 0 || physicalWidth <= 0 || seenWidth <= 0) return 100;
    return MulDiv(dpi * physicalWidth, 100, USER_DEFAULT_SCREEN_DPI * seenWidth);
}

bool MakeThreadDpiUnaware() {
    return Calls().setForThread && Calls().setForThread(DPI_AWARENESS_CONTEXT_UNAWARE) != nullptr;
}
