// Real windows for the component's tests: one that paints a known picture (also into
// WM_PRINTCLIENT), and ones that record the input messages they receive.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "image.h"

namespace core_test {

// Destroys its window on scope exit.
class UniqueWindow {
public:
    explicit UniqueWindow(HWND hwnd = nullptr) : hwnd_(hwnd) {}
    UniqueWindow(UniqueWindow&& o) noexcept : hwnd_(o.hwnd_) { o.hwnd_ = nullptr; }
    UniqueWindow& operator=(UniqueWindow&& o) noexcept {
        std::swap(hwnd_, o.hwnd_);
        return *this;
    }
    UniqueWindow(const UniqueWindow&) = delete;
    ~UniqueWindow() { reset(); }
    void reset() {
        if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

// A borderless window at (x, y) of the screen (of the parent's client area, when it has
// one) whose client area shows `picture`; the picture must outlive the window.
UniqueWindow ShowPicture(const engine::Image& picture, int x, int y, bool topmost = false, HWND parent = nullptr);

// Dispatches everything waiting in this thread's queue, with no translation.
void PumpMessages();

// One input message as a window procedure saw it.
struct SeenMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window class that records mouse and key messages into Recorded(); children are
// made with a parent.
UniqueWindow MakeRecordingWindow(HWND parent, RECT where, DWORD style = 0);
std::vector<SeenMessage>& Recorded();

std::string MessageName(UINT message);

}  // namespace core_test
