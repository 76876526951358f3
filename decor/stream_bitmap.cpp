#include "stream_bitmap.h"

#include <gdiplus.h>

#include "gdiplus_bitmap.h"

using namespace Gdiplus::DllExports;

StreamBitmap::~StreamBitmap() { Clear(); }

void StreamBitmap::Clear() {
    if (image_) GdipDisposeImage(image_);
    image_ = nullptr;
    width_ = height_ = 0;
}

bool StreamBitmap::LoadFromBytes(std::span<const std::byte> bytes) {
    Clear();
    if (bytes.size() <= 4) return false;
    image_ = DecodeOwnedBitmap(bytes);
    return image_ != nullptr;
}

void StreamBitmap::GetDimensions(int& width, int& height) {
    if (image_ && width_ == 0) {
        UINT w = 0, h = 0;
        GdipGetImageWidth(image_, &w);
        GdipGetImageHeight(image_, &h);
        if (w == 0 || h == 0) {
            Clear();
        } else {
            width_ = static_cast<int>(w);
            height_ = static_cast<int>(h);
        }
    }
    width = width_;
    height = height_;
}

int StreamBitmap::GetWidth() {
    if (image_ && width_ == 0) {
        int w, h;
        GetDimensions(w, h);
    }
    return width_;
}

int StreamBitmap::GetHeight() {
    if (image_ && height_ == 0) {
        int w, h;
        GetDimensions(w, h);
    }
    return height_;
}
