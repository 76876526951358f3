#pragma once
// Window classes of the form's own controls: labels, picture boxes, shape boxes and the
// flat super button. Each control window reads its ControlSpec given at creation.
#include <windows.h>

#include "form.h"

// The window class for a kind of control; picture buttons are standard "Button" windows.
const wchar_t* ControlClassName(ControlKind kind);
bool RegisterControlClasses();

// The form's font: "微软雅黑", GB2312 character set, height in pixels.
HFONT CreateFormFont(const FontSpec& font);
