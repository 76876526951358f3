#pragma once
// What a person would see: pixels read back from the screen, and real pointer input on
// the X display through xdotool (Wine starts Unix programs too).
#include <windows.h>

#include <string>

// The colour at a screen point, read with BitBlt from the screen DC.
COLORREF ScreenPixel(int x, int y);
// The colour at a point of a window's client area, as shown on the screen.
COLORREF ClientPixel(HWND hwnd, int x, int y);

// Runs "xdotool <arguments>" and waits for it, dispatching this thread's messages
// meanwhile, so that a window of this thread can react to the input. False, with what
// xdotool printed on stderr, where it did not finish or failed (an X server that refuses one
// more client, say); `printed` (may be null) gets what it printed.
bool RunXdotool(const std::string& arguments, std::string* printed = nullptr);

// Dispatches this thread's messages for about `milliseconds`. To wait for something, use
// WaitUntil (wait_until.h): this is for a time in which something must not happen, or a
// wait that stands in for one of the code under test.
void PumpFor(int milliseconds);

// True once the X input sent so far has all reached this thread: the pointer is at `at`,
// the left button is up and no input waits in this thread's queue.
bool InputHandledAt(POINT at);

// Presses the left button at a screen point, moves the pointer by (dx, dy) in four steps
// and releases it there, with real X input; true once this thread has received and
// dispatched all of it.
bool DragOnScreen(POINT from, int dx, int dy);

// True when neither the window nor any window inside it still waits for its paint.
bool NothingLeftToPaint(HWND window);

// A point's client coordinates in screen coordinates.
POINT ScreenPointOf(HWND hwnd, int x, int y);
