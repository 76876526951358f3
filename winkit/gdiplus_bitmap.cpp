#include "gdiplus_bitmap.h"

#include <cstring>

#include "gdiplus_scoped.h"
#include "memory_stream.h"

using namespace Gdiplus::DllExports;

GUID* FrameDimensionTimeGuid = nullptr;

Gdiplus::GpImage* DecodeOwnedBitmap(std::span<const std::byte> bytes) {
    MemoryStream memory;
    IStream* stream = memory.CreateStream(bytes);
    if (!stream) return nullptr;
    ScopedImage decoded;
    if (GdipLoadImageFromStream(stream, decoded.Put()) != Gdiplus::Ok || !decoded) return nullptr;
    if (FrameDimensionTimeGuid) GdipImageSelectActiveFrame(decoded, FrameDimensionTimeGuid, 0);
    Gdiplus::ImageType type{};
    if (GdipGetImageType(decoded, &type) != Gdiplus::Ok || type != Gdiplus::ImageTypeBitmap) return nullptr;

    UINT width = 0, height = 0;
    GdipGetImageWidth(decoded, &width);
    GdipGetImageHeight(decoded, &height);
    ScopedImage owned;
    auto** ownedBitmap = reinterpret_cast<Gdiplus::GpBitmap**>(owned.Put());
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, ownedBitmap) != Gdiplus::Ok)
        return nullptr;
    auto* from = reinterpret_cast<Gdiplus::GpBitmap*>(decoded.Get());
    auto* to = reinterpret_cast<Gdiplus::GpBitmap*>(owned.Get());
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData source{}, target{};
    if (GdipBitmapLockBits(from, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &source) != Gdiplus::Ok)
        return nullptr;
    bool copied = GdipBitmapLockBits(to, &all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &target) ==
                  Gdiplus::Ok;
    if (copied) {
        for (UINT row = 0; row < height; ++row)
            memcpy(static_cast<BYTE*>(target.Scan0) + row * target.Stride,
                   static_cast<const BYTE*>(source.Scan0) + row * source.Stride, width * 4);
        GdipBitmapUnlockBits(to, &target);
    }
    GdipBitmapUnlockBits(from, &source);
    return copied ? owned.Release() : nullptr;
}
