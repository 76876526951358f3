#include "drawing.h"

#include "controls.h"
#include "scoped.h"
#include "text.h"

namespace {

TRIVERTEX Vertex(LONG x, LONG y, COLORREF colour) {
    return {x, y, static_cast<COLOR16>(GetRValue(colour) << 8), static_cast<COLOR16>(GetGValue(colour) << 8),
            static_cast<COLOR16>(GetBValue(colour) << 8), 0};
}

void PutText(HDC dc, const std::wstring& text, RECT rect, COLORREF colour) {
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    TRIVERTEX corners[2] = {Vertex(rect.left, rect.top, top), Vertex(rect.right, rect.bottom, bottom)};
    GRADIENT_RECT span{0, 1};
    GradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
}

void FillBox(HDC dc, const RECT& rect, COLORREF colour) {
    ScopedBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush);
}

void FillRoundBox(HDC dc, const RECT& rect, int radius, COLORREF colour) {
    ScopedBrush brush(CreateSolidBrush(colour));
    ScopedSelect selectBrush(dc, brush);
    ScopedSelect selectPen(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1, radius, radius);
}

void FillEllipse(HDC dc, const RECT& rect, COLORREF colour) {
    ScopedBrush brush(CreateSolidBrush(colour));
    ScopedSelect selectBrush(dc, brush);
    ScopedSelect selectPen(dc, GetStockObject(NULL_PEN));
    // A null pen leaves the right and bottom edge out; one more pixel keeps the size.
    Ellipse(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
}

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour) {
    ScopedBrush brush(CreateSolidBrush(colour));
    ScopedSelect selectBrush(dc, brush);
    ScopedSelect selectPen(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, count);
}

void FillPolygonGradient(HDC dc, const POINT* points, int count, COLORREF top, COLORREF bottom) {
    ScopedRegion region(CreatePolygonRgn(points, count, WINDING));
    RECT box;
    GetRgnBox(region, &box);
    SaveDC(dc);
    SelectClipRgn(dc, region);
    FillGradient(dc, box, top, bottom);
    RestoreDC(dc, -1);
}

void FrameRoundBox(HDC dc, const RECT& rect, int radius, int width, COLORREF colour) {
    ScopedPen pen(CreatePen(PS_INSIDEFRAME, width, colour));
    ScopedSelect selectPen(dc, pen);
    ScopedSelect selectBrush(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius, radius);
}

void FrameEllipse(HDC dc, const RECT& rect, int width, COLORREF colour) {
    ScopedPen pen(CreatePen(PS_INSIDEFRAME, width, colour));
    ScopedSelect selectPen(dc, pen);
    ScopedSelect selectBrush(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void DrawLine(HDC dc, POINT from, POINT to, int width, COLORREF colour) {
    ScopedPen pen(CreatePen(PS_SOLID, width, colour));
    ScopedSelect selectPen(dc, pen);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void DrawCentredText(HDC dc, const std::string& text, const RECT& rect, int pixels, COLORREF colour, bool shadow) {
    ScopedFont font(CreateFormFont(FontSpec{pixels, true}));
    ScopedSelect selectFont(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    std::wstring wide = Widen(text);
    if (shadow) PutText(dc, wide, {rect.left + 2, rect.top + 2, rect.right + 2, rect.bottom + 2}, RGB(30, 20, 40));
    PutText(dc, wide, rect, colour);
    SetBkMode(dc, oldMode);
}
