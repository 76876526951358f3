#pragma once
// The emulator's screen at 1:1 in a scrolling child window. A drag with the left button
// selects a rectangle of whole pixels: from the pixel under the press to the one before
// the pixel under the release, so a press and release on one spot select nothing. Found
// pictures are outlined in green and the selection in white and black, just outside the
// pixels they mark so those stay visible; around a selection the screen is darkened.
#include <windows.h>

#include <string>
#include <vector>

#include "bitmap_image.h"

struct Outline {
    RECT rect;  // in picture pixels
    std::string label;
};

class ScreenView {
public:
    bool Create(HWND parent, int x, int y, int width, int height);
    HWND Handle() const { return hwnd_; }

    // Shows a new picture; the selection stays while it fits, the outlines go.
    void SetPicture(BitmapImage picture);
    const BitmapImage& Picture() const { return picture_; }
    // The text shown while there is no picture.
    void SetHint(const std::string& text);
    void SetOutlines(std::vector<Outline> outlines);

    // In picture pixels, right and bottom excluded; empty when nothing is selected.
    RECT Selection() const;
    bool Dragging() const { return dragging_; }
    // Called whenever the selection changes, during a drag too.
    void (*onSelectionChanged)() = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& client) const;
    void UpdateScrollBars();
    void ScrollTo(int bar, int position);
    void OnScroll(int bar, WORD request);
    POINT PicturePoint(LPARAM lParam) const;
    void SelectionChanged();

    HWND hwnd_ = nullptr;
    BitmapImage picture_;
    std::string hint_;
    std::vector<Outline> outlines_;
    POINT scroll_{0, 0};
    POINT anchor_{0, 0}, current_{0, 0};
    bool dragging_ = false;
};
