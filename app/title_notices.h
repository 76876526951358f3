#pragma once
// What the main window's title (the taskbar's text) tells a user who comes back to the
// machine: each thing that needs their eye holds a notice there until it is over. Without
// notices the title is empty, as the window is made; with some it reads
// "TarnholdMoney（日志无法写入） – <notice> – <notice>", in the order of the kinds below,
// so that one notice ending never hides another still standing.
#include <string>

enum class TitleNotice {
    LogLost,                // the log cannot be written (shown as a mark after the name)
    NotifySettingWrong,     // a [notify] setting cannot be used: no notices are sent
    EmulatorTooSmall,       // the emulator's screen is smaller than the round's
    EmulatorMinimised,      // the emulator's window is minimised
    EmulatorNotResponding,  // the emulator's window does not answer its messages
    Stall,                  // one wait for a picture has lasted too long
    kCount
};

void ShowTitleNotice(TitleNotice kind, const std::string& text);
void EndTitleNotice(TitleNotice kind);
bool TitleNoticeShown(TitleNotice kind);

// The title the notices make, as it is set on the main window.
std::string NoticeTitle();
