#pragma once
// A soft shadow around a frameless top-level window (the target): a layered,
// click-through popup owned by the target, as large as the target plus the shadow's
// width on every side, painted with per-pixel alpha and kept in step with every move,
// size change, show and hide of the target. Its state lives in window properties, so any
// number of windows can carry a shadow:
//   on the target:        "Orvel.WndShadow"        the shadow window
//                         "Orvel.WndShadow.Proc"   the target's procedure before ours
//   on the shadow window: "Orvel.WndShadow.Color"  COLORREF
//                         "Orvel.WndShadow.Size"   width in pixels, 1 or more
#include <windows.h>

#include <optional>

namespace Gdiplus {
class GpGraphics;
class GpImage;
class GpPath;
}  // namespace Gdiplus

inline constexpr wchar_t kShadowProp[] = L"Orvel.WndShadow";
inline constexpr wchar_t kShadowProcProp[] = L"Orvel.WndShadow.Proc";
inline constexpr wchar_t kShadowColorProp[] = L"Orvel.WndShadow.Color";
inline constexpr wchar_t kShadowSizeProp[] = L"Orvel.WndShadow.Size";
inline constexpr wchar_t kShadowClass[] = L"Orvel.Shadow";

class StreamBitmap;
// The built-in pictures of the black five- and ten-pixel shadows, decoded when a shadow
// first needs them. The program creates and destroys them with its other globals; while
// they are null, those shadows paint nothing.
extern StreamBitmap* ShadowPicture5;
extern StreamBitmap* ShadowPicture10;

// Gives the target a shadow, or replaces its colour and size and repaints it at once.
// Black with no size given is the soft five-pixel shadow, black of 10 the ten-pixel one
// (both from built-in pictures); anything else is drawn as rings. A size below 1 removes
// the shadow. 1 when a shadow is attached or updated; 0 when removed or on failure.
int SetWindowShadow(HWND target, COLORREF color = 0, std::optional<int> size = std::nullopt);

// The target's shadow window, created when missing; null on failure.
HWND EnsureShadowWindow(HWND target);
bool RegisterShadowClass(const wchar_t* name);
// Hides the shadow while the target is hidden, minimised or maximised; otherwise shows
// it, places it around the target and repaints it.
void SyncShadow(HWND target, bool visible, bool visibilityGiven);
// Paints the shadow window afresh at width x height (its own size when either is 0).
void RenderShadow(HWND target, int width, int height);
// Paints the shadow of the shadow window's colour and size into a 32-bit DC of
// width x height, premultiplied, leaving the target's area in the middle untouched.
void PaintShadow(HWND shadow, HDC dc, int width, int height);

// Slice lines of a picture in picture pixels; right and bottom are positions, not widths.
struct NineSliceMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Draws the picture into (x, y, width, height): corners at their own size, edges
// stretched along, the middle both ways. Without given margins the slice size is chosen
// from the picture's size (20, 10 or 5) and written back into `margins`.
void DrawNineSlice(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y, float width,
                   float height, NineSliceMargins& margins, bool marginsGiven);
// A rounded rectangle (a plain one for radius 0 or less); the caller deletes it.
Gdiplus::GpPath* CreateRoundRectPath(float x, float y, float width, float height, int radius);
// GDI+'s ARGB of a COLORREF (its top byte ignored) and an alpha.
inline DWORD ColorRefToArgb(COLORREF color, BYTE alpha) {
    return static_cast<DWORD>(alpha) << 24 | static_cast<DWORD>(GetRValue(color)) << 16 |
           static_cast<DWORD>(GetGValue(color)) << 8 | GetBValue(color);
}

LRESULT CALLBACK ShadowSubclassProc(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallPreviousWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
