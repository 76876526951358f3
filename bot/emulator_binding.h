#pragma once
// The emulator's window as the program and the cutter reach it: found by its exact title,
// then the component created from Bin\core.dll and bound to it. Each step shows its own
// message and returns false when it fails.
#include <windows.h>

class PluginWrapper;

// What the user is told when there is no emulator window.
extern const char kNoEmulatorWindow[];

// The top-level window titled "夜神模拟器" into `window`.
bool FindEmulatorWindow(HWND& window);
// Creates the component into `plugin` and binds it to `window` ("gdi2", "windows", "windows", 0).
bool BindEmulatorWindow(PluginWrapper& plugin, HWND window);
