#pragma once
// Owners for GDI+ flat-API objects: each is deleted on every path.
#include <windows.h>

#include <gdiplus.h>

#include <utility>

template <typename T, Gdiplus::GpStatus(WINGDIPAPI* Delete)(T*)>
class ScopedGdiplus {
public:
    explicit ScopedGdiplus(T* object = nullptr) : object_(object) {}
    ~ScopedGdiplus() { Reset(); }
    ScopedGdiplus(ScopedGdiplus&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ScopedGdiplus& operator=(ScopedGdiplus&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    void Reset() { if (T* p = std::exchange(object_, nullptr)) Delete(p); }
    T* Get() const { return object_; }
    operator T*() const { return object_; }
    T* Release() { return std::exchange(object_, nullptr); }
    // For out-parameters: deletes what is held and hands out the slot.
    T** Put() {
        Reset();
        return &object_;
    }

private:
    T* object_;
};

using ScopedGraphics = ScopedGdiplus<Gdiplus::GpGraphics, Gdiplus::DllExports::GdipDeleteGraphics>;
using ScopedImage = ScopedGdiplus<Gdiplus::GpImage, Gdiplus::DllExports::GdipDisposeImage>;
using ScopedPenPlus = ScopedGdiplus<Gdiplus::GpPen, Gdiplus::DllExports::GdipDeletePen>;
using ScopedPath = ScopedGdiplus<Gdiplus::GpPath, Gdiplus::DllExports::GdipDeletePath>;
using ScopedBrushPlus = ScopedGdiplus<Gdiplus::GpBrush, Gdiplus::DllExports::GdipDeleteBrush>;

// A GDI+ graphics object drawing on a DC; null when GDI+ is not running.
inline ScopedGraphics GraphicsOn(HDC dc) {
    ScopedGraphics graphics;
    if (Gdiplus::DllExports::GdipCreateFromHDC(dc, graphics.Put()) != Gdiplus::Ok) graphics.Reset();
    return graphics;
}
