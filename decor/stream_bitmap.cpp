#include "stream_bitmap.h"

#include <gdiplus.h>

#include <cstring>

using namespace Gdiplus::DllExports;

StreamBitmap::~StreamBitmap() { Clear(); }

void StreamBitmap::Clear() {
    // The image first: it may still read from the stream, and the stream from the block.
    if (image_) GdipDisposeImage(image_);
    image_ = nullptr;
    if (stream_) stream_->Release();
    stream_ = nullptr;
    if (memory_) GlobalFree(memory_);
    memory_ = nullptr;
    width_ = height_ = 0;
}

bool StreamBitmap::LoadFromBytes(std::span<const std::byte> bytes) {
    Clear();
    if (bytes.size() <= 4) return false;
    memory_ = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory_) return false;
    if (FAILED(CreateStreamOnHGlobal(memory_, FALSE, &stream_))) stream_ = nullptr;
    if (!stream_) return false;
    void* p = GlobalLock(memory_);
    if (!p) return false;
    memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(memory_);
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromStream(stream_, &bitmap) != Gdiplus::Ok) bitmap = nullptr;
    image_ = bitmap;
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
