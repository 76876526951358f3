#include "pixel_block.h"

#include "scoped.h"

PixelBlock::PixelBlock(HWND hwnd, int x, int y, int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {
    ScopedGetDc window(hwnd);
    ScopedMemoryDc memory(window);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    ScopedBitmap dib(CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return;
    {
        ScopedSelect select(memory, dib);
        BitBlt(memory, 0, 0, width, height, window, x, y, SRCCOPY);
    }
    GdiFlush();
    auto* bgrx = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        DWORD p = bgrx[i];
        pixels_[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
}
