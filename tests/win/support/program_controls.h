#pragma once
// The controls of the program's main window as another process finds them: the form
// numbers its child windows from 1000 in the order of its rows (the Ctl enumerators).
#include <windows.h>

#include "main_window.h"

inline HWND ProgramControl(HWND main, int row) {
    constexpr int kFirstControlId = 1000;
    // Every control is a child of the window, but the GO!/STOP! button lies in its frame.
    HWND parent = row == GoStopButton ? GetDlgItem(main, kFirstControlId + GoStopFrame) : main;
    return GetDlgItem(parent, kFirstControlId + row);
}
