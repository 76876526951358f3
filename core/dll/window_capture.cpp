#include "window_capture.h"

#include <algorithm>
#include <cstring>

#include "pixel_rows.h"
#include "scoped.h"

#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif

namespace core {
namespace {

// How long "gdi2" reads the window DC of a window whose PrintWindow left its picture
// untouched before trying PrintWindow again.
constexpr DWORD kPrintWindowRetryMs = 5000;

constexpr std::uint32_t kColour = 0x00FFFFFFu;

// Window and screen pixels are read a band of rows at a time, each band at most this many
// bytes. Under Wine every BitBlt from another process's window fetches its rows from the X
// server into a buffer of their own, and large buffers come from fresh memory each time:
// 1600 x 900 in one piece cost 38 ms of CPU, in bands of 40 rows 2.5 ms (Wine 8, Xvfb).
// On Windows the bands cost nothing more and stay in the cache.
constexpr int kBandBytes = 256 * 1024;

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

bool Answers(HWND hwnd) {
    if (IsHungAppWindow(hwnd)) return false;
    // SMTO_BLOCK: no message of the caller's own is dispatched meanwhile.
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerLimitMs, &result) != 0;
}

bool WindowCapture::Answering(HWND hwnd, DWORD keptMs) {
    const DWORD now = GetTickCount();
    if (keptMs > 0 && answered_.window == hwnd && now - answered_.answeredAt < keptMs) return true;
    if (!Answers(hwnd)) {
        if (answered_.window == hwnd) answered_.window = nullptr;
        return false;
    }
    answered_ = {hwnd, GetTickCount()};
    return true;
}

bool WindowCapture::Ensure(int width, int height, bool cleared) {
    if (!dib_ || width != dib_->Width() || height != dib_->Height()) {
        // Its rows are engine pixels once the top byte is cleared.
        dib_.emplace(width, height);
        if (!dib_->IsValid()) dib_.reset();
        return dib_.has_value();  // a new section starts all zero
    }
    if (cleared) std::memset(dib_->Row(0), 0, static_cast<std::size_t>(width) * height * sizeof(std::uint32_t));
    return true;
}

// BitBlt of `area` from a DC whose origin is at `origin` relative to the client area.
std::optional<CapturedPixels> WindowCapture::Blit(HDC source, POINT origin, engine::Rect area) {
    if (!Ensure(area.width(), area.height(), false)) return std::nullopt;
    ScopedMemoryDc memory(source);
    if (!memory) return std::nullopt;
    {
        ScopedSelect select(memory, dib_->Bitmap());
        const int band = std::max(1, kBandBytes / (4 * area.width()));
        for (int y = 0; y < area.height(); y += band) {
            if (!BitBlt(memory, 0, y, area.width(), std::min(band, area.height() - y), source, origin.x + area.left,
                        origin.y + area.top + y, SRCCOPY | CAPTUREBLT))
                return std::nullopt;
        }
    }
    GdiFlush();
    return CapturedPixels{dib_->Row(0), area.width(), area.width(), area.height()};
}

// The whole client area rendered by the window itself, then the part asked for.
std::optional<CapturedPixels> WindowCapture::FromPrintWindow(HWND hwnd, engine::Rect area) {
    std::optional<SIZE> size = ClientSize(hwnd);
    if (!size || area.left < 0 || area.top < 0 || area.right > size->cx || area.bottom > size->cy) return std::nullopt;
    if (!Ensure(size->cx, size->cy, true)) return std::nullopt;
    ScopedGetDc screen(nullptr);
    ScopedMemoryDc memory(screen);
    if (!memory) return std::nullopt;
    {
        ScopedSelect select(memory, dib_->Bitmap());
        if (!PrintWindow(hwnd, memory, PW_CLIENTONLY | PW_RENDERFULLCONTENT)) return std::nullopt;
    }
    GdiFlush();
    // The DIB started all zero. Left untouched means the window did not render into it: a
    // window of another process under Wine (whose PrintWindow only sends WM_PRINT), or
    // systems without full-content rendering. The window DC is the better source then.
    const std::uint32_t* bits = dib_->Row(0);
    const std::size_t count = static_cast<std::size_t>(size->cx) * size->cy;
    bool untouched = true;
    for (std::size_t i = 0; i < count && untouched; ++i) untouched = (bits[i] & kColour) == 0;
    if (untouched) return std::nullopt;
    return CapturedPixels{dib_->Row(area.top) + area.left, size->cx, area.width(), area.height()};
}

std::optional<CapturedPixels> WindowCapture::Read(HWND hwnd, DisplayMode mode, engine::Rect area) {
    if (area.empty() || !IsWindow(hwnd)) return std::nullopt;
    // PrintWindow is tried again every kPrintWindowRetryMs on a window it leaves untouched.
    const DWORD now = GetTickCount();
    const bool print = mode == DisplayMode::kGdi2 &&
                       !(printWindow_.window == hwnd && now - printWindow_.untouchedAt < kPrintWindowRetryMs);
    // The window is asked right before each PrintWindow, which would wait for it for ever.
    if (!Answering(hwnd, print ? 0 : kAnswerKeptMs)) return std::nullopt;
    switch (mode) {
        case DisplayMode::kNormal: {
            POINT origin = {0, 0};
            if (!ClientToScreen(hwnd, &origin)) return std::nullopt;
            ScopedGetDc screen(nullptr);
            if (!screen) return std::nullopt;
            return Blit(screen, origin, area);
        }
        case DisplayMode::kGdi2: {
            if (print) {
                if (auto pixels = FromPrintWindow(hwnd, area)) {
                    if (printWindow_.window == hwnd) printWindow_.window = nullptr;
                    return pixels;
                }
                printWindow_ = {hwnd, now};
            }
            [[fallthrough]];
        }
        case DisplayMode::kGdi: {
            ScopedGetDc dc(hwnd);
            if (!dc) return std::nullopt;
            return Blit(dc, {0, 0}, area);
        }
    }
    return std::nullopt;
}

void CopyPixels(const CapturedPixels& pixels, engine::Image& image) {
    if (image.width != pixels.width || image.height != pixels.height) image = engine::Image(pixels.width, pixels.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = pixels.first + static_cast<std::size_t>(y) * pixels.stride;
        engine::Pixel* dst = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        engine::CopyColours(src, dst, image.width);
    }
}

engine::Image ToImage(const CapturedPixels& pixels) {
    engine::Image image;
    CopyPixels(pixels, image);
    return image;
}

bool SamePixels(const engine::Image& image, const CapturedPixels& pixels) {
    if (image.width != pixels.width || image.height != pixels.height) return false;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = pixels.first + static_cast<std::size_t>(y) * pixels.stride;
        if (!engine::SameColours(src, image.row(y), image.width)) return false;
    }
    return true;
}

}  // namespace core
