#pragma once
// A top-level window with a title, as the emulator's would be, for the life of the object.
#include <windows.h>

class TitledWindow {
public:
    explicit TitledWindow(const wchar_t* title) {
        hwnd_ = CreateWindowExW(0, L"Static", title, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    }
    ~TitledWindow() { DestroyWindow(hwnd_); }
    TitledWindow(const TitledWindow&) = delete;
    TitledWindow& operator=(const TitledWindow&) = delete;
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
};
