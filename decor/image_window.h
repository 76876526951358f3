#pragma once
// What windows that show GDI+ pictures need, set up once at start-up: GDI+ under a
// token of this module's own, the GUID of GDI+'s time frame dimension, and the window
// class "OrvelLoadDialog". A window of that class releases what its properties name when
// it is destroyed and, when asked, is dragged by its client area:
//   "Orvel_Thread"  a worker thread serving the window (ended, then closed)
//   "Orvel_Image"   the GDI+ image it shows (disposed of)
//   "Orvel_Stream"  the global memory block under that image (freed)
//   "OrvelHitMove"  1: a left-button press anywhere drags the window
#include <windows.h>

#include "gdiplus_bitmap.h"  // FrameDimensionTimeGuid, which InitImageWindowModule fills

extern ULONG_PTR ImageWindowGdiplusToken;

inline constexpr wchar_t kImageWindowClass[] = L"OrvelLoadDialog";

// A second GDI+ start-up, FrameDimensionTimeGuid parsed from
// {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}, and the window class.
void InitImageWindowModule();
void FreeFrameDimensionTimeGuid();
LRESULT CALLBACK ImageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
