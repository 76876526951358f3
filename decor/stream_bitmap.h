#pragma once
// A GDI+ bitmap decoded from an encoded picture (PNG, ...) held in memory, with its size
// read once. Decoded by DecodeOwnedBitmap, so the bitmap owns its pixels and needs
// neither the bytes nor a stream afterwards.
#include <windows.h>

#include <cstddef>
#include <span>

namespace Gdiplus { class GpImage; }

class StreamBitmap {
public:
    StreamBitmap() = default;
    virtual ~StreamBitmap();
    // One owner for the image: a copy would dispose of it twice.
    StreamBitmap(const StreamBitmap&) = delete;
    StreamBitmap& operator=(const StreamBitmap&) = delete;

    // Disposes of the image; empty afterwards.
    virtual void Clear();
    // Decodes a copy of `bytes`; false when it holds no picture GDI+ can read (4 bytes
    // or fewer never do). After a false return the object holds nothing usable.
    virtual bool LoadFromBytes(std::span<const std::byte> bytes);
    virtual int GetWidth();
    virtual int GetHeight();
    // The image's size, read once and kept; an image that reports no size is cleared.
    virtual void GetDimensions(int& width, int& height);
    // Null when empty.
    virtual Gdiplus::GpImage* GetImage() const { return image_; }

private:
    Gdiplus::GpImage* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
