// Reading the pixels of a bound window's client area.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "dib.h"
#include "image.h"

namespace core {

enum class DisplayMode {
    kNormal,  // copy of the screen where the client area is: what is on top shows
    kGdi,     // the window's own DC: right while covered where the system keeps its pixels
    kGdi2,    // PrintWindow with full content (covered, in the background); else the window DC
};
std::optional<DisplayMode> DisplayModeFrom(std::string_view name);

// Client size of a window; nothing for a handle that is not a window.
std::optional<SIZE> ClientSize(HWND hwnd);

// Whether a window answers its messages now: not when the system counts it hung (it has
// taken no message for 5 s), nor when a WM_NULL sent to it is not answered within
// kAnswerLimitMs. PrintWindow waits for the window without a limit, and the pixels of a
// window that does not answer are old ones (the system's copy of its last picture).
constexpr DWORD kAnswerLimitMs = 500;
bool Answers(HWND hwnd);

// The last time a window answered, so that a probe ten times a second asks it only every
// kAnswerKeptMs (and right before each PrintWindow).
struct AnswerMemory {
    HWND window = nullptr;
    DWORD answeredAt = 0;  // GetTickCount()
};
constexpr DWORD kAnswerKeptMs = 250;

// What "gdi2" learnt about a window: PrintWindow left its picture untouched (another
// process's window under Wine, whose PrintWindow only sends WM_PRINT). It is not tried
// again on that window for a while, since every try costs a whole picture's worth of
// work before the window DC is read anyway.
struct PrintWindowMemory {
    HWND window = nullptr;
    DWORD untouchedAt = 0;  // GetTickCount() of the last untouched try
};

// One capture's pixels where the capture put them: `height` rows of `width` pixels, rows
// `stride` pixels apart, top byte not cleared. Valid until the next capture.
struct CapturedPixels {
    const std::uint32_t* first = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    std::uint32_t at(int x, int y) const { return first[static_cast<std::size_t>(y) * stride + x]; }
};

// Captures of a window, made again and again: the DIB they are read into is kept from one
// capture to the next, so a probe ten times a second does not ask the system for a fresh
// picture's worth of memory (and touch every page of it) each time.
class WindowCapture {
public:
    // The pixels of `area` (client coordinates, inside the client area) taken now; nothing
    // while the window does not answer its messages.
    std::optional<CapturedPixels> Read(HWND hwnd, DisplayMode mode, engine::Rect area);

private:
    // The kept DIB, made anew when a capture needs another size; all zero when `cleared`.
    bool Ensure(int width, int height, bool cleared);
    std::optional<CapturedPixels> Blit(HDC source, POINT origin, engine::Rect area);
    std::optional<CapturedPixels> FromPrintWindow(HWND hwnd, engine::Rect area);
    // Whether the window answers, asking it unless it answered less than `keptMs` ago.
    bool Answering(HWND hwnd, DWORD keptMs);

    std::optional<Dib> dib_;
    PrintWindowMemory printWindow_;
    AnswerMemory answered_;
};

// The pixels as an image of their own, top byte cleared. CopyPixels reuses the image's
// memory when it has the size already.
engine::Image ToImage(const CapturedPixels& pixels);
void CopyPixels(const CapturedPixels& pixels, engine::Image& image);
// Whether `image` holds exactly these pixels.
bool SamePixels(const engine::Image& image, const CapturedPixels& pixels);

}  // namespace core
