#include "window_dressing.h"

#include "drop_shadow.h"
#include "image_button.h"
#include "main_window.h"
#include "picture.h"
#include "resource_ids.h"

namespace {

// A picture button becomes an image button with its normal, hover and pressed faces; it
// shows its normal face while disabled.
void DressButton(ImageButton& button, Ctl control, int normal, int hover, int down) {
    button.AttachButton(MainWindow.Control(control));
    button.SetImagesFromPng(ResourceBytes(normal), ResourceBytes(hover), ResourceBytes(down), ResourceBytes(normal));
}

}  // namespace

void OnWindowCreated() {
    // The buttons keep their state in window properties: these objects only set them up.
    ImageButton close, minimise;
    // The avatar becomes a circle as large as its square box.
    const ControlSpec& avatar = MainWindow.Spec(Avatar);
    SetRoundRegion(MainWindow.Control(Avatar), avatar.width, avatar.height);
    // A grey four-pixel shadow around the window.
    SetWindowShadow(MainWindow.Handle(), RGB(128, 128, 128), 4);
    DressButton(close, CloseButton, IDR_CLOSE_NORMAL, IDR_CLOSE_HOVER, IDR_CLOSE_DOWN);
    DressButton(minimise, MinimiseButton, IDR_MINIMISE_NORMAL, IDR_MINIMISE_HOVER, IDR_MINIMISE_DOWN);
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
