#pragma once
// The program's only window and its controls.
#include "form.h"

// Rows of the main window's form, front to back; each names its control.
enum Ctl : int {
    MinimiseButton,  // "图形按钮2"
    CloseButton,     // "图形按钮1"
    MottoIcon,       // "图片框2"
    MottoLabel,      // "标签15"
    GoStopButton,    // "超级按钮1": GO!/STOP!
    GoStopFrame,     // "外形框2": the thin frame around it
    TitleLabel,      // "标签14"
    Avatar,          // "图片框1": the round picture
    AvatarRing,      // "外形框1": the blue ring around it
    MinutesLabel,    // "标签13": the three counters
    CoinsLabel,      // "标签12"
    RoundsLabel,     // "标签11"
    MinutesUnit,     // "标签10": their units and captions
    CoinsUnit,       // "标签9"
    RoundsUnit,      // "标签8"
    MinutesCaption,  // "标签7"
    CoinsCaption,    // "标签6"
    RoundsCaption,   // "标签5"
    MinutesPanel,    // "标签4": the blue band, in three panels
    CoinsPanel,      // "标签3"
    RoundsPanel,     // "标签2"
    Background,      // "标签1": white, behind everything
    ElapsedTimer,    // "时钟1": ten seconds of running time a tick
    LoopTimer,       // "loop": one game round a tick
    kControlCount
};

extern Form MainWindow;

// Loads and shows the main window; false when it could not be created.
bool LoadMainWindow();

void OnCloseClicked();
void OnMinimiseClicked();
void OnMainWindowDestroyed();
// Windows is ending the session: the log gets the run's figures and is closed, all of it
// on the disk.
void OnSessionEnding();
