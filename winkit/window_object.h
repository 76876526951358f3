#pragma once
// Window classes whose procedure belongs to an object: the object comes in as
// CreateWindowEx's lpParam and is kept in GWLP_USERDATA from WM_NCCREATE on, so that the
// class's static procedure finds it for every later message.
#include <windows.h>

// The window's object, taken in on WM_NCCREATE; null before then and once forgotten.
template <class T>
T* WindowObject(HWND hwnd, UINT msg, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        void* object = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// On WM_NCDESTROY: no later message reaches the object.
inline void ForgetWindowObject(HWND hwnd) { SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); }
