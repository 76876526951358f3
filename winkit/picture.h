#pragma once
// An encoded picture (PNG, JPEG, ...) decoded by GDI+ from bytes held in memory
// (DecodeOwnedBitmap: the image owns its pixels).
#include <windows.h>

#include <cstddef>
#include <span>

#include "scoped.h"

namespace Gdiplus { class GpImage; }

class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Load(std::span<const std::byte> bytes);
    bool LoadResource(int rcdataId);
    UINT Width() const;
    UINT Height() const;
    // Draws the picture into (x, y, width, height) of the DC, scaling it to fit that size.
    void Draw(HDC dc, int x, int y, int width, int height) const;

private:
    Gdiplus::GpImage* image_ = nullptr;
};

// The bytes of an RCDATA resource of the executable; empty when there is none.
std::span<const std::byte> ResourceBytes(int rcdataId);
