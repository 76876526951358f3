#include "window_dressing.h"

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
    DressButton(close, CloseButton, IDR_CLOSE_NORMAL, IDR_CLOSE_HOVER, IDR_CLOSE_DOWN);
    DressButton(minimise, MinimiseButton, IDR_MINIMISE_NORMAL, IDR_MINIMISE_HOVER, IDR_MINIMISE_DOWN);
}
