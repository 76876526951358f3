#include "bitmap_image.h"

bool BitmapImage::Load(const std::wstring& path) {
    *this = BitmapImage();
    ScopedBitmap file(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    BITMAP header{};
    if (!file.Get() || !GetObjectW(file, sizeof header, &header) || header.bmWidth <= 0 || header.bmHeight <= 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, header.bmWidth, -header.bmHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    ScopedGetDc screen(nullptr);
    ScopedBitmap pixels(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!pixels.Get()) return false;
    if (GetDIBits(screen, file, 0, header.bmHeight, bits, &info, DIB_RGB_COLORS) != header.bmHeight) return false;
    bitmap_ = std::move(pixels);
    bits_ = static_cast<const uint32_t*>(bits);
    width_ = header.bmWidth;
    height_ = header.bmHeight;
    return true;
}

bool BitmapImage::Contains(const BitmapImage& part, int x, int y) const {
    if (IsEmpty() || part.IsEmpty() || x < 0 || y < 0 || x + part.width_ > width_ || y + part.height_ > height_)
        return false;
    for (int row = 0; row < part.height_; ++row)
        for (int column = 0; column < part.width_; ++column)
            if (Pixel(x + column, y + row) != part.Pixel(column, row)) return false;
    return true;
}
