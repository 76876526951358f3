#pragma once
// A GDI+ bitmap decoded from an encoded picture (PNG, ...) held in memory, together with
// the memory block and the stream over it that keep the bitmap readable: GDI+ may go
// back to the stream long after decoding began, so all three live and go together.
#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <span>

namespace Gdiplus { class GpImage; }

class StreamBitmap {
public:
    StreamBitmap() = default;
    virtual ~StreamBitmap();
    // One owner for the image, the stream and the block: a copy would free them twice.
    StreamBitmap(const StreamBitmap&) = delete;
    StreamBitmap& operator=(const StreamBitmap&) = delete;

    // Disposes of the image, releases the stream, frees the block; empty afterwards.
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
    HGLOBAL memory_ = nullptr;   // movable block with the encoded picture
    IStream* stream_ = nullptr;  // over memory_, which it does not own
    Gdiplus::GpImage* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
