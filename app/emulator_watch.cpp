#include "emulator_watch.h"

#include <windows.h>

#include <cstdio>

#include "dpi_awareness.h"
#include "globals.h"
#include "plugin_wrapper.h"
#include "probe_rules.h"
#include "run_log.h"
#include "title_notices.h"

namespace {

// The screen the round's pictures and points are made for.
constexpr int kRoundWidth = kProbeRight;
constexpr int kRoundHeight = kProbeBottom;

bool Minimised = false;
bool NotResponding = false;
bool SizeChecked = false;  // a minimised window has no size to check until it is restored

std::string Size(int width, int height) {
    char text[32];
    snprintf(text, sizeof text, "%d×%d", width, height);
    return text;
}

void CheckSize() {
    int32_t width = 0, height = 0;
    if (!Plugin || Plugin->GetClientSize(static_cast<int32_t>(reinterpret_cast<intptr_t>(EmulatorWindow)), width,
                                         height) != 1)
        return;
    SizeChecked = true;
    if (width >= kRoundWidth && height >= kRoundHeight) {
        EndTitleNotice(TitleNotice::EmulatorTooSmall);
        return;
    }
    const std::string round = Size(kRoundWidth, kRoundHeight);
    LogEvent("the emulator's screen is " + Size(width, height) + " pixels, smaller than the " + round +
             " the round plays on: what lies beyond it is never found or clicked");
    ShowTitleNotice(TitleNotice::EmulatorTooSmall, "模拟器画面 " + Size(width, height) + "，小于 " + round);
}

void SeeMinimised(bool minimised) {
    if (minimised == Minimised) return;
    Minimised = minimised;
    if (minimised) {
        LogEvent("the emulator window is minimised: nothing on its screen can be seen until it is restored");
        ShowTitleNotice(TitleNotice::EmulatorMinimised, "模拟器窗口已最小化");
    } else {
        LogEvent("the emulator window is restored");
        EndTitleNotice(TitleNotice::EmulatorMinimised);
    }
}

// IsHungAppWindow asks the system, not the window: a window whose thread has taken no
// message for 5 s (Windows and Wine alike). Windows shows such a window as "not
// responding" too; a window busy for a moment is not told.
void SeeNotResponding(bool notResponding) {
    if (notResponding == NotResponding) return;
    NotResponding = notResponding;
    if (notResponding) {
        LogEvent("the emulator window is not responding: it has taken no message for 5 s; nothing on its screen is "
                 "looked at until it answers again");
        ShowTitleNotice(TitleNotice::EmulatorNotResponding, "模拟器没有响应");
    } else {
        LogEvent("the emulator window is responding again");
        EndTitleNotice(TitleNotice::EmulatorNotResponding);
    }
}

}  // namespace

std::string DescribeEmulatorScreen() {
    char scale[48];
    snprintf(scale, sizeof scale, "display scale %d %%", DisplayScalePercent());
    if (IsIconic(EmulatorWindow)) return std::string("screen not known while minimised, ") + scale;
    int32_t width = 0, height = 0;
    if (!Plugin ||
        Plugin->GetClientSize(static_cast<int32_t>(reinterpret_cast<intptr_t>(EmulatorWindow)), width, height) != 1)
        return std::string("screen size not known, ") + scale;
    return "screen " + Size(width, height) + " pixels, " + scale;
}

void WatchEmulatorFromGo() {
    Minimised = false;
    NotResponding = false;
    SizeChecked = false;
    SeeMinimised(IsIconic(EmulatorWindow) != FALSE);
    SeeNotResponding(IsHungAppWindow(EmulatorWindow) != FALSE);
    if (!Minimised) CheckSize();
}

void EmulatorProbed() {
    SeeMinimised(IsIconic(EmulatorWindow) != FALSE);
    SeeNotResponding(IsHungAppWindow(EmulatorWindow) != FALSE);
    if (!Minimised && !SizeChecked) CheckSize();
}

void EndEmulatorWatch() {
    Minimised = false;
    NotResponding = false;
    EndTitleNotice(TitleNotice::EmulatorTooSmall);
    EndTitleNotice(TitleNotice::EmulatorMinimised);
    EndTitleNotice(TitleNotice::EmulatorNotResponding);
}
