#pragma once
// A picture as a notice carried it to the recording server: base64 text made bytes again,
// and JPEG bytes decoded by GDI+ into pixels (0x00RRGGBB, rows top to bottom). GDI+ must
// be running. Link crypt32.
#include <windows.h>
#include <wincrypt.h>

#include <gdiplus.h>

#include <string>

#include "gdiplus_bitmap.h"
#include "gdiplus_scoped.h"
#include "image.h"

// The bytes, or empty for text that is not base64.
inline std::string Base64Decoded(const std::string& text) {
    DWORD size = 0;
    if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size, nullptr,
                              nullptr))
        return {};
    std::string bytes(size, '\0');
    CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                         reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr);
    bytes.resize(size);
    return bytes;
}

// Empty when GDI+ reads no picture in the bytes.
inline engine::Image DecodedPicture(const std::string& bytes) {
    using namespace Gdiplus::DllExports;
    ScopedImage image(DecodeOwnedBitmap({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()}));
    if (!image) return {};
    UINT width = 0, height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    engine::Image pixels(static_cast<int>(width), static_cast<int>(height));
    auto* bitmap = reinterpret_cast<Gdiplus::GpBitmap*>(image.Get());
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            Gdiplus::ARGB argb = 0;
            GdipBitmapGetPixel(bitmap, x, y, &argb);
            pixels.at(x, y) = argb & 0xFFFFFF;
        }
    return pixels;
}
