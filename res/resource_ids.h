#pragma once
// Resource ids of the pictures the program carries (RCDATA).
#define IDR_AVATAR 101
#define IDR_MOTTO_ICON 102
// The image buttons' faces: close 33x23, minimise 30x23.
#define IDR_CLOSE_NORMAL 103
#define IDR_CLOSE_HOVER 104
#define IDR_CLOSE_DOWN 105
#define IDR_MINIMISE_NORMAL 106
#define IDR_MINIMISE_HOVER 107
#define IDR_MINIMISE_DOWN 108
// The built-in drop shadow pictures, 100x100 RGBA.
#define IDR_SHADOW5 109
#define IDR_SHADOW10 110
// The application icon of both executables (ICON group).
#define IDI_APP 120
