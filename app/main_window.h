#pragma once
// The program's only window and its controls.
#include "form.h"

// Rows of the main window's form, front to back; each names its control.
enum Ctl : int {
    PictureButton2,  // "图形按钮2": minimise
    PictureButton1,  // "图形按钮1": close
    PictureBox2,     // "图片框2": motto icon
    Label15,         // "标签15": motto
    SuperButton1,    // "超级按钮1": GO!/STOP!
    ShapeBox2,       // "外形框2": frame of the GO! button
    Label14,         // "标签14": title
    PictureBox1,     // "图片框1": avatar
    ShapeBox1,       // "外形框1": ring around the avatar
    Label13,         // "标签13": minutes
    Label12,         // "标签12": coins
    Label11,         // "标签11": rounds
    Label10,
    Label9,
    Label8,
    Label7,
    Label6,
    Label5,
    Label4,
    Label3,
    Label2,
    Label1,          // "标签1": white background behind everything
    Timer1,          // "时钟1": ten seconds of running time
    Loop,            // "loop": one game round per tick
    kControlCount
};

extern Form MainWindow;

// Loads and shows the main window; false when it could not be created.
bool LoadMainWindow();

void OnCloseClicked();
void OnMinimiseClicked();
void OnMainWindowDestroyed();
