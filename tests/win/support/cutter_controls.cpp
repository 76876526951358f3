#include "cutter_controls.h"

#include <functional>

#include "screen.h"
#include "text.h"

namespace {

struct ChildSearch {
    const std::function<bool(HWND)>& match;
    HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM lParam) {
    auto* s = reinterpret_cast<ChildSearch*>(lParam);
    if (!s->match(child)) return TRUE;
    s->found = child;
    return FALSE;
}

// The first child window (at any depth) that matches.
HWND FindChild(HWND parent, const std::function<bool(HWND)>& match) {
    ChildSearch search{match};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

std::string TextOf(HWND hwnd) {
    wchar_t text[512];
    int n = GetWindowTextW(hwnd, text, 512);
    return Narrow(text, n);
}

bool IsRealPicture(const BitmapImage& picture) {
    if (picture.IsEmpty() || picture.Width() < 1 || picture.Height() < 1) return false;
    for (int row = 0; row < picture.Height(); ++row)
        for (int column = 0; column < picture.Width(); ++column)
            if (picture.Pixel(column, row) != picture.Pixel(0, 0)) return true;
    return false;
}

bool ShowsPicture(HWND hwnd, const BitmapImage& picture, int x, int y, int step) {
    if (!IsRealPicture(picture)) return false;
    for (int row = 0; row < picture.Height(); row += step)
        for (int column = 0; column < picture.Width(); column += step) {
            uint32_t expected = picture.Pixel(column, row);
            if (ClientPixel(hwnd, x + column, y + row) != RGB(expected >> 16, (expected >> 8) & 0xFF, expected & 0xFF))
                return false;
        }
    return true;
}

CutterControls::CutterControls(HWND window) : window_(window) {
    HWND check = FindChild(window, [](HWND child) { return TextOf(child) == "检测"; });
    if (!check) return;
    // The form's rows have consecutive ids.
    firstId_ = GetDlgCtrlID(check) - CheckButton;
    view_ = FindWindowExW(window, nullptr, L"TarnholdMoney.ScreenView", nullptr);
}

HWND CutterControls::Row(CutterCtl row) const {
    return FindChild(window_, [&](HWND child) { return GetDlgCtrlID(child) == firstId_ + row; });
}

std::string CutterControls::Text(CutterCtl row) const { return TextOf(Row(row)); }

bool CutterControls::Press(CutterCtl row) const {
    HWND control = Row(row);
    RECT r;
    if (!control || !GetWindowRect(control, &r)) return false;
    return RunXdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                      std::to_string((r.top + r.bottom) / 2) + " sleep 0.1 click 1");
}

std::string CutterControls::OnView(int x, int y) const {
    POINT p = ScreenPointOf(view_, x, y);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

bool CutterControls::Drag(POINT from, POINT to) const {
    return RunXdotool("mousemove " + OnView(from.x, from.y) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " +
                      OnView((from.x + to.x) / 2, (from.y + to.y) / 2) + " sleep 0.1 mousemove " + OnView(to.x, to.y) +
                      " sleep 0.1 mouseup 1");
}
