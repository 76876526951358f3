#pragma once
// The template cutter's window as another process finds it: its rows by their form ids,
// its screen view, and a user's presses and drags on them (real X input).
#include <windows.h>

#include <string>

#include "bitmap_image.h"
#include "cutter_window.h"

constexpr wchar_t kCutterClass[] = L"TarnholdMoney.TemplateCutter";

class CutterControls {
public:
    CutterControls() = default;
    // The rows of the cutter's main window; Valid() tells whether they were found.
    explicit CutterControls(HWND window);
    bool Valid() const { return firstId_ != 0 && view_ != nullptr; }

    HWND Window() const { return window_; }
    HWND View() const { return view_; }
    HWND Row(CutterCtl row) const;
    std::string Text(CutterCtl row) const;

    // A press and release at the centre of a control, as a person gives it.
    bool Press(CutterCtl row) const;
    // A point of the picture in the view (not scrolled), as X screen coordinates "x y".
    std::string OnView(int x, int y) const;
    // Drags over the view from one picture point to another, the button held in between.
    bool Drag(POINT from, POINT to) const;

private:
    HWND window_ = nullptr;
    HWND view_ = nullptr;
    int firstId_ = 0;
};

// The text of any window.
std::string TextOf(HWND hwnd);

// Whether the picture has pixels of more than one colour: a picture that failed to load
// (0 × 0) or a plain area matches too much to tell what a window shows.
bool IsRealPicture(const BitmapImage& picture);

// Whether the window's client area shows the picture at (x, y) on the screen, looking at
// every `step`th pixel in both directions; never for a picture that is not a real one.
bool ShowsPicture(HWND hwnd, const BitmapImage& picture, int x, int y, int step);
