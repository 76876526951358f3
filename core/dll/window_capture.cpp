#include "window_capture.h"

#include "scoped.h"

#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif

namespace core {
namespace {

// How long "gdi2" reads the window DC of a window whose PrintWindow left its picture
// untouched before trying PrintWindow again.
constexpr DWORD kPrintWindowRetryMs = 5000;

// A 32-bit top-down DIB section: its rows are engine pixels once the top byte is cleared.
struct Dib {
    ScopedBitmap bitmap;
    void* bits = nullptr;
};

Dib MakeDib(HDC like, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Dib dib;
    dib.bitmap = ScopedBitmap(CreateDIBSection(like, &info, DIB_RGB_COLORS, &dib.bits, nullptr, 0));
    return dib;
}

engine::Image ImageFromDib(const Dib& dib, int dibWidth, engine::Rect part) {
    engine::Image image(part.width(), part.height());
    const auto* src = static_cast<const engine::Pixel*>(dib.bits);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = src[static_cast<std::size_t>(part.top + y) * dibWidth + part.left + x] & 0x00FFFFFFu;
    return image;
}

// BitBlt of `area` from a DC whose origin is at `origin` relative to the client area.
std::optional<engine::Image> Blit(HDC source, POINT origin, engine::Rect area) {
    ScopedMemoryDc memory(source);
    Dib dib = MakeDib(source, area.width(), area.height());
    if (!memory || !dib.bitmap) return std::nullopt;
    {
        ScopedSelect select(memory, dib.bitmap);
        if (!BitBlt(memory, 0, 0, area.width(), area.height(), source, origin.x + area.left,
                    origin.y + area.top, SRCCOPY | CAPTUREBLT))
            return std::nullopt;
    }
    GdiFlush();
    return ImageFromDib(dib, area.width(), {0, 0, area.width(), area.height()});
}

std::optional<engine::Image> FromWindowDc(HWND hwnd, engine::Rect area) {
    ScopedGetDc dc(hwnd);
    if (!dc) return std::nullopt;
    return Blit(dc, {0, 0}, area);
}

std::optional<engine::Image> FromScreen(HWND hwnd, engine::Rect area) {
    POINT origin = {0, 0};
    if (!ClientToScreen(hwnd, &origin)) return std::nullopt;
    ScopedGetDc screen(nullptr);
    if (!screen) return std::nullopt;
    return Blit(screen, origin, area);
}

// The whole client area rendered by the window itself, then the part asked for.
std::optional<engine::Image> FromPrintWindow(HWND hwnd, engine::Rect area) {
    std::optional<SIZE> size = ClientSize(hwnd);
    if (!size || area.left < 0 || area.top < 0 || area.right > size->cx || area.bottom > size->cy) return std::nullopt;
    ScopedGetDc screen(nullptr);
    ScopedMemoryDc memory(screen);
    Dib dib = MakeDib(screen, size->cx, size->cy);
    if (!memory || !dib.bitmap) return std::nullopt;
    {
        ScopedSelect select(memory, dib.bitmap);
        if (!PrintWindow(hwnd, memory, PW_CLIENTONLY | PW_RENDERFULLCONTENT)) return std::nullopt;
    }
    GdiFlush();
    // The DIB starts all zero. Left untouched means the window did not render into it: a
    // window of another process under Wine (whose PrintWindow only sends WM_PRINT), or
    // systems without full-content rendering. The window DC is the better source then.
    const auto* pixels = static_cast<const engine::Pixel*>(dib.bits);
    size_t count = static_cast<size_t>(size->cx) * size->cy;
    bool untouched = true;
    for (size_t i = 0; i < count && untouched; ++i) untouched = (pixels[i] & 0x00FFFFFFu) == 0;
    if (untouched) return std::nullopt;
    return ImageFromDib(dib, size->cx, area);
}

}  // namespace

std::optional<DisplayMode> DisplayModeFrom(std::string_view name) {
    if (name == "normal") return DisplayMode::kNormal;
    if (name == "gdi") return DisplayMode::kGdi;
    if (name == "gdi2") return DisplayMode::kGdi2;
    return std::nullopt;
}

std::optional<SIZE> ClientSize(HWND hwnd) {
    RECT r;
    if (!IsWindow(hwnd) || !GetClientRect(hwnd, &r)) return std::nullopt;
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::optional<engine::Image> CaptureClient(HWND hwnd, DisplayMode mode, engine::Rect area, PrintWindowMemory* memory) {
    if (area.empty() || !IsWindow(hwnd)) return std::nullopt;
    switch (mode) {
        case DisplayMode::kNormal: return FromScreen(hwnd, area);
        case DisplayMode::kGdi: return FromWindowDc(hwnd, area);
        case DisplayMode::kGdi2: {
            const DWORD now = GetTickCount();
            const bool skip = memory && memory->window == hwnd && now - memory->untouchedAt < kPrintWindowRetryMs;
            if (!skip) {
                if (auto image = FromPrintWindow(hwnd, area)) {
                    if (memory && memory->window == hwnd) memory->window = nullptr;
                    return image;
                }
                if (memory) *memory = {hwnd, now};
            }
            return FromWindowDc(hwnd, area);
        }
    }
    return std::nullopt;
}

}  // namespace core
