#pragma once
// The main window's finishing touches, given once while it is being created.
#include <windows.h>

void OnWindowCreated();

// Clips the window to a rounded rectangle over its client area, with corner ellipses of
// the given size: as large as the window itself, that is an ellipse (a circle for a square).
void SetRoundRegion(HWND hwnd, int ellipseWidth, int ellipseHeight);
// The client area's width and height; false when the window has none.
bool ReadClientSize(HWND hwnd, int& width, int& height);
