#pragma once
// The stall notice the notice tests send: ten minutes waiting for template 105602 in the
// emulator's window, twelve rounds and 444 coins in 95 minutes.
#include <string>

#include "notice_text.h"

inline Notice SampleStallNotice(const std::string& jpeg = {}) {
    Notice notice;
    notice.kind = NoticeKind::StallBegan;
    notice.windowTitle = "夜神模拟器";
    notice.templateName = "105602";
    notice.waitedSeconds = 659;
    notice.rounds = 12;
    notice.coins = 444;
    notice.minutes = 95;
    notice.localTime = "2026-12-16 03:15";
    notice.jpeg = jpeg;
    return notice;
}
