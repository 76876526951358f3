#pragma once
// What a notice says: the event, the window it is about, the run's counters and the local
// time, as short Chinese plain text that reads on a phone's lock screen, and a shorter
// title for the services that show one.
#include <cstdint>
#include <string>

enum class NoticeKind { StallBegan, StallOver, Fault, Progress, Test };

struct Notice {
    NoticeKind kind = NoticeKind::Test;
    std::string windowTitle;   // the emulator window's title
    std::string templateName;  // "105602": the picture waited for, or the one that showed
    uint64_t waitedSeconds = 0;  // how long the wait or the stall lasted
    uint64_t rounds = 0;
    uint64_t coins = 0;
    uint64_t minutes = 0;  // the run's time so far
    std::string localTime;  // "2026-12-16 03:15"
    std::string cause;      // a fault's cause, in the words the window shows
    std::string jpeg;       // the stuck screen, or empty
};

// The name the generic webhook's "event" field carries ("stall_began").
const char* NoticeEventName(NoticeKind kind);

// "TarnholdMoney：卡住了".
std::string NoticeTitle(const Notice& notice);

// "TarnholdMoney：等待 105602 已 10 分钟（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n2026-12-16 03:15".
std::string NoticeText(const Notice& notice);
