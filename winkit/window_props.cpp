#include "window_props.h"

bool SubclassOnce(HWND hwnd, const wchar_t* previousProp, WNDPROC proc) {
    if (PropValue(hwnd, previousProp)) return false;
    LONG_PTR previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    if (!previous) return false;
    SetPropValue(hwnd, previousProp, previous);
    return true;
}

LRESULT CallPreviousProc(HWND hwnd, const wchar_t* previousProp, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(PropValue(hwnd, previousProp));
    if (!previous) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

bool RemoveSubclass(HWND hwnd, const wchar_t* previousProp) {
    INT_PTR previous = PropValue(hwnd, previousProp);
    if (!previous) return false;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, previous);
    RemovePropW(hwnd, previousProp);
    return true;
}
