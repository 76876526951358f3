#pragma once
// Named window properties holding pointer-sized values, and subclassing that keeps the
// previous window procedure in a property of the window itself, so that any number of
// decorations can chain on one window without a list of their own.
#include <windows.h>

// A property's value; 0 when the window has no such property.
inline INT_PTR PropValue(HWND hwnd, const wchar_t* name) {
    return reinterpret_cast<INT_PTR>(GetPropW(hwnd, name));
}
inline bool SetPropValue(HWND hwnd, const wchar_t* name, INT_PTR value) {
    return SetPropW(hwnd, name, reinterpret_cast<HANDLE>(value)) != FALSE;
}

// Puts `proc` in front of the window's procedure unless `previousProp` already holds a
// previous procedure; the one replaced goes into `previousProp`. True when it installed.
bool SubclassOnce(HWND hwnd, const wchar_t* previousProp, WNDPROC proc);

// Calls the procedure kept in `previousProp`, or DefWindowProcW when there is none.
LRESULT CallPreviousProc(HWND hwnd, const wchar_t* previousProp, UINT msg, WPARAM wParam, LPARAM lParam);

// Puts the kept procedure back and removes `previousProp`; false when there was none.
bool RemoveSubclass(HWND hwnd, const wchar_t* previousProp);
