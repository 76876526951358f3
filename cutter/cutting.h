#pragma once
// What the cutter does with the emulator's window: capture its screen through the
// component, bound as "GO!" binds it; save a part of it as one of the program's four
// templates; and look for each template with the program's own probe.
#include <windows.h>

#include <string>

#include "bitmap_image.h"
#include "probe_reply.h"

// The cutter's component, created at start-up and released by the exit callback.
void OpenCutting();
void CloseCutting();

// The program's search area: a template is looked for inside (0, 0) to (1600, 900).
constexpr int kSearchWidth = 1600;
constexpr int kSearchHeight = 900;


// Finds the emulator window, creates the component from Bin\core.dll and binds it as the
// program does, then captures the whole client area. On failure it has shown a message
// and the picture is empty.
BitmapImage CaptureEmulatorScreen();

enum class SaveOutcome { Saved, SavedFromChangedScreen, Refused };

// Saves the selection (in client pixels, right and bottom excluded) of the bound window
// as template 1..4 through the component's Capture, so the file holds the pixels the
// search compares. The file is replaced only once the new one is whole. `shown` is the
// screen the selection was made on: when the window no longer shows the same pixels
// there, the file still holds what the window shows now, and the outcome says so.
// Refused after a message: nothing selected, outside the search area, no window, or
// the file cannot be written.
SaveOutcome SaveTemplate(int which, const RECT& selection, const BitmapImage& shown);

struct TemplateCheck {
    enum { Missing, Unreadable, NotFound, Found } outcome = Missing;
    TemplatePoint at{-1, -1};
    int width = 0, height = 0;  // of the picture in the file
    double milliseconds = 0;    // how long the probe took
};

// Runs the program's probe for template 1..4 on the bound window.
TemplateCheck CheckTemplate(int which);
