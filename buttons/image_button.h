#pragma once
// Turns an existing child window into a button drawn from pictures: one for each draw
// state (normal, hover, down, disabled), composed over a copy of what the parent painted
// beneath the button, so that transparent pixels show the window behind.
//
// Everything a decorated window needs lives in its window properties:
//   "PngControl_Type"          3 for an image button
//   "PngControl_WndProc"       the procedure in place before ours (also on the parent)
//   "PngControl_NormalImage", "PngControl_OverlImage", "PngControl_DownImage",
//   "PngControl_DisableImage"  the GDI+ image of each draw state
//   "PngControl_CacheBitmap"   the background captured at the last WM_PAINT
//   "PngControl_BackType"      0 natural size at the top-left corner, 1 stretched over
//                              the window, 2 shrunk to fit and centred
//   "PngControl_IsFoucs"       1 while the button has the keyboard focus
//   "Orvel_DrawState"          the state shown: 0 normal, 1 hover, 2 down, 3 disabled
//   "Orvel_ToolTips"           1 once the button has a tooltip
// so an ImageButton object only configures a window and may go as soon as it has.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace Gdiplus { class GpImage; }

enum DrawState : int { kNormal = 0, kHover = 1, kDown = 2, kDisabled = 3 };

using PngBytes = std::span<const std::byte>;

class ImageButton {
public:
    // 1 when the window exists: the parent then passes the button its colour messages
    // and paints beneath it. 0 and nothing changed otherwise.
    int Attach(HWND window);
    HWND GetHandle() const { return hwnd_; }
    HWND GetWindowHandle() const { return hwnd_; }
    bool IsValid() const { return IsWindow(hwnd_) == TRUE; }

    void SetProperty(const wchar_t* name, INT_PTR value);
    INT_PTR GetProperty(const wchar_t* name) const;
    LRESULT SendMsg(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam) { return SendMsg(msg, wParam, lParam); }
    void Redraw();

    // An odd style shows the tip at the pointer, an even one centred below the button.
    // The style and the tool's rectangle are fixed at the button's first call.
    void SetToolTip(const std::string& text, int style = 1);

    // Omitted values keep the window's current place or size.
    void Move(std::optional<int> x = {}, std::optional<int> y = {}, std::optional<int> width = {},
              std::optional<int> height = {}, bool noRedraw = false);

    // A new visible "Button" child, at once an image button without pictures.
    HWND Create(HWND parent, int x, int y, int width, int height, const std::string& caption);
    // Makes the window an image button; its pictures show from its next WM_PAINT.
    void AttachButton(HWND window, Gdiplus::GpImage* normal = nullptr);

    // Each picture given replaces that state's; none of them repaints.
    void SetImages(std::optional<Gdiplus::GpImage*> normal, std::optional<Gdiplus::GpImage*> hover = {},
                   std::optional<Gdiplus::GpImage*> down = {}, std::optional<Gdiplus::GpImage*> disabled = {});
    // The same from encoded pictures; bytes that do not decode give that state no picture.
    void SetImagesFromPng(std::optional<PngBytes> normal, std::optional<PngBytes> hover = {},
                          std::optional<PngBytes> down = {}, std::optional<PngBytes> disabled = {});
    void SetBackType(int backType);

private:
    HWND hwnd_ = nullptr;
};

// A picture decoded from encoded bytes, owning its pixels (no stream stays behind); null
// when the bytes do not decode.
Gdiplus::GpImage* LoadPngImage(PngBytes bytes);

// The painter and the two subclass procedures, for the window's own use and for tests.
void PaintButton(HWND button, HDC dc = nullptr);
void SetDrawState(HWND button, int state, bool always);
LRESULT CALLBACK ButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ParentProc(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);

// The size of a picture shrunk, with its proportions, to fit a box; never enlarged.
struct FittedSize {
    int width, height;
};
FittedSize FitInside(int imageWidth, int imageHeight, int boxWidth, int boxHeight);

// The one tooltip window of all image buttons; null until a button first asks for a tip.
extern HWND ToolTipWindow;
