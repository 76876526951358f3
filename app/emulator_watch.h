#pragma once
// What a run watches of the emulator's window beyond its pictures, so that a wait that
// cannot end says why: a screen smaller than the one the round plays on, a window
// minimised (nothing of it can be captured then), and a window that does not answer its
// messages (a hung emulator, whose screen is an old picture the component does not
// search). Each is told in the log when it begins
// and ends, and shown in the main window's title while it stands; the run goes on as ever.
#include <string>

// The bound window's client size in the emulator's own pixels (asked of the component,
// which reads it in the window's own DPI awareness) and the display scale, for the log:
// "screen 1600×900 pixels, display scale 150 %".
std::string DescribeEmulatorScreen();

// Right after "GO!" has bound the window: looks at its size and whether it is minimised.
void WatchEmulatorFromGo();
// Every probe of the round: tells a window minimised or restored, or one that stopped or
// started again answering its messages, since the last probe. It never waits for the
// window: the system's own rule says whether it is hung.
void EmulatorProbed();
// The run ended: its notices go from the title.
void EndEmulatorWatch();
