#pragma once
// The emulator's window as the program and the cutter reach it: found by its exact title,
// then the component created from Bin\core.dll and bound to it. Each step shows its own
// message and returns false when it fails.
#include <windows.h>

#include <string>

#include "scoped.h"

class PluginWrapper;

// What the user is told when there is no emulator window.
extern const char kNoEmulatorWindow[];

// The top-level window titled "夜神模拟器" into `window`.
bool FindEmulatorWindow(HWND& window);

// A copy of the program's hold on one emulator window, so that copies run side by side
// each bind a window of their own: a named kernel object per window handle, which lives
// as long as a handle to it is open, so a claim ends with the copy that made it, however
// that copy ends.
class EmulatorClaim {
public:
    // Holds `window` unless another claim already does.
    bool Take(HWND window);
    void Release() { mark_ = ScopedHandle(); }

private:
    ScopedHandle mark_;
};

// The first top-level window titled exactly `title` that no other claim holds, claimed
// into `claim` (which lets go of what it held before). Shows kNoEmulatorWindow when every
// such window is claimed, or there is none.
bool ClaimEmulatorWindow(const std::string& title, EmulatorClaim& claim, HWND& window);
// Creates the component into `plugin` and binds it to `window` ("gdi2", "windows", "windows", 0).
bool BindEmulatorWindow(PluginWrapper& plugin, HWND window);
