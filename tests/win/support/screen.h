#pragma once
// What a person would see: pixels read back from the screen, and real pointer input on
// the X display through xdotool (Wine starts Unix programs too).
#include <windows.h>

#include <functional>
#include <string>

// The colour at a screen point, read with BitBlt from the screen DC.
COLORREF ScreenPixel(int x, int y);
// The colour at a point of a window's client area, as shown on the screen.
COLORREF ClientPixel(HWND hwnd, int x, int y);

// Runs "xdotool <arguments>" and waits for it, dispatching this thread's messages
// meanwhile, so that a window of this thread can react to the input.
bool RunXdotool(const std::string& arguments);

// Dispatches this thread's messages for about `milliseconds`.
void PumpFor(int milliseconds);

// Dispatches this thread's messages until the condition holds (true) or the time is up
// (false). The condition is looked at first, then about every 20 ms.
bool PumpUntil(const std::function<bool()>& condition, DWORD milliseconds);

// A point's client coordinates in screen coordinates.
POINT ScreenPointOf(HWND hwnd, int x, int y);
