#pragma once
// Resource ids of the pictures the program carries (RCDATA).
#define IDR_AVATAR 101
#define IDR_MOTTO_ICON 102
