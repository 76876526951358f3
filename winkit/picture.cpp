#include "picture.h"

#include <gdiplus.h>

#include "gdiplus_bitmap.h"

using namespace Gdiplus::DllExports;

Picture::~Picture() {
    if (image_) GdipDisposeImage(image_);
}

bool Picture::Load(std::span<const std::byte> bytes) {
    Gdiplus::GpImage* image = DecodeOwnedBitmap(bytes);
    if (!image) return false;
    if (image_) GdipDisposeImage(image_);
    image_ = image;
    return true;
}

bool Picture::LoadResource(int rcdataId) { return Load(ResourceBytes(rcdataId)); }

UINT Picture::Width() const {
    UINT width = 0;
    if (image_) GdipGetImageWidth(image_, &width);
    return width;
}

UINT Picture::Height() const {
    UINT height = 0;
    if (image_) GdipGetImageHeight(image_, &height);
    return height;
}

void Picture::Draw(HDC dc, int x, int y, int width, int height) const {
    if (!image_) return;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return;
    GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    GdipDrawImageRectI(graphics, image_, x, y, width, height);
    GdipDeleteGraphics(graphics);
}

std::span<const std::byte> ResourceBytes(int rcdataId) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(rcdataId), RT_RCDATA);
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) return {};
    auto* data = static_cast<const std::byte*>(LockResource(loaded));
    return {data, data ? SizeofResource(module, found) : 0};
}
