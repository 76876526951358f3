#pragma once
// The template cutter's window: a toolbar in the program's colours above the emulator's
// screen shown at 1:1.
#include "form.h"
#include "screen_view.h"

// Rows of the cutter's form, front to back. Each button sits in a thin blue frame.
enum CutterCtl : int {
    ScreenshotButton,
    ScreenshotFrame,
    Save1Button,
    Save1Frame,
    Save2Button,
    Save2Frame,
    Save3Button,
    Save3Frame,
    Save4Button,
    Save4Frame,
    CheckButton,
    CheckFrame,
    SelectionLabel,  // the selection's size and place, live during a drag
    StatusLabel,     // what the last action did
    Result1Label,    // what "检测" found for each template, on the blue band
    Result2Label,
    Result3Label,
    Result4Label,
    ResultBand,
    Toolbar,  // white, behind everything
    kCutterControlCount
};

extern Form CutterWindow;
extern ScreenView CutterView;

// Loads the window, takes the first screenshot and shows the window at its size.
bool OpenCutterWindow();
