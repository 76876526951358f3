#pragma once
// What a window's drop shadow shows, checked as a person would see it: its window placed
// around the target, and its rings on the screen.
#include <windows.h>

#include <string>
#include <vector>

// The shadow windows of this thread owned by the window.
std::vector<HWND> ShadowWindowsOf(HWND owner);

RECT Inflated(RECT r, int by);
bool SameRect(const RECT& a, const RECT& b);
std::string Text(const RECT& r);

// True when the screen shows the rings of a shadow of `size` in `color` around the
// target, in the middle of each edge; otherwise `why` says what differs.
bool RingsOnScreen(HWND target, COLORREF color, int size, std::string& why);

// With `shown`: the target's shadow window shows, placed around the target, with its
// rings on the screen. Otherwise it is hidden. Waits for each with a generous deadline.
void ExpectShadowState(HWND target, bool shown, COLORREF color, int size);
