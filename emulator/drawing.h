#pragma once
// Small GDI drawing steps the stand-in paints its scene and sprites with; each creates and
// releases its own pens and brushes.
#include <windows.h>

#include <string>

// A vertical gradient from `top` to `bottom` over the rectangle.
void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
void FillBox(HDC dc, const RECT& rect, COLORREF colour);
void FillRoundBox(HDC dc, const RECT& rect, int radius, COLORREF colour);
void FillEllipse(HDC dc, const RECT& rect, COLORREF colour);
void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour);
// A polygon filled with a vertical gradient over its bounding box.
void FillPolygonGradient(HDC dc, const POINT* points, int count, COLORREF top, COLORREF bottom);
// An outline of the given width, not filled.
void FrameRoundBox(HDC dc, const RECT& rect, int radius, int width, COLORREF colour);
void FrameEllipse(HDC dc, const RECT& rect, int width, COLORREF colour);
void DrawLine(HDC dc, POINT from, POINT to, int width, COLORREF colour);
// UTF-8 text centred in the rectangle, in the program's font, with a dark copy two pixels
// down and right when `shadow` is set.
void DrawCentredText(HDC dc, const std::string& text, const RECT& rect, int pixels, COLORREF colour, bool shadow);
