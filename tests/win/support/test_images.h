#pragma once
// Pictures for tests: GDI+ bitmaps of one colour, made in memory.
#include <windows.h>

#include <gdiplus.h>

// A w x h bitmap filled with the ARGB colour; the caller disposes of it.
inline Gdiplus::GpImage* SolidImage(int width, int height, Gdiplus::ARGB color) {
    using namespace Gdiplus::DllExports;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Gdiplus::Ok)
        return nullptr;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipGetImageGraphicsContext(bitmap, &graphics) == Gdiplus::Ok) {
        GdipGraphicsClear(graphics, color);
        GdipDeleteGraphics(graphics);
    }
    return bitmap;
}

// GDI+ for the life of the object.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};
