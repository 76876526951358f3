#include "notice_text.h"

namespace {

constexpr char kProgram[] = "TarnholdMoney：";

struct NoticeWords {
    NoticeKind kind;
    const char* event;  // the generic webhook's name for it
    const char* title;
    // The first line; {template}, {waited} and {cause} are filled in.
    const char* head;
    bool counters;  // the line of rounds, coins and minutes follows
};

// Every notice's words.
constexpr NoticeWords kWords[] = {
    {NoticeKind::StallBegan, "stall_began", "卡住了", "等待 {template} 已 {waited}", true},
    {NoticeKind::StallOver, "stall_over", "恢复了", "{template} 已出现，卡住 {waited}", true},
    {NoticeKind::Fault, "fault", "运行已结束", "运行因故障结束：{cause}", true},
    {NoticeKind::Progress, "progress", "进度", "运行正常", true},
    {NoticeKind::Test, "test", "测试消息", "测试消息，通知设置可用", false},
};
constexpr char kCounters[] = "已完成 {rounds} 局，金币 {coins}，用时 {run} 分钟";

const NoticeWords& WordsFor(NoticeKind kind) {
    for (const NoticeWords& words : kWords)
        if (words.kind == kind) return words;
    return kWords[0];
}

// Whole minutes, or seconds for a wait shorter than one (a stall limit may be seconds).
std::string Duration(uint64_t seconds) {
    return seconds < 60 ? std::to_string(seconds) + " 秒" : std::to_string(seconds / 60) + " 分钟";
}

std::string Filled(const std::string& pattern, const Notice& notice) {
    const std::pair<const char*, std::string> values[] = {
        {"{template}", notice.templateName},
        {"{waited}", Duration(notice.waitedSeconds)},
        {"{rounds}", std::to_string(notice.rounds)},
        {"{coins}", std::to_string(notice.coins)},
        {"{run}", std::to_string(notice.minutes)},
        {"{cause}", notice.cause},
    };
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        bool replaced = false;
        for (const auto& [name, value] : values) {
            const std::string key = name;
            if (pattern.compare(i, key.size(), key) == 0) {
                text += value;
                i += key.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) text += pattern[i++];
    }
    return text;
}

}  // namespace

const char* NoticeEventName(NoticeKind kind) { return WordsFor(kind).event; }

std::string NoticeTitle(const Notice& notice) { return std::string(kProgram) + WordsFor(notice.kind).title; }

std::string NoticeText(const Notice& notice) {
    const NoticeWords& words = WordsFor(notice.kind);
    // Appended piece by piece: i686 GCC 12 at -O3 takes a string built in front of another
    // for an overlapping copy (-Werror=restrict).
    std::string text = kProgram;
    text += Filled(words.head, notice);
    if (!notice.windowTitle.empty()) {
        text += "（";
        text += notice.windowTitle;
        text += "）";
    }
    if (words.counters) {
        text += '\n';
        text += Filled(kCounters, notice);
    }
    if (!notice.localTime.empty()) {
        text += '\n';
        text += notice.localTime;
    }
    return text;
}
