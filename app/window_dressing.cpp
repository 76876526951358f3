#include "window_dressing.h"

#include "drop_shadow.h"
#include "main_window.h"

void OnWindowCreated() {
    // The avatar becomes a circle as large as its square box.
    const ControlSpec& avatar = MainWindow.Spec(Avatar);
    SetRoundRegion(MainWindow.Control(Avatar), avatar.width, avatar.height);
    // A grey four-pixel shadow around the window.
    SetWindowShadow(MainWindow.Handle(), RGB(128, 128, 128), 4);
}

void SetRoundRegion(HWND hwnd, int ellipseWidth, int ellipseHeight) {
    int width = 0, height = 0;
    ReadClientSize(hwnd, width, height);
    HRGN region = CreateRoundRectRgn(0, 0, width, height, ellipseWidth, ellipseHeight);
    // The window owns the region from here on; it is deleted only when SetWindowRgn failed.
    if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

bool ReadClientSize(HWND hwnd, int& width, int& height) {
    RECT r;
    if (!GetClientRect(hwnd, &r)) return false;
    width = r.right;
    height = r.bottom;
    return true;
}
